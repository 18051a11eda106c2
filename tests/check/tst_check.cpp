#include "FileBytes.h"
#include "FirebirdTestServer.h"
#include "StallingPeer.h"
#include "WellKnownPorts.h"
#include "funcoes/Platform.h"
#include "probes/UConecta.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

using Entries = QList<QPair<QString, QString>>; // "SECTION/Key", value

struct CheckRun {
    int exitCode = -1;
    QStringList lines;
    QByteArray output;
    QByteArray errors; // standard error
    qint64 elapsedMs = 0;
};

// The longest a check may take: twice its own bound of 45 s for the whole test.
constexpr int checkLimitMs = 90000;

// The program as a script on a machine without a display starts it: no X, no
// Wayland, no Qt platform chosen for it.
QProcessEnvironment programEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PARVEL_FB_ROOT", "PARVEL_FB_PORT"})
        environment.remove(name);
    return environment;
}

// A run that outlasts the limit is killed, with `hung` set: its output may be
// complete and its exit status is no answer.
CheckRun runProgram(const QStringList& arguments, bool& hung) {
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    QElapsedTimer clock;
    clock.start();
    process.start(PARVEL_PROGRAM, arguments);
    hung = !process.waitForFinished(checkLimitMs);
    if (hung) {
        process.kill();
        process.waitForFinished();
    }
    CheckRun run;
    run.elapsedMs = clock.elapsed();
    run.exitCode = !hung && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    run.lines = QString::fromUtf8(run.output).split('\n');
    if (run.lines.constLast().isEmpty())
        run.lines.removeLast();
    return run;
}

// The client's reason for a port of 127.0.0.1 that nobody listens on.
const QString refused = "Unable to complete network request to host \"127.0.0.1\". - Failed to "
                        "establish a connection.";

// A port on 127.0.0.1 that nobody listens on: a stopped server.
quint16 closedPort() {
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    return listener.serverPort();
}

// The Windows-1252 file the RUV programs read.
QByteArray iniBytes(const Entries& entries) {
    QStringList lines;
    QString section;
    for (const auto& [name, value] : entries) {
        const QString entrySection = name.section('/', 0, 0);
        if (entrySection != section)
            lines << "[" + entrySection + "]";
        section = entrySection;
        lines << name.section('/', 1) + "=" + value;
    }
    return FileBytes::iniText(lines);
}

// What a file looks like from outside: its bytes and its modification time.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path) {
    return {FileBytes::read(path), QFileInfo(path).lastModified()};
}

QStringList stepNames(const QJsonArray& steps) {
    QStringList names;
    for (const QJsonValue& step : steps)
        names << step["name"].toString();
    return names;
}

// The service attachments a Firebird server traces (its trace service, through
// fbtracemgr as SYSDBA), from the session's start: what the server saw,
// whoever attached.
class ServiceTrace {
public:
    ServiceTrace(const QString& port, const QString& sysdbaPassword, const QString& configFile)
        : m_service("127.0.0.1/" + port + ":service_mgr"), m_password(sysdbaPassword) {
        FileBytes::write(configFile, "database\n{\n\tenabled = false\n}\nservices\n{\n"
                                     "\tenabled = true\n\tlog_services = true\n}\n");
        m_tool.setProcessChannelMode(QProcess::MergedChannels);
        m_tool.start("fbtracemgr", {"-se", m_service, "-user", "SYSDBA", "-password", m_password,
                                    "-start", "-name", "parvel", "-config", configFile});
    }
    ~ServiceTrace() {
        m_tool.kill();
        m_tool.waitForFinished();
    }

    bool started() { return waitFor("Trace session ID"); }
    const QString& output() const { return m_output; }

