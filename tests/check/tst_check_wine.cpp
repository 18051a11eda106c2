// The check typed at a Windows prompt, in the folder the package was unzipped
// into, with the PATH of the machine's settings (none of the build's library
// folders, which Wine gives this test): "parvel" there is parvel.com, the console twin (PATHEXT
// lists .COM before .EXE), which the prompt waits for and whose exit status it keeps. Under Wine,
// against the private servers of tests/wine-rig (check_server.sh): one as the RUV
// programs need it, one of a site that changed SYSDBA's password. The client
// library is the Wine stand-in in each server's "bin" folder.
#include "FileBytes.h"
#include "ServerInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>
#include <windows.h>
// The process list, which needs the types of windows.h first.
#include <tlhelp32.h>

namespace {

const QString programFolder = QStringLiteral(PROGRAM_FOLDER);
const QString serverRoot = QStringLiteral(SERVER_ROOT);
const QString refusingServerRoot = QStringLiteral(REFUSING_SERVER_ROOT);

// The longest a prompt session may take: twice the check's own bound of 45 s.
constexpr int sessionLimitMs = 90000;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What a prompt opened on the machine gets: this test's environment with the
// PATH of the machine's settings instead of the one Wine gave this test, which
// leads to Qt's and the compiler's libraries (WINEPATH). The program then runs
// on what its package holds.
QProcessEnvironment machineEnvironment() {
    const QSettings settings(
        "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\\Environment",
        QSettings::NativeFormat);
    const std::wstring path = settings.value("PATH").toString().toStdWString();
    std::wstring expanded(32767, L'\0');
    expanded.resize(
        ::ExpandEnvironmentStringsW(path.c_str(), expanded.data(), DWORD(expanded.size())));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString::fromStdWString(expanded).remove(QChar(0)));
    return environment;
}

// What the prompt showed for one command and the exit status it kept.
struct Typed {
    QStringList lines;
    int errorLevel = -1;
};

// The Windows-1252 "ruv.ini" of the RUV programs, CR LF, for the server at
// `root` (its databases named as the Linux server names them) reached on `port`,
// the program's folder as the shared one.
QStringList iniLines(const QString& root, const QString& data, const QString& port) {
    return {"[RUV]",
            "Servidor=127.0.0.1",
            "SO_Servidor=LINUX",
            "Caminho_Base_Dados=" + data,
            "Caminho_Tabdef=" + data,
            "Diretorio_Servidor=" + native(programFolder),
            "CaminhoDLLCON=" + native(root + "bin/"),
            "PORTACON=" + port};
}

QByteArray iniFor(const QString& root, const QString& data, const QString& port) {
    return FileBytes::iniText(iniLines(root, data, port));
}

// A port of 127.0.0.1 that nobody listens on: a stopped server.
QString closedPort() {
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    return QString::number(listener.serverPort());
}

// Whether a program of that file name runs (in this Wine prefix).
bool running(const wchar_t* name) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (bool more = ::Process32FirstW(snapshot, &entry); more && !found;
         more = ::Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, name) == 0;
    ::CloseHandle(snapshot);
    return found;
}

// Another program holding a file with no sharing, as a RUV program or a virus
// scanner may (tests/config/hold_file.cpp), until it is let go.
class Holder {
public:
    explicit Holder(const QString& file) {
        m_process.start(QStringLiteral(HOLD_FILE), {file, "forever", "none"});
        m_held = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "held";
    }
    ~Holder() { letGo(); }
    bool held() const { return m_held; }
    void letGo() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    bool m_held = false;
};

// Relays every connection on a port to the server on `target`: a Firebird
// answering there, as one left on a well-known port by an older installation.
class Relay : public QTcpServer {
public:
    explicit Relay(quint16 target) : m_target(target) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* client = new QTcpSocket(this);
        client->setSocketDescriptor(descriptor);
        auto* server = new QTcpSocket(this);
        server->connectToHost(QHostAddress::LocalHost, m_target);
        pipe(client, server);
        pipe(server, client);
    }

