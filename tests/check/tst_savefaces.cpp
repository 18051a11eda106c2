// One save, two faces: each row starts two copies of the same files, types its
// values into the real window with the keys on one ("Concluir" with Alt+C) and
// gives them to "parvel --save --set ..." on the other, then compares the bytes
// of "ruv.ini" and "ruv.dat". Against a real Firebird server laid out as an
// installation (fixture "saves_installation"), whose service tool the Local
// row's restart drives. The failure rows run the program alone.
#include "AttachedClient.h"
#include "FileBytes.h"
#include "RecordingDialogService.h"
#include "ScreenOperator.h"
#include "ServerInstallation.h"
#include "Tmpfs.h"
#include "config/ExecutableFolder.h"
#include "funcoes/Platform.h"
#include "rules/RestartWorker.h"
#include "screens/main/UParvel.h"
#include "ui/GuardedApplication.h"
#include "ui_UParvel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <unistd.h>

namespace {

using Sets = QList<QPair<QString, QString>>; // key, value, as --set takes them

// The program's closing line for a passed connection test. saveEnded, the window rows and the
// script rows compare whole lines against it with exact equality, so it must match the program's
// output character for character.
const QString succeeded = QStringLiteral("CONEXÃO ESTABELECIDA COM SUCESSO.");
const QString failed = QStringLiteral("CONEXÃO FALHOU.");

// The outcome of one program run. exitCode stays -1 when the run timed out or did not end
// normally; after a timeout every other field is left empty.
struct Run {
    int exitCode = -1;
    QStringList lines;
    QByteArray output;
    QByteArray errors;
};

// The program as a script starts it on a machine without a display; `isolated`,
// in a network of its own with no route anywhere.
Run runSave(const QStringList& arguments, bool isolated = false) {
    // Starts from the test's own environment and removes the display variables, so the child
    // cannot find a display, and the fixture's PARVEL_SAVES_* variables, so the child sees none of
    // the test's settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PARVEL_SAVES_ROOT",
                             "PARVEL_SAVES_PORT", "PARVEL_SAVES_NEW_PORT"})
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    const QStringList command = QStringList{PARVEL_PROGRAM, "--save"} + arguments;
    // `unshare --net` takes the real command as its own arguments, so the program and its
    // arguments follow "--net" unchanged.
    if (isolated)
        process.start("unshare", QStringList{"--net"} + command);
    else
        process.start(command.first(), command.mid(1));
    Run run;
    // Two minutes at most. On timeout the process is killed and reaped, and the default Run is
    // returned, so a caller's exit-code comparison fails instead of hanging.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than whatever exitCode() would report for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    // Empty lines are dropped, so a trailing newline never leaves an empty last element for
    // run.lines.last() or the tail slices to see.
    run.lines = QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    return run;
}

// Each pair becomes "--set key=value" in the given order. An empty multiCompany adds no option,
// which leaves the setting as loaded. Example: {{"PORTACON","3050"}} with "S" gives --set
// PORTACON=3050 --multi-company S.
QStringList setArguments(const Sets& sets, const QString& multiCompany) {
    QStringList arguments;
    for (const auto& [key, value] : sets)
        arguments << "--set" << key + '=' + value;
    if (!multiCompany.isEmpty())
        arguments << "--multi-company" << multiCompany;
    return arguments;
}

} // namespace

// Each test gets three fresh temporary folders from init: one for the window's files, one for the
// script's, and one share. Whatever a test changes on the shared server is undone in cleanup.
class TestSaveFaces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void bothFacesWriteTheSameBytes_data();
    void bothFacesWriteTheSameBytes();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
    void refusedWriteLeavesTheFileWhole();
    void connectedClientDecidedByTheOption_data();
    void connectedClientDecidedByTheOption();

private:
    // ExecutableFolder points at m_window in init, so this is the file the window loads and saves.
    QString windowIni() const { return m_window->path() + "/ruv.ini"; }
    QString scriptIni() const { return m_script->path() + "/ruv.ini"; }
    // The placeholders of a row's texts: {ROOT} the installation, {DATA} its
    // databases' folder, {SHARE} a shared folder with an accent, {PORT} the
    // server's port, {NEWPORT} another, {CLOSED} a port nobody listens on.
    QString fill(QString text) const;
    // Fills the placeholders in every line first, then encodes the lines either with the UTF-8
    // mark and CRLF endings or through FileBytes::iniText.
    QByteArray startFile(const QStringList& lines, bool utf8Mark) const;
    void openWindow();
    // The operator: the other pages first, since coming back to the first page
    // reloads the server address; then the first page, the connection, the
    // library and the port; Tab out of the last field; Alt+C.
    void typeAndSave(const Sets& sets, const QString& multiCompany);
    // Polled by typeAndSave until it returns true or 60 seconds pass.
    bool saveEnded() const;
    // The server back on `port`, as the fixture left it, through its tool.
    void serverBackOn(const QString& port);

    // The installation root, always ending in '/' so that "{ROOT}bin/" joins without a doubled or
    // missing separator.
    QString m_root;
    // Built with an empty root and replaced in initTestCase. Its port() reads the current
    // configuration, so it may differ from m_port after a Local row moves the server.
    ServerInstallation m_server{QString()};
    // The port the fixture left the server on. cleanup and cleanupTestCase restore and check
    // against it.
    QString m_port;
    QString m_newPort;
    // Taken once from freePort at the start and used for every row's {CLOSED}.
    QString m_closedPort;
    // Held in unique_ptr so init can replace them for every test; replacing one destroys the old
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_window;
    std::unique_ptr<QTemporaryDir> m_script;
    std::unique_ptr<QTemporaryDir> m_share;
    // Installed in init through setDialogs, so the window's boxes are recorded instead of shown.
    // saveEnded counts its entries.
    RecordingDialogService m_recorder;
    // Created per test by openWindow and destroyed first in cleanup, while the recorder is still
    // installed.
    std::unique_ptr<TFParvel> m_screen;
};

