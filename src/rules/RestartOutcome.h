#pragma once

#include <QJsonObject>
#include <QStringList>

// How a Local restart, or its undo, left this machine's Firebird server: the one
// record its sequence fills as it goes, handed from the process that ran it to
// the one that shows it.
struct RestartOutcome {
    enum class Server { Running, Stopped, Unknown };

    // The server answers on the new port, which its file names.
    bool moved = false;
    Server server = Server::Running;
    // Where it answers when running; else the port its file names.
    quint16 port = 0;
    // The box's sentences, in order.
    QStringList reasons;

    QJsonObject toJson() const;
    static RestartOutcome fromJson(const QJsonObject& json);
};
