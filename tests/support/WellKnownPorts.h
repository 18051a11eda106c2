#pragma once

#include <QList>
#include <QString>

// The well-known Firebird ports that the port field's notice names, on
// 127.0.0.1, as a test finds them before a run whose port hint depends on them.
// Such a test holds the CTest lock "well_known_firebird_ports", so that no
// other test of the run starts or ends a listener there meanwhile.
class WellKnownPorts {
public:
    static const QList<quint16> ports;

    // The first of the ports on which a Firebird server answers, found with the
    // machine's own service tool, independent of the code under test: an attach,
    // or the login refused; 0 when none does. A free port, another program's
    // listener or one that never answers is no Firebird.
    static quint16 firebirdAnswering();

    // What the program adds to a refused port's reason when a Firebird answers on
    // `port`; empty for 0.
    static QString hint(quint16 port);
};
