// The Local restart on its own, where the saves through the window cannot take
// it: a move dropped unsettled, a rewrite refused once the server is stopped,
// the rights check (for real, as an ordinary user, on Linux), a text that is no
// port, and the process that began the restart killed right after "stop". The
// restart's own process is this program in its hidden mode, as it is the
// program's. The table of the restart's failures, through the window, is
// tst_savechecks' localRestartEndsWhereTheWorkstationsLook.
#include "FakeServiceTool.h"
#include "FileBytes.h"
#include "RecordingDialogService.h"
#include "ServerInstallation.h"
#include "Tmpfs.h"
#include "funcoes/AppError.h"
#include "rules/LocalRestart.h"
#include "rules/RestartWorker.h"
#ifdef Q_OS_WIN
#include "config/WindowsFileCalls.h"
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// A library with the client's entry points, each doing nothing: it passes the
// library proof before the restart, and its service manager answers nothing a
// server would, so the count of attachments is not known. Beside the test
// programs on Windows, in its build folder elsewhere.
QString standInLibrary() {
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" STAND_IN_NAME);
#else
    return QStringLiteral(STAND_IN_LIBRARY);
#endif
}

// Commands and the port's answer well past what the stand-ins take.
const RestartSequence::Bounds testBounds{10000, 10000, 10000};

const QString ruvIni = "O arquivo \"ruv.ini\" não foi alterado.";
const QString putBack = "O arquivo \"<conf>\" voltou a ser como era, com a porta <old>.";
const QString backOnOld =
    "O servidor Firebird foi iniciado novamente e está em execução na porta <old>.";

// "<old>", "<new>", "<conf>" and "<dll>" in the expected texts.
struct Places {
    QString oldPort, newPort, conf, dll;
    QString operator()(QString text) const {
        return text.replace("<old>", oldPort)
            .replace("<new>", newPort)
            .replace("<conf>", conf)
            .replace("<dll>", dll);
    }
};

// A process of its own that begins a restart, answering "Sim" to the question:
// this program run with "--comeca PASTA PORTA", which prints the boxes it was
// shown as a JSON array, then, with "espera", waits to be killed.
int beginInAProcessOfItsOwn(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    RecordingDialogService boxes;
    boxes.questionAnswers = {true};
    setDialogs(&boxes);
    QStringList shown;
    boxes.onRecord = [&](const QString& kind) { shown << kind + ": " + boxes.entries.last().text; };
    LocalRestart restart(arguments[2], arguments[3], false, [](const QString&) {});
    restart.begin();
    std::printf("%s\n", QJsonDocument(QJsonArray::fromStringList(shown))
                            .toJson(QJsonDocument::Compact)
                            .constData());
    std::fflush(stdout);
    for (; arguments.size() > 4;)
        QThread::sleep(60);
    return 0;
}

// The boxes such a process printed.
QStringList boxesShownBy(QProcess& process) {
    QStringList shown;
    const QJsonArray printed = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    for (const QJsonValue& box : printed)
        shown << box.toString();
    return shown;
}

} // namespace

class TestLocalRestart : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void moveNeitherKeptNorUndoneIsUndone();
    void rewriteRefusedOnceStoppedStartsTheOldPort();
    void withoutRightsNothingIsTouched_data();
    void withoutRightsNothingIsTouched();
    void noPortStopsNothing();
#ifndef Q_OS_WIN
    void anOrdinaryUserIsSentToAnAdministrator();
#endif
    void restartSurvivesTheProcessThatBeganIt_data();
    void restartSurvivesTheProcessThatBeganIt();

private:
    // The installation of a row: "firebird.conf" (`conf`, "<old>" its port), the
    // tool, its server running or not, the stand-in client library.
    void install(QByteArray conf, bool serving);
    QStringList boxes() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeServiceTool> m_tool;
    Places m_places;
    QByteArray m_before;
    RecordingDialogService m_boxes;
};

void TestLocalRestart::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    m_boxes.questionAnswers.clear();
    setDialogs(&m_boxes);
    LocalRestart::setBoundsForTesting(testBounds);
}

void TestLocalRestart::cleanup() {
    // While its folder is there: it ends the server and the commands it left running.
    m_tool.reset();
    m_dir.reset();
    LocalRestart::setBoundsForTesting(std::nullopt);
    setDialogs(nullptr);
}

