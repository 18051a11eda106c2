#pragma once

#include <QString>
#include <windows.h>

// hold_file.exe holding a file open as another program may (a RUV program, a
// virus scanner), sharing it as asked ("none", "read", "readwrite"), for good
// ("forever") or until it is told to let go ("stdin"). Run without QProcess,
// whose pipe watchers were seen to crash a test under Wine once their process had
// gone (DEVELOPERS.md). Ended when it goes out of scope.
class FileHolder {
public:
    FileHolder(const QString& holdFile, const QString& file, const QString& time,
               const QString& sharing);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // True once it said it holds the file.
    bool held() const { return m_held; }
    DWORD processId() const { return m_processId; }
    // For a holder started with "stdin": it closes the file and ends.
    void letGo();

private:
    HANDLE m_process = nullptr;
    HANDLE m_input = nullptr;
    DWORD m_processId = 0;
    bool m_held = false;
};
