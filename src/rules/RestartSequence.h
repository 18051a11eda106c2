#pragma once

#include "firebird/PortRewrite.h"
#include "firebird/ServiceTool.h"
#include "probes/ServerWatch.h"
#include "rules/RestartOutcome.h"

#include <functional>

// The Local restart as one transaction, run in a process of its own: stop,
// rewrite "firebird.conf", start, prove that the server answers on the new port;
// any failure, and later the undo the save asks for, puts the old file back and
// the server on its old port, proved as well. Each step is a state of its own;
// each sees the step before it end (a command's status, then the port's
// answer), and every way out fills the one outcome record with how the server
// was left.
class RestartSequence {
public:
    using Notice = std::function<void(const QString&)>;

    struct Bounds {
        int commandMs = 60000; // a command of the service tool, before the operator hears of it
        int waitOutMs = 60000; // then the same command, before its result is given up
        int settleMs = 20000;  // the port's answer after a command
    };

    // `abandoned` says whether whoever asked for the restart is gone; a restart
    // nobody will keep is not carried further than it must.
    RestartSequence(const QString& pastaDll, quint16 port, const Bounds& bounds, Notice notice,
                    std::function<bool()> abandoned);

    // Stop, rewrite, start, prove: moved, or everything put back and proved.
    RestartOutcome forward();
    // After a forward() that moved: the old file back, the server back on it.
    RestartOutcome back();

private:
    enum class Step { Look, Stop, Rewrite, Start, StopNew, Restore, StartOld, Done };

    RestartOutcome runFrom(Step step);
    Step look();
    Step stop();
    Step rewrite();
    Step start();
    Step stopNew();
    Step restore();
    Step startOld();

    // The sequence ends here: how the server was left, and the last sentences
    // that say so.
    Step finish(RestartOutcome::Server server, quint16 port, const QStringList& reasons = {});
    // A sentence for the message log only, or for the box as well.
    void say(const QString& line) const { m_notice(line); }
    void note(const QString& line);
    // "stop" or "start" with its notice; its result.
    ServiceTool::Result command(const QString& name);
    quint16 portInFile() const { return m_written ? m_rewrite.newPort() : m_rewrite.oldPort(); }
    int settleSeconds() const { return (m_bounds.settleMs + 999) / 1000; }
    ServerWatch watch(quint16 port) const { return ServerWatch(m_rewrite.bindAddress(), port); }

    QString m_pastaDll;
    PortRewrite m_rewrite;
    ServiceTool m_tool;
    Bounds m_bounds;
    Notice m_notice;
    std::function<bool()> m_abandoned;
    RestartOutcome m_outcome;
    bool m_written = false;
    // How an undo found the server on the new port: stopped, still running
    // there, or with its "stop" still running. The file goes back in every case;
    // only a stopped server is started again.
    enum class OnNewPort { Stopped, Running, Uncertain };
    OnNewPort m_onNewPort = OnNewPort::Stopped;
};
