#pragma once

#include <QHostAddress>
#include <QString>

// How many attachments this machine's Firebird server holds, asked of its service
// manager as SYSDBA (the server's information lists attachments and databases),
// before a restart would cut them off. Not known when the server does not let
// SYSDBA in with the built-in password, or does not answer the question.
class ServerAttachments {
public:
    // Asks through the client library `libraryFile`, within a few seconds.
    ServerAttachments(const QString& libraryFile, const QHostAddress& address, quint16 port);

    bool known() const { return m_reason.isEmpty(); }
    int attachments() const { return m_attachments; }
    int databases() const { return m_databases; }
    // Why the number is not known, the client's words.
    const QString& reason() const { return m_reason; }

private:
    int m_attachments = 0;
    int m_databases = 0;
    QString m_reason;
};