private:
    static void pipe(QTcpSocket* from, QTcpSocket* to) {
        QObject::connect(from, &QTcpSocket::readyRead, to,
                         [from, to] { to->write(from->readAll()); });
        QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
    }

    quint16 m_target;
};

} // namespace

class TestCheckWine : public QObject {
    Q_OBJECT

    ServerInstallation m_server{serverRoot};
    ServerInstallation m_refusingServer{refusingServerRoot};
    // Listeners on the well-known Firebird ports that a row puts up.
    std::vector<std::unique_ptr<QTcpServer>> m_wellKnown;
    int m_plainAccepted = 0;
    QString m_session; // what the last prompt session showed
    QTemporaryDir m_folder;

    QString ini() const { return programFolder + "ruv.ini"; }

    // cmd.exe as a prompt: it reads the commands typed one line at a time and
    // expands each line when it reads it, so "%ERRORLEVEL%" is the status the
    // command before left, and it waits for a console program only (a window
    // program started at a prompt goes on alone, its status not kept). The
    // commands come from a file; the output of the session reaches this test
    // through a pipe. Waited for with the event loop running, which the
    // listeners of a row need.
    QList<Typed> typeAtThePrompt(const QStringList& commands,
                                 const std::function<void()>& whileTyped = {}) {
        QByteArray typed = "@echo off\r\necho INICIO\r\n";
        for (const QString& command : commands)
            typed += command.toUtf8() + "\r\necho ERRORLEVEL=%ERRORLEVEL%\r\n";
        typed += "exit\r\n";
        const QString typing = m_folder.filePath("digitado.txt");
        FileBytes::write(typing, typed);
        const QString shown = m_folder.filePath("sessao.txt");
        QProcess prompt;
        prompt.setWorkingDirectory(programFolder);
        prompt.setProcessEnvironment(machineEnvironment());
        prompt.setProcessChannelMode(QProcess::MergedChannels);
        prompt.setStandardInputFile(typing);
        prompt.setStandardOutputFile(shown);
        prompt.start("cmd.exe", QStringList{});
        const bool ended = QTest::qWaitFor(
            [&] {
                if (whileTyped)
                    whileTyped();
                return prompt.state() == QProcess::NotRunning;
            },
            sessionLimitMs);
        if (!ended) {
            prompt.kill();
            prompt.waitForFinished();
        }
        [&] { QVERIFY2(ended, "the prompt did not end within 90 s and was killed"); }();
        m_session = QString::fromUtf8(FileBytes::read(shown)).remove('\r');
        const QStringList output = withAnySeconds(m_session).split('\n');
        // For a failure's message: how the prompt itself ended.
        m_session += QStringLiteral("\n[cmd.exe: %1, exit code %2]")
                         .arg(prompt.error() == QProcess::UnknownError ? QStringLiteral("ran")
                                                                       : prompt.errorString())
                         .arg(prompt.exitCode());
        // The prompt is shown once, before "@echo off" is read.
        const qsizetype start =
            std::find_if(output.begin(), output.end(),
                         [](const QString& line) { return line.endsWith(">INICIO"); }) -
            output.begin();
        QList<Typed> results;
        Typed current;
        for (const QString& line : output.mid(start + 1)) {
            if (line.startsWith("ERRORLEVEL=")) {
                current.errorLevel = line.mid(11).toInt();
                results << std::exchange(current, {});
            } else if (!line.isEmpty()) {
                current.lines << line;
            }
        }
        return results;
    }

    // An attach's whole seconds as "00": a loaded machine may take one second or
    // more, which is no matter of these tests.
    static QString withAnySeconds(QString text) {
        static const QRegularExpression seconds(
            QStringLiteral("(?<=Tempo:|Tempo: )\\d+(?= segundos)"));
        return text.replace(seconds, QStringLiteral("00"));
    }

