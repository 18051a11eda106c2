// The Local restart as a save drives it (begin, the connection test, then keep or
// undo), against the service-tool stand-ins, each misbehaving as a real service
// tool does: the commands in order, where the server listens afterwards, the
// bytes of firebird.conf, the boxes and the message log. The restart's own
// process is this program in its hidden mode, as it is the program's; a row kills
// the process that began a restart right after "stop". The saves through the
// window, "ruv.ini" with them, are tst_savechecks' and tst_saves'.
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
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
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

// The rows' bounds: commands and the port's answer well past what the stand-ins
// take, short enough that a row that waits one out stays short.
const RestartSequence::Bounds testBounds{10000, 10000, 10000};

const QString unknownCount =
    "question: Não foi possível saber quantas conexões estão abertas no servidor Firebird deste "
    "computador (porta <old>): Resposta inesperada do gerenciador de serviços: 0.\rPara mudar a "
    "porta para <new>, o serviço do Firebird será parado, e todas as conexões abertas serão "
    "desconectadas: o trabalho que não foi gravado se perde.\rParar o serviço do Firebird agora?";
const QString ruvIni = "O arquivo \"ruv.ini\" não foi alterado.";
const QString untouched = "O serviço do Firebird não foi parado e nada foi alterado.";
const QString putBack = "O arquivo \"<conf>\" voltou a ser como era, com a porta <old>.";
const QString backOnOld =
    "O servidor Firebird foi iniciado novamente e está em execução na porta <old>.";
const QString startFailed = "O comando start do serviço do Firebird falhou (código de saída 3).";

const QHash<QString, FakeServiceTool::Failure> failures{
    {"refuse", FakeServiceTool::Failure::Refuses},   {"hang", FakeServiceTool::Failure::Hangs},
    {"pretend", FakeServiceTool::Failure::Pretends}, {"late", FakeServiceTool::Failure::Late},
    {"early", FakeServiceTool::Failure::Early},      {"slow", FakeServiceTool::Failure::Slow}};

