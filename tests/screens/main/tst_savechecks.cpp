// The checks that end a save before the connection tester runs, the attachments
// file picker and the service restart as the saves drive it. No server: the
// tester is never shown, a save that gets that far counts as having passed its
// checks.
#include "FakeServiceTool.h"
#include "FileBytes.h"
#include "RecordingDialogService.h"
#include "ServerInstallation.h"
#include "Tmpfs.h"
#include "WhenModalShows.h"
#include "config/ExecutableFolder.h"
#include "rules/LocalRestart.h"
#include "rules/RestartWorker.h"
#include "screens/main/UParvel.h"
#include "ui/QtDialogService.h"
#include "ui_UParvel.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>
#include <optional>
#include <tuple>
#ifdef Q_OS_WIN
#include "config/WindowsFileCalls.h"
#endif

namespace {

#ifdef Q_OS_WIN
// A write-protected disk, as Windows refuses a deletion there; no such disk can
// be made in a test, so the store's deletion meets the refusal through its seam.
BOOL WINAPI writeProtectedDeletion(LPCWSTR) {
    ::SetLastError(ERROR_WRITE_PROTECT);
    // Returning FALSE after setting the last error follows the Win32 deletion convention, so the
    // store reads ERROR_WRITE_PROTECT as the reason and words it as a read-only disk.
    return FALSE;
}
#endif

// Compared whole against the warning either save gives when the ping status label reads a failure;
// "\r" separates its two sentences.
const QString pingFailed =
    QStringLiteral("Impossível Continuar, o teste de Conexão com o Servidor Falhou.\rAcione seu "
                   "Suporte de Rede para verificar o problema e tente novamente.");
// The %1 is filled with a "<dir>" path in the tables, which withDir expands only at comparison
// time, so the expected text names the test's own folder.
const QString dllMissing = QStringLiteral("O Arquivo fbclient.dll não foi localizado em %1\r"
                                          "Atualize o BPL ou entre em contato com seu "
                                          "Representante.");
// Expected when the connection-library field is blank or only spaces; in both tables the focus
// then stays on the save button.
const QString dllBlank = QStringLiteral("Caminho da DLL de Conexão Precisa ser Informada.");

// What reaching the tester looks like in the tables' "box" column.
const QString tester = QStringLiteral("tester");

// The Local restart's words. The stand-in library's service manager answers
// nothing a server would, so the count of connections is not known.
const QString unknownCount =
    "question: Não foi possível saber quantas conexões estão abertas no servidor Firebird deste "
    "computador (porta <old>): Resposta inesperada do gerenciador de serviços: 0.\rPara mudar a "
    "porta para <new>, o serviço do Firebird será parado, e todas as conexões abertas serão "
    "desconectadas: o trabalho que não foi gravado se perde.\rParar o serviço do Firebird agora?";
// Every failed Local restart ends its box with this sentence, and the workstations' file keeps its
// old PORTACON.
const QString ruvIniKept = "O arquivo \"ruv.ini\" não foi alterado.";
// Closes the boxes of checks that refuse before any command runs, such as a missing firebird.conf,
// a held port or a missing service tool.
const QString untouched = "O serviço do Firebird não foi parado e nada foi alterado.";
// "<conf>" and "<old>" are expanded per row by expand, to the installation's firebird.conf and the
// port the server had before the save.
const QString putBack = "O arquivo \"<conf>\" voltou a ser como era, com a porta <old>.";
// Follows putBack when the old port's start succeeded; "<old>" is expanded per row.
const QString backOnOld =
    "O servidor Firebird foi iniciado novamente e está em execução na porta <old>.";
// Exit code 3 is what the fake tool's Refuses failure gives here; the stop counterpart appears
// inline in its row.
const QString startFailed = "O comando start do serviço do Firebird falhou (código de saída 3).";
// The box's advice for a server left stopped: "<dll>" expands to the library folder with its
// trailing separator, so the text reads that folder and then instsvc.exe.
const QString stopped =
    "O servidor Firebird está parado: nenhuma estação alcança os bancos de dados até que ele "
    "volte. Inicie o serviço do Firebird (em Serviços do Windows, ou com \"instsvc.exe start\" na "
    "pasta \"<dll>\"); ele usará a porta <old> do arquivo \"<conf>\". Se não iniciar, veja o "
    "firebird.log da instalação.";
// Expected as the message log's last line whenever the tester passed.
const QString connected = "CONEXÃO ESTABELECIDA COM SUCESSO.";

// Maps the second word of a misbehaviour such as "start late" to the fake tool's failure;
// misbehave looks the word up by value.
const QHash<QString, FakeServiceTool::Failure> failures{
    {"refuse", FakeServiceTool::Failure::Refuses},   {"hang", FakeServiceTool::Failure::Hangs},
    {"pretend", FakeServiceTool::Failure::Pretends}, {"late", FakeServiceTool::Failure::Late},
    {"early", FakeServiceTool::Failure::Early},      {"slow", FakeServiceTool::Failure::Slow}};

// Opening for writing creates an empty file, or truncates one that exists; the QFile closes it on
// leaving, and only the success of the open is returned.
bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// A library with the client's entry points, each doing nothing: it passes the
// proof that comes before the Local restart. Beside the test programs on
// Windows, in its build folder elsewhere.
QString standInLibrary() {
#ifdef Q_OS_WIN
    // STAND_IN_NAME is a string literal that the build supplies, joined to "/" at compile time.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" STAND_IN_NAME);
#else
    return QStringLiteral(STAND_IN_LIBRARY);
#endif
}

// Boxes and windows recorded; the folder picker the real one, for the keys.
class RealFolderPicker : public RecordingDialogService {
public:
    // Only folder picks go to the real Qt dialog, so pickWithKeys can drive it with keys; every
    // other box is still recorded by the base class.
    std::optional<QString> pickFolder(FolderRoot root, const QString& initialSelection) override {
        return QtDialogService().pickFolder(root, initialSelection);
    }
};

// The operator's keys in the picker: open the folder it starts at, type the name
// of one of its folders, confirm.
void pickWithKeys(const QString& name) {
    // The callback runs once the picker's modal loop has shown it; name is captured by value
    // because the callback outlives this call.
    whenModalShows([name](QWidget* modal) {
        // A failing QVERIFY or QCOMPARE returns from the lambda early; the guard then rejects the
        // still-visible picker so the modal loop ends instead of blocking the test.
        const auto closeOnFailure = qScopeGuard([modal] {
            if (modal->isVisible())
                qobject_cast<QDialog*>(modal)->reject();
        });
        // The picker's folder tree; its starting selection comes from the field's current text,
        // which each row points at the test's folder.
        auto* tree = modal->findChild<QTreeView*>();
        QVERIFY(tree->selectionModel()->hasSelection());
        // Right expands the selected folder so its children can be searched.
        QTest::keyClick(tree, Qt::Key_Right);
        // init makes seven folders there (bd, tabdef, rede, dll, anexos, vazio, CIDADES); the
        // model fills asynchronously, hence the retrying wait before typing.
        QTRY_VERIFY(tree->model()->rowCount(tree->currentIndex()) >= 7);
        // The tree's keyboard search moves the current index to the item whose name starts with
        // the typed text.
        QTest::keyClicks(tree, name);
        // Checks that the search landed on the exact folder, so that "bd" does not, for example,
        // stop at some other prefix.
        QCOMPARE(tree->currentIndex().data().toString(), name);
        // Return accepts the picker with the current folder.
        QTest::keyClick(tree, Qt::Key_Return);
    });
}

} // namespace

// QtTest runs each private slot between init and cleanup, and feeds each slot the rows of the
// "_data" slot of the same name.
class TestSaveChecks : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every row: fresh folders, a fresh fake installation and
    // a reset recorder.
    void init();
    // Runs after every row, in an order that ends the screen before the tool and the tool before
    // its folder goes.
    void cleanup();

    // Each "_data" slot declares columns and rows; its partner reads them with QFETCH or QTEST.
    void mainSaveStopsAtTheFirstFailure_data();
    void mainSaveStopsAtTheFirstFailure();
    void attachmentsSaveStopsAtTheFirstFailure_data();
    void attachmentsSaveStopsAtTheFirstFailure();
    void pingStatusGatesBothSaves_data();
    void pingStatusGatesBothSaves();
    void foldersPickedWithTheKeysPassTheChecks_data();
    void foldersPickedWithTheKeysPassTheChecks();
    void portThatIsNoPortTouchesNothing_data();
    void portThatIsNoPortTouchesNothing();
    void serviceRestartOfBothSaves_data();
    void serviceRestartOfBothSaves();
    void undeletableCopyEndsTheMainSave_data();
    void undeletableCopyEndsTheMainSave();
    void withoutRightsALocalSaveTouchesNothing_data();
    void withoutRightsALocalSaveTouchesNothing();
    void localRestartEndsWhereTheWorkstationsLook_data();
    void localRestartEndsWhereTheWorkstationsLook();
    void attachmentsFilePicker_data();
    void attachmentsFilePicker();

