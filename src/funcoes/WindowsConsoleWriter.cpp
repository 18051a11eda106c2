#include "funcoes/WindowsConsoleWriter.h"

bool WindowsConsoleWriter::write(HANDLE console, const QString& text) {
    const auto* next = reinterpret_cast<const wchar_t*>(text.utf16());
    DWORD left = DWORD(text.size());
    while (!m_ended && left > 0) {
        DWORD written = 0;
        // A success that took nothing would never end; a count past what was asked
        // is no count at all.
        if (!m_write(console, next, left, &written, nullptr) || written == 0 || written > left) {
            m_ended = true;
            break;
        }
        next += written;
        left -= written;
    }
    return !m_ended;
}
