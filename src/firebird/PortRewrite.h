#pragma once

#include "config/WriteError.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// The port setting of the local server's "firebird.conf" (found from the
// connection-library folder), worked out in full before anything is written:
// the file is read, its new contents made and the write's refusal, if any, known
// while the server still runs. Both contents are kept, so the file can be put
// back byte for byte.
//
// Which lines carry the port: every line holding "RemoteServicePort =" with that
// spacing, active or not, is replaced as a whole by "RemoteServicePort = N", as
// the old rewrite did; so is an active line of the setting written with other
// spacing around "=" (or in another letter case), which the server reads as
// well. When no line sets or quotes the port, "RemoteServicePort = N" is added
// at the end. Every line is written with CR LF, in the ANSI code page; a UTF-8
// byte-order mark at the start stays there, and a setting behind it counts.
class PortRewrite {
public:
    // How the new port reached the file.
    enum class Setting {
        Replaced, // lines "RemoteServicePort =" replaced
        Respaced, // an active line of other spacing replaced as well
        Added,    // no line set or quoted the port: one added at the end
    };

    // The port the server listens on when "firebird.conf" sets none.
    static constexpr quint16 defaultPort = 3050;

    // The line that sets `port`, as the rewrite writes it and an operator types it.
    static QString settingLine(quint16 port);

    // Reads the file, waiting for another program that holds it as the saves wait
    // for "ruv.ini"; `refusal()` is empty when it can be rewritten.
    PortRewrite(const QString& pastaDllCon, quint16 port);

    // Why the file cannot be rewritten, in Portuguese (missing, unreadable,
    // read-only, refusing this user); empty when it can.
    const QString& refusal() const { return m_refusal; }
    // The refusal is this user's lack of rights: an administrator could write it.
    bool refusedForRights() const { return m_refusedForRights; }

    const QString& file() const { return m_file; }
    // The port the server reads from the file as it is now: its last active
    // setting, or the default.
    quint16 oldPort() const { return m_oldPort; }
    quint16 newPort() const { return m_newPort; }
    // The address the server listens on: its last active "RemoteBindAddress",
    // or this machine's loopback when it listens on every address.
    const QHostAddress& bindAddress() const { return m_bindAddress; }
    Setting setting() const { return m_setting; }
    // The server would listen elsewhere: with the same port, however its line
    // is written, neither the file nor the server needs touching.
    bool moves() const { return m_newPort != m_oldPort; }
    // What the rewrite does to the file, one sentence for the message log.
    QString description() const;

    // The new contents, then the old ones: false when the system refuses the
    // write, `why` telling the reason; the file is then as it was.
    bool write(WriteError* why) const;
    bool restore(WriteError* why) const;

private:
    void refuse(const WriteError& why);
    void readSettings(const QStringList& lines);

    QString m_file;
    QString m_refusal;
    bool m_refusedForRights = false;
    QByteArray m_before;
    QByteArray m_after;
    quint16 m_oldPort = defaultPort;
    quint16 m_newPort = 0;
    QHostAddress m_bindAddress{QHostAddress::LocalHost};
    Setting m_setting = Setting::Replaced;
    QString m_respacedLine;
};
