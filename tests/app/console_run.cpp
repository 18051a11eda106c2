// Starts a program as a console's prompt starts a window program: the program
// shares this process's console and is given no standard handles. Prints, on
// this process's own output, the lines the program left in the console, then
// "exit code: N" (the program's status, which it also returns) and "code page: N"
// (the console's output code page once the program has ended).
//   console_run PROGRAM [ARGUMENTS...]
// A program still running after 60 s is killed: console_run then says so and
// returns 124, a status of its own.
#include "WideToUtf8.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

constexpr DWORD limitMs = 60000;
constexpr int killedCode = 124;
// Wider than any line the tests print: a console wraps a line longer than its
// buffer onto the next row, and a wrapped row cannot be told from a line that
// ends where the row does (its last cell may hold a blank of the line).
constexpr SHORT columns = 512;

std::wstring commandLine(int argc, wchar_t** argv) {
    std::wstring line = L"\"" + std::wstring(argv[1]) + L"\"";
    for (int i = 2; i < argc; ++i)
        line += L" " + std::wstring(argv[i]);
    return line;
}

HANDLE openConsole(const wchar_t* name) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherited, OPEN_EXISTING, 0, nullptr);
}

// The console's lines up to the cursor, blanks at their ends dropped. A row
// filled to its last column is reported as such: no line of the tests is that
// long, so it means a line the reader would cut.
std::string screenText(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(screen, &info))
        return "(no console)\n";
    std::string text;
    std::vector<wchar_t> row(info.dwSize.X);
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(screen, row.data(), DWORD(row.size()), {0, y}, &read);
        std::wstring line(row.data(), read);
        if (!line.empty() && line.back() != L' ')
            text += "(a line filled the console's width)\n";
        line.erase(line.find_last_not_of(L' ') + 1);
        if (y == info.dwCursorPosition.Y && line.empty())
            break;
        text += wideToUtf8(line) + "\n";
    }
    return text;
}

void write(HANDLE to, const std::string& text) {
    DWORD written = 0;
    ::WriteFile(to, text.data(), DWORD(text.size()), &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 2;
    const HANDLE report = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::FreeConsole();
    if (!::AllocConsole())
        return 3;
    // The console is the standard input and output of this process, as of a
    // prompt: a console program started from here writes to it (Wine keeps
    // standard handles given by this process's starter otherwise, a pipe for a
    // test that reads this report).
    const HANDLE screen = openConsole(L"CONOUT$");
    ::SetStdHandle(STD_INPUT_HANDLE, openConsole(L"CONIN$"));
    ::SetStdHandle(STD_OUTPUT_HANDLE, screen);
    ::SetStdHandle(STD_ERROR_HANDLE, screen);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(screen, &info) ||
        !::SetConsoleScreenBufferSize(screen, {columns, info.dwSize.Y}))
        return 3;
    std::wstring line = commandLine(argc, argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return 4;
    if (::WaitForSingleObject(process.hProcess, limitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, killedCode);
        write(report, screenText(screen) + "console_run: the program did not end within 60 s "
                                           "and was killed\n");
        return killedCode;
    }
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    write(report, screenText(screen) + "exit code: " + std::to_string(exitCode) +
                      "\ncode page: " + std::to_string(::GetConsoleOutputCP()) + "\n");
    return int(exitCode);
}
