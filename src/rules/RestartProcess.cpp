#include "rules/RestartProcess.h"

#include "funcoes/Platform.h"
#include "rules/RestartWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// A process start, slow under load or under an emulator, then its connection.
constexpr int connectBoundMs = 30000;
constexpr int paintEveryMs = 20;

} // namespace

void RestartProcess::paint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<RestartOutcome> RestartProcess::start(const QString& pastaDll, quint16 port,
                                                    const RestartSequence::Bounds& bounds) {
    // A name nobody else guesses, open to this user only.
    const QString name = QStringLiteral("parvel-reinicio-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name) ||
        !platform::startDetached(platform::executableFilePath(),
                                 RestartWorker::arguments(name, pastaDll, port, bounds)))
        return std::nullopt;
    const QDeadlineTimer deadline(connectBoundMs);
    while (!m_server.hasPendingConnections() && !deadline.hasExpired()) {
        m_server.waitForNewConnection(paintEveryMs);
        paint();
    }
    m_socket.reset(m_server.nextPendingConnection());
    // Once connected, nobody else gets in; a process that comes later finds no
    // one to talk to and does nothing.
    m_server.close();
    return m_socket ? outcome() : std::nullopt;
}

// The process reads the word and ends: this side waits for that before it lets go,
// since a pipe closed by its server side may lose what was not yet read, and a
// restart that never hears "keep" is undone.
void RestartProcess::keep() {
    m_socket->write(RestartWorker::keep + '\n');
    m_socket->waitForBytesWritten(connectBoundMs);
    const QDeadlineTimer deadline(connectBoundMs);
    while (m_socket->state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        m_socket->waitForDisconnected(paintEveryMs);
        paint();
    }
}

std::optional<RestartOutcome> RestartProcess::undo() {
    m_socket->write(RestartWorker::undo + '\n');
    m_socket->waitForBytesWritten(connectBoundMs);
    return outcome();
}

std::optional<RestartOutcome> RestartProcess::outcome() {
    for (;;) {
        while (!m_socket->canReadLine()) {
            if (m_socket->state() != QLocalSocket::ConnectedState)
                return std::nullopt;
            m_socket->waitForReadyRead(paintEveryMs);
            paint();
        }
        const QJsonObject message = QJsonDocument::fromJson(m_socket->readLine()).object();
        if (message.contains(QStringLiteral("fim")))
            return RestartOutcome::fromJson(message.value(QStringLiteral("fim")).toObject());
        m_notice(message.value(QStringLiteral("aviso")).toString());
    }
}
