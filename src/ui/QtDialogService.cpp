/*
 * Implements the dialog service with Qt message boxes, the folder picker dialog and the standard
 * open-file dialog, each run modally with exec(). Every message passes through withLineBreaks
 * first, so texts broken with carriage returns show on several lines. Boxes owned by the active
 * window sit over it, the warning box has no owner, and the two standard dialogs are moved to the
 * centre of the primary screen.
 */
#include "ui/QtDialogService.h"

#include "ui/FolderPickerDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

const QString attention = QStringLiteral("Atenção");

// The messages break their lines with a carriage return, as the RUV programs'
// boxes do; a Qt label breaks only on a line feed.
QString withLineBreaks(QString text) {
    // Pairs go first so "a\r\nb" gives "a\nb" and not "a\n\nb"; lone carriage returns are replaced
    // after.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* owner) {
    QMessageBox box(icon, title, withLineBreaks(text), QMessageBox::Ok, owner);
    box.exec();
}

// The standard message dialogs stand in the middle of the screen, whatever window
// is active.
void showCentredBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, withLineBreaks(text), QMessageBox::Ok);
    // Sizes the box before it is shown, so rect() holds its real size when the offset to the
    // screen's centre is worked out.
    box.adjustSize();
    // With no primary screen the box stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
}

QString fileDialogFilter(const QList<DialogService::FileType>& types) {
    QStringList filters;
    for (const DialogService::FileType& type : types)
        filters.append(QStringLiteral("%1 (%2)").arg(type.description, type.mask));
    return filters.join(QStringLiteral(";;"));
}

} // namespace

void QtDialogService::informationBox(const QString& text) {
    showBox(QMessageBox::Information, attention, text, QApplication::activeWindow());
}

void QtDialogService::warningBox(const QString& text) {
    showBox(QMessageBox::Warning, attention, text, nullptr);
}

void QtDialogService::warningDialog(const QString& text) {
    showCentredBox(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void QtDialogService::confirmationDialog(const QString& text) {
    showCentredBox(QMessageBox::Question, QStringLiteral("Confirm"), text);
}

bool QtDialogService::questionBox(const QString& text) {
    // NoButton starts the box with no buttons, so only the two Portuguese ones added below appear.
    QMessageBox box(QMessageBox::Question, attention, withLineBreaks(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* sim = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(nao);
    box.setEscapeButton(nao);
    box.exec();
    // Any close other than a click on Sim answers false.
    return box.clickedButton() == sim;
}

void QtDialogService::errorBox(const QString& text) {
    showBox(QMessageBox::Critical, QStringLiteral("Parvel"), errorBoxText(text),
            QApplication::activeWindow());
}

int QtDialogService::execModal(QDialog& window) {
    // A window closed by its system menu or Esc counts as cancelled.
    const int result = window.exec();
    // Rejected (0) maps to 2, Accepted stays 1, and any other result set with done() passes
    // through unchanged.
    return result == QDialog::Rejected ? 2 : result;
}

std::optional<QString> QtDialogService::pickFolder(FolderRoot root,
                                                   const QString& initialSelection) {
    FolderPickerDialog picker(root, QApplication::activeWindow());
    picker.select(initialSelection);
    // A cancelled picker and an accepted but empty choice both give no folder.
    const QString folder = picker.exec() == QDialog::Accepted ? picker.chosenFolder() : QString();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> QtDialogService::pickOpenFile(const QList<FileType>& types,
                                                     const QString& startFolder) {
    const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                      startFolder, fileDialogFilter(types));
    if (file.isEmpty())
        return std::nullopt;
    // Turns the dialog's forward slashes into the platform's separator, backslashes on Windows.
    return QDir::toNativeSeparators(file);
}

void QtDialogService::terminate() {
    // Leaves every running loop, modal ones included, so the program ends at once.
    QCoreApplication::exit(0);
}
