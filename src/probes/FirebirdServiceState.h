#pragma once

#include <QString>

// What the system's service manager says of the Firebird server's service, which
// the installation's "instsvc.exe install" registers under the default
// instance's name. Where there is no such manager (Linux), or no service of that
// name (a server started some other way), it is not known.
class FirebirdServiceState {
public:
    enum class State { Unknown, Stopped, Running, Changing };

    static const QString serviceName;

    // One platform file each: FirebirdServiceState_linux.cpp, _windows.cpp.
    static State query();
};