private:
    // Opens the screen on the page whose save is under test and fills it with
    // settings that pass every check: a TCP/IP server on loopback, folders that
    // exist, a connection-library folder that is a small Firebird installation.
    void openFilled(bool attachments);
    // "name=value" in order: a text for fields and labels, "sim" clicks a button
    // that is not yet checked; "<dir>" stands for the test's folder.
    void apply(const QStringList& edits);
    // Clicks the save button of the page under test with the mouse, as the operator does.
    void save(bool attachments);
    // Columns of the first-failure tables: "edits" on settings that pass, then the
    // "box" kind (or "tester"), its "text", the "focus" and the tabbed area's "page".
    static void addFailureColumns();
    // Shared body of both first-failure tables; only the page and the button differ.
    void stopsAtTheFirstFailure(bool attachments);
    // The box a save ended with, or "tester" when it got as far as the tester.
    QString outcome() const;
    // "stop refuse", "start late", ... (FakeServiceTool::Failure by its word), "no
    // tool", "conf read-only".
    void misbehave(const QStringList& misbehaviours);
    // The temporary folder's path, without a trailing separator.
    QString dir() const { return m_dir->path(); }
    // The text is taken by value, so the replacement works on a copy; every "<dir>" is replaced,
    // not just the first.
    QString withDir(QString text) const { return text.replace("<dir>", dir()); }

    // Recreated in init for each row, so no row sees files left by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The fake Firebird installation in "<dir>/dll/", whose commands and firebird.conf the checks
    // read back.
    std::unique_ptr<FakeServiceTool> m_tool;
    // One recorder for the whole object; init clears its entries, answers and callbacks because it
    // outlives each row.
    RealFolderPicker m_recorder;
    // Made by openFilled; reset first in cleanup, while the tool and the folder still exist.
    std::unique_ptr<TFParvel> m_screen;
};

// The checks of every row depend on this layout: existing folders, a library file and an
// attachments database.
void TestSaveChecks::init() {
    // A new temporary folder per row; its validity is checked before anything is created in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program's own folder becomes the test's, so "ruv.ini" is written and looked for there;
    // the trailing "/" is required because paths are appended to it directly.
    ExecutableFolder::setForTesting(dir() + u'/');
    // "nada" is never made, so rows use "<dir>/nada/" as a folder that does not exist; "vazio"
    // stays empty.
    for (const char* folder : {"bd", "tabdef", "rede", "dll", "anexos", "vazio", "CIDADES"})
        QVERIFY(QDir(dir()).mkdir(folder));
    // Its server runs, as a machine's does: a Local save stops and starts it.
    m_tool = std::make_unique<FakeServiceTool>(dir() + "/dll", QByteArray(), true);
    // A fake that failed to set itself up would make every row's command and conf checks
    // meaningless.
    QVERIFY(m_tool->valid());
    // Placing a fbclient.dll in the library folder lets the library check and its proof pass on
    // every platform.
    QVERIFY(QFile::copy(standInLibrary(), dir() + "/dll/fbclient.dll"));
    // An empty file of this name satisfies the local attachments check, as the "local database
    // found" row shows; "vazio" lacks it.
    QVERIFY(touch(dir() + "/anexos/RUVARQUIVOS.FDB"));
    // Entries from the previous row would otherwise reach outcome.
    m_recorder.clear();
    m_recorder.pickerAnswers.clear();
    // One "Sim" to the Local restart's question about connections; rows that expect other answers
    // replace the list.
    m_recorder.questionAnswers = {true};
    m_recorder.onRecord = nullptr;
    // The tester's refusal: the save logs it and writes nothing.
    m_recorder.onModal = [](QDialog&) { return 2; };
    // Routes every box and picker the screen opens to the recorder instead of real windows.
    setDialogs(&m_recorder);
    // A global that the saves read; it is reset here and in cleanup so no row inherits another's
    // value.
    MantemServico = false;
}

void TestSaveChecks::cleanup() {
    // The screen goes first, so no box or slot runs against a tool that is already gone.
    m_screen.reset();
    // While its folder is there: it ends the server and the commands it left running.
    m_tool.reset();
    // Clears bounds a row may have set, so later rows use LocalRestart's own.
    LocalRestart::setBoundsForTesting(std::nullopt);
    // Stops the screen's boxes from reaching a recorder whose row has ended.
    setDialogs(nullptr);
    // Lets the program's folder resolve normally again after the row.
    ExecutableFolder::clearForTesting();
    // Rows that set the global have it cleared here as well as in init.
    MantemServico = false;
}

// Every row starts from these passing settings and then breaks only what it tests.
void TestSaveChecks::openFilled(bool attachments) {
    // A new screen per call; any earlier one is destroyed by the assignment.
    m_screen = std::make_unique<TFParvel>();
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    // Focus checks compare QApplication::focusWidget, which is only meaningful once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    // The generated form, whose widgets the rows reach by object name.
    Ui::TFParvel& ui = *m_screen->ui;
    // Each save first switches to its own page; starting there keeps the page
    // change from reloading the server address out of the (absent) file.
    ui.PGD->setCurrentWidget(attachments ? ui.tbAnexos : ui.tbDirBco);
    // TCP/IP is the default connection, so the local-folder checks stay quiet until a row sets
    // rLocal.
    ui.rTCPIP->setChecked(true);
    // Both servers on Windows; rows switch the database server to Linux where the checks differ.
    ui.rbWinBD->setChecked(true);
    ui.rbWinTABDEF->setChecked(true);
    // The internet address stays empty: leaving it would ping it.
    apply({"edIPBanco=127.0.0.1", "edIPTABDEF=127.0.0.1", "edIPNET=", "edPastaLocalBD=<dir>/bd/",
           "edPastaLocalTABDEF=<dir>/tabdef/", "edPastaRede=<dir>/rede/", "edDllCon=<dir>/dll/",
           "edPorta=3999", "edtCaminhoANX=<dir>/anexos/", "LSTS3="});
}

// Edits are applied in list order, so a later edit of the same widget wins.
void TestSaveChecks::apply(const QStringList& edits) {
    for (const QString& edit : edits) {
        // Only the first "=" splits, so everything after it is the value, "=" included.
        const qsizetype equals = edit.indexOf(u'=');
        const QString name = edit.left(equals);
        // "<dir>" in a value becomes the test's folder before it is set.
        const QString value = withDir(edit.mid(equals + 1));
        // Widgets are found by object name; a missing one fails the row with its name.
        QWidget* widget = m_screen->findChild<QWidget*>(name);
        // The message names the widget, since a typo in a table would otherwise fail silently
        // later.
        QVERIFY2(widget, qPrintable("no widget " + name));
        // Line edits and labels are tried first, so only the remaining widgets are treated as
        // buttons.
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            field->setText(value);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(value);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                 button && !button->isChecked() && value == QLatin1String("sim"))
            button->click();
    }
}

// A real mouse click runs the button's signal and moves focus as the operator's would.
void TestSaveChecks::save(bool attachments) {
    QTest::mouseClick(attachments ? m_screen->ui->btnSalvarANX : m_screen->ui->BitSalvar,
                      Qt::LeftButton);
}

// Up to the tester; the Local restart's question about connections, answered
// "Sim" unless a test says otherwise, is no outcome.
QString TestSaveChecks::outcome() const {
    // Kinds in the order the recorder saw them.
    QStringList seen;
    for (const RecordingDialogService::Entry& entry : m_recorder.entries) {
        // The modal named TFConecta is the connection tester: it ends the list, so boxes after the
        // tester do not count toward the outcome.
        if (entry.kind == QLatin1String("modal") && entry.text == QLatin1String("TFConecta")) {
            seen.append(tester);
            break;
        }
        // Questions are left out, so a row that answered the connections question still reads
        // "tester".
        if (entry.kind != QLatin1String("question"))
            seen.append(entry.kind);
    }
    // For example, one warning before the tester gives "warning"; a save that showed nothing gives
    // "".
    return seen.join(u',');
}

