/*
 * Runs hold_file.exe with two anonymous pipes. The child reads from the first pipe as its stdin,
 * and the test keeps its write end in m_input for letGo. The child writes to the second pipe as
 * its stdout, and the constructor reads it only until the holder reports that it holds the file.
 * The child's process handle stays open until the destructor, which terminates the child.
 */
#include "FileHolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <string>

namespace {

// Whether `pipe` brings a line starting with "held" within 10 s.
bool saysHeld(HANDLE pipe) {
    // Text is only read once PeekNamedPipe shows it is there, so ReadFile never blocks and the 10
    // s deadline holds. The loop ends at the first newline, and only the start of what was
    // collected is checked.
    std::string said;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && said.find('\n') == std::string::npos) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0) {
            QThread::msleep(10);
            continue;
        }
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!::ReadFile(pipe, chunk.data(), available, &read, nullptr))
            return false;
        said.append(chunk.data(), read);
    }
    return said.rfind("held", 0) == 0;
}

} // namespace

FileHolder::FileHolder(const QString& holdFile, const QString& file, const QString& time,
                       const QString& sharing) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE inputRead = nullptr;
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (!::CreatePipe(&inputRead, &m_input, &inheritable, 0))
        return;
    if (!::CreatePipe(&outputRead, &outputWrite, &inheritable, 0)) {
        ::CloseHandle(inputRead);
        return;
    }
    ::SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    // The two paths are quoted so that spaces in them survive, while time and sharing are passed
    // as single words. CreateProcessW needs a writable command-line buffer, which is why
    // line.data() is used.
    std::wstring line =
        QStringLiteral("\"%1\" \"%2\" %3 %4")
            .arg(QDir::toNativeSeparators(holdFile), QDir::toNativeSeparators(file), time, sharing)
            .toStdWString();
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                         nullptr, &startup, &process)) {
        ::CloseHandle(process.hThread);
        m_process = process.hProcess;
        m_processId = process.dwProcessId;
    }
    ::CloseHandle(inputRead);
    ::CloseHandle(outputWrite);
    // The test's copies of the child's pipe ends are already closed here. If the child exits
    // without writing, the pipe breaks, PeekNamedPipe fails and saysHeld returns false at once
    // instead of after 10 s.
    m_held = m_process && saysHeld(outputRead);
    ::CloseHandle(outputRead);
}

FileHolder::~FileHolder() {
    // The destructor waits up to 10 s for the terminated child to end, so its handle on the file
    // is gone before the test continues.
    if (m_process) {
        ::TerminateProcess(m_process, 1);
        ::WaitForSingleObject(m_process, 10000);
        ::CloseHandle(m_process);
    }
    if (m_input)
        ::CloseHandle(m_input);
}

void FileHolder::letGo() {
    // The single newline is what a "stdin" holder waits for. The number of bytes written is not
    // checked.
    DWORD written = 0;
    ::WriteFile(m_input, "\n", 1, &written, nullptr);
}
