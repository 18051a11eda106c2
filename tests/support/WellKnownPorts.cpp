#include "WellKnownPorts.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

const QList<quint16> WellKnownPorts::ports{3050, 3051, 3055};

namespace {

bool firebirdAnswers(quint16 port) {
    QTcpServer free;
    if (free.listen(QHostAddress::LocalHost, port))
        return false;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // A name no server holds: a Firebird refuses it, whatever its SYSDBA's password.
    tool.start("fbsvcmgr", {QString("127.0.0.1/%1:service_mgr").arg(port), "-user",
                            "SONDA_DO_TESTE", "-password", "descartavel", "-info_server_version"});
    // A listener that never answers holds the tool as long as it likes; a
    // server answers a name's fourth failed login in a row 8 s late.
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return tool.readAll().contains("Your user name and password are not defined");
}

} // namespace

quint16 WellKnownPorts::firebirdAnswering() {
    for (const quint16 port : ports) {
        if (firebirdAnswers(port))
            return port;
    }
    return 0;
}

QString WellKnownPorts::hint(quint16 port) {
    return port ? QString(" - um servidor Firebird responde na porta %1 deste servidor: confira se "
                          "é o do RUV")
                      .arg(port)
                : QString();
}
