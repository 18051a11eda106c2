/*
 * Runs the restart's own process: run() connects back to the local server named in its arguments
 * and drives RestartSequence::forward, sending each notice as an "aviso" line and the outcome as a
 * "fim" line. It then waits for the verdict; unless nothing moved or the verdict is "manter", it
 * runs back() and sends that outcome too. Channel wraps the socket with bounded waits.
 */
#include "rules/RestartWorker.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocalSocket>
#include <cstring>

namespace {

const char* const option = "--reinicio-local";
// The option plus six values, matching arguments(); asked() also counts the program's own name, so
// argc must be 8.
constexpr int argumentCount = 7;
constexpr int connectBoundMs = 10000;

// One JSON object a line, flushed at once: the other side shows each as it comes.
class Channel {
public:
    explicit Channel(const QString& name) { m_socket.connectToServer(name); }

    bool connected() {
        // A peer that went away is seen only once the socket is read.
        m_socket.waitForReadyRead(0);
        return m_socket.state() == QLocalSocket::ConnectedState;
    }
    bool waitConnected() { return m_socket.waitForConnected(connectBoundMs); }

    void send(const QJsonObject& message) {
        // Once the peer is gone, notices are dropped instead of written.
        if (m_socket.state() != QLocalSocket::ConnectedState)
            return;
        m_socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        m_socket.waitForBytesWritten(connectBoundMs);
    }

    // Empty when the channel closed first.
    QByteArray verdict() {
        while (!m_socket.canReadLine()) {
            if (m_socket.state() != QLocalSocket::ConnectedState)
                return {};
            // Waits a second at a time for a whole line or the close; the empty result of a close
            // never equals keep, so it leads to the undo.
            m_socket.waitForReadyRead(1000);
        }
        return m_socket.readLine().trimmed();
    }

private:
    QLocalSocket m_socket;
};

} // namespace

const QByteArray RestartWorker::keep = QByteArrayLiteral("manter");
const QByteArray RestartWorker::undo = QByteArrayLiteral("desfazer");

QStringList RestartWorker::arguments(const QString& channel, const QString& pastaDll, quint16 port,
                                     const RestartSequence::Bounds& bounds) {
    return {QString::fromLatin1(option),
            channel,
            pastaDll,
            QString::number(port),
            QString::number(bounds.commandMs),
            QString::number(bounds.waitOutMs),
            QString::number(bounds.settleMs)};
}

bool RestartWorker::asked(int argc, char** argv) {
    return argc == argumentCount + 1 && std::strcmp(argv[1], option) == 0;
}

int RestartWorker::run(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Read as the system hands them over, whatever the code page.
    const QStringList given = QCoreApplication::arguments().mid(2);
    Channel channel(given[0]);
    if (!channel.waitConnected())
        return 3;
    const RestartSequence::Bounds bounds{given[3].toInt(), given[4].toInt(), given[5].toInt()};
    RestartSequence sequence(
        given[1], quint16(given[2].toUInt()), bounds,
        [&channel](const QString& line) {
            channel.send({{QStringLiteral("aviso"), line}});
        },
        [&channel] { return !channel.connected(); });
    const RestartOutcome moved = sequence.forward();
    channel.send({{QStringLiteral("fim"), moved.toJson()}});
    if (!moved.moved || channel.verdict() == keep)
        return 0;
    channel.send({{QStringLiteral("fim"), sequence.back().toJson()}});
    return 0;
}
