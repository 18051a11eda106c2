/*
 * Turns a RestartOutcome into one JSON object and back, so the restart's own process can send it
 * as a line and the saving process can rebuild it; the server state travels as a name from the
 * list below.
 */
#include "rules/RestartOutcome.h"

#include <QJsonArray>

namespace {

// Ordered as Server's enumerators: toJson indexes by int(server), and fromJson turns a found index
// straight back into the enum, so this order must match Running, Stopped, Unknown.
const QStringList serverNames{QStringLiteral("rodando"), QStringLiteral("parado"),
                              QStringLiteral("incerto")};

} // namespace

QJsonObject RestartOutcome::toJson() const {
    return {{QStringLiteral("movido"), moved},
            {QStringLiteral("servidor"), serverNames[int(server)]},
            {QStringLiteral("porta"), int(port)},
            {QStringLiteral("motivos"), QJsonArray::fromStringList(reasons)}};
}

// A name it does not know reads as a state not known.
RestartOutcome RestartOutcome::fromJson(const QJsonObject& json) {
    RestartOutcome outcome;
    outcome.moved = json.value(QStringLiteral("movido")).toBool();
    const qsizetype server = serverNames.indexOf(json.value(QStringLiteral("servidor")).toString());
    outcome.server = server < 0 ? Server::Unknown : Server(server);
    outcome.port = quint16(json.value(QStringLiteral("porta")).toInt());
    for (const QJsonValue& reason : json.value(QStringLiteral("motivos")).toArray())
        outcome.reasons << reason.toString();
    return outcome;
}
