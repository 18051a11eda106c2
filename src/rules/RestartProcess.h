#pragma once

#include "rules/RestartOutcome.h"
#include "rules/RestartSequence.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <functional>
#include <memory>
#include <optional>

// The saving process's side of the restart's own process (RestartWorker): starts
// it detached, passes on each line it sends while the windows keep painting
// (only painting and timers: a click cannot start a second save), and hands over
// its outcomes and the save's verdict.
class RestartProcess {
public:
    using Notice = std::function<void(const QString&)>;

    explicit RestartProcess(Notice notice) : m_notice(std::move(notice)) {}

    // The restart's outcome; none when the process could not be started or ended
    // without one.
    std::optional<RestartOutcome> start(const QString& pastaDll, quint16 port,
                                        const RestartSequence::Bounds& bounds);
    // It connected: whatever came of it, it may have touched the server.
    bool started() const { return m_socket != nullptr; }
    // The move stays; the process ends.
    void keep();
    // The outcome of the undo, as start's.
    std::optional<RestartOutcome> undo();

private:
    std::optional<RestartOutcome> outcome();
    static void paint();

    Notice m_notice;
    QLocalServer m_server;
    std::unique_ptr<QLocalSocket> m_socket;
};
