#include "rules/LocalRestart.h"

#include "firebird/FirebirdLibrary.h"
#include "funcoes/Platform.h"
#include "rules/ServiceRestart.h"

const QString LocalRestart::textoServicoMantido =
    QStringLiteral("A biblioteca de conexão não pode ser carregada: o serviço do Firebird não "
                   "foi parado.");

LocalRestart::LocalRestart(const QString& pastaDll, const QString& porta, bool keepService,
                           Notice notice)
    : m_pastaDll(pastaDll), m_porta(porta), m_keepService(keepService),
      m_notice(std::move(notice)) {}

LocalRestart::~LocalRestart() = default;

// A client library the test cannot load fails the test anyway (the tester says
// why), so the server is then left serving every workstation on its port.
bool LocalRestart::begin() {
    if (!FirebirdLibrary::problem(
             platform::clientLibraryFile(m_pastaDll, QStringLiteral("fbclient.dll")))
             .isEmpty()) {
        m_notice(textoServicoMantido);
        return true;
    }
    return ServiceRestart::run(m_pastaDll, m_porta, m_keepService, m_notice);
}

void LocalRestart::keep() {}

void LocalRestart::undo() {}