// Called before the save, or from inside the tester for "undo" misbehaviours.
void TestSaveChecks::misbehave(const QStringList& misbehaviours) {
    // The library folder with its separator, where the fake tool keeps instsvc.exe and
    // firebird.conf.
    const QString dll = dir() + "/dll/";
    for (const QString& misbehaviour : misbehaviours) {
        // Without instsvc.exe, the Local restart has no service tool to run.
        if (misbehaviour == "no tool")
            QVERIFY(QFile::remove(dll + "instsvc.exe"));
        else if (misbehaviour == "conf read-only")
            QVERIFY(
                QFile::setPermissions(dll + "firebird.conf", QFile::ReadOwner | QFile::ReadGroup));
        else
            QVERIFY(m_tool->misbehave(misbehaviour.section(' ', 0, 0),
                                      failures.value(misbehaviour.section(' ', 1))));
    }
}

// focus and page are read with QTEST by column name, so they need no QFETCH in
// stopsAtTheFirstFailure.
void TestSaveChecks::addFailureColumns() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("page");
}

// Each row's later edits break the checks after the one under test, so a wrong order of checks
// shows as the wrong box.
void TestSaveChecks::mainSaveStopsAtTheFirstFailure_data() {
    // Same five columns as the attachments table.
    addFailureColumns();
    const QString info = QStringLiteral("information");
    const QString warning = QStringLiteral("warning");
    // Rows that fail also break the checks after theirs: only the first may speak.
    QTest::newRow("local database folder missing")
        << QStringList{"rLocal=sim", "edPastaLocalBD=<dir>/nada/", "edPastaLocalTABDEF=<dir>/nada/",
                       "edDllCon="}
        << info << "Diretório Local do Banco de Dados Inválido."
        << "edPastaLocalBD"
        << "tbDirBco";
    // Under TCP/IP the local database folder is not looked at: a missing one still reaches the
    // tester, and focus stays on the button.
    QTest::newRow("database folder not looked at with a server address")
        << QStringList{"edPastaLocalBD=<dir>/nada/"} << tester << ""
        << "BitSalvar"
        << "tbDirBco";
    // edPastaRede is also broken, so skipping the TABDEF check would show the shared-folder text
    // instead; the failure switches to the tbDEF page.
    QTest::newRow("local TABDEF folder missing")
        << QStringList{"rLocal=sim", "edPastaLocalTABDEF=<dir>/nada/", "edPastaRede=<dir>/nada/"}
        << info << "Diretório Local do TABDEF Inválido."
        << "edPastaLocalTABDEF"
        << "tbDEF";
    // With a Linux database server and a Windows TABDEF radio, a missing TABDEF folder still
    // reaches the tester, so the check follows the database server's system.
    QTest::newRow("TABDEF folder follows the database server's system")
        << QStringList{"rLocal=sim", "rbLinuxBD=sim", "rbWinTABDEF=sim",
                       "edPastaLocalTABDEF=<dir>/nada/"}
        << tester << ""
        << "BitSalvar"
        << "tbDirBco";
    // Checked even under TCP/IP; the blank library after it would otherwise give dllBlank.
    QTest::newRow("shared folder missing")
        << QStringList{"edPastaRede=<dir>/nada/", "edDllCon=  "} << info
        << "Diretório Compartilhado no Servidor Inválido."
        << "edPastaRede"
        << "tbDEF";
    // A folder of only spaces gets its own warning rather than the missing-folder information.
    QTest::newRow("blank shared folder is not looked at")
        << QStringList{"edPastaRede=  "} << warning
        << "Informe a Pasta na Rede que está Compartilhada com os Arquivos EXE!"
        << "edPastaRede"
        << "tbDEF";
    // The integration option is on with no address of its own set, so a later integration failure
    // would show if the library check were skipped.
    QTest::newRow("connection library blank, focus stays")
        << QStringList{"edDllCon=  ", "chkIntegra=sim"} << info << dllBlank << "BitSalvar"
        << "tbDirBco";
    // The padded field " <dir>/vazio/ " appears trimmed in the text; vazio has no fbclient.dll.
    QTest::newRow("client library missing, trimmed folder in the text")
        << QStringList{"edDllCon= <dir>/vazio/ ", "chkIntegra=sim"} << info
        << dllMissing.arg("<dir>/vazio/") << "edDllCon"
        << "tbDirBco";
    // The same padding around the real library folder is trimmed and passes.
    QTest::newRow("client library found through a padded folder")
        << QStringList{"edDllCon= <dir>/dll/ "} << tester << ""
        << "BitSalvar"
        << "tbDirBco";
    // Spaces count as no integration address; focus stays on the button.
    QTest::newRow("integration without its address")
        << QStringList{"chkIntegra=sim", "edtCaminhoInteg=  "} << info
        << "A integração com o sistema de controle interno está habilitado mais o caminho não foi "
           "definido.\rÉ obrigatório informar um caminho."
        << "BitSalvar"
        << "tbDirBco";
    // A non-blank integration address lets the save reach the tester.
    QTest::newRow("integration with its address")
        << QStringList{"chkIntegra=sim", "edtCaminhoInteg=http://127.0.0.1:8075"} << tester << ""
        << "BitSalvar"
        << "tbDirBco";
    // The cities checks also leave the shared-folder notice on the inner page, checked in
    // stopsAtTheFirstFailure.
    QTest::newRow("multi-company, cities folder blank")
        << QStringList{"chRenome=sim", "edPastaCidades=  "} << warning
        << "A Opção (Multi-Empresa) encontra-se marcada, porém o caminho da pasta CIDADES está "
           "em branco.\rFavor informar o caminho!"
        << "edPastaCidades"
        << "tbDirBco";
    // A cities folder that does not exist, on a Linux server.
    QTest::newRow("multi-company, cities folder missing")
        << QStringList{"chRenome=sim", "rbLinuxBD=sim", "edPastaCidades=<dir>/nada/CIDADES"}
        << warning
        << "O diretório informado no caminho da pasta CIDADES é inválido.\rFavor informar o "
           "caminho correto!"
        << "edPastaCidades"
        << "tbDirBco";
    // An existing folder whose name is not CIDADES is refused.
    QTest::newRow("multi-company, folder is not CIDADES")
        << QStringList{"chRenome=sim", "rbLinuxBD=sim", "edPastaCidades=<dir>/rede/"} << warning
        << "Para a opção Multi-Empresa o diretório informado precisa ser a pasta "
           "CIDADES.\rFavor informar o caminho correto!"
        << "edPastaCidades"
        << "tbDirBco";
    // "<dir>/CIDADES" without its trailing separator is accepted and reaches the tester.
    QTest::newRow("multi-company, CIDADES without its separator")
        << QStringList{"chRenome=sim", "rbLinuxBD=sim", "edPastaCidades=<dir>/CIDADES"} << tester
        << ""
        << "BitSalvar"
        << "tbDirBco";
}

// The main page's save, with BitSalvar as the button.
void TestSaveChecks::mainSaveStopsAtTheFirstFailure() {
    stopsAtTheFirstFailure(false);
}

