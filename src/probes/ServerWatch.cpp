/*
 * Watches the local server from two sides: a TCP connect bounded by connectBoundMs, and
 * FirebirdServiceState::query. running accepts either sign. waitFor polls both every pauseMs until
 * they agree on the wanted side or the deadline passes.
 */
#include "probes/ServerWatch.h"

#include "probes/FirebirdServiceState.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Loopback refuses or accepts at once; the bound is for a firewall that drops
// what comes to the address the server binds.
constexpr int connectBoundMs = 1000;
constexpr int pauseMs = 100;

} // namespace

bool ServerWatch::answers() const {
    QTcpSocket connection;
    connection.connectToHost(m_address, m_port);
    return connection.waitForConnected(connectBoundMs);
}

bool ServerWatch::running() const {
    using State = FirebirdServiceState::State;
    const State service = FirebirdServiceState::query();
    return service == State::Running || service == State::Changing || answers();
}

bool ServerWatch::waitAnswering(int boundMs, const std::function<void()>& whileWaiting) const {
    return waitFor(true, boundMs, whileWaiting);
}

bool ServerWatch::waitStopped(int boundMs, const std::function<void()>& whileWaiting) const {
    return waitFor(false, boundMs, whileWaiting);
}

bool ServerWatch::waitFor(bool wanted, int boundMs,
                          const std::function<void()>& whileWaiting) const {
    using State = FirebirdServiceState::State;
    const State settled = wanted ? State::Running : State::Stopped;
    const QDeadlineTimer deadline(boundMs);
    for (;;) {
        const State service = FirebirdServiceState::query();
        // An Unknown service state leaves the port alone to decide; a known state must match too,
        // so a service still Changing keeps the wait going even while the port answers.
        if ((service == State::Unknown || service == settled) && answers() == wanted)
            return true;
        // The deadline is checked only after a question, so even a bound of 0 asks once.
        if (deadline.hasExpired())
            return false;
        whileWaiting();
        QThread::msleep(pauseMs);
    }
}
