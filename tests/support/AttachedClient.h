#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A client of another program attached to a real server as a workstation is
// (isql-fb, as SYSDBA, in a UTF-8 locale, as the servers' database paths have
// accents), kept attached until it is destroyed.
class AttachedClient {
public:
    // `database` as a connection string: "127.0.0.1/PORT:/path/FILE.FDB".
    explicit AttachedClient(const QString& database);
    ~AttachedClient();
    AttachedClient(const AttachedClient&) = delete;
    AttachedClient& operator=(const AttachedClient&) = delete;

    // Whether its attachment still answers: a new word asked each time, its
    // answer or the client's report of a failed statement waited for. What the
    // client said goes into `why` when it does not answer.
    bool answers(QByteArray* why = nullptr);

private:
    QProcess m_client;
    int m_asked = 0;
    QByteArray m_printed;
};