void TestSaveFaces::initTestCase() {
    // Example: a root of "/opt/fb" becomes "/opt/fb/", so "{ROOT}bin/" fills to "/opt/fb/bin/".
    m_root = qEnvironmentVariable("PARVEL_SAVES_ROOT") + '/';
    m_server = ServerInstallation(m_root);
    m_port = qEnvironmentVariable("PARVEL_SAVES_PORT");
    m_newPort = qEnvironmentVariable("PARVEL_SAVES_NEW_PORT");
    // An empty port means the variables were never set, so the remaining checks would be
    // meaningless.
    QVERIFY2(!m_port.isEmpty(), "run through ctest: the fixture saves_installation lays out "
                                "the server");
    // Checked against the port the installation's own configuration names, not the environment
    // variable.
    QVERIFY2(ServerInstallation::listens(m_server.port()), "the installation's server is down");
    m_closedPort = ServerInstallation::freePort();
}

// Every test starts from empty folders. Only the share gets content: "Pasta Pública/CIDADES", so
// {SHARE} and {SHARE}CIDADES exist and carry a non-ASCII character.
void TestSaveFaces::init() {
    m_window = std::make_unique<QTemporaryDir>();
    m_script = std::make_unique<QTemporaryDir>();
    m_share = std::make_unique<QTemporaryDir>();
    QVERIFY(m_window->isValid() && m_script->isValid() && m_share->isValid());
    QVERIFY(QDir(m_share->path()).mkpath("Pasta Pública/CIDADES"));
    ExecutableFolder::setForTesting(m_window->path() + '/');
    // Entries from the previous test are cleared, so saveEnded's count starts from zero.
    m_recorder.clear();
    setDialogs(&m_recorder);
    // The global MantemServico is reset to false before every test.
    MantemServico = false;
}

void TestSaveFaces::cleanup() {
    // The window goes first, so nothing it does while closing reaches a cleared dialog service.
    m_screen.reset();
    setDialogs(nullptr);
    ExecutableFolder::clearForTesting();
    // After a Local row, or a --disconnect-users run, the server sits on another port. It is moved
    // back so the next test and cleanupTestCase find it on m_port.
    if (m_server.port() != m_port)
        serverBackOn(m_port);
}

void TestSaveFaces::cleanupTestCase() {
    // A final check that the server is left where the fixture put it.
    QVERIFY(ServerInstallation::listens(m_port));
}

// {PORT} is read from m_server at fill time, so a line filled after the server moved names the new
// port. {SHARE} ends in '/': "{SHARE}CIDADES" fills to ".../Pasta Pública/CIDADES".
QString TestSaveFaces::fill(QString text) const {
    return text.replace("{NEWPORT}", m_newPort)
        .replace("{CLOSED}", m_closedPort)
        .replace("{PORT}", m_server.port())
        .replace("{DATA}", m_root + "data/")
        .replace("{ROOT}", m_root)
        .replace("{SHARE}", m_share->path() + "/Pasta Pública/");
}

QByteArray TestSaveFaces::startFile(const QStringList& lines, bool utf8Mark) const {
    QStringList filled;
    for (const QString& line : lines)
        filled << fill(line);
    // The three bytes are the UTF-8 byte order mark. Every line, the last included, ends in CRLF.
    // Example: {"[RUV]", "PORTACON={PORT}"} with port 3050 gives mark +
    // "[RUV]\r\nPORTACON=3050\r\n".
    if (utf8Mark)
        return "\xEF\xBB\xBF" + (filled.join("\r\n") + "\r\n").toUtf8();
    return FileBytes::iniText(filled);
}

void TestSaveFaces::openWindow() {
    m_screen = std::make_unique<TFParvel>();
    m_screen->show();
    // The key clicks in typeAndSave go to QApplication::focusWidget(), so the window must be
    // active before any are sent.
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
}