    // Each service attachment traced, as its user and program ("SYSDBA,
    // /usr/bin/fbsvcmgr:123"), one a line, up to a marker: an attach of the
    // test's own, whose record proves that every earlier one has been written.
    bool attachments(QString& traced) {
        QProcess marker;
        marker.start("fbsvcmgr", {m_service, "-user", "SYSDBA", "-password", m_password,
                                  "-info_server_version"});
        marker.waitForStarted();
        const QString markerProgram = QString(":%1)").arg(marker.processId());
        marker.waitForFinished(30000);
        if (!waitFor(markerProgram))
            return false;
        static const QRegularExpression attach(
            R"(\) ATTACH_SERVICE\n\tservice_mgr, \(Service [^,]*, ([^,]*), [^,]*, (.*)\)\n)");
        for (auto match = attach.globalMatch(m_output); match.hasNext();) {
            const QRegularExpressionMatch record = match.next();
            if (record.captured(2).endsWith(markerProgram.chopped(1)))
                break;
            traced += record.captured(1) + ", " + record.captured(2) + "\n";
        }
        return true;
    }

private:
    // The server writes a trace's records every second or so.
    bool waitFor(const QString& text) {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            m_output += QString::fromUtf8(m_tool.readAll());
            if (m_output.contains(text))
                return true;
            if (deadline.hasExpired() || m_tool.state() == QProcess::NotRunning)
                return false;
            m_tool.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
    }

    const QString m_service;
    const QString m_password;
    QProcess m_tool;
    QString m_output;
};

} // namespace

class TestCheck : public QObject {
    Q_OBJECT

    FirebirdTestServer m_server;
    QTemporaryDir m_folder;
    QString m_secondRoot;
    QStringList m_hungRuns; // arguments of the runs killed at the limit

    QString ini() const { return m_folder.filePath("ruv.ini"); }

    // A local installation of this machine's server, with an attachments database.
    Entries passing() const {
        return {{"RUV/Servidor", ""},
                {"RUV/SO_Servidor", "LINUX"},
                {"RUV/Caminho_Base_Dados", m_server.dataFolder()},
                {"RUV/Caminho_Tabdef", m_server.dataFolder()},
                {"RUV/CaminhoDLLCON", m_server.clientFolder()},
                {"RUV/PORTACON", m_server.port()},
                {"RUV_ANEXO/Caminho_Base_Dados", m_server.root() + "/data"}};
    }

    static Entries with(Entries entries, const Entries& changes) {
        for (const auto& change : changes) {
            auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
                return entry.first == change.first;
            });
            if (same == entries.end())
                entries << change;
            else
                same->second = change.second;
        }
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.first.section('/', 0, 0) < b.first.section('/', 0, 0);
        });
        return entries;
    }

    void writeIni(const Entries& entries) const { FileBytes::write(ini(), iniBytes(entries)); }

    QString connection(const QString& host, const QString& port, const QString& file) const {
        return host + "/" + port + ":" + m_server.dataFolder() + file;
    }

    // Every run of a test is checked for a hang in cleanup(), whatever the test
    // itself compares.
    CheckRun runCheck(const QStringList& arguments) { return runParvel("--check", arguments); }

    CheckRun runParvel(const QString& command, const QStringList& arguments) {
        bool hung = false;
        const QStringList all = command.isEmpty() ? arguments : QStringList{command} + arguments;
        CheckRun run = runProgram(all, hung);
        if (hung)
            m_hungRuns << all.join(' ');
        return run;
    }

    bool addApplicationUser(QString& why) const {
        return m_server.addUserIfMissing("TOMRUV", "pelmor", why);
    }

