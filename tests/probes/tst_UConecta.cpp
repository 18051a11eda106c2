/*
 * Drives the connection tester window, TFConecta, against a real Firebird server that
 * FirebirdTestServer provides. init points the Con* settings at that server before every test.
 * Each test then changes one setting or the server's state and builds a window that writes into
 * the shared log. It either runs the window modally through the recorded dialog service, where 1
 * means success and 2 failure, or calls TestaConexao directly. The log's lines are then compared
 * with the texts the window should have written. main sets the character handling before any
 * client library loads, as the program itself does.
 */
#include "FirebirdTestServer.h"
#include "RecordingDialogService.h"
#include "WellKnownPorts.h"
#include "funcoes/Platform.h"
#include "probes/UConecta.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QtTest>
#include <clocale>
#include <langinfo.h>

namespace {

// Splits the log into lines, so an empty log still gives a list of one empty string.
QStringList lines(const QPlainTextEdit& log) {
    return log.toPlainText().split('\n');
}

// The first line the window adds, right after whatever the log already held.
const QString aguarde = "Aguarde... Verificando Usuário...";

} // namespace

class TestUConecta : public QObject {
    Q_OBJECT

private slots:
    // Without a running server every test would fail, so the run stops here with the server's
    // reason. The dialogs are routed to m_dialogs so that execModal can be driven and recorded.
    void initTestCase() {
        QString why;
        QVERIFY2(m_server.require(why), qPrintable(why));
        setDialogs(&m_dialogs);
    }

    // Runs before every test and undoes any setting an earlier test changed. "linha anterior"
    // shows that the window adds to the log rather than replacing it.
    void init() {
        ConEnderecoBanco = "127.0.0.1";
        ConEnderecoTabdef = "127.0.0.1";
        ConPastaBanco = m_server.dataFolder();
        ConPastaTabdef = m_server.dataFolder();
        ConSistemaBanco = "LINUX";
        ConSistemaTabdef = "LINUX";
        ConPastaDll = m_server.clientFolder();
        ConArquivoDll = "fbclient.dll";
        ConPorta = m_server.port();
        m_log.setPlainText("linha anterior");
    }

    // The main database's connection text as the log writes it: address/port:folder, then the
    // database's path under the data folder.
    QString principal() const {
        return "127.0.0.1/" + m_server.port() + ":" + m_server.dataFolder() +
               "SGB_DADOS/RUVDADOS.FDB";
    }
    QString tabdef() const {
        return "127.0.0.1/" + m_server.port() + ":" + m_server.dataFolder() + "TABDEF/TABDEF.FDB";
    }

