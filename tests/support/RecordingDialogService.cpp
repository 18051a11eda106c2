/*
 * Implements each DialogService call as an Entry appended through record(), with the title the
 * real box would show. Answers come from two queues, each taken front first: questionAnswers for
 * questionBox, and pickerAnswers for both pickers through nextAnswer(). execModal is the only call
 * that can show a window, unless onModal replaces it.
 */
#include "RecordingDialogService.h"

#include <QApplication>
#include <QDialog>

void RecordingDialogService::informationBox(const QString& text) {
    record("information", QStringLiteral("Atenção"), text);
}

void RecordingDialogService::warningBox(const QString& text) {
    record("warning", QStringLiteral("Atenção"), text);
}

void RecordingDialogService::warningDialog(const QString& text) {
    record("warningDialog", QStringLiteral("Warning"), text);
}

void RecordingDialogService::confirmationDialog(const QString& text) {
    record("confirmation", QStringLiteral("Confirm"), text);
}

bool RecordingDialogService::questionBox(const QString& text) {
    record("question", QStringLiteral("Atenção"), text);
    // Each question uses up one queued answer, and an empty queue answers false.
    return !questionAnswers.isEmpty() && questionAnswers.takeFirst();
}

void RecordingDialogService::errorBox(const QString& text) {
    // The error text is recorded as errorBoxText gives it, not as the caller passed it.
    record("error", QStringLiteral("Parvel"), errorBoxText(text));
}

int RecordingDialogService::execModal(QDialog& window) {
    // For a window, the title and objectName are recorded instead of any text.
    record("modal", window.windowTitle(), window.objectName());
    return onModal ? onModal(window) : window.exec();
}

std::optional<QString> RecordingDialogService::pickFolder(FolderRoot root,
                                                          const QString& initialSelection) {
    // record returns the entry it just appended, so root and fileTypes are set on it before
    // anything else is added.
    record("folderPicker", QString(), initialSelection).root = root;
    return nextAnswer();
}

std::optional<QString> RecordingDialogService::pickOpenFile(const QList<FileType>& types,
                                                            const QString& startFolder) {
    record("filePicker", QString(), startFolder).fileTypes = types;
    return nextAnswer();
}

void RecordingDialogService::terminate() {
    record("terminate", QString(), QString());
    // If there is no modal widget, or it is not a QDialog, the cast gives null and nothing is
    // rejected.
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        modal->reject();
}

QStringList RecordingDialogService::texts(const QString& kind) const {
    QStringList out;
    for (const Entry& e : entries)
        if (e.kind == kind)
            out.append(e.text);
    return out;
}

std::optional<QString> RecordingDialogService::nextAnswer() {
    if (pickerAnswers.isEmpty())
        return std::nullopt;
    // A queued std::nullopt comes back just like an empty queue, so it acts as a cancel.
    return pickerAnswers.takeFirst();
}

RecordingDialogService::Entry&
RecordingDialogService::record(const QString& kind, const QString& title, const QString& text) {
    Entry e;
    e.kind = kind;
    e.title = title;
    e.text = text;
    entries.append(e);
    // The entry is appended before onRecord runs, so a callback that reads entries already sees
    // it.
    if (onRecord)
        onRecord(kind);
    return entries.last();
}
