/*
 * Checks that QtDialogService shows each kind of box, question, modal window and folder picker as
 * the program expects. Each slot first tells whenModalShows what to do to the next modal widget,
 * then makes the call that opens it, since that call blocks in its own loop until the widget
 * closes. Data slots feed the matching test slot row by row through QFETCH and QTEST. One
 * QtDialogService serves every slot, and the last two slots hand it to setDialogs and end the
 * program, so the order of the slots matters.
 */
#include "WhenModalShows.h"
#include "funcoes/AppError.h"
#include "ui/GuardedApplication.h"
#include "ui/QtDialogService.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

enum BoxKind { Information, Warning, WarningDialog, Confirmation, Error };

// Each branch forwards the text to one DialogService method; a kind outside the enum shows
// nothing, as the switch has no default.
void showBox(DialogService& service, BoxKind kind, const QString& text) {
    switch (kind) {
    case Information:
        return service.informationBox(text);
    case Warning:
        return service.warningBox(text);
    case WarningDialog:
        return service.warningDialog(text);
    case Confirmation:
        return service.confirmationDialog(text);
    case Error:
        return service.errorBox(text);
    }
}

} // namespace

class TestDialogServices : public QObject {
    Q_OBJECT

private slots:
    void boxes_data();
    void boxes();
    void modalResults_data();
    void modalResults();
    void questionAnswers_data();
    void questionAnswers();
    void folderPicker_data();
    void folderPicker();
    void folderPickerCancelled();
    void folderPickerShowsItsSelection();
    void folderPickerOffersOkOnlyWithASelection();
    void uncaughtErrorsReachErrorBox_data();
    void uncaughtErrorsReachErrorBox();
    // Last: once the program is told to end, no event loop of it runs again.
    void terminateEndsNestedModalLoops();

private:
    // Shared by every slot; each call on it blocks until the modal it opens is closed by the
    // callback the slot set up.
    QtDialogService m_service;
};

// The owned column says whether the box is parented to the active window: the rows expect true for
// information and error boxes, and false for the warning, warning-dialog and confirmation ones.
void TestDialogServices::boxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("owned");
    QTest::newRow("information") << int(Information) << "Pasta inválida"
                                 << "Atenção"
                                 << "Pasta inválida" << int(QMessageBox::Information) << true;
    QTest::newRow("warning") << int(Warning) << "Porta vazia"
                             << "Atenção"
                             << "Porta vazia" << int(QMessageBox::Warning) << false;
    QTest::newRow("warning dialog") << int(WarningDialog) << "Arquivo"
                                    << "Warning"
                                    << "Arquivo" << int(QMessageBox::Warning) << false;
    QTest::newRow("confirmation") << int(Confirmation) << "Feito"
                                  << "Confirm"
                                  << "Feito" << int(QMessageBox::Question) << false;
    // A lone carriage return in the text is shown as a line feed, so "Continuar.\rAcione" arrives
    // as two lines.
    QTest::newRow("carriage return breaks the line")
        << int(Warning) << "Impossível Continuar.\rAcione seu Suporte."
        << "Atenção"
        << "Impossível Continuar.\nAcione seu Suporte." << int(QMessageBox::Warning) << false;
    QTest::newRow("dialog line break")
        << int(WarningDialog) << "Atenção !!!\rA Pasta"
        << "Warning"
        << "Atenção !!!\nA Pasta" << int(QMessageBox::Warning) << false;
    // An error text without closing punctuation gains a full stop; "Falhou!" below already ends in
    // one and is shown unchanged.
    QTest::newRow("error gets full stop")
        << int(Error) << "Unable to write to /x/ruv.ini"
        << "Parvel"
        << "Unable to write to /x/ruv.ini." << int(QMessageBox::Critical) << true;
    QTest::newRow("error keeps full stop") << int(Error) << "Falhou!"
                                           << "Parvel"
                                           << "Falhou!" << int(QMessageBox::Critical) << true;
}

// Title, text, icon and the one OK button of each box, and whether it is owned by
// the active screen.
void TestDialogServices::boxes() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, owned);
    // The box's owner is compared against this window, so it must be the active one before the box
    // opens; waiting for activation keeps the owned check from depending on timing.
    QWidget screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    QString title, shown;
    int icon = -1;
    QList<QAbstractButton*> buttons;
    QWidget* owner = nullptr;
    // The callback records what the box showed and clicks OK, which ends the box's loop so showBox
    // returns to the checks below.
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        shown = box->text();
        icon = box->icon();
        buttons = box->buttons();
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    showBox(m_service, BoxKind(kind), text);

    QTEST(title, "title");
    QTEST(shown, "shownText");
    QTEST(icon, "icon");
    // One button only, whatever the kind, confirmation included.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(owner == &screen, owned);
}

