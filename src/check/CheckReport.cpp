#include "check/CheckReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString resultado(bool passou) {
    return passou ? QStringLiteral("ok") : QStringLiteral("falha");
}

QString resultado(const ConnectionProof::Passo& passo) {
    return passo.aviso.isEmpty() ? resultado(passo.passou) : QStringLiteral("aviso");
}

QJsonObject objeto(const ConfigurationCheck::Resultado& r) {
    QJsonArray passos;
    for (const ConnectionProof::Passo& passo : r.passos)
        passos.append(QJsonObject{{"name", passo.nome},
                                  {"target", passo.alvo},
                                  {"result", resultado(passo)},
                                  {"reason", passo.aviso.isEmpty() ? passo.motivo : passo.aviso},
                                  {"milliseconds", passo.milissegundos}});
    return {{"file", r.arquivo},
            {"result", resultado(r.status == ConfigurationCheck::Provada)},
            {"exit_status", r.status},
            {"summary", r.resumo},
            {"steps", passos}};
}

QByteArray texto(const QJsonObject& objeto) {
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QByteArray CheckReport::json(const ConfigurationCheck::Resultado& r) {
    return texto(objeto(r));
}

QByteArray CheckReport::json(const ScriptedSave::Resultado& r) {
    QJsonArray mudancas;
    for (const ScriptedSave::Mudanca& m : r.mudancas)
        mudancas.append(QJsonObject{{"key", m.chave},
                                    {"old", m.antigo ? QJsonValue(*m.antigo) : QJsonValue()},
                                    {"new", m.novo}});
    QJsonObject o = objeto(r.relatorio);
    o.insert("written", r.gravado);
    o.insert("changes", mudancas);
    return texto(o);
}
