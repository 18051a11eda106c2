#include "probes/ServerAttachments.h"

#include "firebird/FirebirdError.h"
#include "firebird/FirebirdSession.h"
#include "probes/ConnectionProof.h"

namespace {

using namespace std::chrono_literals;

// A server that answers at all answers this at once; the bounds are for one that
// accepts and says nothing, which must not hold the save for long.
constexpr auto callBound = 5s;
constexpr auto totalBound = 8s;

QString serviceManager(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address.toString() + u']'
                             : address.toString();
    return QStringLiteral("%1/%2:service_mgr").arg(host).arg(port);
}

} // namespace

ServerAttachments::ServerAttachments(const QString& libraryFile, const QHostAddress& address,
                                     quint16 port) {
    FirebirdLogin login = ConnectionProof::loginAdministrador();
    login.connectTimeoutSeconds = int(totalBound.count());
    try {
        FirebirdSession session(libraryFile, callBound, totalBound);
        const FirebirdServiceManager::Use use =
            session.serverUse(serviceManager(address, port), login);
        m_attachments = use.attachments;
        m_databases = use.databases;
    } catch (const FirebirdError& error) {
        m_reason = error.text().simplified();
        if (m_reason.isEmpty())
            m_reason = QStringLiteral("o servidor não respondeu");
    }
}