void TestLocalRestart::install(QByteArray conf, bool serving) {
    const QString dll = m_dir->path() + "/dll";
    QVERIFY(QDir().mkpath(dll));
    const bool setsPort = conf.isNull() || conf.contains("<old>");
    if (!setsPort)
        QVERIFY2(!ServerInstallation::listens("3050"), "another server listens on 3050");
    m_places.oldPort = setsPort ? ServerInstallation::freePort() : QStringLiteral("3050");
    m_places.dll = dll + '/';
    m_places.conf = m_places.dll + "firebird.conf";
    m_before = (conf.isNull() ? QByteArray("RemoteServicePort = <old>\r\n") : conf)
                   .replace("<old>", m_places.oldPort.toLatin1());
    m_tool = std::make_unique<FakeServiceTool>(dll, m_before, serving);
    QVERIFY(m_tool->valid());
    QVERIFY(QFile::copy(standInLibrary(), dll + "/fbclient.dll"));
    m_places.newPort = ServerInstallation::freePort();
}

QStringList TestLocalRestart::boxes() const {
    QStringList seen;
    for (const RecordingDialogService::Entry& entry : m_boxes.entries)
        seen << entry.kind + ": " + entry.text;
    return seen;
}

// A save that neither keeps nor undoes its move (an error between the two) has it
// undone when the restart goes: the old file back, the server on its old port.
void TestLocalRestart::moveNeitherKeptNorUndoneIsUndone() {
    install({}, true);
    m_boxes.questionAnswers = {true};
    QStringList log;
    {
        LocalRestart restart(m_places.dll, m_places.newPort, false,
                             [&log](const QString& line) { log << line; });
        QVERIFY(restart.begin());
        QVERIFY(ServerInstallation::listens(m_places.newPort));
    }

    QCOMPARE(m_tool->commands(), (QStringList{"stop", "start", "stop", "start"}));
    QVERIFY(ServerInstallation::listens(m_places.oldPort));
    QVERIFY(!ServerInstallation::listens(m_places.newPort));
    QCOMPARE(m_tool->conf(), m_before);
    QCOMPARE(m_boxes.texts("warning"),
             QStringList{m_places(putBack + '\r' + backOnOld + '\r' + ruvIni)});
    QCOMPARE(log.last(), ruvIni);
}

// The one refusal that only the write itself can find once the server is
// stopped: a full disk. On Linux a filled tmpfs under firebird.conf; on Windows
// the replace fails as on a full disk, through WindowsFileCalls in the restart's
// own process (main, below), for a file beside which the test put "<file>.recusa".
void TestLocalRestart::rewriteRefusedOnceStoppedStartsTheOldPort() {
    const QString dll = m_dir->path() + "/dll";
    QVERIFY(QDir().mkpath(dll));
    // Large enough that its copy cannot fit in what is left of a filled tmpfs.
    QByteArray conf = "RemoteServicePort = <old>\r\n";
    while (conf.size() < 16 * 1024)
        conf += "# RemoteServicePort\r\n";
#ifdef Q_OS_WIN
    install(conf, true);
    FileBytes::write(m_places.conf + ".recusa", "");
#else
    QVERIFY(Tmpfs::supported());
    Tmpfs disk(dll);
    QVERIFY2(disk.mounted(), "mounting a tmpfs needs root");
    install(conf, true);
    // Before the mount goes: the server's folder is on it.
    const auto endServer = qScopeGuard([this] { m_tool.reset(); });
    disk.fill();
#endif
    m_boxes.questionAnswers = {true};

    LocalRestart restart(m_places.dll, m_places.newPort, false, [](const QString&) {});

    QVERIFY(!restart.begin());
    QCOMPARE(m_tool->commands(), (QStringList{"stop", "start"}));
    QCOMPARE(m_tool->conf(), m_before);
    QVERIFY(ServerInstallation::listens(m_places.oldPort));
    QCOMPARE(m_boxes.texts("warning"),
             QStringList{m_places("Não foi possível gravar o arquivo \"<conf>\": não há espaço "
                                  "livre no disco.\r" +
                                  backOnOld + '\r' + ruvIni)});
}

void TestLocalRestart::withoutRightsNothingIsTouched_data() {
    QTest::addColumn<bool>("keepService");
    QTest::newRow("service restart") << false;
    QTest::newRow("service kept, port rewrite only") << true;
}

void TestLocalRestart::withoutRightsNothingIsTouched() {
    QFETCH(bool, keepService);
    install({}, true);
    LocalRestart::setRightsForTesting(false);
    const auto restore = qScopeGuard([] { LocalRestart::setRightsForTesting(std::nullopt); });
    QStringList notices;

    LocalRestart restart(m_places.dll, m_places.newPort, keepService,
                         [&notices](const QString& line) { notices << line; });

    QVERIFY(!restart.begin());
    QCOMPARE(boxes(), QStringList{m_places(
                          "warning: Para reiniciar o serviço do Firebird e alterar a porta em "
                          "\"<conf>\", o Parvel precisa ser executado como administrador.\rFeche "
                          "o Parvel e abra-o com \"Executar como administrador\". Nada foi "
                          "alterado.")});
    QCOMPARE(m_tool->commands(), QStringList{});
    QCOMPARE(m_tool->conf(), m_before);
    QCOMPARE(notices, QStringList{});
}

