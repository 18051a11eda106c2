#include "probes/FirebirdServiceState.h"

const QString FirebirdServiceState::serviceName = QStringLiteral("FirebirdServerDefaultInstance");

// The installation's own script is the service tool here: no manager to ask.
FirebirdServiceState::State FirebirdServiceState::query() {
    return State::Unknown;
}
