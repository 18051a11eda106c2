#include "probes/FirebirdServiceState.h"

#include <windows.h>

const QString FirebirdServiceState::serviceName = QStringLiteral("FirebirdServerDefaultInstance");

namespace {

// A paused service keeps its connections but takes no new ones: it is on its way
// somewhere, as the pending states are.
FirebirdServiceState::State stateOf(DWORD current) {
    switch (current) {
    case SERVICE_STOPPED:
        return FirebirdServiceState::State::Stopped;
    case SERVICE_RUNNING:
        return FirebirdServiceState::State::Running;
    default:
        return FirebirdServiceState::State::Changing;
    }
}

} // namespace

// Asking needs no rights beyond an ordinary user's.
FirebirdServiceState::State FirebirdServiceState::query() {
    const SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return State::Unknown;
    State state = State::Unknown;
    const SC_HANDLE service =
        ::OpenServiceW(manager, serviceName.toStdWString().c_str(), SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    if (service && ::QueryServiceStatus(service, &status))
        state = stateOf(status.dwCurrentState);
    if (service)
        ::CloseServiceHandle(service);
    ::CloseServiceHandle(manager);
    return state;
}
