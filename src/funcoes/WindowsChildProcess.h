#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <functional>
#include <windows.h>

// The one way the program runs another program on Windows and waits for it: the
// Firebird service tool (ExecutaPrograma, ExecutaProgramaComLimite) and the child
// that proves a client library (LibraryProof_windows.cpp). What becomes of a child
// still running at the deadline is said by the caller when it starts it.
class WindowsChildProcess {
public:
    enum class AtDeadline {
        // Left to finish on its own, also after this program ends: a service
        // tool's command goes on in the service manager whatever becomes of the
        // tool, and a tool killed half-way tells nobody how far it got.
        Leave,
        // Ended at the deadline, and with this program should it end first (a job
        // object that ends its process when its last handle closes): a child whose
        // only purpose is its answer to this program.
        End,
    };

    struct Start {
        // Empty: the command line's first word names it, as ShellExecute's callers
        // expect.
        QString program;
        QString commandLine;
        // Empty: this program's current folder.
        QString workingFolder;
        // CREATE_NEW_CONSOLE for a console tool that must not write into this
        // program's console; CREATE_NO_WINDOW for a child nobody sees.
        DWORD creationFlags = 0;
        // A ShowWindow value for the child's first window; negative: none asked.
        int showState = -1;
        // The child's standard output on a pipe, read while it runs. That pipe's
        // end is the only handle it inherits; without it, it inherits none.
        bool captureOutput = false;
        AtDeadline atDeadline = AtDeadline::Leave;
    };

    struct Outcome {
        enum class End { NotStarted, Ended, LeftRunning, Killed } end = End::NotStarted;
        // Why it did not start (GetLastError()).
        DWORD systemCode = 0;
        DWORD exitCode = 0;
        // Its standard output, when captured.
        QByteArray output;
    };

    // How long a killed child is waited for before it is given up on: a process
    // stuck in a read from a share that went away ends only when that read does.
    static constexpr std::chrono::milliseconds killWait{1000};

    // Starts the child and waits for its end until `deadline`, calling
    // `whileWaiting` (when given) every few milliseconds meanwhile.
    static Outcome run(const Start& start, const QDeadlineTimer& deadline,
                       const std::function<void()>& whileWaiting = {});
};