// Same columns as the main table, for the attachments page and btnSalvarANX.
void TestSaveChecks::attachmentsSaveStopsAtTheFirstFailure_data() {
    addFailureColumns();
    const QString info = QStringLiteral("information");
    const QString warning = QStringLiteral("warning");
    // A kind of its own in the recorder, distinct from the plain warning box.
    const QString dialog = QStringLiteral("warningDialog");
    // Shown when the folder lacks the attachments database, whether it is missing, empty or typed
    // without its separator.
    const QString noDatabase =
        QStringLiteral("Atenção !!!\rA Pasta informada não contem um banco de dados de Anexos.");
    // Rows that fail also break the checks after theirs: only the first may speak.
    QTest::newRow("server address blank")
        << QStringList{"edIPBanco=  ", "LSTS3=FALHOU", "edtCaminhoANX="} << warning
        << "Ip ou Host do Servidor precisa ser informado!"
        << "edIPBanco"
        << "tbAnexos";
    // The ping failure moves the page to tbMobi with focus on edIPNET, away from the attachments
    // page.
    QTest::newRow("ping failed") << QStringList{"LSTS3=FALHOU", "edtCaminhoANX=", "edDllCon="}
                                 << warning << pingFailed << "edIPNET"
                                 << "tbMobi";
    // Spaces count as blank here as in the main table.
    QTest::newRow("attachments folder blank")
        << QStringList{"edtCaminhoANX=  ", "edDllCon="} << warning
        << "Informe a Pasta Local do Banco de Dados de Anexos!"
        << "edtCaminhoANX"
        << "tbAnexos";
    // Under rLocal a missing folder gets its own information box.
    QTest::newRow("local attachments folder missing")
        << QStringList{"rLocal=sim", "edtCaminhoANX=<dir>/nada/", "edDllCon="} << info
        << "Diretório Local do Banco de Dados de Anexos Inválido."
        << "edtCaminhoANX"
        << "tbAnexos";
    // With a Linux server a missing folder is not checked for existence; it goes straight to the
    // database test and keeps focus on the button.
    QTest::newRow("Linux server: missing folder meets the database test")
        << QStringList{"rLocal=sim", "rbLinuxBD=sim", "edtCaminhoANX=<dir>/nada/"} << dialog
        << noDatabase << "btnSalvarANX"
        << "tbAnexos";
    // vazio exists but lacks RUVARQUIVOS.FDB.
    QTest::newRow("local folder without the database, focus stays")
        << QStringList{"rLocal=sim", "edtCaminhoANX=<dir>/vazio/", "edDllCon="} << dialog
        << noDatabase << "btnSalvarANX"
        << "tbAnexos";
    // Unlike the CIDADES folder, "<dir>/anexos" without its separator does not find the database.
    QTest::newRow("local folder typed without its separator")
        << QStringList{"rLocal=sim", "edtCaminhoANX=<dir>/anexos"} << dialog << noDatabase
        << "btnSalvarANX"
        << "tbAnexos";
    // Under TCP/IP the folder is on the server and not looked at, yet the save leaves the focus in
    // the folder field.
    QTest::newRow("folder on the server is not looked at")
        << QStringList{"edtCaminhoANX=<dir>/vazio/"} << tester << ""
        << "edtCaminhoANX"
        << "tbAnexos";
    // Same box as the main save's, with focus kept on this page's button.
    QTest::newRow("connection library blank, focus stays")
        << QStringList{"edDllCon=  "} << info << dllBlank << "btnSalvarANX"
        << "tbAnexos";
    // The missing library moves the page to tbDirBco, where the library field is.
    QTest::newRow("client library missing") << QStringList{"edDllCon= <dir>/vazio/ "} << info
                                            << dllMissing.arg("<dir>/vazio/") << "edDllCon"
                                            << "tbDirBco";
    // The settings of openFilled plus rLocal pass every check of this save.
    QTest::newRow("local database found") << QStringList{"rLocal=sim"} << tester << ""
                                          << "edtCaminhoANX"
                                          << "tbAnexos";
}

// The attachments page's save, with btnSalvarANX as the button.
void TestSaveChecks::attachmentsSaveStopsAtTheFirstFailure() {
    stopsAtTheFirstFailure(true);
}

// The row's edits on settings that pass; the save ends with the row's box, focus
// and page (or reaches the tester), and writes nothing.
void TestSaveChecks::stopsAtTheFirstFailure(bool attachments) {
    // Fetched here; focus and page are compared later with QTEST.
    QFETCH(QStringList, edits);
    QFETCH(QString, box);
    QFETCH(QString, text);
    openFilled(attachments);
    // Applied after openFilled, so each row changes only settings that passed.
    apply(edits);
    QAbstractButton* button = attachments ? m_screen->ui->btnSalvarANX : m_screen->ui->BitSalvar;
    // Rows that expect "focus stays" compare against this starting focus on the save button.
    button->setFocus(Qt::OtherFocusReason);

    QTest::mouseClick(button, Qt::LeftButton);

    // The whole list of kinds must match, so a second box after the first fails the row.
    QCOMPARE(outcome(), box);
    // The tester has no text to compare; other rows compare the first box's text with "<dir>"
    // expanded.
    if (box != tester)
        QCOMPARE(m_recorder.entries.first().text, withDir(text));
    QTEST(QApplication::focusWidget()->objectName(), "focus");
    QTEST(m_screen->ui->PGD->currentWidget()->objectName(), "page");
    // The cities checks leave the shared-folder notice showing.
    if (QApplication::focusWidget() == m_screen->ui->edPastaCidades)
        QCOMPARE(m_screen->ui->pg->currentWidget(), m_screen->ui->tbPastaRede);
    // Either the checks stopped the save, or the tester refused through init's onModal, so
    // "ruv.ini" is never written.
    QVERIFY(!QFile::exists(dir() + "/ruv.ini"));
}

// Failure is recognised in any case of "falhou"; "OK" and an empty status pass.
void TestSaveChecks::pingStatusGatesBothSaves_data() {
    QTest::addColumn<bool>("attachments");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("blocked");
    for (const bool attachments : {false, true}) {
        const char* save = attachments ? "attachments" : "main";
        // Each status is run through both saves.
        QTest::addRow("%s, FALHOU", save) << attachments << "FALHOU" << true;
        QTest::addRow("%s, falhou", save) << attachments << "falhou" << true;
        QTest::addRow("%s, Falhou", save) << attachments << "Falhou" << true;
        QTest::addRow("%s, OK", save) << attachments << "OK" << false;
        QTest::addRow("%s, empty", save) << attachments << "" << false;
    }
}

void TestSaveChecks::pingStatusGatesBothSaves() {
    QFETCH(bool, attachments);
    QFETCH(QString, status);
    QFETCH(bool, blocked);
    openFilled(attachments);
    // Set directly on the label, since the status comes from a ping this screen never runs here.
    m_screen->ui->LSTS3->setText(status);

    save(attachments);

    // A blocked save shows exactly one warning and no tester; an unblocked one reaches the tester.
    QCOMPARE(outcome(), blocked ? QStringLiteral("warning") : tester);
    if (blocked) {
        // Exactly one warning, with the ping text.
        QCOMPARE(m_recorder.texts("warning"), QStringList{pingFailed});
        // Focus moves to the internet address field.
        QCOMPARE(QApplication::focusWidget(), m_screen->ui->edIPNET);
    }
}

// Each row names the picker button, its field, the folder to type, edits that break the field, and
// whether the field gets native separators.
void TestSaveChecks::foldersPickedWithTheKeysPassTheChecks_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("nativeSpelling");
    // On this machine, so that the saves look at the folders; each field starts
    // at the test's folder, which the checks refuse or which lacks what they need.
    const QStringList local{"rLocal=sim", "edIPBanco=", "edIPTABDEF="};
    // The field starts at a missing folder, so only the pick can make the save pass.
    QTest::newRow("database folder")
        << QByteArray("BitBtn1") << QByteArray("edPastaLocalBD") << "bd"
        << local + QStringList{"edPastaLocalBD=<dir>/nada/"} << true;
    QTest::newRow("TABDEF folder")
        << QByteArray("BitBtn6") << QByteArray("edPastaLocalTABDEF") << "tabdef"
        << local + QStringList{"edPastaLocalTABDEF=<dir>/nada/"} << true;
    QTest::newRow("shared folder") << QByteArray("BitBtn3") << QByteArray("edPastaRede") << "rede"
                                   << local + QStringList{"edPastaRede=<dir>/nada/"} << true;
    // Starting the field at "<dir>/" makes the picker open at the test's folder; the Linux cities
    // folder keeps "/".
    QTest::newRow("cities folder, Linux server")
        << QByteArray("BitBtn7") << QByteArray("edPastaCidades") << "CIDADES"
        << local + QStringList{"rbLinuxBD=sim", "chRenome=sim", "edPastaCidades=<dir>/"} << false;
    // "<dir>/" holds no fbclient.dll, so the library check fails until the pick.
    QTest::newRow("connection library") << QByteArray("BitBtn2") << QByteArray("edDllCon") << "dll"
                                        << local + QStringList{"edDllCon=<dir>/"} << true;
}

// Each folder picker, driven with the keys, answers a folder that the main save
// then accepts as far as the connection test.
void TestSaveChecks::foldersPickedWithTheKeysPassTheChecks() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, field);
    QFETCH(QString, folder);
    QFETCH(QStringList, edits);
    QFETCH(bool, nativeSpelling);
    // The main page, with the row's broken field.
    openFilled(false);
    apply(edits);
    // Registered before the click, since the click blocks inside the picker's modal loop until it
    // closes.
    pickWithKeys(folder);

    // Buttons are found by their object name from the row.
    m_screen->findChild<QAbstractButton*>(button)->click();

    // The picker gives the folder in the platform's own spelling; the cities
    // folder of a Linux server comes with "/" on every desktop.
    const QString picked = dir() + '/' + folder + '/';
    // On Windows the native spelling uses backslashes; elsewhere both forms are the same.
    QCOMPARE(m_screen->findChild<QLineEdit*>(field)->text(),
             nativeSpelling ? QDir::toNativeSeparators(picked) : picked);
    // Drops anything recorded while picking, so outcome sees only the save.
    m_recorder.clear();
    save(false);
    // The picked folder passes every check up to the tester.
    QCOMPARE(outcome(), tester);
}