// The sets arrive unfilled and each value is filled as it is typed, whereas the script receives
// values filled beforehand. Both sides therefore get the same text.
void TestSaveFaces::typeAndSave(const Sets& sets, const QString& multiCompany) {
    Ui::TFParvel& ui = *m_screen->ui;
    ScreenOperator person(*m_screen);
    // Matches keys case-insensitively, so the row's "servidortabdef" finds ServidorTabDef. With a
    // repeated key, the first pair wins.
    const auto given = [&sets](const char* key) -> std::optional<QString> {
        for (const auto& [name, value] : sets)
            if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return value;
        return std::nullopt;
    };
    const auto typeIf = [&](const char* key, QLineEdit* field) {
        if (const auto value = given(key))
            person.type(field, fill(*value));
    };
    // Clicks only when the box's state differs, so the operator never toggles a box away from the
    // wanted state.
    const auto tick = [&](QAbstractButton* box, bool on) {
        if (box->isChecked() != on)
            person.click(box);
    };
    // A value equal to yesText, in any case, picks `yes`; any other value picks `no`. Example:
    // SO_Servidor=LINUX clicks rbLinuxBD. A key that is absent clicks neither button.
    const auto choose = [&](const char* key, QAbstractButton* yes, QAbstractButton* no,
                            const char* yesText) {
        if (const auto value = given(key))
            person.clickRadio(
                value->compare(QLatin1String(yesText), Qt::CaseInsensitive) == 0 ? yes : no);
    };

    // The tbMobi tab is visited only when one of its keys is given, so rows without them leave
    // that page untouched.
    if (given("PORTADS") || given("PORTADSHTTP") || given("DSLOCAL")) {
        person.clickTab(ui.tbMobi);
        typeIf("PORTADS", ui.edNTier);
        typeIf("PORTADSHTTP", ui.edHTTP);
        // Only an exact "S" ticks the box; any other value, lowercase "s" included, unticks it.
        if (const auto value = given("DSLOCAL"))
            tick(ui.chkLocal, *value == "S");
    }
    if (given("Caminho_TabDef") || given("Diretorio_Servidor")) {
        person.clickTab(ui.tbDEF);
        typeIf("Caminho_TabDef", ui.edPastaLocalTABDEF);
        typeIf("Diretorio_Servidor", ui.edPastaRede);
    }
    // Clicked only when needed: a click on the tab that is already current would not take the
    // operator there again.
    if (ui.PGD->currentWidget() != ui.tbDirBco)
        person.clickTab(ui.tbDirBco);
    // An empty multiCompany leaves chRenome as the file loaded it, matching the script, which then
    // gets no --multi-company.
    if (!multiCompany.isEmpty())
        tick(ui.chRenome, multiCompany == "S");
    typeIf("Caminho_Base_Dados", ui.edPastaLocalBD);
    typeIf("Caminho_Cidades", ui.edPastaCidades);
    // An empty Servidor picks the Local radio and types nothing. Any other value picks TCP/IP and
    // types the filled address.
    if (const auto server = given("Servidor")) {
        person.clickRadio(server->isEmpty() ? ui.rLocal : ui.rTCPIP);
        if (!server->isEmpty())
            person.type(ui.edIPBanco, fill(*server));
    }
    typeIf("ServidorTabDef", ui.edIPTABDEF);
    typeIf("IPDS", ui.edIPNtier);
    choose("SO_Servidor", ui.rbWinBD, ui.rbLinuxBD, "WINDOWS");
    choose("SO_ServidorTabDef", ui.rbWinTABDEF, ui.rbLinuxTABDEF, "WINDOWS");
    typeIf("CaminhoDLLCON", ui.edDllCon);
    typeIf("PORTACON", ui.edPorta);
    // Sent to whichever field holds focus after the last typing, before the save shortcut.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it polls, so the save can run and log
    // in the meantime.
    QTRY_VERIFY_WITH_TIMEOUT(saveEnded(), 60000);
}

// A save ends with its closing line in the log, or with a box.
bool TestSaveFaces::saveEnded() const {
    // Only the text after the last '\n' is compared, so a log ending in a newline gives an empty
    // last line that matches neither closing line.
    const QString last = m_screen->ui->Memo5->toPlainText().split('\n').last();
    // Any recorded entry that is not a "modal" text counts as a box. Example: 2 entries with 1
    // "modal" text means the save ended.
    return last == succeeded || last == failed ||
           m_recorder.entries.size() > m_recorder.texts("modal").size();
}

// The service is stopped before firebird.conf changes and started after, then the new port must
// answer.
void TestSaveFaces::serverBackOn(const QString& port) {
    const QString tool = m_root + "bin/instsvc.exe";
    QCOMPARE(QProcess::execute(tool, {"stop"}), 0);
    QByteArray conf = m_server.configuration();
    // The match needs exactly one space on each side of '='. Example: on 3050 moving to 3051,
    // "RemoteServicePort = 3050" becomes "RemoteServicePort = 3051"; a line spelled any other way
    // is left alone.
    conf.replace("RemoteServicePort = " + m_server.port().toUtf8(),
                 "RemoteServicePort = " + port.toUtf8());
    FileBytes::write(m_root + "firebird.conf", conf);
    QCOMPARE(QProcess::execute(tool, {"start"}), 0);
    QVERIFY(ServerInstallation::listens(port));
}

