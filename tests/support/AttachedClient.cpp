/*
 * Starts isql-fb as a child process attached to the given database and checks that attachment on
 * demand. The constructor launches it, answers() sends a select and polls its output, and the
 * destructor ends the process.
 */
#include "AttachedClient.h"

#include "FirebirdTestServer.h"

#include <QTest>

AttachedClient::AttachedClient(const QString& database) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    m_client.setProcessEnvironment(environment);
    // Its answers line by line, as to a terminal.
    m_client.start("stdbuf", {"-oL", "isql-fb", "-user", "SYSDBA", "-password",
                              FirebirdTestServer::sysdbaPassword, database});
}

AttachedClient::~AttachedClient() {
    m_client.closeWriteChannel();
    m_client.kill();
    m_client.waitForFinished();
}

bool AttachedClient::answers(QByteArray* why) {
    // The number grows with each call, so an answer left in m_printed by an earlier call cannot
    // match this one.
    const QByteArray word = "vivo" + QByteArray::number(++m_asked);
    QByteArray failed;
    m_client.write("select '" + word + "' from rdb$database;\n");
    QTest::qWaitFor(
        [&] {
            m_client.waitForReadyRead(100);
            m_printed += m_client.readAllStandardOutput();
            failed += m_client.readAllStandardError();
            // Waits for the word or a failure report; after 10 s it gives up, and the result is
            // then false.
            return m_printed.contains(word) || failed.contains("Statement failed");
        },
        10000);
    if (why)
        *why = failed;
    return m_printed.contains(word);
}
