#pragma once

#include "rules/RestartSequence.h"

#include <QString>
#include <QStringList>

// The program in its hidden mode: the Local restart's own process. Started
// detached by the process that saves, it runs the restart's sequence whatever
// becomes of that process (a window closed, a program killed, a session ended)
// and talks to it over a local channel: each line of the message log as it
// comes, the outcome of the restart, then the save's verdict (keep or undo) and
// the outcome of the undo. When the channel closes before a verdict, the restart
// is undone: the save that would have kept it never wrote "ruv.ini".
class RestartWorker {
public:
    // The program's arguments for a restart, after its own name.
    static QStringList arguments(const QString& channel, const QString& pastaDll, quint16 port,
                                 const RestartSequence::Bounds& bounds);
    static bool asked(int argc, char** argv);
    // The process's exit status.
    static int run(int argc, char** argv);

    // The words on the channel.
    static const QByteArray keep;
    static const QByteArray undo;
};
