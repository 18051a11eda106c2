#include "FakeServiceTool.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A shell script. Its server is fake_server (built with the tests), which
// holds "<folder>.lock" for as long as it runs: "stop" kills it and waits for
// the lock, by which time its port is closed; the service counts as stopped from
// the moment the stop begins. The port is read from the file as
// the server reads it. A failure listed in "<folder>.fail" is taken off the
// list as it happens; the work a command leaves running behind it is noted in
// "<folder>.hung", so that the destructor ends it.
bool FakeServiceTool::installTool() const {
    const QString tool = m_folder + "/instsvc.exe";
    QByteArray script = R"SH(#!/bin/sh
F='FOLDER'
stop() {
    [ -s "$F.pid" ] || return 3
    mv "$F.pid" "$F.stopping"
    kill -9 "$(cat "$F.stopping")"
    flock "$F.lock" true
    rm -f "$F.stopping"
}
start() {
    [ -s "$F.pid" ] && return 3
    port=$(sed -n '1s/^\xEF\xBB\xBF//; s/^[[:blank:]]*RemoteServicePort[[:blank:]]*=[[:blank:]]*\([0-9]*\).*/\1/Ip' "$F/firebird.conf" | tail -n1)
    'SERVER' "${port:-3050}" "$F.lock" >"$F.pid" || { rm -f "$F.pid"; return 3; }
}
later() {
    ( sleep "$1"; "$2" ) >/dev/null 2>&1 &
    echo $! >>"$F.hung"
}
echo "$1" >>"$F.log"
how=$(sed -n "s/^$1 //p" "$F.fail" 2>/dev/null | head -n1)
if [ -n "$how" ]; then
    sed -i "0,/^$1 $how\$/{//d}" "$F.fail"
    case "$how" in
    refuse) exit 3 ;;
    pretend) exit 0 ;;
    hang) echo $$ >>"$F.hung"; exec sleep 600 ;;
    late) later 2 "$1"; exit 0 ;;
    early) later 1 "$1"; exit 0 ;;
    slow) sleep 4 ;;
    esac
fi
case "$1" in
stop|start) "$1" ;;
*) exit 2 ;;
esac
)SH";
    script.replace("FOLDER", m_folder.toUtf8());
    script.replace("SERVER", FAKE_SERVER);
    QFile file(tool);
    return file.open(QIODevice::WriteOnly) && file.write(script) == script.size() &&
           file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
}

// A server may listen before its start has written its process id (a test that
// watches the port from outside, while the restart's own process runs on): the
// lists are read again until the lock, which the server holds, is free.
void FakeServiceTool::endServer() const {
    const int lock = ::open(QFile::encodeName(m_folder + ".lock").constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    do {
        for (const char* list : {".hung", ".pid"}) {
            QFile pids(m_folder + list);
            if (!pids.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& pid : pids.readAll().split('\n')) {
                if (pid.toInt() > 0)
                    ::kill(pid.toInt(), SIGKILL);
            }
        }
    } while (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0 && ::usleep(50000) == 0);
    if (lock >= 0)
        ::close(lock);
}
