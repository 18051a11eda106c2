#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

// When a server refuses the configured port, whether a Firebird server answers
// on one of the well-known Firebird ports that the port field's notice names.
// A TCP connection accepted there is not enough: another program's listener
// would send the technician to the wrong server, so a port counts only when
// `firebirdResponde` proves a Firebird server behind it.
class PortHint {
public:
    // How long a well-known port may take to answer. The ports are asked at
    // once, so a listener that never answers costs this and hides nothing.
    static constexpr std::chrono::milliseconds limitePorta{3000};

    // For each port, whether a Firebird server answers on it; all asked at once,
    // each before the deadline.
    using ProvaFirebird =
        std::function<QList<bool>(const QList<quint16>& portas, const QDeadlineTimer& deadline)>;

    // "um servidor Firebird responde na porta N deste servidor: ...", the first
    // such port in the notice's order, or empty when the configured port does
    // not refuse, no Firebird answers on another port in time or `deadline`
    // passes first.
    static QString para(const QString& servidor, const QString& porta,
                        const QDeadlineTimer& deadline, const ProvaFirebird& firebirdResponde);

private:
    static bool recusa(const QString& servidor, quint16 porta, const QDeadlineTimer& deadline);
};
