// A client library reduced to the entry points the program resolves, each doing
// nothing: what the saves need to get as far as the tester without a server.
// The library-proof tests build it again with a damage of their own chosen by a
// definition: a load that crashes, ends the process or never ends, a missing
// entry point, or (Windows) a load that ends the process when it inherited a
// handle of the program that started it.
#include <cstdlib>
#ifdef _WIN32
#include <cwchar>
#include <iterator>
#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

extern "C" {
int isc_attach_database() {
    return 0;
}
int isc_detach_database() {
    return 0;
}
int isc_service_attach() {
    return 0;
}
int isc_service_detach() {
    return 0;
}
int isc_service_start() {
    return 0;
}
#ifndef STAND_IN_WITHOUT_SERVICE_QUERY
int isc_service_query() {
    return 0;
}
#endif
int fb_interpret() {
    return 0;
}
}

#if defined(STAND_IN_CRASHES_ON_LOAD)
// A write through a null pointer that the compiler cannot see coming: SIGSEGV on
// Linux, an access violation on Windows.
static int* volatile nowhere = nullptr;
__attribute__((constructor)) static void onLoad() {
    *nowhere = 1;
}
#elif defined(STAND_IN_EXITS_ON_LOAD)
__attribute__((constructor)) static void onLoad() {
    std::_Exit(3);
}
#elif defined(STAND_IN_HANGS_ON_LOAD)
__attribute__((constructor)) static void onLoad() {
#ifdef _WIN32
    // A test that waits for the hang to begin names an event after the program
    // that started this process.
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (bool more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID != ::GetCurrentProcessId())
            continue;
        const std::wstring name =
            L"parvel-stand-in-hangs-" + std::to_wstring(entry.th32ParentProcessID);
        if (const HANDLE hanging = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()))
            ::SetEvent(hanging);
    }
    ::CloseHandle(snapshot);
    for (;;)
        ::Sleep(INFINITE);
#else
    for (;;)
        ::pause();
#endif
}
#elif defined(STAND_IN_EXITS_IF_INHERITED) && defined(_WIN32)
// Ends the process with code 42 when it holds a handle of a file whose name
// holds "parvel-inherited": one inherited from the program that started it.
__attribute__((constructor)) static void onLoad() {
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        wchar_t name[MAX_PATH * 2];
        const DWORD size = ::GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(value), name,
                                                       DWORD(std::size(name)), 0);
        if (size > 0 && size < std::size(name) && std::wcsstr(name, L"parvel-inherited"))
            std::_Exit(42);
    }
}
#endif