// Each row has a name, the port text and the warning shown.
void TestSaveChecks::portThatIsNoPortTouchesNothing_data() {
    QTest::addColumn<bool>("attachments");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("warning");
    // The warning as the operator reads it: a long text cut at 20 characters, a
    // control character shown as a blank.
    const QList<std::tuple<const char*, QString, QString>> texts{
        {"past the highest", "99999",
         "A porta informada (\"99999\") não é válida: informe um número de 1 a 65535."},
        {"negative", "-1",
         "A porta informada (\"-1\") não é válida: informe um número de 1 a 65535."},
        {"letter inside", "30x93",
         "A porta informada (\"30x93\") não é válida: informe um número de 1 a 65535."},
        {"empty", "", "A porta informada (\"\") não é válida: informe um número de 1 a 65535."},
        {"zero", "0", "A porta informada (\"0\") não é válida: informe um número de 1 a 65535."},
        {"one past 65535", "65536",
         "A porta informada (\"65536\") não é válida: informe um número de 1 a 65535."},
        {"32,767 digits", QString(32767, u'9'),
         "A porta informada (\"99999999999999999999…\") não é válida: informe um número de 1 a "
         "65535."},
        {"NUL", QString("3093") + QChar(0),
         "A porta informada (\"3093 \") não é válida: informe um número de 1 a 65535."},
        {"pasted line break", "3093\nRemoteBindAddress = 0.0.0.0",
         "A porta informada (\"3093 RemoteBindAddre…\") não é válida: informe um número de 1 a "
         "65535."},
        {"pasted line as one line", "3093 RemoteBindAddress = 0.0.0.0",
         "A porta informada (\"3093 RemoteBindAddre…\") não é válida: informe um número de 1 a "
         "65535."}};
    // Each port text is run through both saves.
    for (const bool attachments : {false, true}) {
        for (const auto& [name, port, warning] : texts) {
            QTest::addRow("%s, %s", attachments ? "attachments" : "main", name)
                << attachments << port << warning;
        }
    }
}

// With the database on this machine: one warning, the focus on the port, and
// the service, "firebird.conf" and "ruv.ini" as they were.
void TestSaveChecks::portThatIsNoPortTouchesNothing() {
    QFETCH(bool, attachments);
    QFETCH(QString, port);
    QFETCH(QString, warning);
    // Written before the screen opens so that the file's bytes can be compared afterwards.
    const QByteArray stored = "[RUV]\r\nPORTACON=3050\r\n";
    QFile ini(dir() + "/ruv.ini");
    // The write must succeed and write every byte, or the comparison below would mean nothing.
    QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(stored) == stored.size());
    ini.close();
    openFilled(attachments);
    // The port is only acted on for a Local server.
    apply({"rLocal=sim"});
    // Set directly, as the row gives it, NUL and line break included.
    m_screen->ui->edPorta->setText(port);
    // A snapshot of firebird.conf, compared after the save.
    const QByteArray conf = m_tool->conf();

    save(attachments);

    // A single warning and no tester.
    QCOMPARE(outcome(), QStringLiteral("warning"));
    QCOMPARE(m_recorder.texts("warning"), QStringList{warning});
    // Focus goes back to the port field.
    QCOMPARE(QApplication::focusWidget(), m_screen->ui->edPorta);
    // No stop or start was sent to the service.
    QCOMPARE(m_tool->commands(), QStringList{});
    QCOMPARE(m_tool->conf(), conf);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), stored);
    // The message log stays empty, so the bad port is not logged.
    QCOMPARE(m_screen->ui->Memo5->toPlainText(), QString());
}

// Local rows stop and start the service unless it is kept; TCP/IP touches neither the commands nor
// the file.
void TestSaveChecks::serviceRestartOfBothSaves_data() {
    QTest::addColumn<bool>("attachments");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("keepService");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("rewritten");
    const QStringList restart{"stop", "start"};
    for (const bool attachments : {false, true}) {
        const char* save = attachments ? "attachments" : "main";
        // Stop then start, and firebird.conf rewritten with the new port.
        QTest::addRow("%s, local", save) << attachments << true << false << restart << true;
        // No commands, but the file is still rewritten.
        QTest::addRow("%s, local, service kept", save)
            << attachments << true << true << QStringList{} << true;
        // A TCP/IP save leaves the service and firebird.conf alone.
        QTest::addRow("%s, TCP/IP", save)
            << attachments << false << false << QStringList{} << false;
    }
}

// Keeping the service only spares the commands: the port is moved all the same.
void TestSaveChecks::serviceRestartOfBothSaves() {
    QFETCH(bool, attachments);
    QFETCH(bool, local);
    QFETCH(QStringList, commands);
    QFETCH(bool, rewritten);
    openFilled(attachments);
    if (local)
        apply({"rLocal=sim"});
    QFETCH(bool, keepService);
    // Read by both saves when they decide whether to restart the service.
    MantemServico = keepService;
    // The file as the fake tool made it, for the TCP/IP row.
    const QByteArray before = m_tool->conf();
    // The test passes and "ruv.ini" is written: the move is kept.
    QStringList commandsAtTheTester;
    // Snapshots the commands at the moment the tester shows, and passes the test with 1.
    m_recorder.onModal = [&](QDialog&) {
        commandsAtTheTester = m_tool->commands();
        return 1;
    };

    save(attachments);

    // Reaching the tester means every check passed.
    QCOMPARE(outcome(), tester);
    // In order, and ended before the tester ran.
    QCOMPARE(commandsAtTheTester, commands);
    QCOMPARE(m_tool->commands(), commands);
    // "RemoteServicePort = 3999\r\n" comes from openFilled's edPorta.
    QCOMPARE(m_tool->conf(), rewritten ? QByteArray("RemoteServicePort = 3999\r\n") : before);
}

// Each row gives whether the disk is read-only and the reason expected in the error.
void TestSaveChecks::undeletableCopyEndsTheMainSave_data() {
    QTest::addColumn<bool>("readOnlyDisk");
    QTest::addColumn<QString>("reason");
    // Runs everywhere: a read-only permission on the file itself.
    QTest::newRow("read-only copy") << false << "o arquivo está marcado como somente leitura";
#ifndef Q_OS_WIN
    // Off Windows, the read-only disk needs a tmpfs mount and is skipped where none can be made.
    if (Tmpfs::supported())
#endif
        QTest::newRow("read-only disk") << true << "o disco está somente para leitura";
}

// With the option cleared, a "ruv.dat" that stays would keep the RUV programs in
// multi-company mode: the save ends before the service or any file is touched.
void TestSaveChecks::undeletableCopyEndsTheMainSave() {
    // Fetched for the row; the reason is compared inside the full error text.
    QFETCH(bool, readOnlyDisk);
    QFETCH(QString, reason);
    openFilled(false);
    apply({"rLocal=sim"});
    // A folder of its own, so a tmpfs can be mounted over it without hiding the installation in
    // dll.
    const QString app = dir() + "/app";
    QVERIFY(QDir(dir()).mkdir("app"));
    // Empty unless the row mounts a disk.
    std::optional<Tmpfs> disk;
#ifndef Q_OS_WIN
    if (readOnlyDisk)
        QVERIFY(disk.emplace(app).mounted());
#endif
    // The program's folder becomes app, where the RUV files are looked for.
    ExecutableFolder::setForTesting(app + u'/');
    // The same bytes go into both files; "ruv.ini" must still hold them after the save.
    const QByteArray stored = "[RUV]\r\nServidor=antigo\r\n";
    FileBytes::write(app + "/ruv.ini", stored);
    FileBytes::write(app + "/ruv.dat", stored);
    // Restores owner read and write on "ruv.dat" however the row ends.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(app + "/ruv.dat", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
#ifdef Q_OS_WIN
    // Puts the real file calls back when the row ends, even on failure.
    const auto systemCalls = qScopeGuard([] { WindowsFileCalls::current() = WindowsFileCalls(); });
    // The read-only disk row meets the write-protect refusal through the deletion seam.
    if (readOnlyDisk)
        WindowsFileCalls::current().remove = writeProtectedDeletion;
#else
    // The files exist before the remount, so the deletion meets a disk that refuses writes.
    if (readOnlyDisk)
        QVERIFY(disk->remountReadOnly());
#endif
    else
        QVERIFY(QFile::setPermissions(app + "/ruv.dat", QFileDevice::ReadOwner));
    // A snapshot of firebird.conf, compared after the save.
    const QByteArray conf = m_tool->conf();

    save(false);

    // A single error box, with no tester.
    QCOMPARE(outcome(), QStringLiteral("error"));
    const QString text = m_recorder.entries.first().text;
    // The box names the file, the reason for the row, that multi-company mode stays and that
    // nothing was written.
    QCOMPARE(text, "Não foi possível apagar o arquivo \"" + app + "/ruv.dat\": " + reason +
                       ".\rA opção Multi-Empresa continua ativa para os programas do RUV. Nada "
                       "foi gravado.");
    // The undeletable copy is still there.
    QVERIFY(QFile::exists(app + "/ruv.dat"));
    QCOMPARE(FileBytes::read(app + "/ruv.ini"), stored);
    // The save ended before any service command.
    QCOMPARE(m_tool->commands(), QStringList{});
    QCOMPARE(m_tool->conf(), conf);
}