void TestSaveFaces::bothFacesWriteTheSameBytes_data() {
    QTest::addColumn<QStringList>("start"); // the lines of "ruv.ini"
    QTest::addColumn<bool>("utf8Mark");     // UTF-8 with its mark, not Windows-1252
    QTest::addColumn<QByteArray>("copy");   // "ruv.dat" beside it; null: none
    QTest::addColumn<Sets>("sets");
    QTest::addColumn<QString>("multiCompany"); // "S", "N" or "": left as loaded
    QTest::addColumn<bool>("local");           // the server moves to {NEWPORT}
    // Lines the script must print among its changes, and keys it must not name.
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("same");

    // The base file of the TCP/IP rows, with every address on the loopback and the real port.
    const QStringList tcpip{"[RUV]",
                            "Servidor=127.0.0.1",
                            "ServidorTabDef=127.0.0.1",
                            "SO_Servidor=LINUX",
                            "SO_ServidorTabDef=LINUX",
                            "Caminho_Base_Dados={DATA}",
                            "Caminho_Tabdef={DATA}",
                            "Diretorio_Servidor={SHARE}",
                            "CaminhoDLLCON={ROOT}bin/",
                            "PORTACON={PORT}",
                            "IPDS=127.0.0.1",
                            "IPNET=127.0.0.1"};
    // The same file pointing at {CLOSED}, so the row's PORTACON={PORT} is a real change the
    // connection test has to prove.
    QStringList closed = tcpip;
    closed.replaceInStrings("PORTACON={PORT}", "PORTACON={CLOSED}");
    const QByteArray oldCopy = FileBytes::iniText({"[RUV]", "Servidor=10.0.0.1"});

    QTest::newRow("TCP/IP port change")
        << closed << false << QByteArray() << Sets{{"PORTACON", "{PORT}"}} << "" << false
        << QStringList{"PORTACON: {CLOSED} → {PORT}"}
        << QStringList{"Servidor", "Caminho_Base_Dados"};
    QStringList named = tcpip;
    named.replaceInStrings("=127.0.0.1", "=localhost");
    QTest::newRow("server address change")
        << named << false << QByteArray()
        << Sets{{"Servidor", "127.0.0.1"}, {"servidortabdef", "127.0.0.1"}, {"IPDS", " 127.0.0.1 "}}
        << "" << false
        << QStringList{"Servidor: localhost → 127.0.0.1", "IPDS: localhost → 127.0.0.1"}
        << QStringList{"IPNET", "PORTACON"};
    // Servidor is empty, so the connection is Local and `local` is true: the window's save itself
    // moves the server to {NEWPORT}.
    QTest::newRow("Local port change")
        << QStringList{"[RUV]",
                       "Servidor=",
                       "SO_Servidor=LINUX",
                       "Caminho_Base_Dados={DATA}",
                       "Caminho_Tabdef={DATA}",
                       "Diretorio_Servidor={SHARE}",
                       "CaminhoDLLCON={ROOT}bin/",
                       "PORTACON={PORT}"}
        << false << QByteArray() << Sets{{"PORTACON", "{NEWPORT}"}} << "" << true
        << QStringList{"PORTACON: {PORT} → {NEWPORT}"} << QStringList{"Servidor", "SO_Servidor"};
    // The cities folder is given without its final '/', and the expected change line shows it
    // saved with one.
    QTest::newRow("multi-company on, cities folder without its separator")
        << tcpip << false << QByteArray() << Sets{{"Caminho_Cidades", "{SHARE}CIDADES"}} << "S"
        << false << QStringList{"Caminho_Cidades: (ausente) → {SHARE}CIDADES/"}
        << QStringList{"PORTACON"};
    QTest::newRow("multi-company off with an old copy")
        << closed << false << oldCopy << Sets{{"PORTACON", "{PORT}"}} << "N" << false
        << QStringList{"PORTACON: {CLOSED} → {PORT}"} << QStringList{"Servidor"};
    QTest::newRow("multi-company kept, the copy rewritten")
        << QStringList(closed) + QStringList{"Caminho_Cidades={SHARE}CIDADES/"} << false << oldCopy
        << Sets{{"PORTACON", "{PORT}"}} << "" << false << QStringList{"PORTACON: {CLOSED} → {PORT}"}
        << QStringList{"Caminho_Cidades"};
    QStringList sibling = closed;
    // A second section follows [RUV]. Its expected change lines carry the "[PUX]" prefix, which
    // keeps them apart from the [RUV] key "Servidor" the row says must stay unnamed.
    sibling << "[PUX]"
            << "Caminho_Base_Dados=C:\\Quorvane\\PUX\\";
    QTest::newRow("sibling-system option")
        << sibling << false << QByteArray() << Sets{{"PORTACON", "{PORT}"}} << "" << false
        << QStringList{"[PUX]Caminho_Base_Dados: C:\\Quorvane\\PUX\\ → {DATA}\\",
                       "[PUX]Servidor: (ausente) → 127.0.0.1"}
        << QStringList{"Servidor"};
    // The file has no PORTACON, IPDS or PORTADS, so the expected lines report each as added from
    // "(ausente)".
    QTest::newRow("a file that relies on the loading defaults")
        << QStringList{"[RUV]",
                       "Servidor=127.0.0.1",
                       "SO_Servidor=LINUX",
                       "Caminho_Base_Dados={DATA}",
                       "Caminho_Tabdef={DATA}",
                       "Diretorio_Servidor={SHARE}",
                       "CaminhoDLLCON={ROOT}bin/"}
        << false << QByteArray() << Sets{{"PORTACON", "{PORT}"}} << "" << false
        << QStringList{"PORTACON: (ausente) → {PORT}", "IPDS: (ausente) → 127.0.0.1",
                       "PORTADS: (ausente) → 3063"}
        << QStringList{"Servidor"};
    // Two keys are given again with the very values the file holds, and they must not appear among
    // the changes.
    QTest::newRow("an accented folder, a file with a UTF-8 mark")
        << closed << true << QByteArray()
        << Sets{{"Diretorio_Servidor", "{SHARE}"},
                {"Caminho_Base_Dados", "{DATA}"},
                {"PORTACON", "{PORT}"}}
        << "" << false << QStringList{"PORTACON: {CLOSED} → {PORT}"}
        << QStringList{"Diretorio_Servidor", "Caminho_Base_Dados"};
    QStringList windows = tcpip;
    windows.replaceInStrings("SO_ServidorTabDef=LINUX", "SO_ServidorTabDef=WINDOWS");
    // Only the folder is given for the definitions server, yet its system is expected to change
    // from WINDOWS to LINUX. The padded "3064 " must be saved trimmed.
    QTest::newRow("a folder's guess of the system, a system given outright")
        << windows << false << QByteArray()
        << Sets{{"Caminho_TabDef", "{DATA}"},
                {"SO_Servidor", "LINUX"},
                {"PORTADS", "3064 "},
                {"DSLOCAL", "S"}}
        << "" << false
        << QStringList{"SO_ServidorTabDef: WINDOWS → LINUX", "PORTADS: (ausente) → 3064",
                       "DSLOCAL: (ausente) → S"}
        << QStringList{"SO_Servidor", "Caminho_TabDef"};
}