void TestDialogServices::modalResults_data() {
    QTest::addColumn<int>("closedWith");
    QTest::addColumn<int>("result");
    QTest::newRow("success") << 1 << 1;
    QTest::newRow("failure") << 2 << 2;
    // QDialog::Rejected is 0, which execModal reports as 2, the same as an explicit failure.
    QTest::newRow("closed by Esc counts as cancel") << int(QDialog::Rejected) << 2;
}

void TestDialogServices::modalResults() {
    QFETCH(int, closedWith);
    QDialog window;
    // done ends the window's loop with the row's code, which execModal hands back.
    whenModalShows([&](QWidget*) { window.done(closedWith); });
    QTEST(m_service.execModal(window), "result");
}

void TestDialogServices::questionAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("answer");
    // The rows expect Não as the default button, so Enter answers false like Esc, and only the
    // Alt+S accelerator of "&Sim" gives true.
    QTest::newRow("Enter takes the default, Não")
        << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Esc is Não") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+S is Sim") << int(Qt::Key_S) << int(Qt::AltModifier) << true;
}

// A question that can cut others off: only Sim, chosen, goes on; a hurried Enter
// or Esc is Não.
void TestDialogServices::questionAnswers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    QStringList buttons;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        for (const QAbstractButton* button : box->buttons())
            buttons << button->text();
        // The key goes to the box itself, so the box's default and escape buttons decide the
        // answer.
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    const bool answer = m_service.questionBox(QStringLiteral("Parar o serviço do Firebird agora?"));

    QTEST(answer, "answer");
    QCOMPARE(buttons, QStringList({"&Sim", "&Não"}));
}

void TestDialogServices::folderPicker_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("answer");
    // Each row expects native separators and no trailing separator, except the root, whose
    // separator is its whole name.
    const QString temp = QDir::tempPath();
    QTest::newRow("folder") << temp << QDir::toNativeSeparators(temp);
    QTest::newRow("folder given with separator")
        << temp + QLatin1Char('/') << QDir::toNativeSeparators(temp);
    QTest::newRow("file-system root keeps its separator")
        << QDir::rootPath() << QDir::toNativeSeparators(QDir::rootPath());
}

// The initial selection is what OK answers when the user picks nothing else.
void TestDialogServices::folderPicker() {
    QFETCH(QString, folder);
    whenModalShows([](QWidget* modal) {
        // The tree sets its current index after the dialog shows; accepting before it is valid
        // would test an empty answer.
        QTRY_VERIFY(modal->findChild<QTreeView*>()->currentIndex().isValid());
        qobject_cast<QDialog*>(modal)->accept();
    });
    const auto chosen = m_service.pickFolder(DialogService::FolderRoot::Computer, folder);
    QVERIFY(chosen);
    QTEST(*chosen, "answer");
}

void TestDialogServices::folderPickerCancelled() {
    // Rejecting the picker answers no folder, whichever root it starts from.
    whenModalShows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QVERIFY(!m_service.pickFolder(DialogService::FolderRoot::Network, QDir::tempPath()));
}