// One row for each save.
void TestSaveChecks::withoutRightsALocalSaveTouchesNothing_data() {
    QTest::addColumn<bool>("attachments");
    QTest::newRow("main") << false;
    QTest::newRow("attachments") << true;
}

// One box asks for an administrator; the service, "firebird.conf" and the tester
// are left alone.
void TestSaveChecks::withoutRightsALocalSaveTouchesNothing() {
    QFETCH(bool, attachments);
    openFilled(attachments);
    apply({"rLocal=sim"});
    // Forces the administrator-rights check to fail, whatever account runs the tests.
    LocalRestart::setRightsForTesting(false);
    // Hands rights back to the real check when the row ends.
    const auto restore = qScopeGuard([] { LocalRestart::setRightsForTesting(std::nullopt); });
    const QByteArray conf = m_tool->conf();

    save(attachments);

    QCOMPARE(outcome(), QStringLiteral("warning"));
    // Only the phrase is checked, not the whole text.
    QVERIFY(m_recorder.entries.first().text.contains("executado como administrador"));
    // Nothing was sent to the service.
    QCOMPARE(m_tool->commands(), QStringList{});
    QCOMPARE(m_tool->conf(), conf);
}

void TestSaveChecks::localRestartEndsWhereTheWorkstationsLook_data() {
    // "<old>" is the port the server runs on before the save, "<new>" the one typed,
    // "<conf>" the installation's firebird.conf, "<dll>" its connection-library folder.
    QTest::addColumn<bool>("attachments"); // the attachments save, else the main one
    QTest::addColumn<QByteArray>("conf");  // null: "RemoteServicePort = <old>"; "none": no file
    QTest::addColumn<bool>("serving");     // the service runs when the save begins
    QTest::addColumn<bool>("keepService");
    QTest::addColumn<bool>("samePort"); // the port typed is the one the server has
    // "stop refuse", "start late", ... (FakeServiceTool::Failure by its word), "no tool",
    // "conf read-only", "new port held": before the save; "undo ..." while the tester runs.
    QTest::addColumn<QStringList>("misbehaviours");
    // Passed to setBoundsForTesting in this order, in milliseconds.
    QTest::addColumn<QList<int>>("bounds");   // command, wait-out, settle; empty: the table's
    QTest::addColumn<QList<bool>>("answers"); // to the question about connections
    // The tester's onModal returns 1 when true and 2 when false.
    QTest::addColumn<bool>("testPasses");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("listens");  // "<old>", "<new>" or nothing
    QTest::addColumn<QByteArray>("after"); // firebird.conf afterwards; null: as it was
    // Every box in order, "kind: text"; the tester as "tester". "ruv.ini" is
    // written (with PORTACON=<new>) when the tester shows and passes.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("lastLine"); // of the message log

    // "<new>" is expanded at comparison time with the row's new port.
    const QByteArray moved = "RemoteServicePort = <new>\r\n";
    const QStringList restart{"stop", "start"};
    // The move, then the return to the old port after a failed test.
    const QStringList restartAndBack{"stop", "start", "stop", "start"};
    // The box after a failed test whose old port started again.
    const QString back = "warning: " + putBack + '\r' + backOnOld + '\r' + ruvIniKept;
    // The connections question, then the tester.
    const QStringList passed{unknownCount, tester};
    const QStringList failedAndBack{unknownCount, tester, back};
    // Empty: LocalRestart's own bounds apply.
    const QList<int> table;
    // Starts a main-save row; each row then gives every column after attachments.
    const auto main = [](const char* name) -> QTestData& { return QTest::newRow(name) << false; };

    // The test passes, so the server stays on the new port and firebird.conf keeps it.
    main("moved, the test passed: kept")
        << QByteArray() << true << false << false << QStringList{} << table << QList<bool>{true}
        << true << restart << "<new>" << moved << passed << connected;
    // A failed test stops and starts again on the old port and restores the file.
    main("the test failed: back on the old port")
        << QByteArray() << true << false << false << QStringList{} << table << QList<bool>{true}
        << false << restartAndBack << "<old>" << QByteArray() << failedAndBack << ruvIniKept;
    // The attachments save undoes its move in the same way.
    QTest::newRow("attachments save, the test failed: back on the old port")
        << true << QByteArray() << true << false << false << QStringList{} << table
        << QList<bool>{true} << false << restartAndBack << "<old>" << QByteArray() << failedAndBack
        << ruvIniKept;
    // An unchanged port asks no question and sends no command.
    main("port unchanged: no restart for nothing")
        << QByteArray() << true << false << true << QStringList{} << table << QList<bool>{} << true
        << QStringList{} << "<old>" << QByteArray() << QStringList{tester} << connected;
    // Answering "Não" stops everything before any command.
    main("others may be connected, answered Não")
        << QByteArray() << true << false << false << QStringList{} << table << QList<bool>{false}
        << true << QStringList{} << "<old>" << QByteArray() << QStringList{unknownCount}
        << "O serviço do Firebird não foi parado e nada foi alterado: as conexões abertas "
           "continuam.";
    // The 3000 ms settle bound appears as "3 segundos"; the third command is the start on the old
    // port, and the tester never shows.
    main("start returns 0 and never listens")
        << QByteArray() << true << false << false << QStringList{"start pretend"}
        << QList<int>{10000, 10000, 3000} << QList<bool>{true} << true
        << QStringList{"stop", "start", "start"} << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O serviço do Firebird respondeu ao comando start, mas o servidor "
                       "não aceitou conexões na porta <new> em 3 segundos.\r" +
                           putBack + '\r' + backOnOld + '\r' + ruvIniKept}
        << ruvIniKept;
    // A server that listens 2 s after start fits within the table's bounds.
    main("start returns 0 and listens 2 s later")
        << QByteArray() << true << false << false << QStringList{"start late"} << table
        << QList<bool>{true} << true << restart << "<new>" << moved << passed << connected;
    // A port that closes 1 s after stop returns is still waited for.
    main("stop returns 0 and the port closes 1 s later")
        << QByteArray() << true << false << false << QStringList{"stop early"} << table
        << QList<bool>{true} << true << restart << "<new>" << moved << passed << connected;
    // Stop exceeds its 2000 ms command bound but ends within the 10000 ms wait-out, so the move
    // goes on.
    main("stop passes its bound, then completes: waited out")
        << QByteArray() << true << false << false << QStringList{"stop slow"}
        << QList<int>{2000, 10000, 10000} << QList<bool>{true} << true << restart << "<new>"
        << moved << passed << connected;
    // With 1000 ms for the command and 1000 ms for the wait-out, the box speaks of 2 seconds, and
    // no start follows the hanging stop.
    main("stop never ends: nothing more is sent")
        << QByteArray() << true << false << false << QStringList{"stop hang"}
        << QList<int>{1000, 1000, 10000} << QList<bool>{true} << true << QStringList{"stop"}
        << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O comando stop do serviço do Firebird não terminou em 2 segundos "
                       "e continua em execução.\rNão se sabe como o servidor Firebird vai ficar "
                       "quando esse comando terminar. O arquivo \"<conf>\" indica a porta <old>. "
                       "Veja o serviço do Firebird em Serviços do Windows e, se estiver parado, "
                       "inicie-o (ou use \"instsvc.exe start\" na pasta \"<dll>\") antes de salvar "
                       "de novo.\r" +
                           ruvIniKept}
        << ruvIniKept;
    // A stopped service gets only a start, with no question about connections.
    main("service already stopped: moved and started")
        << QByteArray() << false << false << false << QStringList{} << table << QList<bool>{}
        << true << QStringList{"start"} << "<new>" << moved << QStringList{tester} << connected;
    // After a failed test a stopped service still ends running on the old port.
    main("service already stopped, the test failed: back on the old port")
        << QByteArray() << false << false << false << QStringList{} << table << QList<bool>{}
        << false << QStringList{"start", "stop", "start"} << "<old>" << QByteArray()
        << QStringList{tester, back} << ruvIniKept;
    // The port does not change, so a failed test leaves the started server as it is, and the log
    // ends on the failure line.
    main("service already stopped, port unchanged, the test failed: left running")
        << QByteArray() << false << false << true << QStringList{} << table << QList<bool>{}
        << false << QStringList{"start"} << "<old>" << QByteArray() << QStringList{tester}
        << "CONEXÃO FALHOU.";
    // A refused stop sends nothing more, and the old port keeps serving.
    main("stop fails")
        << QByteArray() << true << false << false << QStringList{"stop refuse"} << table
        << QList<bool>{true} << true << QStringList{"stop"} << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O comando stop do serviço do Firebird falhou (código de saída "
                       "3).\rO servidor Firebird continua em execução na porta <old>.\r" +
                           ruvIniKept}
        << ruvIniKept;
    // The 2000 ms settle bound appears as "2 segundos" in the box.
    main("stop reports success, the server still answers")
        << QByteArray() << true << false << false << QStringList{"stop pretend"}
        << QList<int>{10000, 10000, 2000} << QList<bool>{true} << true << QStringList{"stop"}
        << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O serviço do Firebird respondeu ao comando stop, mas o servidor "
                       "continua aceitando conexões na porta <old> depois de 2 segundos.\rO "
                       "servidor Firebird continua em execução na porta <old>.\r" +
                           ruvIniKept}
        << ruvIniKept;
    // The new port's start fails, and the second start brings the server back on the old port.
    main("start fails once") << QByteArray() << true << false << false
                             << QStringList{"start refuse"} << table << QList<bool>{true} << true
                             << QStringList{"stop", "start", "start"} << "<old>" << QByteArray()
                             << QStringList{unknownCount, "warning: " + startFailed + '\r' +
                                                              putBack + '\r' + backOnOld + '\r' +
                                                              ruvIniKept}
                             << ruvIniKept;
    // Both starts fail, so nothing listens and the box explains how to start the server.
    main("start fails twice") << QByteArray() << true << false << false
                              << QStringList{"start refuse", "start refuse"} << table
                              << QList<bool>{true} << true << QStringList{"stop", "start", "start"}
                              << "" << QByteArray()
                              << QStringList{unknownCount, "warning: " + startFailed + '\r' +
                                                               putBack + '\r' + startFailed + '\r' +
                                                               stopped + '\r' + ruvIniKept}
                              << ruvIniKept;
    // The undo's start fails inside the tester, so the server ends stopped after four commands.
    main("the test failed, the old port's start fails: stopped, told how to start it")
        << QByteArray() << true << false << false << QStringList{"undo start refuse"} << table
        << QList<bool>{true} << false << restartAndBack << "" << QByteArray()
        << QStringList{unknownCount, tester,
                       "warning: " + putBack + '\r' + startFailed + '\r' + stopped + '\r' +
                           ruvIniKept}
        << ruvIniKept;
    // The undo cannot write the file, so the server comes back on the new port and the box gives
    // the line to restore by hand.
    main("the test failed, the old file cannot be put back: the line to restore by hand")
        << QByteArray() << true << false << false << QStringList{"undo conf read-only"} << table
        << QList<bool>{true} << false << restartAndBack << "<new>" << moved
        << QStringList{unknownCount, tester,
                       "warning: Não foi possível gravar o arquivo \"<conf>\": o arquivo está "
                       "marcado como somente leitura.\rRestaure à mão, no arquivo \"<conf>\", a "
                       "linha \"RemoteServicePort = <old>\" e reinicie o serviço do Firebird.\rO "
                       "servidor Firebird foi iniciado novamente e está em execução na porta "
                       "<new>.\r" +
                           ruvIniKept}
        << ruvIniKept;
    // The port is held before the save, so the save stops with no question and no command.
    main("the new port is another program's")
        << QByteArray() << true << false << false << QStringList{"new port held"} << table
        << QList<bool>{} << true << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: A porta <new> já está em uso neste computador por outro "
                       "programa: o servidor Firebird não poderia atender nela.\r" +
                       untouched}
        << untouched;
    // The file is removed after the fake tool is made, so no move is possible.
    main("firebird.conf missing")
        << QByteArray("none") << true << false << false << QStringList{} << table << QList<bool>{}
        << true << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: O Caminho da DLL de conexão com o Firebird não contem o arquivo "
                       "de configuração \"firebird.conf\".\rA Porta de conexão não pode ser "
                       "alterada.\r" +
                       untouched}
        << untouched;
    // The read-only file gets its own reason rather than a missing-rights box.
    main("firebird.conf read-only: its own reason, not rights")
        << QByteArray() << true << false << false << QStringList{"conf read-only"} << table
        << QList<bool>{} << true << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: Não foi possível gravar o arquivo \"<conf>\": o arquivo está "
                       "marcado como somente leitura.\r" +
                       untouched}
        << untouched;
    // Without instsvc.exe, the box names the tool's expected path.
    main("service tool missing")
        << QByteArray() << true << false << false << QStringList{"no tool"} << table
        << QList<bool>{} << true << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: O programa de serviço do Firebird \"<dll>instsvc.exe\" não foi "
                       "encontrado.\r" +
                       untouched}
        << untouched;
    // The line is rewritten in the standard spacing, and the mark and the comment line stay.
    main("port line of other spacing behind a byte-order mark")
        << QByteArray("\xEF\xBB\xBFRemoteServicePort=<old>\r\n# porta\r\n") << true << false
        << false << QStringList{} << table << QList<bool>{true} << true << restart << "<new>"
        << QByteArray("\xEF\xBB\xBFRemoteServicePort = <new>\r\n# porta\r\n") << passed
        << connected;
    // With no port line the server uses 3050; the move appends one line and keeps the commented
    // one.
    main("no port line: the default port, one line added")
        << QByteArray("#RemoteServicePort=3051\r\nDefaultDbCachePages = 2048\r\n") << true << false
        << false << QStringList{} << table << QList<bool>{true} << true << restart << "<new>"
        << QByteArray("#RemoteServicePort=3051\r\nDefaultDbCachePages = 2048\r\n"
                      "RemoteServicePort = <new>\r\n")
        << passed << connected;
    // With the service kept, only the file moves, and the server stays on the old port.
    main("service kept: the file alone moves")
        << QByteArray() << true << true << false << QStringList{} << table << QList<bool>{} << true
        << QStringList{} << "<old>" << moved << QStringList{tester} << connected;
    // The file is put back; no command was ever sent.
    main("service kept, the test failed: the file put back")
        << QByteArray() << true << true << false << QStringList{} << table << QList<bool>{} << false
        << QStringList{} << "<old>" << QByteArray()
        << QStringList{tester, "warning: " + putBack + '\r' + ruvIniKept} << ruvIniKept;
}