    // Listeners on 3050, 3051 and 3055: another program's, which accept and
    // close, or a Firebird on the first of them.
    bool listenOnWellKnownPorts(const QString& kind) {
        for (const quint16 port : {3050, 3051, 3055}) {
            std::unique_ptr<QTcpServer> listener;
            if (kind == "firebird")
                listener = std::make_unique<Relay>(m_server.port().toUShort());
            else
                listener = std::make_unique<QTcpServer>();
            if (!listener->listen(QHostAddress::LocalHost, port)) {
                qWarning("port %d is taken on 127.0.0.1", port);
                return false;
            }
            if (kind == "plain") {
                connect(listener.get(), &QTcpServer::newConnection, listener.get(),
                        [this, server = listener.get()] {
                            while (QTcpSocket* socket = server->nextPendingConnection()) {
                                ++m_plainAccepted;
                                socket->close();
                                socket->deleteLater();
                            }
                        });
            }
            m_wellKnown.push_back(std::move(listener));
            if (kind == "firebird")
                return true;
        }
        return true;
    }

private slots:
    void init() {
        m_wellKnown.clear();
        m_plainAccepted = 0;
        QFile::remove(ini());
    }

    void cleanupTestCase() { QFile::remove(ini()); }

    // Each row typed as "parvel --check", then as "parvel --check --json" redirected
    // into a file: the lines as the operator reads them and the status the prompt
    // kept; the file holds UTF-8 without a byte-order mark, with the same status.
    void typedAtThePrompt_data() {
        QTest::addColumn<QString>("server");    // "own", "refusing" or "" (no file written)
        QTest::addColumn<QString>("change");    // "port closed", "wrong folder" or ""
        QTest::addColumn<QString>("wellKnown"); // listeners put up: "plain", "firebird" or ""
        QTest::addColumn<QString>("arguments"); // after "parvel --check"
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines"); // "PORT" and "DATA" stand for the server's
        QTest::addColumn<QString>("result");    // of the JSON; "" when none is written

        const QString waiting = "Aguarde... Verificando Usuário...";
        const QString main = "Conectado em 127.0.0.1/PORT:DATASGB_DADOS/RUVDADOS.FDB Tempo: 00 "
                             "segundos.";
        const QString tabdef = "Conectado em 127.0.0.1/PORT:DATATABDEF/TABDEF.FDB Tempo:00 "
                               "segundos.";
        const QString success = "CONEXÃO ESTABELECIDA COM SUCESSO.";
        const QString refused = "Motivo: Unable to complete network request to host "
                                "\"127.0.0.1\". - Failed to establish a connection.";
        const QStringList usage{
            "Uso: parvel [--help | --version]",
            "     parvel --check [--ini ARQUIVO] [--json] [--set CHAVE=VALOR]... "
            "[--multi-company S|N]",
            "     parvel --save [--ini ARQUIVO] [--json] [--set CHAVE=VALOR]... "
            "[--multi-company S|N]",
            "                   [--disconnect-users]"};
        QTest::newRow("passing, ruv.ini beside the program")
            << "own"
            << ""
            << ""
            << "" << 0 << QStringList{waiting, main, tabdef, success} << "ok";
        QTest::newRow("SYSDBA refused, TOMRUV attaches")
            << "refusing"
            << ""
            << ""
            << "" << 0
            << QStringList{waiting,
                           "Aviso: o servidor recusou o SYSDBA com a senha padrão: o usuário "
                           "TOMRUV não pôde ser conferido",
                           main, tabdef, success}
            << "ok";
        QTest::newRow("wrong database folder")
            << "own"
            << "wrong folder"
            << ""
            << "" << 1
            << QStringList{waiting, "Conexão Falhou.",
                           "Não conseguiu conectar em 127.0.0.1/PORT:DATAnada/SGB_DADOS/"
                           "RUVDADOS.FDB",
                           "Motivo: I/O error during \"open\" operation for file "
                           "\"DATAnada/SGB_DADOS/RUVDADOS.FDB\" - Error while trying to open "
                           "file - No such file or directory - O servidor não conseguiu abrir o "
                           "arquivo: confira se a pasta é a do disco do próprio servidor (não "
                           "uma unidade mapeada nesta máquina) e se o usuário com que roda o "
                           "serviço do Firebird pode ler e escrever nela e no arquivo.",
                           "CONEXÃO FALHOU."}
            << "falha";
        QTest::newRow("port refused, another program on the well-known ports")
            << "own"
            << "port closed"
            << "plain"
            << "" << 1 << QStringList{waiting, refused, "CONEXÃO FALHOU."} << "falha";
        QTest::newRow("port refused, a Firebird on 3050")
            << "own"
            << "port closed"
            << "firebird"
            << "" << 1
            << QStringList{waiting,
                           refused + " - um servidor Firebird responde na porta 3050 deste "
                                     "servidor: confira se é o do RUV",
                           "CONEXÃO FALHOU."}
            << "falha";
        QTest::newRow("missing file")
            << ""
            << ""
            << ""
            << "--ini faltando.ini" << 2
            << QStringList{"O arquivo \"faltando.ini\" não pode ser lido."} << "falha";
        QTest::newRow("unknown option")
            << ""
            << ""
            << ""
            << "--jsn" << 64 << QStringList{"Opção inválida: \"--jsn\"."} + usage << "";
    }

