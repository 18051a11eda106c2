#pragma once

#include <QString>
#include <functional>

// The Local restart of a save: moves this machine's Firebird server to the port
// of the settings before the connection test, and back if the save does not end
// written.
class LocalRestart {
public:
    using Notice = std::function<void(const QString&)>;

    // `pastaDll` and `porta` as the fields hold them (the port already checked).
    LocalRestart(const QString& pastaDll, const QString& porta, bool keepService, Notice notice);
    // A begin() whose move was neither kept nor undone is undone here.
    ~LocalRestart();
    LocalRestart(const LocalRestart&) = delete;
    LocalRestart& operator=(const LocalRestart&) = delete;

    // Before the connection test. True when the test may run (the server answers
    // on the new port, or nothing had to move; a client library that cannot be
    // loaded leaves the server alone with textoServicoMantido). False: the save ends; a box
    // (through dialogs()) and the notices said why and how the server was left.
    bool begin();
    // The test passed and "ruv.ini" was written: the move stays.
    void keep();
    // The test failed or "ruv.ini" could not be written: everything put back and
    // proved; a box and the notices say where the server runs.
    void undo();

    static const QString textoServicoMantido;

private:
    QString m_pastaDll;
    QString m_porta;
    bool m_keepService;
    Notice m_notice;
};