// A Local save, main or attachments, through the window: whatever fails, the
// server ends on the port every workstation's "ruv.ini" names (the new one only
// when the test passed and the file was written), or the box says plainly that it
// is stopped, or that nobody can yet tell, and what to do. Each box comes after
// the commands it speaks of, and each of its sentences is in the message log.
void TestSaveChecks::localRestartEndsWhereTheWorkstationsLook() {
    QFETCH(bool, attachments);
    QFETCH(QByteArray, conf);
    QFETCH(bool, serving);
    QFETCH(bool, samePort);
    QFETCH(QStringList, misbehaviours);
    // "none" means the row starts with no firebird.conf.
    const bool noConf = conf == "none";
    // True when the file names the port through "<old>", or when the default line will; otherwise
    // the server runs on 3050.
    const bool setsPort = conf.isNull() || noConf || conf.contains("<old>");
    // Rows that rely on 3050 need it free, or the listen checks would see the other server.
    if (!setsPort)
        QVERIFY2(!ServerInstallation::listens("3050"), "another server listens on 3050");
    // A free port when the file names one; the default 3050 otherwise.
    const QString oldPort = setsPort ? ServerInstallation::freePort() : QStringLiteral("3050");
    const QString dll = dir() + "/dll/";
    const QString confFile = dll + "firebird.conf";
    // For example, with a free port of 40123 and no row file, the result is "RemoteServicePort =
    // 40123\r\n".
    const QByteArray before =
        (conf.isNull() || noConf ? QByteArray("RemoteServicePort = <old>\r\n") : conf)
            .replace("<old>", oldPort.toLatin1());
    // Ends init's installation and server before this row's is made.
    m_tool.reset();
    QVERIFY(QFile::remove(dll + "instsvc.exe"));
    // The new fake takes this row's file and whether its service is running at the start.
    m_tool = std::make_unique<FakeServiceTool>(dir() + "/dll", before, serving);
    QVERIFY(m_tool->valid());
    // The same port when the row keeps it, otherwise another free one.
    const QString newPort = samePort ? oldPort : ServerInstallation::freePort();
    // "<dll>" carries its trailing separator, so "<dll>instsvc.exe" expands to a full path.
    const auto expand = [&](QString text) {
        return text.replace("<old>", oldPort)
            .replace("<new>", newPort)
            .replace("<conf>", confFile)
            .replace("<dll>", dll);
    };
    // Empty unless the row's new port must be taken by another program.
    std::optional<QTcpServer> otherProgram;
    if (misbehaviours.removeOne("new port held"))
        QVERIFY(otherProgram.emplace().listen(QHostAddress::LocalHost, newPort.toUShort()));
    // "undo …" entries are held back and run inside the tester, after the move.
    const QStringList whileTesting = misbehaviours.filter(QRegularExpression("^undo "));
    for (const QString& misbehaviour : whileTesting)
        misbehaviours.removeOne(misbehaviour);
    // The remaining misbehaviours are set before the save.
    misbehave(misbehaviours);
    if (noConf)
        QVERIFY(QFile::remove(confFile));
    QFETCH(QList<int>, bounds);
    if (!bounds.isEmpty())
        LocalRestart::setBoundsForTesting(RestartSequence::Bounds{bounds[0], bounds[1], bounds[2]});
    QFETCH(QList<bool>, answers);
    // An empty list is used by rows that expect no question.
    m_recorder.questionAnswers = answers;
    QFETCH(bool, keepService);
    MantemServico = keepService;
    // The workstations' file names the old port before the save.
    const QByteArray stored = "[RUV]\r\nPORTACON=" + oldPort.toLatin1() + "\r\n";
    FileBytes::write(dir() + "/ruv.ini", stored);
    QStringList seen;
    QStringList commandsAtTheLastBox;
    // Records each box but the tester as "kind: text", with the commands sent by the time it
    // showed.
    m_recorder.onRecord = [&](const QString& kind) {
        if (kind == QLatin1String("modal"))
            return;
        seen << kind + ": " + m_recorder.entries.last().text;
        commandsAtTheLastBox = m_tool->commands();
    };
    bool testerMetTheNewPort = false;
    QFETCH(bool, testPasses);
    // Records the tester, whether the new port answered at that moment, and applies the held
    // undos, with mid(5) dropping "undo ".
    m_recorder.onModal = [&](QDialog&) {
        seen << tester;
        testerMetTheNewPort = ServerInstallation::listens(newPort);
        for (const QString& misbehaviour : whileTesting)
            misbehave({misbehaviour.mid(5)});
        return testPasses ? 1 : 2;
    };
    // Opened only now, so the screen meets the row's installation and files.
    openFilled(attachments);
    // The row's new port is typed into the port field.
    apply({"rLocal=sim", "edPorta=" + newPort});

    save(attachments);
    // Frees the held port before the listen checks.
    otherProgram.reset();

    // Every command in order, including undos and retries.
    QTEST(m_tool->commands(), "commands");
    QFETCH(QString, listens);
    // "" means that neither port answers, for example when the server was left stopped.
    QCOMPARE(ServerInstallation::listens(oldPort), listens == "<old>");
    // With the same port, the old port's check already covers it.
    if (!samePort)
        QCOMPARE(ServerInstallation::listens(newPort), listens == "<new>");
    QFETCH(QByteArray, after);
    // The removed file must not be recreated.
    if (noConf)
        QVERIFY(!QFile::exists(confFile));
    else
        QCOMPARE(m_tool->conf(),
                 after.isNull() ? before : after.replace("<new>", newPort.toLatin1()));
    QFETCH(QStringList, boxes);
    // Placeholders are expanded before the whole sequence of boxes is compared.
    for (QString& box : boxes)
        box = expand(box);
    QCOMPARE(seen, boxes);
    // The last box came once the last command had ended.
    if (!m_recorder.texts("warning").isEmpty())
        QCOMPARE(commandsAtTheLastBox, m_tool->commands());
    // Rows that stopped before the tester skip the tester checks.
    const bool tested = seen.contains(tester);
    // The tester meets the server on the new port, unless only the file moved.
    if (tested)
        QCOMPARE(testerMetTheNewPort, !keepService || samePort);
    // The attachments save writes PORTACON_ANX, the main save PORTACON.
    const QByteArray written =
        (attachments ? "\r\nPORTACON_ANX=" : "\r\nPORTACON=") + newPort.toLatin1() + "\r\n";
    // Only a passed test writes the new port; any other ending leaves the file byte for byte.
    if (tested && testPasses)
        QVERIFY(FileBytes::read(dir() + "/ruv.ini").contains(written));
    else
        QCOMPARE(FileBytes::read(dir() + "/ruv.ini"), stored);
    // The message log's lines, one sentence per line.
    const QStringList log = m_screen->ui->Memo5->toPlainText().split(u'\n');
    // Each "\r"-separated sentence of every warning must appear as a whole log line.
    for (const QString& warning : m_recorder.texts("warning")) {
        for (const QString& sentence : warning.split(u'\r'))
            QVERIFY2(log.contains(sentence), qPrintable(sentence + "\n" + log.join(u'\n')));
    }
    QFETCH(QString, lastLine);
    // The log ends on the row's last line, with placeholders expanded.
    QVERIFY2(log.last() == expand(lastLine), qPrintable(log.join(u'\n')));
}