void TestSaveFaces::bothFacesWriteTheSameBytes() {
    QFETCH(QStringList, start);
    QFETCH(bool, utf8Mark);
    QFETCH(QByteArray, copy);
    QFETCH(Sets, sets);
    QFETCH(QString, multiCompany);
    QFETCH(bool, local);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, same);
    // Filled before the window saves, so {PORT} names the port the row started on even after a
    // Local save moves the server.
    for (QString& line : changed)
        line = fill(line);
    const QByteArray before = startFile(start, utf8Mark);
    // Another user's file, readable by the group only: a save keeps what the
    // file's owner gave it.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    // Both folders receive identical bytes, owner and mode, so the two faces start from the same
    // state.
    for (const QString& folder : {m_window->path(), m_script->path()}) {
        FileBytes::write(folder + "/ruv.ini", before);
        // Handing the file to uid and gid 65534 needs the test to run with the privilege to change
        // ownership; without it the check fails.
        QVERIFY(::chown(QFile::encodeName(folder + "/ruv.ini").constData(), 65534, 65534) == 0);
        QVERIFY(QFile::setPermissions(folder + "/ruv.ini", mode));
        if (!copy.isNull())
            FileBytes::write(folder + "/ruv.dat", copy);
    }
    Sets filled;
    for (const auto& [key, value] : sets)
        filled.append({key, fill(value)});
    // Captured before the window's save, which for a Local row moves m_server.port().
    const QString port = m_server.port();

    openWindow();
    typeAndSave(sets, multiCompany);
    const QString log = m_screen->ui->Memo5->toPlainText();
    // On failure, the log and the recorded information and warning texts are printed together.
    QVERIFY2(log.endsWith(succeeded),
             qPrintable(log + '\n' + m_recorder.texts("information").join('\n') +
                        m_recorder.texts("warning").join('\n')));
    QVERIFY(!m_screen->ui->BitSalvar->isEnabled());
    // The window moved the server; putting it back lets the script start from the same server
    // state and perform the same move itself.
    if (local) {
        QCOMPARE(m_server.port(), m_newPort);
        serverBackOn(port);
    }
    const Run run = runSave(QStringList{"--ini", scriptIni()} + setArguments(filled, multiCompany));

    QVERIFY2(run.exitCode == 0, qPrintable(QString::fromUtf8(run.output + run.errors)));
    // Guards against a trivial pass in which neither face wrote anything.
    QVERIFY(FileBytes::read(windowIni()) != before);
    QCOMPARE(FileBytes::read(scriptIni()), FileBytes::read(windowIni()));
    QCOMPARE(FileBytes::read(m_script->path() + "/ruv.dat"),
             FileBytes::read(m_window->path() + "/ruv.dat"));
    // After the script's run, a Local row leaves the server on {NEWPORT}; cleanup moves it back.
    QCOMPARE(m_server.port(), local ? m_newPort : port);
    for (const QString& file : {windowIni(), scriptIni()}) {
        const QFileInfo written(file);
        QCOMPARE(written.ownerId(), 65534u);
        QCOMPARE(written.groupId(), 65534u);
        // 0x7077 keeps Qt's owner, group and other bits and drops the User bits, which depend on
        // the process reading the file.
        QCOMPARE(written.permissions() & 0x7077, mode); // the owner, group and others bits
    }
    QVERIFY(run.lines.contains(succeeded));
    QCOMPARE(run.lines.last(), QString("CONFIGURAÇÃO PROVADA E GRAVADA."));
    // Only the lines after the first closing line count as changes. Example: output "A",
    // succeeded, "PORTACON: x → y" gives just the last line.
    const QStringList changes = run.lines.mid(run.lines.indexOf(succeeded) + 1);
    for (const QString& line : changed)
        QVERIFY2(changes.contains(line), qPrintable(line + " not in:\n" + changes.join('\n')));
    // Each key is escaped and anchored at the line start with ": " after it, case-insensitively.
    // So "Servidor" rejects "servidor: a → b" but not "[PUX]Servidor: ...".
    for (const QString& key : same)
        QVERIFY2(changes
                     .filter(QRegularExpression("^" + QRegularExpression::escape(key) + ": ",
                                                QRegularExpression::CaseInsensitiveOption))
                     .isEmpty(),
                 qPrintable(key + " named in:\n" + changes.join('\n')));
}

