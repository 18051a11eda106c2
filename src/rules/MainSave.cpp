#include "rules/MainSave.h"

#include "config/ProfileFile.h"
#include "funcoes/AppError.h"
#include "probes/ConnectionTexts.h"
#include "rules/LocalRestart.h"
#include "rules/SaveTable.h"

#include <optional>

namespace {

using Falha = SaveChecks::Falha;

// One main save: each step either lets the next one run or ends the save with
// its outcome.
class Gravacao {
public:
    Gravacao(MainSave::Pedido pedido, MainSave::Face& face)
        : m_pedido(std::move(pedido)), m_s(m_pedido.settings), m_face(face) {}

    MainSave::Resultado run() {
        if (!confere())
            return {MainSave::Fim::Recusada};
        if (!desligaMultiEmpresa())
            return {MainSave::Fim::Recusada};
        if (!moveServidor())
            return {MainSave::Fim::Recusada};
        if (!testa()) {
            desfaz();
            return {MainSave::Fim::TesteFalhou};
        }
        return grava();
    }

private:
    // Every blank field is reported before the first of the other checks ends
    // the save.
    bool confere() {
        const QList<Falha> falhas =
            SaveChecks::prioridade(m_s, !m_pedido.local, m_pedido.pingFalhou);
        for (const Falha& falha : falhas)
            m_face.recusa(falha);
        if (!falhas.isEmpty())
            return false;
        if (const auto falha = SaveChecks::pastas(m_s))
            return recusa(*falha);
        if (const auto recusada = SaveChecks::porta(m_s.porta))
            return recusa({SaveChecks::Campo::Porta, *recusada, SaveChecks::Caixa::Aviso});
        if (!m_pedido.multiEmpresa)
            return true;
        const QString antes = m_s.pastaCidades;
        const auto falha = SaveChecks::cidades(m_s.pastaCidades, SaveChecks::separador(m_s));
        if (m_s.pastaCidades != antes)
            m_face.completaCidades(m_s.pastaCidades);
        return !falha || recusa({SaveChecks::Campo::Cidades, *falha, SaveChecks::Caixa::Aviso});
    }

    bool recusa(const Falha& falha) {
        m_face.recusa(falha);
        return false;
    }

    // The multi-company mode is the copy's existence: a copy that cannot be
    // deleted leaves the mode on for the RUV programs, so the save ends before
    // anything is stopped or written.
    bool desligaMultiEmpresa() {
        if (m_pedido.multiEmpresa)
            return true;
        try {
            ProfileFile::deleteFile(m_pedido.dat);
            return true;
        } catch (const AppError& error) {
            return recusa(
                {SaveChecks::Campo::Copia,
                 error.text() + QStringLiteral("\rA opção Multi-Empresa continua ativa para os "
                                               "programas do RUV. Nada foi gravado."),
                 SaveChecks::Caixa::Erro});
        }
    }

    bool moveServidor() {
        if (!m_pedido.local)
            return true;
        m_face.mostraRegistro();
        m_reinicio.emplace(m_s.pastaDll, m_s.porta, m_pedido.mantemServico,
                           [this](const QString& linha) { m_face.registra(linha); });
        if (m_reinicio->begin())
            return true;
        m_reinicio.reset();
        return false;
    }

    bool testa() {
        m_face.mostraRegistro();
        const bool conectou = m_face.testa(m_s);
        m_face.registra(QString());
        m_face.registra(ConnectionTexts::linhaResultado(conectou));
        return conectou;
    }

    void desfaz() {
        if (m_reinicio)
            m_reinicio->undo();
        m_reinicio.reset();
    }

    // "ruv.ini" decides where the server stays: once it names the new port the
    // move is kept, whatever becomes of the copy.
    MainSave::Resultado grava() {
        MainSave::Resultado resultado{MainSave::Fim::Gravada};
        try {
            SaveTable::write(m_pedido.ini, SaveTable::principal(m_s, SaveTable::File::Ini));
        } catch (const AppError& error) {
            desfaz();
            return {MainSave::Fim::GravacaoRecusada, error.text()};
        }
        resultado.gravados << m_pedido.ini;
        if (m_reinicio)
            m_reinicio->keep();
        m_reinicio.reset();
        try {
            if (m_pedido.multiEmpresa) {
                SaveTable::write(m_pedido.dat, SaveTable::principal(m_s, SaveTable::File::Dat));
                resultado.gravados << m_pedido.dat;
            } else {
                ProfileFile::deleteFile(m_pedido.dat);
            }
        } catch (const AppError& error) {
            resultado.fim = MainSave::Fim::GravacaoRecusada;
            resultado.motivo = error.text();
        }
        return resultado;
    }

    MainSave::Pedido m_pedido;
    SaveSettings& m_s;
    MainSave::Face& m_face;
    std::optional<LocalRestart> m_reinicio;
};

} // namespace

MainSave::Resultado MainSave::run(Pedido pedido, Face& face) {
    return Gravacao(std::move(pedido), face).run();
}