// Each row gives the file picker's answer and the folder text the field should then show.
void TestSaveChecks::attachmentsFilePicker_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("expected");
    // The folder is everything up to and including the last separator.
    QTest::newRow("the attachments database")
        << std::optional<QString>("/x/Anexos/RUVARQUIVOS.FDB") << "/x/Anexos/";
    QTest::newRow("any database of the folder")
        << std::optional<QString>("/x/Anexos/OUTRO.FDB") << "/x/Anexos/";
    // Backslashes are separators too.
    QTest::newRow("Windows name") << std::optional<QString>("D:\\Anexos\\OUTRO.FDB")
                                  << "D:\\Anexos\\";
    // The leading blank is trimmed from the folder.
    QTest::newRow("folder part trimmed")
        << std::optional<QString>(" /x/Anexos/OUTRO.FDB") << "/x/Anexos/";
    // A bare name leaves an empty folder.
    QTest::newRow("name without a folder") << std::optional<QString>("OUTRO.FDB") << "";
    // A cancelled picker leaves the field as it was.
    QTest::newRow("cancelled") << std::optional<QString>() << "antes";
}

void TestSaveChecks::attachmentsFilePicker() {
    QFETCH(std::optional<QString>, answer);
    openFilled(true);
    // A value that only a cancel would keep.
    m_screen->ui->edtCaminhoANX->setText("antes");
    // The recorder answers the next file pick with this row's answer.
    m_recorder.pickerAnswers = {answer};

    QTest::mouseClick(m_screen->ui->BitBtn4, Qt::LeftButton);

    // Only the file picker was opened; nothing is saved.
    QCOMPARE(outcome(), QStringLiteral("filePicker"));
    const RecordingDialogService::Entry& picker = m_recorder.entries.first();
    // Offers a single filter, for Firebird databases.
    QCOMPARE(picker.fileTypes.size(), 1);
    QCOMPARE(picker.fileTypes.first().description, QStringLiteral("Banco de Dados Firebird"));
    QCOMPARE(picker.fileTypes.first().mask, QStringLiteral("*.FDB"));
    // The root of the system's drive: a folder that exists on this machine.
    QCOMPARE(picker.text, QDir::toNativeSeparators(QDir::rootPath()));
    // The picker's starting folder must exist on this machine.
    QVERIFY(QFileInfo(picker.text).isDir());
    // The field shows the derived folder, or "antes" after a cancel.
    QTEST(m_screen->ui->edtCaminhoANX->text(), "expected");
}

// The Local restart's own process is this program in its hidden mode, as it is
// the program's.
int main(int argc, char* argv[]) {
    // When the Local restart launches this program with the worker's arguments, it runs as the
    // worker and returns before any application or test starts.
    if (RestartWorker::asked(argc, argv))
        return RestartWorker::run(argc, argv);
    // Widgets need a QApplication before the test object runs.
    QApplication application(argc, argv);
    TestSaveChecks test;
    // Runs every slot and its rows, with QtTest's command-line arguments applied.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savechecks.moc"
