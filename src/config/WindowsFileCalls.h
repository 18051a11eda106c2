#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <restartmanager.h>

// The system calls of the store on Windows whose failures or answers Wine does not
// produce: ReplaceFileW's half-done failures (the replaced file already moved
// aside), a folder that refuses new files, a disk that refuses a deletion, and
// the Restart Manager's list of the programs that hold a file (Wine's is always
// empty). A test swaps a call for one that fails with the code it wants, or
// answers as it wants, and puts the system's back afterwards.
struct WindowsFileCalls {
    using Replace = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup,
                                  DWORD flags, LPVOID exclude, LPVOID reserved);
    using TemporaryName = UINT(WINAPI*)(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name);
    using Delete = BOOL(WINAPI*)(LPCWSTR path);
    using HolderList = DWORD(WINAPI*)(DWORD session, UINT* needed, UINT* count,
                                      RM_PROCESS_INFO* holders, LPDWORD reasons);

    Replace replace = ::ReplaceFileW;
    TemporaryName temporaryName = ::GetTempFileNameW;
    Delete remove = ::DeleteFileW;
    HolderList holderList = ::RmGetList;

    // The calls the store uses now.
    static WindowsFileCalls& current();
};
