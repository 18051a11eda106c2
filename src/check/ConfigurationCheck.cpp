#include "check/ConfigurationCheck.h"

#include "check/ConsoleDialogs.h"
#include "check/LoadedConfiguration.h"
#include "probes/ConnectionTexts.h"
#include "rules/SaveChecks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

const QString arquivoDll = QStringLiteral("fbclient.dll");

// The main save's checks, in its order; the first failure's text.
std::optional<QString> primeiraFalha(MainFields& campos) {
    SaveSettings s = campos.settings();
    if (const auto falha = SaveChecks::pastas(s))
        return ConsoleDialogs::umaLinha(falha->texto);
    if (const auto recusa = SaveChecks::porta(s.porta))
        return *recusa;
    if (!campos.multiEmpresa)
        return std::nullopt;
    const auto falha = SaveChecks::cidades(campos.pastaCidades, SaveChecks::separador(s));
    return falha ? std::optional(ConsoleDialogs::umaLinha(*falha)) : std::nullopt;
}

} // namespace

ConfigurationCheck::Resultado ConfigurationCheck::run(const QString& ini, const FieldEdits& edits,
                                                      const Escreve& escreve) {
    Resultado resultado{QDir::toNativeSeparators(QFileInfo(ini).absoluteFilePath())};
    LoadedConfiguration::Refusal recusa;
    auto configuracao = LoadedConfiguration::load(ini, edits, recusa);
    if (!configuracao) {
        resultado.status = recusa.status;
        resultado.resumo = recusa.reason;
        return resultado;
    }
    if (!verifica(configuracao->fields, resultado, escreve))
        return resultado;
    const bool provou = prova(*configuracao, resultado, escreve);
    resultado.status = provou ? Provada : Falhou;
    resultado.resumo = ConnectionTexts::linhaResultado(provou);
    return resultado;
}

bool ConfigurationCheck::verifica(MainFields& campos, Resultado& resultado,
                                  const Escreve& escreve) {
    QElapsedTimer relogio;
    relogio.start();
    const auto falha = primeiraFalha(campos);
    resultado.passos << ConnectionProof::Passo{QStringLiteral("verificacao"),
                                               QDir::toNativeSeparators(resultado.arquivo), !falha,
                                               falha.value_or(QString()), relogio.elapsed()};
    if (!falha)
        return true;
    escreve(*falha);
    resultado.status = Falhou;
    resultado.resumo = QStringLiteral("VERIFICAÇÃO FALHOU.");
    return false;
}

// The check only looks "TOMRUV" up: a missing user is a failure, not added.
bool ConfigurationCheck::prova(const LoadedConfiguration& configuracao, Resultado& resultado,
                               const Escreve& escreve) {
    const auto ausente = ConnectionProof::UsuarioAusente::Falha;
    ConnectionProof prova(principal(configuracao.fields.settings()), ausente, escreve);
    bool provou = prova.principal();
    resultado.passos << prova.passos();
    const auto anexos = configuracao.attachments();
    if (provou && anexos) {
        ConnectionProof anexo(*anexos, ausente, escreve);
        provou = anexo.anexos();
        resultado.passos << anexo.passos();
    }
    return provou;
}

ConnectionParameters ConfigurationCheck::principal(const SaveSettings& s) {
    return {s.servidor,      s.servidorTabdef, s.pastaBanco, s.pastaTabdef, s.sistemaBanco,
            s.sistemaTabdef, s.pastaDll,       arquivoDll,   s.porta};
}