// Whoever calls it, a text that is no port never has the service stopped.
void TestLocalRestart::noPortStopsNothing() {
    install({}, true);
    QStringList notices;
    LocalRestart restart(m_places.dll, "99999", false,
                         [&notices](const QString& line) { notices << line; });

    QVERIFY_THROWS_EXCEPTION(AppError, restart.begin());

    QCOMPARE(m_tool->commands(), QStringList{});
    QCOMPARE(m_tool->conf(), m_before);
    QCOMPARE(notices, QStringList{});
    QCOMPARE(m_boxes.entries.size(), 0);
}

#ifndef Q_OS_WIN
// The rights check for real: an ordinary user (nobody) before a firebird.conf
// that root owns. Under Wine every user is an administrator; there the refusal is
// the rights check's answer for tests.
void TestLocalRestart::anOrdinaryUserIsSentToAnAdministrator() {
    install({}, true);
    for (const QString& folder : {m_dir->path(), m_places.dll})
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    QProcess user;
    user.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                           QCoreApplication::applicationFilePath(), "--comeca", m_places.dll,
                           m_places.newPort});
    QVERIFY(user.waitForFinished(60000));
    QCOMPARE(user.exitCode(), 0);

    QCOMPARE(boxesShownBy(user),
             QStringList{m_places("warning: Para reiniciar o serviço do Firebird e alterar a porta "
                                  "em \"<conf>\", o Parvel precisa ser executado como "
                                  "administrador.\rFeche o Parvel e abra-o com \"Executar como "
                                  "administrador\". Nada foi alterado.")});
    QCOMPARE(m_tool->commands(), QStringList{});
    QCOMPARE(m_tool->conf(), m_before);
    QVERIFY(ServerInstallation::listens(m_places.oldPort));
}
#endif

void TestLocalRestart::restartSurvivesTheProcessThatBeganIt_data() {
    QTest::addColumn<bool>("afterTheMove");
    QTest::addColumn<QStringList>("commands");
    // A slow "stop" (4 s), so that the kill comes while it runs.
    QTest::newRow("killed right after stop") << false << QStringList{"stop", "start"};
    QTest::newRow("killed after the move, before the save's verdict")
        << true << QStringList{"stop", "start", "stop", "start"};
}

// The process that began the restart is killed (a window closed by force, a
// session ended): the restart's own process finishes its work and, with nobody
// left to keep the move, leaves the server on the port its file names, the old
// one, within 30 s.
void TestLocalRestart::restartSurvivesTheProcessThatBeganIt() {
    QFETCH(bool, afterTheMove);
    QFETCH(QStringList, commands);
    install({}, true);
    if (!afterTheMove)
        QVERIFY(m_tool->misbehave("stop", FakeServiceTool::Failure::Slow));
    QProcess saving;
    saving.setProgram(QCoreApplication::applicationFilePath());
    saving.setArguments({"--comeca", m_places.dll, m_places.newPort, "espera"});
    saving.start();
    QVERIFY(saving.waitForStarted());
    if (afterTheMove) {
        // It prints its boxes once begin() has returned: the server is on the new port.
        QVERIFY(saving.waitForReadyRead(30000));
        QVERIFY(ServerInstallation::listens(m_places.newPort));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return m_tool->commands() == QStringList{"stop"}; }, 30000));
    }

    saving.kill();
    QVERIFY(saving.waitForFinished());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QTest::qWaitFor([&] { return m_tool->commands().size() == commands.size(); }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return ServerInstallation::listens(m_places.oldPort); },
                            30000 - clock.elapsed()));

    qInfo("the server answered on its file's port %lld ms after the kill", clock.elapsed());
    QCOMPARE(m_tool->commands(), commands);
    QCOMPARE(m_tool->conf(), m_before);
    QVERIFY(!ServerInstallation::listens(m_places.newPort));
}

#ifdef Q_OS_WIN
// The replace of a file beside which the test put "<file>.recusa" fails as on a
// full disk; any other is the system's.
BOOL WINAPI replaceUnlessRefused(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                 LPVOID exclude, LPVOID reserved) {
    if (::GetFileAttributesW((std::wstring(replaced) + L".recusa").c_str()) !=
        INVALID_FILE_ATTRIBUTES) {
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return ::ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
}
#endif

int main(int argc, char* argv[]) {
    if (RestartWorker::asked(argc, argv)) {
#ifdef Q_OS_WIN
        WindowsFileCalls::current().replace = replaceUnlessRefused;
#endif
        return RestartWorker::run(argc, argv);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--comeca") == 0)
        return beginInAProcessOfItsOwn(argc, argv);
    QCoreApplication application(argc, argv);
    TestLocalRestart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_localrestart.moc"
