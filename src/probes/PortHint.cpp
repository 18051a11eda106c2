/*
 * Finds a port hint in two stages. para parses the configured port and asks recusa whether the
 * server refuses it outright. Only then does it hand the other well-known ports to the caller's
 * Firebird probe, bounded by whichever comes first: the caller's deadline or limitePorta. recusa
 * waits in a local event loop for the socket's first connected or error signal, or for the
 * deadline's timer.
 */
#include "probes/PortHint.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

// The ports the port field's notice names.
const QList<quint16> portasConhecidas = {3050, 3051, 3055};

} // namespace

QString PortHint::para(const QString& servidor, const QString& porta,
                       const QDeadlineTimer& deadline, const ProvaFirebird& firebirdResponde) {
    bool numero = false;
    // Text that is not an unsigned 16-bit number, such as "70000" or "", gives no hint and opens
    // no connection.
    const quint16 configurada = porta.trimmed().toUShort(&numero);
    if (!numero || !recusa(servidor, configurada, deadline))
        return {};
    QList<quint16> outras = portasConhecidas;
    // The configured port is not asked again: for 3051 the probe gets 3050 and 3055, and the index
    // found below points into that shorter list.
    outras.removeAll(configurada);
    const QList<bool> respondem =
        firebirdResponde(outras, std::min(deadline, QDeadlineTimer(limitePorta, Qt::PreciseTimer)));
    const qsizetype primeira = respondem.indexOf(true);
    return primeira < 0 ? QString()
                        : QStringLiteral("um servidor Firebird responde na porta %1 deste "
                                         "servidor: confira se é o do RUV")
                              .arg(outras[primeira]);
}

// A port nobody listens on: the server is stopped or listens elsewhere. A
// connection's first answer is its answer.
bool PortHint::recusa(const QString& servidor, quint16 porta, const QDeadlineTimer& deadline) {
    if (deadline.hasExpired())
        return false;
    QTcpSocket conexao;
    QEventLoop laco;
    bool respondeu = false;
    bool recusou = false;
    QObject::connect(&conexao, &QTcpSocket::connected, &laco, [&] {
        respondeu = true;
        laco.quit();
    });
    QObject::connect(&conexao, &QTcpSocket::errorOccurred, &laco,
                     [&](QAbstractSocket::SocketError erro) {
                         respondeu = true;
                         recusou = erro == QAbstractSocket::ConnectionRefusedError;
                         laco.quit();
                     });
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, &laco, &QEventLoop::quit);
    prazo.start(std::chrono::milliseconds(deadline.remainingTime()));
    conexao.connectToHost(servidor, porta);
    // A signal raised inside connectToHost has already set the flags, and entering the loop then
    // would only sit until the timer fires.
    if (!respondeu)
        laco.exec();
    conexao.disconnect();
    return recusou;
}