void TestSaveFaces::failuresWriteNothing_data() {
    QTest::addColumn<QStringList>("arguments"); // after "--save --ini FILE"
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lastLines"); // of the output; for 64 the errors' first
    QTest::addColumn<bool>("isolated");         // run where no address answers
    QTest::addColumn<bool>("copy");             // an old "ruv.dat" beside the file
    const QString none = "NADA FOI GRAVADO.";
    // Status 1 rows fail while the save runs; status 64 rows are refused for their arguments
    // before anything runs.
    QTest::newRow("dead port") << QStringList{"--set", "PORTACON={CLOSED}"} << 1
                               << QStringList{failed, none} << false << false;
    const QString notOpened =
        "\" - Error while trying to open file - No such file or directory - O servidor não "
        "conseguiu abrir o arquivo: confira se a pasta é a do disco do próprio servidor (não uma "
        "unidade mapeada nesta máquina) e se o usuário com que roda o serviço do Firebird pode "
        "ler e escrever nela e no arquivo.";
    // The share has no database in it, so the server's open fails and the expected line quotes the
    // server's error followed by the program's explanation.
    QTest::newRow("wrong database folder")
        << QStringList{"--set", "Caminho_Base_Dados={SHARE}"} << 1
        << QStringList{"Motivo: I/O error during \"open\" operation for file \"{SHARE}SGB_DADOS/"
                       "RUVDADOS.FDB" +
                           notOpened,
                       failed, none}
        << false << false;
    QTest::newRow("a check's box")
        << QStringList{"--set", "Diretorio_Servidor={SHARE}nada/"} << 1
        << QStringList{"Diretório Compartilhado no Servidor Inválido.", none} << false << false;
    QTest::newRow("derived key")
        << QStringList{"--set", "DLLCON=GDS32.DLL"} << 64
        << QStringList{"--set DLLCON: o salvamento grava esta chave com o nome da biblioteca da "
                       "pasta CaminhoDLLCON; ela não pode ser informada."}
        << false << false;
    QTest::newRow("unknown key")
        << QStringList{"--set", "PORTA=3051"} << 64
        << QStringList{"--set PORTA: não é uma chave da seção [RUV] que a tela principal mostre "
                       "num campo (parvel --help lista as aceitas)."}
        << false << false;
    QTest::newRow("repeated key")
        << QStringList{"--set", "PORTACON={PORT}", "--set", "portacon={PORT}"} << 64
        << QStringList{"--set portacon: a chave foi informada mais de uma vez."} << false << false;
    QTest::newRow("a field Local hides")
        << QStringList{"--set", "Servidor=", "--set", "IPDS=127.0.0.1"} << 64
        << QStringList{"--set IPDS: o campo fica escondido com a conexão Local; informe também "
                       "Servidor."}
        << false << false;
    // Leaving the internet address field pings it; an address that does not answer
    // stops the save before anything else, as it does in the window.
    QTest::newRow("an internet address that does not answer")
        << QStringList{"--set", "IPNET=10.253.9.9"} << 1
        << QStringList{"Impossível Continuar, o teste de Conexão com o Servidor Falhou. Acione "
                       "seu Suporte de Rede para verificar o problema e tente novamente.",
                       none}
        << true << false;
    // The copy goes before the test when the option is off, as in the window: the
    // result says that is what changed.
    QTest::newRow("multi-company off, a dead port")
        << QStringList{"--multi-company", "N", "--set", "PORTACON={CLOSED}"} << 1
        << QStringList{failed, "O RUV.INI NÃO FOI GRAVADO; O RUV.DAT FOI APAGADO (MULTI-EMPRESA "
                               "DESMARCADA)."}
        << false << true;
}

