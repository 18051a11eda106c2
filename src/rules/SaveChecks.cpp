/*
 * Each check returns failures as values and shows nothing; only mostraCaixa reaches the dialog
 * service. prioridade gathers every blank-field and ping failure, all as warnings, while pastas
 * returns only the first failing folder, library or integration check, with the default
 * information box. The database server's system, compared case-sensitively with "WINDOWS", picks
 * the path separator and decides whether the local folders are looked at.
 */
#include "rules/SaveChecks.h"

#include "config/ProfileFile.h"
#include "funcoes/Platform.h"
#include "funcoes/PortNumber.h"
#include "funcoes/funcoes.h"
#include "ui/DialogService.h"

const QString SaveChecks::textoDllNaoInformada =
    QStringLiteral("Caminho da DLL de Conexão Precisa ser Informada.");
const QString SaveChecks::textoIpObrigatorio =
    QStringLiteral("Ip ou Host do Servidor precisa ser informado!");
const QString SaveChecks::textoPingFalhou =
    QStringLiteral("Impossível Continuar, o teste de Conexão com o Servidor Falhou.\rAcione seu "
                   "Suporte de Rede para verificar o problema e tente novamente.");

QString SaveChecks::separador(const SaveSettings& s) {
    // Exact match only: "WINDOWS" gives "\", while "Windows" or an empty system gives "/".
    return s.sistemaBanco == QLatin1String("WINDOWS") ? QStringLiteral("\\") : QStringLiteral("/");
}

QList<SaveChecks::Falha> SaveChecks::prioridade(const SaveSettings& s, bool tcpip,
                                                bool pingFalhou) {
    QList<Falha> falhas;
    // Each failing check is appended in call order with a warning box, so the list is empty when
    // everything is filled and the ping passed.
    const auto confere = [&falhas](bool falhou, Campo campo, const QString& texto) {
        if (falhou)
            falhas.append({campo, texto, Caixa::Aviso});
    };
    // The server addresses are required only when tcpip is true: with tcpip false an empty
    // servidor adds nothing, while the three folders below are required either way.
    confere(tcpip && Vazio(s.servidor), Campo::IpBanco, textoIpObrigatorio);
    confere(tcpip && Vazio(s.servidorTabdef), Campo::IpTabdef, textoIpObrigatorio);
    // The ping result is taken as given; nothing here pings.
    confere(pingFalhou, Campo::Ping, textoPingFalhou);
    confere(Vazio(s.pastaBanco), Campo::PastaBancoVazia,
            QStringLiteral("Informe a Pasta Local do Banco de Dados no Servidor!"));
    confere(Vazio(s.pastaTabdef), Campo::PastaTabdefVazia,
            QStringLiteral("Informe a Pasta Local do TABDEF no Servidor!"));
    confere(Vazio(s.pastaRede), Campo::PastaRedeVazia,
            QStringLiteral("Informe a Pasta na Rede que está Compartilhada com os Arquivos EXE!"));
    return falhas;
}

// Each of the three box kinds maps to its own dialog service call.
void SaveChecks::mostraCaixa(const Falha& falha) {
    switch (falha.caixa) {
    case Caixa::Aviso:
        dialogs().warningBox(falha.texto);
        break;
    case Caixa::Informacao:
        dialogs().informationBox(falha.texto);
        break;
    case Caixa::Erro:
        dialogs().errorBox(falha.texto);
        break;
    }
}

bool SaveChecks::pingFalhou(const QString& status) {
    return status.toUpper() == QLatin1String("FALHOU");
}

// The local folders can only be looked at from a Windows database server, the
// shared folder and the client library from here. The TABDEF folder follows the
// database server's system, as it always has.
std::optional<SaveChecks::Falha> SaveChecks::pastas(const SaveSettings& s) {
    const bool windows = s.sistemaBanco == QLatin1String("WINDOWS");
    // Example: an empty servidor, a "WINDOWS" system and a folder PastaExiste rejects fail here; a
    // non-empty servidor skips the local folder check altogether.
    if (Vazio(s.servidor) && windows && !PastaExiste(s.pastaBanco))
        return Falha{Campo::PastaBanco,
                     QStringLiteral("Diretório Local do Banco de Dados Inválido.")};
    if (Vazio(s.servidorTabdef) && windows && !PastaExiste(s.pastaTabdef))
        return Falha{Campo::PastaTabdef, QStringLiteral("Diretório Local do TABDEF Inválido.")};
    // An empty shared folder passes here; prioridade reports it as blank.
    if (!Vazio(s.pastaRede) && !PastaExiste(s.pastaRede))
        return Falha{Campo::PastaRede,
                     QStringLiteral("Diretório Compartilhado no Servidor Inválido.")};
    // Blankness is checked before dllAusente, so a blank folder gets its own text rather than a
    // missing-file message.
    if (Vazio(s.pastaDll))
        return Falha{Campo::DllNaoInformada, textoDllNaoInformada};
    if (const auto ausente = dllAusente(s.pastaDll))
        return Falha{Campo::Dll, *ausente};
    // Integration counts as on only for exactly "S"; then a blank path fails.
    if (s.integra == QLatin1String("S") && Vazio(s.caminhoInteg))
        return Falha{Campo::Integracao,
                     QStringLiteral("A integração com o sistema de controle interno está "
                                    "habilitado mais o caminho não foi definido.\rÉ obrigatório "
                                    "informar um caminho.")};
    // Reached only when every check above passed.
    return std::nullopt;
}

std::optional<QString> SaveChecks::dllAusente(const QString& pastaDll) {
    // The file looked for is fbclient.dll in the folder after Apara, joined by
    // platform::clientLibraryFile; the message names that same trimmed folder.
    if (ProfileFile::fileExists(
            platform::clientLibraryFile(Apara(pastaDll), QStringLiteral("fbclient.dll"))))
        return std::nullopt;
    return QStringLiteral("O Arquivo fbclient.dll não foi localizado em ") + Apara(pastaDll) +
           QStringLiteral("\rAtualize o BPL ou entre em contato com seu Representante.");
}

std::optional<QString> SaveChecks::cidades(QString& pastaCidades, const QString& separador) {
    if (Vazio(pastaCidades))
        return QStringLiteral("A Opção (Multi-Empresa) encontra-se marcada, porém o caminho da "
                              "pasta CIDADES está em branco.\rFavor informar o caminho!");
    // Example: "/srv/cidades" with "/" becomes "/srv/cidades/" before the folder is tested.
    if (UltimosCaracteres(pastaCidades, 1) != separador)
        pastaCidades += separador;
    if (!PastaExiste(Apara(pastaCidades)))
        return QStringLiteral("O diretório informado no caminho da pasta CIDADES é inválido.\r"
                              "Favor informar o caminho correto!");
    // The segment SegmentoDoFim returns is upper-cased first, so "cidades" or "Cidades" passes as
    // well as "CIDADES".
    if (SegmentoDoFim(pastaCidades, separador, 1).toUpper() != QLatin1String("CIDADES"))
        return QStringLiteral("Para a opção Multi-Empresa o diretório informado precisa ser a "
                              "pasta CIDADES.\rFavor informar o caminho correto!");
    return std::nullopt;
}

std::optional<QString> SaveChecks::porta(const QString& porta) {
    // A text PortNumber::parse accepts passes; otherwise the refusal wording comes from PortNumber
    // too.
    if (PortNumber::parse(porta))
        return std::nullopt;
    return PortNumber::refusal(porta);
}
