#pragma once

#include <QString>
#include <windows.h>

// Text written to a Windows console in the console's own characters
// (WriteConsoleW), whole: a console may take part of a write and report how much.
// A write the console refuses, or one that takes nothing, ends the output to it:
// the program's work goes on without its text, as it does when no one reads it.
class WindowsConsoleWriter {
public:
    using Write = BOOL(WINAPI*)(HANDLE console, const VOID* text, DWORD count, LPDWORD written,
                                LPVOID reserved);

    explicit WindowsConsoleWriter(Write write = ::WriteConsoleW) : m_write(write) {}

    // False once a write has failed, this one or an earlier one: nothing more is
    // written then.
    bool write(HANDLE console, const QString& text);

private:
    Write m_write;
    bool m_ended = false;
};
