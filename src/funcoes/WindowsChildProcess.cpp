#include "funcoes/WindowsChildProcess.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// No QProcess: under Wine the thread-pool callbacks of its pipe and process
// watchers were seen to post to a watcher already freed, which crashed the
// program later, in the middle of a save (DEVELOPERS.md).
namespace {

using Start = WindowsChildProcess::Start;
using Outcome = WindowsChildProcess::Outcome;

// How often a child with work to do while it runs (its output to read, the
// windows to paint) is looked at.
constexpr DWORD pollMs = 10;

// A handle closed on every way out.
class Handle {
public:
    Handle() = default;
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }
    HANDLE* receive() { return &m_handle; }
    void reset(HANDLE handle) {
        close();
        m_handle = handle;
    }
    void close() {
        if (m_handle)
            ::CloseHandle(std::exchange(m_handle, nullptr));
    }

private:
    HANDLE m_handle = nullptr;
};

// A job that ends its processes when its last handle closes. This program's is
// the only one, and Windows closes it when the program ends in any way (a crash,
// the task manager), so a child in it never outlives the program.
HANDLE endingJob() {
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job && !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                          sizeof limits)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(job);
        ::SetLastError(code);
        return nullptr;
    }
    return job;
}

// The one handle a child inherits. Inheritance otherwise takes every inheritable
// handle of this program, a script's pipes among them: a child that hangs would
// keep that script waiting for the end of its output.
class InheritedHandle {
public:
    explicit InheritedHandle(HANDLE handle) : m_handle(handle) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_buffer.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        m_list = list;
        m_ready = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &m_handle,
                                              sizeof m_handle, nullptr, nullptr);
    }
    ~InheritedHandle() {
        if (m_list)
            ::DeleteProcThreadAttributeList(m_list);
    }
    InheritedHandle(const InheritedHandle&) = delete;
    InheritedHandle& operator=(const InheritedHandle&) = delete;

    // Null when the list could not be made (the last error says why).
    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return m_ready ? m_list : nullptr; }

private:
    HANDLE m_handle;
    std::vector<char> m_buffer;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
    bool m_ready = false;
};

class Child {
public:
    // False when it could not start; error() says why.
    bool start(const Start& start);
    DWORD error() const { return m_error; }
    // True once it has ended; false at the deadline.
    bool waitUntil(const QDeadlineTimer& deadline, const std::function<void()>& whileWaiting);
    void kill();
    DWORD exitCode() const;
    const QByteArray& output() const { return m_output; }

private:
    bool startProcess(const Start& start, HANDLE output);
    void readAvailable();
    bool failed() {
        m_error = ::GetLastError();
        return false;
    }

    Handle m_job;
    Handle m_process;
    Handle m_readEnd;
    QByteArray m_output;
    DWORD m_error = 0;
};

bool Child::start(const Start& start) {
    Handle writeEnd;
    if (start.captureOutput) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        if (!::CreatePipe(m_readEnd.receive(), writeEnd.receive(), &inheritable, 0))
            return failed();
        ::SetHandleInformation(m_readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    }
    if (start.atDeadline == WindowsChildProcess::AtDeadline::End) {
        m_job.reset(endingJob());
        if (!m_job.get())
            return failed();
    }
    // The write end is the child's alone once it runs: closed here when this returns.
    return startProcess(start, writeEnd.get());
}

// In the job before its first instruction: started suspended, then let go.
bool Child::startProcess(const Start& start, HANDLE output) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    if (start.showState >= 0) {
        startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = WORD(start.showState);
    }
    DWORD flags = start.creationFlags | (m_job.get() ? CREATE_SUSPENDED : 0);
    std::optional<InheritedHandle> inherited;
    if (output) {
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdOutput = output;
        startup.lpAttributeList = inherited.emplace(output).list();
        if (!startup.lpAttributeList)
            return failed();
        startup.StartupInfo.cb = sizeof startup;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring line = start.commandLine.toStdWString();
    const std::wstring program = start.program.toStdWString();
    const std::wstring folder = start.workingFolder.toStdWString();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.empty() ? nullptr : program.c_str(), line.data(), nullptr,
                          nullptr, output != nullptr, flags, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                          &process))
        return failed();
    m_process.reset(process.hProcess);
    Handle thread;
    thread.reset(process.hThread);
    if (m_job.get() && !::AssignProcessToJobObject(m_job.get(), process.hProcess)) {
        m_error = ::GetLastError();
        ::TerminateProcess(process.hProcess, m_error);
        return false;
    }
    if (m_job.get())
        ::ResumeThread(process.hThread);
    return true;
}

bool Child::waitUntil(const QDeadlineTimer& deadline, const std::function<void()>& whileWaiting) {
    const bool busy = whileWaiting || m_readEnd.get();
    for (;;) {
        DWORD step = pollMs;
        if (!busy)
            step =
                deadline.isForever() ? INFINITE : DWORD(qMax<qint64>(deadline.remainingTime(), 0));
        const bool ended = ::WaitForSingleObject(m_process.get(), step) != WAIT_TIMEOUT;
        readAvailable();
        if (ended)
            return true;
        if (deadline.hasExpired())
            return false;
        if (whileWaiting)
            whileWaiting();
    }
}

// TerminateProcess only asks: a process in the middle of a read from a share that
// went away ends when that read does. It is waited for a while, then left to the
// system; its job ends it once it can.
void Child::kill() {
    ::TerminateProcess(m_process.get(), 1);
    ::WaitForSingleObject(m_process.get(), DWORD(WindowsChildProcess::killWait.count()));
    readAvailable();
}

DWORD Child::exitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(m_process.get(), &code);
    return code;
}

// What the pipe holds now, without waiting: a full pipe would hold the child.
void Child::readAvailable() {
    DWORD available = 0;
    while (m_readEnd.get() &&
           ::PeekNamedPipe(m_readEnd.get(), nullptr, 0, nullptr, &available, nullptr) &&
           available > 0) {
        const qsizetype at = m_output.size();
        m_output.resize(at + qsizetype(available));
        DWORD read = 0;
        if (!::ReadFile(m_readEnd.get(), m_output.data() + at, available, &read, nullptr))
            read = 0;
        m_output.resize(at + qsizetype(read));
        if (read == 0)
            return;
    }
}

} // namespace

WindowsChildProcess::Outcome WindowsChildProcess::run(const Start& start,
                                                      const QDeadlineTimer& deadline,
                                                      const std::function<void()>& whileWaiting) {
    Outcome outcome;
    Child child;
    if (!child.start(start)) {
        outcome.systemCode = child.error();
        return outcome;
    }
    if (child.waitUntil(deadline, whileWaiting)) {
        outcome.end = Outcome::End::Ended;
        outcome.exitCode = child.exitCode();
    } else if (start.atDeadline == AtDeadline::End) {
        child.kill();
        outcome.end = Outcome::End::Killed;
    } else {
        outcome.end = Outcome::End::LeftRunning;
    }
    outcome.output = child.output();
    return outcome;
}