private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(m_server.require(why), qPrintable(why));
        QVERIFY(m_folder.isValid());
        QVERIFY2(addApplicationUser(why), qPrintable(why));
    }

    void cleanupTestCase() {
        if (!m_secondRoot.isEmpty())
            QProcess::execute(PARVEL_FB_SCRIPT, {"clean", m_secondRoot});
        QString why;
        QVERIFY2(addApplicationUser(why), qPrintable(why));
    }

    void cleanup() {
        if (!m_secondRoot.isEmpty())
            QProcess::execute(PARVEL_FB_SCRIPT, {"stop", m_secondRoot});
        QFile::remove(m_folder.filePath("ruv.dat"));
        const QStringList hung = std::exchange(m_hungRuns, {});
        QVERIFY2(hung.isEmpty(),
                 qPrintable("the check did not end within " + QString::number(checkLimitMs / 1000) +
                            " s and was killed: " + hung.join("; ")));
    }

    // The files the save would write or delete and the server's firebird.conf keep
    // their bytes and times; the folder gains no file; the users stay as they were.
    void passingFileIsProvedAndNothingChanges() {
        writeIni(passing());
        const QString conf = m_server.root() + "/firebird.conf";
        const FileState iniBefore = stateOf(ini()), confBefore = stateOf(conf);
        const QStringList folderBefore = QDir(m_folder.path()).entryList(QDir::AllEntries);
        QString why;
        QStringList usersBefore, usersAfter;
        QVERIFY2(m_server.userNames(usersBefore, why), qPrintable(why));

        const CheckRun text = runCheck({"--ini", ini()});
        const CheckRun json = runCheck({"--ini", ini(), "--json"});

        QCOMPARE(text.exitCode, 0);
        const QString port = m_server.port();
        QCOMPARE(text.lines,
                 (QStringList{
                     "Aguarde... Verificando Usuário...",
                     "Conectado em " + connection("LocalHost", port, "SGB_DADOS/RUVDADOS.FDB") +
                         " Tempo: 00 segundos.",
                     "Conectado em " + connection("LocalHost", port, "TABDEF/TABDEF.FDB") +
                         " Tempo:00 segundos.",
                     "Aguarde... Verificando Usuário...",
                     "Conectado em " + connection("LocalHost", port, "RUVARQUIVOS.FDB") +
                         " Tempo: 00 segundos.",
                     "CONEXÃO ESTABELECIDA COM SUCESSO.",
                 }));

        QCOMPARE(json.exitCode, 0);
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(json.output, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(report["file"].toString(), ini());
        QCOMPARE(report["result"].toString(), "ok");
        QCOMPARE(report["exit_status"].toInt(), 0);
        QCOMPARE(report["summary"].toString(), QString("CONEXÃO ESTABELECIDA COM SUCESSO."));
        const QJsonArray steps = report["steps"].toArray();
        QCOMPARE(stepNames(steps), (QStringList{"verificacao", "biblioteca", "usuario", "principal",
                                                "tabdef", "biblioteca", "usuario", "anexos"}));
        for (const QJsonValue& step : steps) {
            QCOMPARE(step["result"].toString(), "ok");
            QCOMPARE(step["reason"].toString(), "");
            QVERIFY(step["milliseconds"].toInteger(-1) >= 0);
        }
        QCOMPARE(steps[4]["target"].toString(), connection("LocalHost", port, "TABDEF/TABDEF.FDB"));

        QCOMPARE(stateOf(ini()), iniBefore);
        QCOMPARE(stateOf(conf), confBefore);
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::AllEntries), folderBefore);
        QVERIFY2(m_server.userNames(usersAfter, why), qPrintable(why));
        QCOMPARE(usersAfter, usersBefore);
    }

    // A site that changed SYSDBA's password: the user cannot be looked up, which
    // the check says as a warning; the attaches as TOMRUV decide.
    void refusedAdministratorWarnsAndTheAttachesDecide() {
        writeIni(passing());
        bool ok = false;
        m_server.fbsvcmgr(
            {"-action_modify_user", "-sec_username", "SYSDBA", "-sec_password", "outra"}, &ok);
        QVERIFY(ok);
        const CheckRun text = runCheck({"--ini", ini()});
        const CheckRun json = runCheck({"--ini", ini(), "--json"});
        QProcess::execute("fbsvcmgr",
                          {"127.0.0.1/" + m_server.port() + ":service_mgr", "-user", "SYSDBA",
                           "-password", "outra", "-action_modify_user", "-sec_username", "SYSDBA",
                           "-sec_password", FirebirdTestServer::sysdbaPassword});

        const QString warning = "o servidor recusou o SYSDBA com a senha padrão: o usuário TOMRUV "
                                "não pôde ser conferido";
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(text.lines.mid(0, 2),
                 (QStringList{"Aguarde... Verificando Usuário...", "Aviso: " + warning}));
        QCOMPARE(text.lines.constLast(), QString("CONEXÃO ESTABELECIDA COM SUCESSO."));
        QCOMPARE(json.exitCode, 0);
        const QJsonObject report = QJsonDocument::fromJson(json.output).object();
        QCOMPARE(report["result"].toString(), "ok");
        const QJsonArray steps = report["steps"].toArray();
        QCOMPARE(stepNames(steps).mid(0, 5),
                 (QStringList{"verificacao", "biblioteca", "usuario", "principal", "tabdef"}));
        QCOMPARE(steps[2]["result"].toString(), "aviso");
        QCOMPARE(steps[2]["reason"].toString(), warning);
        QCOMPARE(steps[3]["result"].toString(), "ok");
        QCOMPARE(steps[4]["result"].toString(), "ok");
    }

    // Each failure: exit status 1, the failing step last in the report with the
    // reason its "Motivo:" line gives (a check's own line before the save), and
    // the summary.
    void failures_data() {
        QTest::addColumn<Entries>("changes");
        QTest::addColumn<QByteArray>("library"); // bytes of fbclient.dll in a folder of its own
        QTest::addColumn<bool>("multiCompany");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("reason"); // in full
        QTest::addColumn<QString>("summary");

        const QString failed = "CONEXÃO FALHOU.";
        const QString notOpened =
            "\" - Error while trying to open file - No such file or directory - O servidor não "
            "conseguiu abrir o arquivo: confira se a pasta é a do disco do próprio servidor (não "
            "uma unidade mapeada nesta máquina) e se o usuário com que roda o serviço do Firebird "
            "pode ler e escrever nela e no arquivo.";
        const QString ownLibrary = "A biblioteca de conexão \"" + m_folder.filePath("lib") +
                                   "/fbclient.dll\" não pode ser carregada: ";
        QTest::newRow("wrong database folder")
            << Entries{{"RUV/Caminho_Base_Dados", m_server.root() + "/nada/"}} << QByteArray()
            << false << "principal"
            << "I/O error during \"open\" operation for file \"" + m_server.root() +
                   "/nada/SGB_DADOS/RUVDADOS.FDB" + notOpened
            << failed;
        // A Firebird of the machine on a well-known port (a demo, another build's)
        // adds its hint.
        QTest::newRow("stopped server")
            << Entries{{"RUV/Servidor", "127.0.0.1"},
                       {"RUV/PORTACON", QString::number(closedPort())}}
            << QByteArray() << false << "usuario"
            << refused + WellKnownPorts::hint(WellKnownPorts::firebirdAnswering()) << failed;
        // Cut inside its code: the extent of the loadable segments of Debian 12's
        // libfbclient.so.2 3.0.11 (readelf -l) is what the reason names.
        const QByteArray library = FileBytes::read("/usr/lib/x86_64-linux-gnu/libfbclient.so.2");
        QTest::newRow("library cut short")
            << Entries{} << library.left(1000000) << false << "biblioteca"
            << ownLibrary + "o arquivo está incompleto, talvez de uma cópia interrompida (tem "
                            "1000000 bytes, a biblioteca ocupa 1860896)."
            << failed;
        QTest::newRow("library of text")
            << Entries{} << QByteArray("not a library\n") << false << "biblioteca"
            << ownLibrary + "não é uma biblioteca." << failed;
        QTest::newRow("no library in the folder")
            << Entries{{"RUV/CaminhoDLLCON", m_folder.path() + "/"}} << QByteArray() << false
            << "verificacao"
            << "O Arquivo fbclient.dll não foi localizado em " + m_folder.path() +
                   "/ Atualize o BPL ou entre em contato com seu Representante."
            << "VERIFICAÇÃO FALHOU.";
        QTest::newRow("port that is no port")
            << Entries{{"RUV/PORTACON", "30x5"}} << QByteArray() << false << "verificacao"
            << "A porta informada (\"30x5\") não é válida: informe um número de 1 a 65535."
            << "VERIFICAÇÃO FALHOU.";
        QTest::newRow("cities folder blank in multi-company mode")
            << Entries{} << QByteArray() << true << "verificacao"
            << "A Opção (Multi-Empresa) encontra-se marcada, porém o caminho da pasta CIDADES "
               "está em branco. Favor informar o caminho!"
            << "VERIFICAÇÃO FALHOU.";
        QTest::newRow("attachments database missing")
            << Entries{{"RUV_ANEXO/Caminho_Base_Dados", m_server.root() + "/nada"}} << QByteArray()
            << false << "anexos"
            << "I/O error during \"open\" operation for file \"" + m_server.root() +
                   "/nada/RUVARQUIVOS.FDB" + notOpened
            << failed;
    }

    void failures() {
        QFETCH(Entries, changes);
        QFETCH(QByteArray, library);
        QFETCH(bool, multiCompany);
        QFETCH(QString, step);
        QFETCH(QString, reason);
        QFETCH(QString, summary);
        if (!library.isNull()) {
            QDir(m_folder.path()).mkpath("lib");
            FileBytes::write(m_folder.filePath("lib/fbclient.dll"), library);
            changes << qMakePair(QString("RUV/CaminhoDLLCON"), m_folder.filePath("lib") + "/");
        }
        if (multiCompany)
            FileBytes::write(m_folder.filePath("ruv.dat"), "[RUV]\r\n");
        writeIni(with(passing(), changes));

        const CheckRun text = runCheck({"--ini", ini()});
        const CheckRun json = runCheck({"--ini", ini(), "--json"});

        QCOMPARE(text.exitCode, 1);
        QCOMPARE(json.exitCode, 1);
        const QJsonObject report = QJsonDocument::fromJson(json.output).object();
        QCOMPARE(report["result"].toString(), "falha");
        QCOMPARE(report["exit_status"].toInt(), 1);
        QCOMPARE(report["summary"].toString(), summary);
        const QJsonObject last = report["steps"].toArray().last().toObject();
        QCOMPARE(last["name"].toString(), step);
        QCOMPARE(last["result"].toString(), "falha");
        QCOMPARE(last["reason"].toString(), reason);
        // The lines end with the reason and the summary.
        QCOMPARE(text.lines.mid(text.lines.size() - 2),
                 (QStringList{step == "verificacao" ? reason : "Motivo: " + reason, summary}));
    }

    // The check only looks the user up: a missing one is a failure, and stays missing.
    void missingUserIsReportedNotCreated() {
        QString why;
        QVERIFY2(m_server.dropUser("TOMRUV", why), qPrintable(why));
        QStringList usersBefore, usersAfter;
        QVERIFY2(m_server.userNames(usersBefore, why), qPrintable(why));
        writeIni(passing());

        const CheckRun run = runCheck({"--ini", ini()});

        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines, (QStringList{"Aguarde... Verificando Usuário...",
                                         "Motivo: O usuário \"TOMRUV\" não existe no servidor.",
                                         "CONEXÃO FALHOU."}));
        QVERIFY2(m_server.userNames(usersAfter, why), qPrintable(why));
        QCOMPARE(usersAfter, usersBefore);
        QVERIFY2(addApplicationUser(why), qPrintable(why));
    }

    // A listener that accepts and never answers holds the service manager's
    // attach: the check gives up at the call bound and ends at once.
    void stallingServerEndsAtTheCallBound() {
        StallingPeer peer(StallingPeer::Mode::Silent);
        writeIni(with(passing(), {{"RUV/Servidor", "127.0.0.1"},
                                  {"RUV/PORTACON", QString::number(peer.port())}}));

        const CheckRun run = runCheck({"--ini", ini()});

        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.lines.join('\n').contains("não terminou em 15 segundos"),
                 qPrintable(run.lines.join('\n')));
        QCOMPARE(run.lines.constLast(), "CONEXÃO FALHOU.");
        // Under 25 s: room for a process start on a loaded machine, and short of a
        // second call's bound (30 s), which a check that went on would reach.
        QVERIFY2(run.elapsedMs >= 15000 && run.elapsedMs < 25000,
                 qPrintable(QString::number(run.elapsedMs)));
    }

    void unreadableOrEmptyFileEndsWithTwo_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // null: not written
        QTest::addColumn<QString>("summary");
        QTest::newRow("missing") << "faltando.ini" << QByteArray() << "não pode ser lido.";
        QTest::newRow("folder") << "." << QByteArray() << "não pode ser lido.";
        QTest::newRow("no databases") << "vazio.ini" << QByteArray("[RUV]\r\nServidor=x\r\n")
                                      << "não indica nenhum banco de dados para testar.";
    }

    void unreadableOrEmptyFileEndsWithTwo() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, summary);
        const QString path = QDir::cleanPath(m_folder.filePath(file));
        if (!bytes.isNull())
            FileBytes::write(path, bytes);

        const CheckRun text = runCheck({"--ini", path});
        const CheckRun json = runCheck({"--json", "--ini", path});

        QCOMPARE(text.exitCode, 2);
        QCOMPARE(text.lines, QStringList{"O arquivo \"" + path + "\" " + summary});
        QCOMPARE(json.exitCode, 2);
        const QJsonObject report = QJsonDocument::fromJson(json.output).object();
        QCOMPARE(report["exit_status"].toInt(), 2);
        QCOMPARE(report["steps"].toArray().size(), 0);
    }

    // Refused before the file is read: a file that names no database still gets
    // 64, and the reason names the option or the key. Without a display, a typo
    // or a bare start ends with a status and a sentence, never an abort.
    void badUsageEndsWithSixtyFour_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("firstError");
        QTest::newRow("ini without file")
            << QStringList{"--check", "--ini"} << 64 << "Falta o nome do arquivo depois de --ini.";
        QTest::newRow("a typo") << QStringList{"--chek"} << 64 << "Opção inválida: \"--chek\".";
        QTest::newRow("derived key")
            << QStringList{"--check", "--ini", "INI", "--set", "DLLCON=GDS32.DLL"} << 64
            << "--set DLLCON: o salvamento grava esta chave com o nome da biblioteca da pasta "
               "CaminhoDLLCON; ela não pode ser informada.";
        QTest::newRow("the window with no display")
            << QStringList{} << 69
            << "A janela do Parvel precisa de uma sessão gráfica, e não "
               "há nenhuma aqui.";
    }

    void badUsageEndsWithSixtyFour() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, firstError);
        FileBytes::write(ini(), "[RUV]\r\n");
        const CheckRun run = runParvel(QString(), arguments.replaceInStrings("INI", ini()));
        QCOMPARE(run.exitCode, status);
        QVERIFY(run.output.isEmpty());
        const QStringList errors = QString::fromUtf8(run.errors).split('\n');
        QVERIFY2(errors.contains(firstError), run.errors.constData());
        if (status == 64)
            QCOMPARE(errors[errors.indexOf(firstError) + 1], "Uso: parvel [--help | --version]");
        else
            QVERIFY(run.errors.contains("\"parvel --check\" prova a configuração e "
                                        "\"parvel --save\" a grava"));
        const CheckRun help = runCheck({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.output.contains("--json"));
    }

    // The configuration as it would be: proved with the values given, and the
    // file keeps its bytes and time.
    void whatIfProvesTheGivenValuesAndWritesNothing_data() {
        QTest::addColumn<Entries>("changes");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("tabdefLine"); // "" when the run does not get there
        const QString closed = QString::number(closedPort());
        QTest::newRow("a stopped port mended")
            << Entries{{"RUV/Servidor", "127.0.0.1"}, {"RUV/PORTACON", closed}}
            << QStringList{"PORTACON=" + m_server.port()} << 0 << "127.0.0.1";
        QTest::newRow("a passing port broken")
            << Entries{} << QStringList{"Servidor=127.0.0.1", "portacon=" + closed} << 1 << "";
        // Blank server: Local, so the stored TABDEF server is not used, as the
        // screen shows it blank and a save writes it blank.
        QTest::newRow("a TABDEF server hidden by Local")
            << Entries{{"RUV/ServidorTabDef", "127.0.0.1"}} << QStringList{} << 0 << "LocalHost";
        QTest::newRow("Local chosen by a blank server")
            << Entries{{"RUV/Servidor", "127.0.0.1"}, {"RUV/ServidorTabDef", "127.0.0.1"}}
            << QStringList{"Servidor="} << 0 << "LocalHost";
        QTest::newRow("a TABDEF server where Local hides it")
            << Entries{} << QStringList{"ServidorTabDef=127.0.0.1"} << 64 << "";
    }

    void whatIfProvesTheGivenValuesAndWritesNothing() {
        QFETCH(Entries, changes);
        QFETCH(QStringList, sets);
        QFETCH(int, status);
        QFETCH(QString, tabdefLine);
        writeIni(with(passing(), changes));
        const FileState before = stateOf(ini());
        QStringList arguments{"--ini", ini()};
        for (const QString& set : sets)
            arguments << "--set" << set;

        const CheckRun run = runCheck(arguments);

        QCOMPARE(run.exitCode, status);
        QCOMPARE(stateOf(ini()), before);
        if (!tabdefLine.isEmpty())
            QVERIFY2(
                run.lines.contains("Conectado em " +
                                   connection(tabdefLine, m_server.port(), "TABDEF/TABDEF.FDB") +
                                   " Tempo:00 segundos."),
                qPrintable(run.lines.join('\n')));
        if (status == 64)
            QCOMPARE(QString::fromUtf8(run.errors).trimmed(),
                     QString("--set ServidorTabDef: o campo fica escondido com a conexão Local; "
                             "informe também Servidor."));
    }

    // "parvel --check | head -1": the reader goes after the first line, and the
    // check goes on to its end and its own exit status instead of being ended by
    // the signal of its next write.
    void readerGoneEndsTheOutputNotTheCheck() {
        writeIni(passing());
        QProcess shell;
        shell.setProcessEnvironment(programEnvironment());
        shell.start("bash",
                    {"-c", R"("$0" --check --ini "$1" | head -1; echo "status=${PIPESTATUS[0]}")",
                     PARVEL_PROGRAM, ini()});
        QVERIFY(shell.waitForFinished(checkLimitMs));
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()),
                 QString("Aguarde... Verificando Usuário...\nstatus=0\n"));
    }

    // Another program's listener on every well-known port: one that accepts and
    // closes, as most do, or one that accepts and never answers, a hung service.
    // No Firebird answers there, so no port is named; every port is asked, and
    // the silent ones cost the hint's short bound, not a call's.
    void otherProgramsListenersNameNoPort_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("accepts and closes") << false;
        QTest::newRow("accepts and never answers") << true;
    }

    void otherProgramsListenersNameNoPort() {
        QFETCH(bool, silent);
        std::vector<std::unique_ptr<StallingPeer>> listeners;
        for (const quint16 port : WellKnownPorts::ports) {
            listeners.push_back(std::make_unique<StallingPeer>(
                silent ? StallingPeer::Mode::Silent : StallingPeer::Mode::Closing, port));
            QVERIFY2(listeners.back()->port(),
                     qPrintable(QString("port %1 is taken on 127.0.0.1").arg(port)));
        }
        QPlainTextEdit log;
        testerParameters(QString::number(closedPort()));
        TFConecta window(log);
        QElapsedTimer clock;
        clock.start();

        QVERIFY(!window.TestaConexao());

        const qint64 elapsedMs = clock.elapsed();
        QCOMPARE(log.toPlainText().split('\n').constLast(), "Motivo: " + refused);
        for (const auto& listener : listeners)
            QVERIFY2(listener->connections() > 0, qPrintable(QString::number(listener->port())));
        // The hint's 3 s, with room for a loaded machine, short of the 15 s of a
        // call that a silent port would hold.
        QVERIFY2(elapsedMs < 10000, qPrintable(QString::number(elapsedMs)));
    }

    // A Firebird on another well-known port than the one configured, which the
    // check and the window's "Motivo:" line both name: one that lets SYSDBA in
    // with the built-in password, one that refuses it as most sites' do, and one
    // behind a silent listener on an earlier port. The server's own trace shows
    // that neither attached to its service manager: the hint asks with a login
    // no site has, and a refused login is its answer.
    void refusedPortNamesThePortThatAnswers_data() {
        QTest::addColumn<QString>("sysdbaPassword"); // the second server's
        QTest::addColumn<bool>("silentListener");    // on 3050
        QTest::newRow("a Firebird that lets SYSDBA in")
            << QString(FirebirdTestServer::sysdbaPassword) << false;
        QTest::newRow("a Firebird that refuses the login") << QString("outra") << false;
        QTest::newRow("a silent listener on an earlier port")
            << QString(FirebirdTestServer::sysdbaPassword) << true;
    }

    void refusedPortNamesThePortThatAnswers() {
        QFETCH(QString, sysdbaPassword);
        QFETCH(bool, silentListener);
        FirebirdTestServer second;
        QString why;
        QVERIFY2(secondServer(second, why), qPrintable(why));
        bool ok = false;
        const auto setPassword = [&](const QString& from, const QString& to) {
            second.fbsvcmgr({"-action_modify_user", "-sec_username", "SYSDBA", "-sec_password", to},
                            &ok, from);
        };
        setPassword(FirebirdTestServer::sysdbaPassword, sysdbaPassword);
        QVERIFY(ok);
        const auto restore =
            qScopeGuard([&] { setPassword(sysdbaPassword, FirebirdTestServer::sysdbaPassword); });
        ServiceTrace trace(second.port(), sysdbaPassword, m_folder.filePath("trace.conf"));
        QVERIFY2(trace.started(), qPrintable(trace.output()));
        std::optional<StallingPeer> silent;
        if (silentListener) {
            silent.emplace(StallingPeer::Mode::Silent, WellKnownPorts::ports.constFirst());
            QVERIFY2(silent->port(), "port 3050 is taken on 127.0.0.1");
        }
        const QString refusedPort = QString::number(closedPort());
        writeIni(with(passing(), {{"RUV/Servidor", "127.0.0.1"}, {"RUV/PORTACON", refusedPort}}));
        const QString reason = "Motivo: " + refused + WellKnownPorts::hint(3055);

        const CheckRun run = runCheck({"--ini", ini()});
        QPlainTextEdit log;
        testerParameters(refusedPort);
        TFConecta window(log);
        QVERIFY(!window.TestaConexao());

        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines,
                 (QStringList{"Aguarde... Verificando Usuário...", reason, "CONEXÃO FALHOU."}));
        // The hint's 3 s, with room for a loaded machine, short of the 15 s of a
        // call that the silent port would hold.
        QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
        QCOMPARE(log.toPlainText().split('\n').constLast(), reason);
        QString traced;
        QVERIFY2(trace.attachments(traced), qPrintable(trace.output()));
        QCOMPARE(traced, QString());
    }