// A selection below many folders is in view once the tree has filled in, and the
// Enter key answers it.
void TestDialogServices::folderPickerShowsItsSelection() {
    QTemporaryDir dir;
    // Names padded to four digits, "pasta 0000" to "pasta 0599", sort before "zz Configurações",
    // which puts the chosen folder last among 601 siblings and out of view until the tree scrolls
    // to it.
    for (int i = 0; i < 600; ++i)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta %1").arg(i, 4, 10, QLatin1Char('0'))));
    const QString chosen = dir.path() + "/zz Configurações";
    QVERIFY(QDir().mkpath(chosen + "/dentro"));
    whenModalShows([](QWidget* modal) {
        // A failing QTRY returns from the callback with the picker still open; the guard rejects
        // it then, so pickFolder returns and the failure is reported instead of the test waiting
        // forever.
        const auto closeOnFailure = qScopeGuard([modal] {
            if (modal->isVisible())
                qobject_cast<QDialog*>(modal)->reject();
        });
        auto* tree = modal->findChild<QTreeView*>();
        // Once its siblings are listed above it: 600 folders and itself.
        QTRY_COMPARE(tree->model()->rowCount(tree->currentIndex().parent()), 601);
        QTRY_VERIFY(
            tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
        // Enter on the tree must answer the current folder in the same native-separator form as
        // OK.
        QTest::keyClick(tree, Qt::Key_Return);
    });
    const auto answer = m_service.pickFolder(DialogService::FolderRoot::Computer, chosen);
    QCOMPARE(answer, std::optional<QString>(QDir::toNativeSeparators(chosen)));
}

// Without a selection OK is off and Enter does nothing; a folder chosen with the
// keys turns it on.
void TestDialogServices::folderPickerOffersOkOnlyWithASelection() {
    QTemporaryDir dir;
    bool stayedOpen = false;
    whenModalShows([&](QWidget* modal) {
        const auto closeOnFailure = qScopeGuard([modal] {
            if (modal->isVisible())
                qobject_cast<QDialog*>(modal)->reject();
        });
        auto* tree = modal->findChild<QTreeView*>();
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        // The starting folder does not exist, so the picker opens with nothing selected.
        QVERIFY(!tree->selectionModel()->hasSelection());
        QVERIFY(!ok->isEnabled());
        // Enter with no selection must leave the picker open; stayedOpen carries that out of the
        // callback and is checked after pickFolder returns.
        QTest::keyClick(tree, Qt::Key_Return);
        stayedOpen = modal->isVisible();
        // Down needs rows under the root, which the model lists some time after the picker shows.
        QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) > 0);
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Space);
        QVERIFY(tree->selectionModel()->hasSelection());
        QVERIFY(ok->isEnabled());
        // Escape cancels, so pickFolder answers nothing even though a folder is now selected.
        QTest::keyClick(tree, Qt::Key_Escape);
    });
    QVERIFY(!m_service.pickFolder(DialogService::FolderRoot::Computer, dir.path() + "/nada"));
    QVERIFY(stayedOpen);
}

// Leaving the program from inside a box shown by a modal window must not leave
// the program waiting in either loop.
void TestDialogServices::terminateEndsNestedModalLoops() {
    QDialog window;
    bool boxReturned = false;
    // The outer callback runs inside the window's loop and opens a box there, so two modal loops
    // are nested when the inner callback calls terminate.
    whenModalShows([&](QWidget*) {
        whenModalShows([&](QWidget* box) {
            QVERIFY(qobject_cast<QMessageBox*>(box));
            m_service.terminate();
        });
        m_service.informationBox(QStringLiteral("x"));
        // Set only if informationBox returns after terminate.
        boxReturned = true;
    });
    // Accepts the window after 5 s in case terminate leaves execModal waiting; the timer still
    // being active afterwards proves the window's loop ended before that.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    connect(&failsafe, &QTimer::timeout, &window, &QDialog::accept);
    failsafe.start(5000);
    m_service.execModal(window);
    QVERIFY(boxReturned);
    QVERIFY(failsafe.isActive());
}

void TestDialogServices::uncaughtErrorsReachErrorBox_data() {
    QTest::addColumn<bool>("appError");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("operator's error") << true << "Unable to write to /pasta/ruv.ini"
                                      << "Unable to write to /pasta/ruv.ini.";
    // An error that is not an AppError shows its text as given; this one already ends in a full
    // stop.
    QTest::newRow("library error") << false << "falha ao alocar."
                                   << "falha ao alocar.";
}

// A click handler that throws: the real error box shows the text under the
// program's title, the window stays and the next click is handled again.
void TestDialogServices::uncaughtErrorsReachErrorBox() {
    QFETCH(bool, appError);
    QFETCH(QString, text);
    QPushButton button(QStringLiteral("Concluir"));
    // The thrown errors are shown through m_service, whose box the callback answers.
    setDialogs(&m_service);
    QStringList titles, texts;
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        // Armed on every click, before the throw, so each error box the click leads to is
        // answered.
        whenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            titles << box->windowTitle();
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        if (appError)
            throw AppError(text);
        throw std::runtime_error(text.toStdString());
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click checks that the handler still runs after the first one threw.
    QTest::mouseClick(&button, Qt::LeftButton);

    // Both clicks must have reached the handler, and both boxes must carry the program's title.
    QCOMPARE(clicks, 2);
    QCOMPARE(titles, QStringList({"Parvel", "Parvel"}));
    QFETCH(QString, shown);
    QCOMPARE(texts, QStringList({shown, shown}));
    QVERIFY(button.isVisible());
}

int main(int argc, char* argv[]) {
    // The error slots rely on GuardedApplication, not a plain QApplication, to turn a throw from a
    // handler into the error box.
    GuardedApplication app(argc, argv);
    TestDialogServices test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogservices.moc"