    // The locale the client converts file names in, after the start's character
    // handling: the one the environment names, or for a character set other than
    // UTF-8 its language in UTF-8. A locale the machine lacks would leave
    // C.UTF-8 and this run would prove nothing of the one it names.
    void characterHandlingIsTheEnvironmentsLanguageInUtf8() {
        // Takes the first non-empty variable in the order LC_ALL, LC_CTYPE, LANG, the usual order
        // of precedence for the character type.
        QByteArray named;
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            named = qgetenv(variable);
            if (!named.isEmpty())
                break;
        }
        // An unset locale maps to C.UTF-8. pt_BR.ISO-8859-1 maps to pt_BR.UTF-8: the same
        // language, but UTF-8.
        const QHash<QByteArray, QByteArray> expected{{"", "C.UTF-8"},
                                                     {"C.UTF-8", "C.UTF-8"},
                                                     {"pt_BR.UTF-8", "pt_BR.UTF-8"},
                                                     {"pt_BR.ISO-8859-1", "pt_BR.UTF-8"}};
        // A locale missing from the table fails with its name instead of being compared with an
        // empty expectation.
        QVERIFY2(expected.contains(named), ("no expectation for the locale " + named).constData());
        QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), expected[named]);
        QCOMPARE(QByteArray(nl_langinfo(CODESET)), "UTF-8");
    }

    void createsTheMissingUserThenOpensBothDatabases() {
        QString why;
        // With the user dropped first, the window has to create TOMRUV before it can open either
        // database.
        QVERIFY2(m_server.dropUser("TOMRUV", why), qPrintable(why));
        TFConecta window(m_log);

        QCOMPARE(dialogs().execModal(window), 1);

        // Exactly four lines: the earlier line, the wait notice, and one connection line each for
        // the main database and TABDEF.
        QCOMPARE(lines(m_log), (QStringList{
                                   "linha anterior",
                                   aguarde,
                                   "Conectado em " + principal() + " Tempo: 00 segundos.",
                                   "Conectado em " + tabdef() + " Tempo:00 segundos.",
                               }));
        QStringList users;
        QVERIFY2(m_server.userNames(users, why), qPrintable(why));
        QVERIFY2(users.contains("TOMRUV"), qPrintable(users.join(',')));
        // After the run the log's cursor is back at the start.
        QCOMPARE(m_log.textCursor().position(), 0);
    }

    // An add-user action for an existing name is refused by the server, so a
    // passing test proves that none was started.
    void existingUserIsNotAddedAgain() {
        QString why;
        // The user exists before the window runs, so the window must not try to add it. Four lines
        // mean both databases opened.
        QVERIFY2(m_server.addUserIfMissing("TOMRUV", "pelmor", why), qPrintable(why));
        TFConecta window(m_log);
        QVERIFY(window.TestaConexao());
        QCOMPARE(lines(m_log).size(), 4);
    }

    void failuresEndTheTest_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("reason"); // in the "Motivo: " line that ends the log

        // Folders that do not exist on the server, so opening the file fails after the connection
        // itself succeeds.
        const QString wrongMain =
            "127.0.0.1/" + m_server.port() + ":/nao/existe/SGB_DADOS/RUVDADOS.FDB";
        const QString wrongTabdef =
            "127.0.0.1/" + m_server.port() + ":/nao/existe/TABDEF/TABDEF.FDB";
        // The server's words, then the sentence for the technician.
        const QString notOpened = "Error while trying to open file - No such file or directory - "
                                  "O servidor não conseguiu abrir o arquivo: confira se a pasta é "
                                  "a do disco do próprio servidor";
        // With WINDOWS as the system, the database path is built with a backslash, which this
        // server cannot open.
        const QString windowsMain = "127.0.0.1/" + m_server.port() + ":" + m_server.dataFolder() +
                                    "SGB_DADOS\\RUVDADOS.FDB";
        QTest::newRow("wrong database folder")
            << "ConPastaBanco"
            << "/nao/existe/"
            << QStringList{"Conexão Falhou.", "Não conseguiu conectar em " + wrongMain}
            << notOpened;
        QTest::newRow("Windows separator on this server")
            << "ConSistemaBanco"
            << "WINDOWS"
            << QStringList{"Conexão Falhou.", "Não conseguiu conectar em " + windowsMain}
            << notOpened;
        // The main database opens and logs its line; the failure lines follow for TABDEF only.
        QTest::newRow("TABDEF fails after the main database")
            << "ConPastaTabdef"
            << "/nao/existe/"
            << QStringList{"Conectado em " + principal() + " Tempo: 00 segundos.",
                           "Conexão Falhou.", "Não conseguiu conectar em " + wrongTabdef}
            << notOpened;
        // A library that cannot be loaded ends the test before any connection line. The reason
        // names the library's full path.
        QTest::newRow("client library missing")
            << "ConArquivoDll"
            << "nada.dll" << QStringList{}
            << "A biblioteca de conexão \"" + m_server.clientFolder() +
                   "nada.dll\" não pode ser carregada: o arquivo não existe.";
    }

    void failuresEndTheTest() {
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        QFETCH(QStringList, after);
        QFETCH(QString, reason);
        // Chooses which setting the row changes. Any name other than the first three falls through
        // to ConArquivoDll.
        QString* const target = parameter == "ConPastaBanco"     ? &ConPastaBanco
                                : parameter == "ConSistemaBanco" ? &ConSistemaBanco
                                : parameter == "ConPastaTabdef"  ? &ConPastaTabdef
                                                                 : &ConArquivoDll;
        *target = value;
        TFConecta window(m_log);

        QCOMPARE(dialogs().execModal(window), 2);
        const QStringList logged = lines(m_log);
        // Every line but the last must match exactly. The last must be the "Motivo: " line
        // carrying the row's reason.
        QCOMPARE(logged.mid(0, logged.size() - 1),
                 QStringList({"linha anterior", aguarde}) + after);
        QVERIFY2(logged.last().startsWith("Motivo: ") && logged.last().contains(reason),
                 qPrintable(logged.last()));
    }

    void unreachableServiceManagerWritesNothing() {
        // Listening on port 0 takes a free port, and closing it at once leaves that port with
        // nothing answering.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        ConPorta = QString::number(closed.serverPort());
        closed.close();
        TFConecta window(m_log);

        QVERIFY(!window.TestaConexao());
        const QStringList logged = lines(m_log);
        QCOMPARE(logged.mid(0, 2), (QStringList{"linha anterior", aguarde}));
        // Three lines: nothing after the wait notice except the reason.
        QCOMPARE(logged.size(), 3);
        // A server of this machine on 3050, 3051 or 3055 (a demo) is named after it.
        QCOMPARE(logged.last(), "Motivo: Unable to complete network request to host "
                                "\"127.0.0.1\". - Failed to establish a connection." +
                                    WellKnownPorts::hint(WellKnownPorts::firebirdAnswering()));
    }

    void refusedAdministratorWritesNothing() {
        bool ok = false;
        // Changes SYSDBA's password, so the window's administrator login is refused.
        m_server.fbsvcmgr(
            {"-action_modify_user", "-sec_username", "SYSDBA", "-sec_password", "outra"}, &ok);
        QVERIFY(ok);
        TFConecta window(m_log);
        const bool conectou = window.TestaConexao();
        // Put the password back through the new one before any check can end the test.
        bool restored = false;
        // The password is put back by logging in with the changed one, "outra".
        const QString restoring =
            m_server.fbsvcmgr({"-action_modify_user", "-sec_username", "SYSDBA", "-sec_password",
                               FirebirdTestServer::sysdbaPassword},
                              &restored, "outra");
        QVERIFY2(restored, qPrintable(restoring));
        // Listed with the usual password: it is back.
        QString why;
        // Listing users with the usual password proves that it works again.
        QStringList users;
        QVERIFY2(m_server.userNames(users, why), qPrintable(why));
        // These checks come only after the restore, so a failing one still leaves the server with
        // its usual password.
        QVERIFY(!conectou);
        QCOMPARE(lines(m_log).mid(0, 2), (QStringList{"linha anterior", aguarde}));
        QCOMPARE(lines(m_log).size(), 3);
        QVERIFY2(lines(m_log).last().startsWith("Motivo: Your user name and password are not "
                                                "defined.") &&
                     lines(m_log).last().contains("não conhece o usuário SYSDBA"),
                 qPrintable(lines(m_log).last()));
        QVERIFY(users.contains("SYSDBA"));
    }

    // No address: the local service manager (reached through the root's
    // firebird.conf) and "LocalHost/" strings; each server keeps its own choice.
    void blankAddressIsThisMachine() {
        // An address of only blanks counts as none, the same as an empty one.
        ConEnderecoBanco = "  ";
        ConEnderecoTabdef = "";
        TFConecta window(m_log);

        QVERIFY(window.TestaConexao());
        const QString local = "LocalHost/" + m_server.port() + ":" + m_server.dataFolder();
        // Skips the earlier line and the wait notice; both connection lines name LocalHost instead
        // of an address.
        QCOMPARE(lines(m_log).mid(2),
                 (QStringList{
                     "Conectado em " + local + "SGB_DADOS/RUVDADOS.FDB Tempo: 00 segundos.",
                     "Conectado em " + local + "TABDEF/TABDEF.FDB Tempo:00 segundos.",
                 }));
    }

    void attachmentsTestStartsFromAnEmptyLog() {
        // The folder is given without its trailing separator, yet the logged path has one before
        // RUVARQUIVOS.FDB. TABDEF's folder does not exist, and the run still succeeds, because
        // this test opens only the attachments database.
        ConPastaBanco = m_server.dataFolder().chopped(1);
        ConPastaTabdef = "/nao/usada/";
        TFConecta window(m_log);
        window.FazAnexo = true;

        QCOMPARE(dialogs().execModal(window), 1);
        // No "linha anterior" here: the window empties the log before writing.
        QCOMPARE(lines(m_log), (QStringList{aguarde, "Conectado em 127.0.0.1/" + m_server.port() +
                                                         ":" + m_server.dataFolder() +
                                                         "RUVARQUIVOS.FDB Tempo: 00 segundos."}));
    }

    // Like the ping window, the tester cannot be dismissed: it closes itself.
    void escapeAndCloseDoNotEndTheTest() {
        TFConecta window(m_log);
        // After 300 ms, Escape and a close request arrive while the window is connecting. Neither
        // changes the result or cuts the log short.
        QTimer::singleShot(300, &window, [&] {
            QTest::keyClick(&window, Qt::Key_Escape);
            window.close();
        });
        QCOMPARE(dialogs().execModal(window), 1);
        QCOMPARE(lines(m_log).size(), 4);
    }

    void windowLookAndCaption() {
        TFConecta window(m_log);
        QVERIFY(!window.FazAnexo);
        QCOMPARE(window.windowTitle(), "Conectando");
        QCOMPARE(window.size(), QSize(232, 67));
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window.findChild<QLabel*>("Label2")->text(), "Aguarde");
        // Timer1 ticks once a second, and neither timer runs before the window is shown.
        QCOMPARE(window.Timer1.interval(), 1000);
        QVERIFY(!window.Timer1.isActive() && !window.Timer2.isActive());

        auto* caption = window.findChild<QLabel*>("Label1");
        // With the counter at 0, each call adds a dot, from one up to five. The sixth call starts
        // again at one.
        ConContadorLegenda = 0;
        QStringList seen;
        for (int i = 0; i < 6; ++i) {
            // Called by name, so Timer2Timer must stay a slot or invokable method for this call to
            // reach it.
            QMetaObject::invokeMethod(&window, "Timer2Timer");
            seen << caption->text();
        }
        QCOMPARE(seen, (QStringList{"Conectando.", "Conectando..", "Conectando...",
                                    "Conectando....", "Conectando.....", "Conectando."}));
    }

private:
    // One server for the whole run; each test changes only what it needs and restores the rest.
    FirebirdTestServer m_server;
    RecordingDialogService m_dialogs;
    // The log every window writes into. It outlives each window, and init resets its text.
    QPlainTextEdit m_log;
};

// Started as the program starts: its character handling set before the client
// library loads.
int main(int argc, char* argv[]) {
    // A QApplication, not a core one, because TFConecta and the log are widgets.
    QApplication app(argc, argv);
    platform::prepareCharacterHandling();
    TestUConecta test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_UConecta.moc"