// Status, last lines, and the file as it was, to the byte and the time.
void TestSaveFaces::failuresWriteNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, lastLines);
    QFETCH(bool, isolated);
    QFETCH(bool, copy);
    // A TCP/IP file on the real port, so any failure comes from the row's arguments alone.
    const QByteArray before =
        startFile({"[RUV]", "Servidor=127.0.0.1", "SO_Servidor=LINUX", "Caminho_Base_Dados={DATA}",
                   "Caminho_Tabdef={DATA}", "Diretorio_Servidor={SHARE}",
                   "CaminhoDLLCON={ROOT}bin/", "PORTACON={PORT}"},
                  false);
    FileBytes::write(scriptIni(), before);
    // Kept to prove the file was not rewritten, even with the same bytes.
    const QDateTime modified = QFileInfo(scriptIni()).lastModified();
    const QString dat = m_script->path() + "/ruv.dat";
    for (QString& argument : arguments)
        argument = fill(argument);

    // The copy is written again before each run because the multi-company row's run deletes it.
    if (copy)
        FileBytes::write(dat, "[RUV]\r\n");
    const Run run = runSave(QStringList{"--ini", scriptIni()} + arguments, isolated);
    if (copy)
        FileBytes::write(dat, "[RUV]\r\n");
    // The same arguments with --json; both runs must end in the same status.
    const Run json = runSave(QStringList{"--ini", scriptIni(), "--json"} + arguments, isolated);

    QCOMPARE(run.exitCode, status);
    QCOMPARE(json.exitCode, status);
    for (QString& line : lastLines)
        line = fill(line);
    // A usage refusal's reason comes first on the errors, the usage lines after it.
    const QStringList shown = status == 64 ? QString::fromUtf8(run.errors).split('\n').mid(0, 1)
                                           : run.lines.mid(run.lines.size() - lastLines.size());
    QCOMPARE(shown, lastLines);
    QCOMPARE(FileBytes::read(scriptIni()), before);
    QCOMPARE(QFileInfo(scriptIni()).lastModified(), modified);
    // Holds both ways: rows without a copy never had one, and the copy row must lose it after each
    // of its two runs.
    QCOMPARE(QFile::exists(dat), false);
    if (status == 64) {
        // A usage refusal writes nothing to standard output, in either mode.
        QVERIFY(run.output.isEmpty() && json.output.isEmpty());
        return;
    }
    const QJsonObject report = QJsonDocument::fromJson(json.output).object();
    QCOMPARE(report["exit_status"].toInt(), status);
    // toBool(true) turns a missing "written" into true, so the report must state false outright.
    QCOMPARE(report["written"].toBool(true), false);
    QCOMPARE(report["changes"].toArray().size(), 0);
    // The report's summary must equal the last expected output line.
    QCOMPARE(report["summary"].toString(), lastLines.last());
}

// Proved, then refused by a read-only disk: status 3, the reason names the
// file, and the file is whole.
void TestSaveFaces::refusedWriteLeavesTheFileWhole() {
    // A disk mounted over the script's folder, so that after the file is written it can be made
    // read-only for that folder alone.
    Tmpfs disk(m_script->path());
    QVERIFY(disk.mounted());
    const QByteArray before =
        startFile({"[RUV]", "Servidor=127.0.0.1", "SO_Servidor=LINUX", "Caminho_Base_Dados={DATA}",
                   "Caminho_Tabdef={DATA}", "Diretorio_Servidor={SHARE}",
                   "CaminhoDLLCON={ROOT}bin/", "PORTACON={CLOSED}"},
                  false);
    FileBytes::write(scriptIni(), before);
    QVERIFY(disk.remountReadOnly());

    // The file names {CLOSED} and the run sets the real port, so the proof passes and only the
    // write can fail.
    const Run run = runSave({"--ini", scriptIni(), "--set", "PORTACON=" + m_server.port()});
    const Run json =
        runSave({"--ini", scriptIni(), "--json", "--set", "PORTACON=" + m_server.port()});

    QCOMPARE(run.exitCode, 3);
    // The last three lines: the passed connection test, the write error naming the file, and the
    // closing verdict.
    QCOMPARE(run.lines.mid(run.lines.size() - 3),
             (QStringList{succeeded,
                          "Não foi possível gravar o arquivo \"" + scriptIni() +
                              "\": o disco está somente para leitura.",
                          "CONFIGURAÇÃO PROVADA, MAS NADA FOI GRAVADO."}));
    QCOMPARE(FileBytes::read(scriptIni()), before);
    QCOMPARE(json.exitCode, 3);
    const QJsonObject report = QJsonDocument::fromJson(json.output).object();
    // As in failuresWriteNothing, a missing "written" would read as true and fail.
    QCOMPARE(report["written"].toBool(true), false);
    QCOMPARE(report["result"].toString(), "falha");
}