private:
    // The window's tester pointed at the private server's databases on `port`.
    void testerParameters(const QString& port) {
        ConEnderecoBanco = ConEnderecoTabdef = "127.0.0.1";
        ConPastaBanco = ConPastaTabdef = m_server.dataFolder();
        ConSistemaBanco = ConSistemaTabdef = "LINUX";
        ConPastaDll = m_server.clientFolder();
        ConArquivoDll = "fbclient.dll";
        ConPorta = port;
    }

    // A second private server on 3055, the last of the well-known ports, so that
    // a listener on an earlier one comes first in the hint's order; started while
    // no Firebird answers on those ports, and stopped by cleanup().
    bool secondServer(FirebirdTestServer& second, QString& why) {
        const QString port = QString::number(WellKnownPorts::ports.constLast());
        if (const quint16 answering = WellKnownPorts::firebirdAnswering()) {
            why = QString("a Firebird already answers on port %1 of 127.0.0.1").arg(answering);
            return false;
        }
        m_secondRoot = m_folder.filePath("segundo servidor");
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(PARVEL_FB_SCRIPT, {"start", m_secondRoot, port});
        if (!script.waitForFinished(180000) || script.exitCode() != 0) {
            why = "the second server did not start on " + port;
            return false;
        }
        return second.requireAt(m_secondRoot, port, why);
    }
};

QTEST_MAIN(TestCheck)
#include "tst_check.moc"
