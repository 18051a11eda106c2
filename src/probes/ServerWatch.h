#pragma once

#include <QHostAddress>
#include <functional>

// Whether this machine's Firebird server runs, seen as its clients and the system
// see it: a connection to its port on the address it listens on, and the state
// the service manager gives its service where one knows it. A service tool may
// return before its work is done, or the server may stop on its own after it
// started, so a change is waited for by asking again, not assumed.
class ServerWatch {
public:
    ServerWatch(const QHostAddress& address, quint16 port) : m_address(address), m_port(port) {}

    quint16 port() const { return m_port; }

    // Something accepts a connection there now.
    bool answers() const;
    // Running or on its way: it answers, or the service manager says it runs or
    // is changing state.
    bool running() const;

    // Asks every few milliseconds until the port answers and the service
    // manager, where it knows, says running; false when `boundMs` passed first.
    // `whileWaiting` runs between the questions.
    bool waitAnswering(int boundMs, const std::function<void()>& whileWaiting) const;
    // The same until the port refuses and the manager, where it knows, says
    // stopped.
    bool waitStopped(int boundMs, const std::function<void()>& whileWaiting) const;

private:
    bool waitFor(bool wanted, int boundMs, const std::function<void()>& whileWaiting) const;

    QHostAddress m_address;
    quint16 m_port;
};