    void typedAtThePrompt() {
        QFETCH(QString, server);
        QFETCH(QString, change);
        QFETCH(QString, wellKnown);
        QFETCH(QString, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        QFETCH(QString, result);
        const ServerInstallation& installation = server == "refusing" ? m_refusingServer : m_server;
        const QString root = server == "refusing" ? refusingServerRoot : serverRoot;
        const QString data = server == "refusing" ? QStringLiteral(REFUSING_SERVER_DATA)
                                                  : QStringLiteral(SERVER_DATA);
        const QString port = change == "port closed" ? closedPort() : installation.port();
        if (!server.isEmpty())
            FileBytes::write(ini(),
                             iniFor(root, change == "wrong folder" ? data + "nada/" : data, port));
        if (!wellKnown.isEmpty())
            QVERIFY(listenOnWellKnownPorts(wellKnown));
        const QString json = programFolder + "resultado.json";
        QFile::remove(json);
        const QString command = ("parvel --check " + arguments).trimmed();

        const QList<Typed> typed =
            typeAtThePrompt({command, command + " --json >\"" + native(json) + "\""});

        QVERIFY2(typed.size() == 2, qPrintable("the prompt showed:\n" + m_session));
        lines.replaceInStrings("PORT", port).replaceInStrings("DATA", data);
        QCOMPARE(typed[0].lines, lines);
        QCOMPARE(typed[0].errorLevel, status);
        QCOMPARE(typed[1].errorLevel, status);
        const QByteArray bytes = FileBytes::read(json);
        if (result.isEmpty()) {
            QCOMPARE(bytes, QByteArray());
            QCOMPARE(typed[1].lines, lines); // the error stays on the prompt
            return;
        }
        QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "the file begins with a byte-order mark");
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(bytes, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(report["exit_status"].toInt(), status);
        QCOMPARE(report["result"].toString(), result);
        QCOMPARE(report["summary"].toString(), lines.constLast());
        if (!server.isEmpty())
            QCOMPARE(report["file"].toString(), native(ini()));
        if (wellKnown == "plain")
            QVERIFY(m_plainAccepted > 0);
    }

    // A "ruv.ini" another program holds with no sharing is waited for, as the
    // window's save waits: let go 1 s after the program was seen running, the file
    // is proved (and saved); held for good, the program says the file is in use and
    // ends with 2.
    void heldFileIsWaitedFor_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("released");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lastLine");
        const QString inUse =
            "ruv.ini\" não pode ser lido: o arquivo está em uso por outro programa.";
        QTest::newRow("check, let go after 1 s")
            << "--check" << true << 0 << "CONEXÃO ESTABELECIDA COM SUCESSO.";
        QTest::newRow("check, held for good") << "--check" << false << 2 << inUse;
        QTest::newRow("save, let go after 1 s")
            << "--save" << true << 0 << "CONFIGURAÇÃO PROVADA E GRAVADA.";
        QTest::newRow("save, held for good") << "--save" << false << 2 << inUse;
    }