// "<old>", "<new>", "<conf>" and "<dll>" in a row's texts.
struct Places {
    QString oldPort, newPort, conf, dll;
    QString operator()(QString text) const {
        return text.replace("<old>", oldPort)
            .replace("<new>", newPort)
            .replace("<conf>", conf)
            .replace("<dll>", dll);
    }
    QStringList operator()(QStringList texts) const {
        for (QString& text : texts)
            text = (*this)(text);
        return texts;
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

    void restartEndsWhereTheWorkstationsLook_data();
    void restartEndsWhereTheWorkstationsLook();
    void rewriteRefusedOnceStoppedStartsTheOldPort();
    void withoutRightsNothingIsTouched_data();
    void withoutRightsNothingIsTouched();
    void noPortStopsNothing();
#ifndef Q_OS_WIN
    void anOrdinaryUserIsSentToAnAdministrator();
#endif
    void restartSurvivesTheProcessThatBeganIt();

private:
    // The installation of a row: "firebird.conf" (`conf`, "<old>" its port), the
    // tool, its server running or not, the stand-in client library.
    void install(QByteArray conf, bool serving);
    void misbehave(const QStringList& misbehaviours);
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

void TestLocalRestart::misbehave(const QStringList& misbehaviours) {
    for (const QString& misbehaviour : misbehaviours) {
        if (misbehaviour == "no tool")
            QVERIFY(QFile::remove(m_places.dll + "instsvc.exe"));
        else if (misbehaviour == "conf read-only")
            QVERIFY(QFile::setPermissions(m_places.conf, QFile::ReadOwner | QFile::ReadGroup));
        else
            QVERIFY(m_tool->misbehave(misbehaviour.section(' ', 0, 0),
                                      failures.value(misbehaviour.section(' ', 1))));
    }
}

QStringList TestLocalRestart::boxes() const {
    QStringList seen;
    for (const RecordingDialogService::Entry& entry : m_boxes.entries)
        seen << entry.kind + ": " + entry.text;
    return seen;
}

void TestLocalRestart::restartEndsWhereTheWorkstationsLook_data() {
    QTest::addColumn<QByteArray>("conf"); // null: "RemoteServicePort = <old>"
    QTest::addColumn<bool>("serving");    // the service runs when the save begins
    QTest::addColumn<bool>("keepService");
    QTest::addColumn<bool>("samePort");
    // "stop refuse", "start late", ...: FakeServiceTool::Failure by its word;
    // "no tool", "conf read-only"; before begin(), and before the undo.
    QTest::addColumn<QStringList>("misbehaviours");
    QTest::addColumn<QStringList>("undoMisbehaviours");
    QTest::addColumn<QList<int>>("bounds"); // command, wait-out, settle; empty: the rows'
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("begun");
    QTest::addColumn<QString>("verdict"); // "keep", "undo", "drop" (neither: destroyed)
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("listens");  // "<old>", "<new>" or nothing
    QTest::addColumn<QByteArray>("after"); // firebird.conf afterwards; null: as it was
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("lastLine"); // of the message log

    const QByteArray moved = "RemoteServicePort = <new>\r\n";
    const QStringList restart{"stop", "start"};
    const QStringList restartAndBack{"stop", "start", "stop", "start"};
    const QString back = "warning: " + putBack + '\r' + backOnOld + '\r' + ruvIni;
    const QString running = "O servidor Firebird está em execução na porta <new>.";

    QTest::newRow("moved and kept")
        << QByteArray() << true << false << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{true} << true << "keep" << restart << "<new>" << moved
        << QStringList{unknownCount} << running;
    QTest::newRow("the test failed: put back on the old port")
        << QByteArray() << true << false << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{true} << true << "undo" << restartAndBack << "<old>" << QByteArray()
        << QStringList{unknownCount, back} << ruvIni;
    QTest::newRow("neither kept nor undone: undone when dropped")
        << QByteArray() << true << false << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{true} << true << "drop" << restartAndBack << "<old>" << QByteArray()
        << QStringList{unknownCount, back} << ruvIni;
    QTest::newRow("port unchanged: no restart for nothing")
        << QByteArray() << true << false << true << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{} << true << "keep" << QStringList{} << "<old>" << QByteArray()
        << QStringList{}
        << "O arquivo \"<conf>\" já indica a porta <old>: o serviço do Firebird não foi "
           "reiniciado.";
    QTest::newRow("others may be connected, answered Não")
        << QByteArray() << true << false << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{false} << false << "" << QStringList{} << "<old>" << QByteArray()
        << QStringList{unknownCount}
        << "O serviço do Firebird não foi parado e nada foi alterado: as conexões abertas "
           "continuam.";
    QTest::newRow("start returns 0 and never listens")
        << QByteArray() << true << false << false << QStringList{"start pretend"} << QStringList{}
        << QList<int>{10000, 10000, 3000} << QList<bool>{true} << false << ""
        << QStringList{"stop", "start", "start"} << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O serviço do Firebird respondeu ao comando start, mas o servidor "
                       "não aceitou conexões na porta <new> em 3 segundos.\r" +
                           putBack + '\r' + backOnOld + '\r' + ruvIni}
        << ruvIni;
    QTest::newRow("start returns 0 and listens 2 s later")
        << QByteArray() << true << false << false << QStringList{"start late"} << QStringList{}
        << QList<int>{} << QList<bool>{true} << true << "keep" << restart << "<new>" << moved
        << QStringList{unknownCount} << running;
    QTest::newRow("stop returns 0 and the port closes 1 s later")
        << QByteArray() << true << false << false << QStringList{"stop early"} << QStringList{}
        << QList<int>{} << QList<bool>{true} << true << "keep" << restart << "<new>" << moved
        << QStringList{unknownCount} << running;
    QTest::newRow("stop passes its bound, then completes: waited out")
        << QByteArray() << true << false << false << QStringList{"stop slow"} << QStringList{}
        << QList<int>{2000, 10000, 10000} << QList<bool>{true} << true << "keep" << restart
        << "<new>" << moved << QStringList{unknownCount} << running;
    QTest::newRow("stop never ends: nothing more is sent")
        << QByteArray() << true << false << false << QStringList{"stop hang"} << QStringList{}
        << QList<int>{1000, 1000, 10000} << QList<bool>{true} << false << "" << QStringList{"stop"}
        << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O comando stop do serviço do Firebird não terminou em 2 segundos "
                       "e continua em execução.\rNão se sabe como o servidor Firebird vai ficar "
                       "quando esse comando terminar. O arquivo \"<conf>\" indica a porta <old>. "
                       "Veja o serviço do Firebird em Serviços do Windows e, se estiver parado, "
                       "inicie-o (ou use \"instsvc.exe start\" na pasta \"<dll>\") antes de salvar "
                       "de novo.\r" +
                           ruvIni}
        << ruvIni;
    QTest::newRow("service already stopped: moved and started")
        << QByteArray() << false << false << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{} << true << "keep" << QStringList{"start"} << "<new>" << moved
        << QStringList{} << running;
    QTest::newRow("service already stopped, the test failed: back on the old port")
        << QByteArray() << false << false << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{} << true << "undo" << QStringList{"start", "stop", "start"} << "<old>"
        << QByteArray() << QStringList{back} << ruvIni;
    QTest::newRow("stop fails")
        << QByteArray() << true << false << false << QStringList{"stop refuse"} << QStringList{}
        << QList<int>{} << QList<bool>{true} << false << "" << QStringList{"stop"} << "<old>"
        << QByteArray()
        << QStringList{unknownCount,
                       "warning: O comando stop do serviço do Firebird falhou (código de saída "
                       "3).\rO servidor Firebird continua em execução na porta <old>.\r" +
                           ruvIni}
        << ruvIni;
    QTest::newRow("stop reports success, the server still answers")
        << QByteArray() << true << false << false << QStringList{"stop pretend"} << QStringList{}
        << QList<int>{10000, 10000, 2000} << QList<bool>{true} << false << "" << QStringList{"stop"}
        << "<old>" << QByteArray()
        << QStringList{unknownCount,
                       "warning: O serviço do Firebird respondeu ao comando stop, mas o servidor "
                       "continua aceitando conexões na porta <old> depois de 2 segundos.\rO "
                       "servidor Firebird continua em execução na porta <old>.\r" +
                           ruvIni}
        << ruvIni;
    QTest::newRow("start fails once")
        << QByteArray() << true << false << false << QStringList{"start refuse"} << QStringList{}
        << QList<int>{} << QList<bool>{true} << false << "" << QStringList{"stop", "start", "start"}
        << "<old>" << QByteArray()
        << QStringList{unknownCount, "warning: " + startFailed + '\r' + putBack + '\r' + backOnOld +
                                         '\r' + ruvIni}
        << ruvIni;
    QTest::newRow("start fails twice")
        << QByteArray() << true << false << false << QStringList{"start refuse", "start refuse"}
        << QStringList{} << QList<int>{} << QList<bool>{true} << false << ""
        << QStringList{"stop", "start", "start"} << "" << QByteArray()
        << QStringList{unknownCount,
                       "warning: " + startFailed + '\r' + putBack + '\r' + startFailed +
                           "\rO servidor Firebird está parado: nenhuma estação alcança os bancos "
                           "de dados até que ele volte. Inicie o serviço do Firebird (em "
                           "Serviços do Windows, ou com \"instsvc.exe start\" na pasta "
                           "\"<dll>\"); ele usará a porta <old> do arquivo \"<conf>\". Se não "
                           "iniciar, veja o firebird.log da instalação.\r" +
                           ruvIni}
        << ruvIni;
    QTest::newRow("the undo's start fails: stopped, told how to start it")
        << QByteArray() << true << false << false << QStringList{} << QStringList{"start refuse"}
        << QList<int>{} << QList<bool>{true} << true << "undo" << restartAndBack << ""
        << QByteArray()
        << QStringList{unknownCount,
                       "warning: " + putBack + '\r' + startFailed +
                           "\rO servidor Firebird está parado: nenhuma estação alcança os bancos "
                           "de dados até que ele volte. Inicie o serviço do Firebird (em "
                           "Serviços do Windows, ou com \"instsvc.exe start\" na pasta "
                           "\"<dll>\"); ele usará a porta <old> do arquivo \"<conf>\". Se não "
                           "iniciar, veja o firebird.log da instalação.\r" +
                           ruvIni}
        << ruvIni;
    QTest::newRow("the old file cannot be put back: the line to restore by hand")
        << QByteArray() << true << false << false << QStringList{} << QStringList{"conf read-only"}
        << QList<int>{} << QList<bool>{true} << true << "undo" << restartAndBack << "<new>" << moved
        << QStringList{unknownCount,
                       "warning: Não foi possível gravar o arquivo \"<conf>\": o arquivo está "
                       "marcado como somente leitura.\rRestaure à mão, no arquivo \"<conf>\", a "
                       "linha \"RemoteServicePort = <old>\" e reinicie o serviço do Firebird.\rO "
                       "servidor Firebird foi iniciado novamente e está em execução na porta "
                       "<new>.\r" +
                           ruvIni}
        << ruvIni;
    QTest::newRow("the new port is another program's")
        << QByteArray() << true << false << false << QStringList{"new port held"} << QStringList{}
        << QList<int>{} << QList<bool>{} << false << "" << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: A porta <new> já está em uso neste computador por outro "
                       "programa: o servidor Firebird não poderia atender nela.\r" +
                       untouched}
        << untouched;
    QTest::newRow("firebird.conf read-only: its own reason, not rights")
        << QByteArray() << true << false << false << QStringList{"conf read-only"} << QStringList{}
        << QList<int>{} << QList<bool>{} << false << "" << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: Não foi possível gravar o arquivo \"<conf>\": o arquivo está "
                       "marcado como somente leitura.\r" +
                       untouched}
        << untouched;
    QTest::newRow("service tool missing")
        << QByteArray() << true << false << false << QStringList{"no tool"} << QStringList{}
        << QList<int>{} << QList<bool>{} << false << "" << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: O programa de serviço do Firebird \"<dll>instsvc.exe\" não foi "
                       "encontrado.\r" +
                       untouched}
        << untouched;
    QTest::newRow("port line of other spacing, behind a byte-order mark")
        << QByteArray("\xEF\xBB\xBF# porta\r\nRemoteServicePort=<old>\r\n") << true << false
        << false << QStringList{} << QStringList{} << QList<int>{} << QList<bool>{true} << true
        << "keep" << restart << "<new>"
        << QByteArray("\xEF\xBB\xBF# porta\r\nRemoteServicePort = <new>\r\n")
        << QStringList{unknownCount} << running;
    QTest::newRow("no port line: the default port, one line added")
        << QByteArray("#RemoteServicePort=3051\r\nDefaultDbCachePages = 2048\r\n") << true << false
        << false << QStringList{} << QStringList{} << QList<int>{} << QList<bool>{true} << true
        << "keep" << restart << "<new>"
        << QByteArray("#RemoteServicePort=3051\r\nDefaultDbCachePages = 2048\r\n"
                      "RemoteServicePort = <new>\r\n")
        << QStringList{unknownCount} << running;
    QTest::newRow("service kept: the file alone moves")
        << QByteArray() << true << true << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{} << true << "keep" << QStringList{} << "<old>" << moved << QStringList{}
        << "O arquivo \"<conf>\" agora tem a linha \"RemoteServicePort = <new>\".";
    QTest::newRow("service kept, the test failed: the file put back")
        << QByteArray() << true << true << false << QStringList{} << QStringList{} << QList<int>{}
        << QList<bool>{} << true << "undo" << QStringList{} << "<old>" << QByteArray()
        << QStringList{"warning: " + putBack + '\r' + ruvIni} << ruvIni;
}

