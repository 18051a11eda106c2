#include "check/ScriptedSave.h"

#include "check/ConsoleDialogs.h"
#include "check/LoadedConfiguration.h"
#include "config/ProfileFile.h"
#include "config/RuvIniNames.h"
#include "funcoes/funcoes.h"
#include "probes/AddressPing.h"
#include "probes/IcmpClient.h"
#include "rules/FieldEdits.h"
#include "rules/MainSave.h"
#include "rules/SaveTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// The window's face of the main save, without the window. The save's checks
// (and a Local restart) are the report's first step: passed when the test is
// reached, failed with the last box's words otherwise.
class Face : public MainSave::Face {
public:
    Face(SaveSettings& settings, ConfigurationCheck::Resultado& relatorio, ConsoleDialogs& caixas,
         const ConfigurationCheck::Escreve& escreve)
        : m_settings(settings), m_relatorio(relatorio), m_caixas(caixas), m_escreve(escreve) {
        m_relogio.start();
    }

    void recusa(const SaveChecks::Falha& falha) override { SaveChecks::mostraCaixa(falha); }
    // What the save writes, as the screen would keep it.
    void completaCidades(const QString& pasta) override { m_settings.pastaCidades = pasta; }
    void mostraRegistro() override {}
    // The blank line before the log's last one parts the tester's lines on the
    // screen; a script's lines need no such gap.
    void registra(const QString& linha) override {
        if (!linha.isEmpty())
            m_escreve(linha);
    }

    bool testa(const SaveSettings& settings) override {
        verificacao(true);
        ConnectionProof prova(ConfigurationCheck::principal(settings),
                              ConnectionProof::UsuarioAusente::Cria, m_escreve);
        const bool provou = prova.principal();
        m_relatorio.passos << prova.passos();
        return provou;
    }

    // The save ended: a test never reached means a check or the restart ended it.
    void terminou() { verificacao(false); }

private:
    void verificacao(bool passou) {
        if (std::exchange(m_verificada, true))
            return;
        const QString motivo =
            passou ? QString() : m_caixas.caixas().value(m_caixas.caixas().size() - 1);
        m_relatorio.passos.prepend(ConnectionProof::Passo{QStringLiteral("verificacao"),
                                                          m_relatorio.arquivo, passou, motivo,
                                                          m_relogio.elapsed()});
    }

    SaveSettings& m_settings;
    ConfigurationCheck::Resultado& m_relatorio;
    ConsoleDialogs& m_caixas;
    const ConfigurationCheck::Escreve& m_escreve;
    QElapsedTimer m_relogio;
    bool m_verificada = false;
};

// Leaving the internet address field pings it; a failed ping stops the save.
bool pingFalhou(const LoadedConfiguration& c, const FieldEdits& edits, ConsoleDialogs& caixas,
                const ConfigurationCheck::Escreve& escreve) {
    const QString& endereco = c.fields.ipNet;
    if (!edits.types(QStringLiteral("IPNET")) || Vazio(endereco))
        return false;
    escreve(QStringLiteral("Aguarde... Verificando Conexão com %1...").arg(endereco));
    const auto cliente = IcmpClient::create();
    try {
        return !AddressPing::answers(*cliente, endereco, escreve);
    } catch (const IcmpNotPermitted& semPermissao) {
        caixas.warningBox(QString::fromStdString(semPermissao.what()));
        return true;
    }
}

QList<ScriptedSave::Mudanca> mudancas(const LoadedConfiguration& c, const SaveSettings& s) {
    const QList<ProfileFile::Entry> entradas = SaveTable::principal(s, SaveTable::File::Ini);
    IniDocument depois = c.document;
    for (const ProfileFile::Entry& e : entradas)
        depois.setValue(e.section, e.key, e.value);
    QList<ScriptedSave::Mudanca> lista;
    for (const ProfileFile::Entry& e : entradas) {
        const auto antigo = c.document.value(e.section, e.key);
        const QString novo = depois.value(e.section, e.key).value_or(QString());
        if (antigo == novo)
            continue;
        const QString chave =
            e.section == RuvIniNames::secaoRuv ? e.key : u'[' + e.section + u']' + e.key;
        lista.append({chave, antigo, novo});
    }
    return lista;
}

// "ruv.ini" is written only once proved; the multi-company copy goes before the
// test when the option is off, as in the window, and the result says so when
// that is all that changed.
QString resumo(const MainSave::Resultado& r, bool copiaApagada) {
    switch (r.fim) {
    case MainSave::Fim::Gravada:
        return QStringLiteral("CONFIGURAÇÃO PROVADA E GRAVADA.");
    case MainSave::Fim::GravacaoRecusada:
        return r.gravados.isEmpty()
                   ? QStringLiteral("CONFIGURAÇÃO PROVADA, MAS NADA FOI GRAVADO.")
                   : QStringLiteral("CONFIGURAÇÃO PROVADA; SÓ %1 FOI GRAVADO.")
                         .arg(QDir::toNativeSeparators(r.gravados.join(QStringLiteral(", "))));
    case MainSave::Fim::Recusada:
    case MainSave::Fim::TesteFalhou:
        break;
    }
    return copiaApagada ? QStringLiteral("O RUV.INI NÃO FOI GRAVADO; O RUV.DAT FOI APAGADO "
                                         "(MULTI-EMPRESA DESMARCADA).")
                        : QStringLiteral("NADA FOI GRAVADO.");
}

} // namespace

ScriptedSave::Resultado ScriptedSave::run(const QString& ini, const FieldEdits& edits,
                                          ConsoleDialogs& caixas,
                                          const ConfigurationCheck::Escreve& escreve) {
    Resultado r;
    ConfigurationCheck::Resultado& relatorio = r.relatorio;
    relatorio.arquivo = QDir::toNativeSeparators(QFileInfo(ini).absoluteFilePath());
    LoadedConfiguration::Refusal recusa;
    const auto c = LoadedConfiguration::load(ini, edits, recusa);
    if (!c) {
        relatorio.status = recusa.status;
        relatorio.resumo = recusa.reason;
        return r;
    }
    MainSave::Pedido pedido = c->fields.saveRequest(ini, c->copyPath);
    pedido.pingFalhou = pingFalhou(*c, edits, caixas, escreve);
    Face face(pedido.settings, relatorio, caixas, escreve);
    const bool havidaCopia = ProfileFile::fileExists(c->copyPath);
    const MainSave::Resultado fim = MainSave::run(pedido, face);
    face.terminou();
    r.gravado = fim.gravados.contains(ini);
    if (r.gravado)
        r.mudancas = mudancas(*c, pedido.settings);
    if (fim.fim == MainSave::Fim::GravacaoRecusada)
        caixas.errorBox(fim.motivo);
    relatorio.status = fim.fim == MainSave::Fim::Gravada            ? ConfigurationCheck::Provada
                       : fim.fim == MainSave::Fim::GravacaoRecusada ? GravacaoRecusada
                                                                    : ConfigurationCheck::Falhou;
    relatorio.resumo = resumo(fim, havidaCopia && !ProfileFile::fileExists(c->copyPath));
    return r;
}

// A blank value is named, so that the line does not end or break in blanks.
QString ScriptedSave::linha(const Mudanca& m) {
    const auto mostra = [](const std::optional<QString>& valor) {
        if (!valor)
            return QStringLiteral("(ausente)");
        return valor->isEmpty() ? QStringLiteral("(vazio)") : *valor;
    };
    return QStringLiteral("%1: %2 → %3").arg(m.chave, mostra(m.antigo), mostra(m.novo));
}