    void heldFileIsWaitedFor() {
        QFETCH(QString, command);
        QFETCH(bool, released);
        QFETCH(int, status);
        QFETCH(QString, lastLine);
        const QByteArray stored = iniFor(serverRoot, SERVER_DATA, m_server.port());
        FileBytes::write(ini(), stored);
        Holder holder(ini());
        QVERIFY(holder.held());
        QElapsedTimer seen;
        bool letGo = false;
        bool runningWhenLetGo = false;

        const QList<Typed> typed = typeAtThePrompt({"parvel " + command}, [&] {
            if (!seen.isValid() && running(L"parvel.com"))
                seen.start();
            if (released && seen.isValid() && !letGo && seen.elapsed() >= 1000) {
                runningWhenLetGo = running(L"parvel.com");
                holder.letGo();
                letGo = true;
            }
        });

        QVERIFY2(typed.size() == 1, qPrintable("the prompt showed:\n" + m_session));
        QVERIFY2(seen.isValid(), "parvel.com was never seen running");
        QCOMPARE(typed[0].errorLevel, status);
        QVERIFY2(typed[0].lines.last().endsWith(lastLine), qPrintable(typed[0].lines.join('\n')));
        if (released) {
            QVERIFY2(runningWhenLetGo, "the program ended before the file was let go");
            return;
        }
        holder.letGo();
        QCOMPARE(FileBytes::read(ini()), stored);
    }

    // "parvel --save" typed at cmd in the installed package, then again with
    // "--json" redirected into a file: the status the prompt kept, the lines, the
    // file written in its own encoding (Windows-1252, or UTF-8 after its mark) or,
    // when the proof fails or the write is refused, as it was.
    void saveTypedAtThePrompt_data() {
        QTest::addColumn<QString>("storedPort"); // "closed" or "own"
        QTest::addColumn<QString>("givenPort");
        QTest::addColumn<bool>("utf8Mark");
        QTest::addColumn<bool>("readOnly"); // the file's read-only attribute
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lastLine");
        const QString written = "CONFIGURAÇÃO PROVADA E GRAVADA.";
        QTest::newRow("a stopped port mended") << "closed"
                                               << "own" << false << false << 0 << written;
        QTest::newRow("a UTF-8 file keeps its mark") << "closed"
                                                     << "own" << true << false << 0 << written;
        QTest::newRow("a stopped port given")
            << "own"
            << "closed" << false << false << 1 << "NADA FOI GRAVADO.";
        QTest::newRow("a read-only file")
            << "closed"
            << "own" << false << true << 3 << "CONFIGURAÇÃO PROVADA, MAS NADA FOI GRAVADO.";
    }