// Whatever fails, the server ends running on the port every workstation's
// "ruv.ini" names (the old one, unless the save kept the move), or the box says
// plainly that it is stopped, or that nobody can yet tell, and what to do.
void TestLocalRestart::restartEndsWhereTheWorkstationsLook() {
    QFETCH(QByteArray, conf);
    QFETCH(bool, serving);
    QFETCH(bool, keepService);
    QFETCH(bool, samePort);
    QFETCH(QStringList, misbehaviours);
    QFETCH(QList<int>, bounds);
    QFETCH(QString, verdict);
    install(conf, serving);
    if (samePort)
        m_places.newPort = m_places.oldPort;
    std::optional<QTcpServer> otherProgram;
    if (misbehaviours.removeOne("new port held"))
        QVERIFY(
            otherProgram.emplace().listen(QHostAddress::LocalHost, m_places.newPort.toUShort()));
    misbehave(misbehaviours);
    if (!bounds.isEmpty())
        LocalRestart::setBoundsForTesting(RestartSequence::Bounds{bounds[0], bounds[1], bounds[2]});
    QFETCH(QList<bool>, answers);
    m_boxes.questionAnswers = answers;
    QFETCH(bool, begun);
    QStringList log;
    {
        LocalRestart restart(m_places.dll, m_places.newPort, keepService,
                             [&log](const QString& line) { log << line; });

        QCOMPARE(restart.begin(), begun);

        // The connection test meets the server on the new port, unless the
        // service was kept (the file alone moved).
        if (begun)
            QCOMPARE(ServerInstallation::listens(m_places.newPort), !keepService || samePort);
        QFETCH(QStringList, undoMisbehaviours);
        misbehave(undoMisbehaviours);
        if (verdict == "keep")
            restart.keep();
        else if (verdict == "undo")
            restart.undo();
    }
    otherProgram.reset();

    QTEST(m_tool->commands(), "commands");
    QFETCH(QString, listens);
    QCOMPARE(ServerInstallation::listens(m_places.oldPort), listens == "<old>");
    if (!samePort)
        QCOMPARE(ServerInstallation::listens(m_places.newPort), listens == "<new>");
    QFETCH(QByteArray, after);
    QCOMPARE(m_tool->conf(),
             after.isNull() ? m_before : after.replace("<new>", m_places.newPort.toLatin1()));
    QFETCH(QStringList, boxes);
    QCOMPARE(this->boxes(), m_places(boxes));
    // Every sentence of a box is in the log as well.
    for (const QString& box : this->boxes().filter(QRegularExpression("^warning: "))) {
        for (const QString& sentence : box.mid(9).split('\r'))
            QVERIFY2(log.contains(sentence), qPrintable(sentence + "\n" + log.join('\n')));
    }
    QFETCH(QString, lastLine);
    QVERIFY2(!log.isEmpty() && log.last() == m_places(lastLine), qPrintable(log.join('\n')));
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

// The process that began the restart is killed while "stop" runs (a slow one, so
// that the kill comes right after it): the restart's own process finishes it and,
// with nobody left to keep the move, leaves the server on the port its file
// names, the old one, within 30 s.
void TestLocalRestart::restartSurvivesTheProcessThatBeganIt() {
    install({}, true);
    QVERIFY(m_tool->misbehave("stop", FakeServiceTool::Failure::Slow));
    QProcess saving;
    saving.setProgram(QCoreApplication::applicationFilePath());
    saving.setArguments({"--comeca", m_places.dll, m_places.newPort, "espera"});
    saving.start();
    QVERIFY(saving.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return m_tool->commands() == QStringList{"stop"}; }, 30000));

    saving.kill();
    QVERIFY(saving.waitForFinished());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QTest::qWaitFor([&] { return m_tool->commands().size() == 2; }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return ServerInstallation::listens(m_places.oldPort); },
                            30000 - clock.elapsed()));

    qInfo("the server answered on its file's port %lld ms after the kill", clock.elapsed());
    QCOMPARE(m_tool->commands(), (QStringList{"stop", "start"}));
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