void TestSaveFaces::connectedClientDecidedByTheOption_data() {
    QTest::addColumn<bool>("disconnect"); // --disconnect-users given
    QTest::newRow("without the option: nothing stopped, nothing written") << false;
    QTest::newRow("with the option: disconnected, moved, written") << true;
}

// A workstation attached to this machine's server: the restart's question is
// printed with the number of connections, and answered by the option.
void TestSaveFaces::connectedClientDecidedByTheOption() {
    QFETCH(bool, disconnect);
    const QString port = m_server.port();
    const QByteArray before =
        startFile({"[RUV]", "Servidor=", "SO_Servidor=LINUX", "Caminho_Base_Dados={DATA}",
                   "Caminho_Tabdef={DATA}", "Diretorio_Servidor={SHARE}",
                   "CaminhoDLLCON={ROOT}bin/", "PORTACON={PORT}"},
                  false);
    FileBytes::write(scriptIni(), before);
    // The client attaches to the database by host/port:path on the server's current port, giving
    // the connection the question must count.
    AttachedClient client("127.0.0.1/" + port + ':' + m_root + "data/SGB_DADOS/RUVDADOS.FDB");
    QByteArray failed;
    // answers() fills `failed` with the reason when the client cannot reach the database, so the
    // test stops before running the program.
    QVERIFY2(client.answers(&failed), failed.constData());
    // Snapshots of the service commands and the configuration, compared after the run to show what
    // it did or left alone.
    const QStringList commands = m_server.serviceLog();
    const QByteArray conf = m_server.configuration();
    QStringList arguments{"--ini", scriptIni(), "--set", "PORTACON=" + m_newPort};
    if (disconnect)
        arguments << "--disconnect-users";

    const Run run = runSave(arguments);

    // The text expects exactly one connection in one database, the one opened above.
    const QString question =
        "Há 1 conexão aberta no servidor Firebird deste computador (porta " + port +
        "), em 1 banco de dados. Para mudar a porta para " + m_newPort +
        ", o serviço do Firebird será parado, e essa conexão será desconectada: o trabalho que "
        "não foi gravado se perde. Parar o serviço do Firebird agora?";
    QVERIFY2(run.lines.size() > 1, run.output.constData());
    QCOMPARE(run.lines.mid(0, 2),
             (QStringList{question, disconnect ? "Resposta: Sim (--disconnect-users)."
                                               : "Resposta: Não (sem --disconnect-users)."}));
    if (disconnect) {
        QCOMPARE(run.exitCode, 0);
        // Exactly one stop and one start after the snapshot, both with status 0.
        QCOMPARE(m_server.serviceLog().mid(commands.size()), (QStringList{"stop 0", "start 0"}));
        QCOMPARE(m_server.port(), m_newPort);
        // The restart cut the client's connection, so it can no longer reach the database.
        QVERIFY(!client.answers());
        // Checks the saved line between CRLFs, so "PORTACON=" must carry the whole new port and
        // nothing after it.
        QVERIFY(
            FileBytes::read(scriptIni()).contains("\r\nPORTACON=" + m_newPort.toUtf8() + "\r\n"));
        return;
    }
    // Without the option the answer is No: exit 1, the service log and configuration unchanged,
    // the client still attached, the file untouched.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines.mid(2), (QStringList{"O serviço do Firebird não foi parado e nada foi "
                                            "alterado: as conexões abertas continuam.",
                                            "NADA FOI GRAVADO."}));
    QCOMPARE(m_server.serviceLog(), commands);
    QCOMPARE(m_server.configuration(), conf);
    QVERIFY(client.answers());
    QCOMPARE(FileBytes::read(scriptIni()), before);
}

// The Local restart's own process is this program in its hidden mode, as it is
// the program's.
int main(int argc, char* argv[]) {
    // Checked before any application object exists, so the hidden run does only the restart work
    // and returns its own status.
    if (RestartWorker::asked(argc, argv))
        return RestartWorker::run(argc, argv);
    GuardedApplication app(argc, argv);
    platform::prepareCharacterHandling();
    TestSaveFaces test;
    // Passing argc and argv lets QTest's own options, such as choosing rows, work.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaces.moc"