    void saveTypedAtThePrompt() {
        QFETCH(QString, storedPort);
        QFETCH(QString, givenPort);
        QFETCH(bool, utf8Mark);
        QFETCH(bool, readOnly);
        QFETCH(int, status);
        QFETCH(QString, lastLine);
        const QString closed = closedPort();
        const QString own = m_server.port();
        const QString stored = storedPort == "own" ? own : closed;
        const QString given = givenPort == "own" ? own : closed;
        const QStringList lines = iniLines(serverRoot, SERVER_DATA, stored);
        const QByteArray before = utf8Mark ? "\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toUtf8()
                                           : FileBytes::iniText(lines);
        FileBytes::write(ini(), before);
        const std::wstring file = native(ini()).toStdWString();
        if (readOnly)
            QVERIFY(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        const auto writable =
            qScopeGuard([&] { ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); });
        const QString json = programFolder + "resultado.json";
        QFile::remove(json);
        const QString command = "parvel --save --set PORTACON=" + given;

        const QList<Typed> typed =
            typeAtThePrompt({command, command + " --json >\"" + native(json) + "\""});

        QVERIFY2(typed.size() == 2, qPrintable("the prompt showed:\n" + m_session));
        QCOMPARE(typed[0].errorLevel, status);
        QCOMPARE(typed[1].errorLevel, status);
        QCOMPARE(typed[0].lines.last(), lastLine);
        QCOMPARE(typed[0].lines.first(), QString("Aguarde... Verificando Usuário..."));
        const QJsonObject report = QJsonDocument::fromJson(FileBytes::read(json)).object();
        QCOMPARE(report["exit_status"].toInt(), status);
        QCOMPARE(report["written"].toBool(), status == 0);
        if (status != 0) {
            QCOMPARE(FileBytes::read(ini()), before);
            const QString refused = "Não foi possível gravar o arquivo \"";
            if (status == 3)
                QVERIFY2(std::any_of(typed[0].lines.begin(), typed[0].lines.end(),
                                     [&](const QString& line) {
                                         return line.startsWith(refused) &&
                                                line.contains("ruv.ini\": ");
                                     }),
                         qPrintable(typed[0].lines.join('\n')));
            return;
        }
        QVERIFY2(typed[0].lines.contains("PORTACON: " + stored + " → " + given),
                 qPrintable(typed[0].lines.join('\n')));
        const QByteArray after = FileBytes::read(ini());
        QCOMPARE(after.startsWith("\xEF\xBB\xBF"), utf8Mark);
        QVERIFY(after.contains("\r\nPORTACON=" + given.toUtf8() + "\r\n"));
        QVERIFY(after.contains("\r\nDLLCON=fbclient.dll\r\n"));
    }

    // A Brazilian console's code page, 850, chosen at the prompt (console_run
    // reports the console's code page once the program has ended): the lines read
    // back from the console's own buffer (tests/app/console_run.cpp) are the
    // program's, accents and all, the standard error's as well as the output's,
    // and the status is the program's.
    void inAConsoleUnderCodePage850_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines"); // "PORT" and "DATA" stand for the server's
        QTest::newRow("passing")
            << "" << 0
            << QStringList{"Aguarde... Verificando Usuário...",
                           "Conectado em 127.0.0.1/PORT:DATASGB_DADOS/RUVDADOS.FDB Tempo: 00 "
                           "segundos.",
                           "Conectado em 127.0.0.1/PORT:DATATABDEF/TABDEF.FDB Tempo:00 segundos.",
                           "CONEXÃO ESTABELECIDA COM SUCESSO."};
        QTest::newRow("unreadable file, on standard error")
            << "--ini faltando.ini" << 2
            << QStringList{"O arquivo \"faltando.ini\" não pode ser lido."};
    }

    void inAConsoleUnderCodePage850() {
        QFETCH(QString, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        const QString port = m_server.port();
        FileBytes::write(ini(), iniFor(serverRoot, SERVER_DATA, port));
        const QString read = m_folder.filePath("console.txt");
        QProcess console;
        console.setWorkingDirectory(programFolder);
        console.setProcessEnvironment(machineEnvironment());
        console.setStandardOutputFile(read);
        console.start(QCoreApplication::applicationDirPath() + "/console_run.exe",
                      {"cmd.exe", "/c", ("chcp 850 >nul & parvel --check " + arguments).trimmed()});
        QVERIFY2(console.waitForFinished(sessionLimitMs), "the console did not end within 90 s");
        const QString text = withAnySeconds(QString::fromUtf8(FileBytes::read(read)).remove('\r'));
        lines.replaceInStrings("PORT", port).replaceInStrings("DATA", SERVER_DATA);
        lines << QStringLiteral("exit code: %1").arg(status) << "code page: 850";
        QCOMPARE(text.split('\n', Qt::SkipEmptyParts), lines);
        QCOMPARE(console.exitCode(), status);
    }
};

QTEST_MAIN(TestCheckWine)
#include "tst_check_wine.moc"
