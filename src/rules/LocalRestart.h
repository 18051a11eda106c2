#pragma once

#include "firebird/PortRewrite.h"
#include "rules/RestartSequence.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class RestartProcess;

// The Local restart of a save: moves this machine's Firebird server to the port
// of the settings before the connection test, and back if the save does not end
// written. Stop, rewrite, start and the proof, and the undo, run in a process of
// their own (RestartSequence, RestartWorker), which finishes its work if this one
// ends; what can be known before "stop" is known here first: the file, the
// rights, the tool, whether anything has to move, whether the new port is free,
// and whether others are connected, which the operator is asked about. Boxes
// and questions go through dialogs(), lines through the notice, so a save
// without a window runs the same restart.
class LocalRestart {
public:
    using Notice = std::function<void(const QString&)>;

    // The line of a client library the test cannot load: the test fails anyway
    // (the tester says why), so the server is left serving every workstation.
    static const QString textoServicoMantido;

    // pastaDll and porta as the fields hold them (the port already checked).
    LocalRestart(const QString& pastaDll, const QString& porta, bool keepService, Notice notice);
    // A begin() whose move was neither kept nor undone is undone here.
    ~LocalRestart();
    LocalRestart(const LocalRestart&) = delete;
    LocalRestart& operator=(const LocalRestart&) = delete;

    // Before the connection test. True when the test may run (the server answers
    // on the new port, or nothing had to move). False: the save ends; a box
    // (through dialogs()) and the notices said why and how the server was left,
    // or the operator kept the others' connections and a notice says so.
    bool begin();
    // The test passed and "ruv.ini" was written: the move stays.
    void keep();
    // The test failed or "ruv.ini" could not be written: everything put back and
    // proved; a box and the notices say where the server runs.
    void undo();

    // The rights check's answer in tests (under Wine every user is an
    // administrator); no value gives the system's answer back.
    static void setRightsForTesting(std::optional<bool> granted);
    // Shorter bounds for a test of a command or a server that never ends or
    // never answers; no value gives the restart's own back.
    static void setBoundsForTesting(std::optional<RestartSequence::Bounds> bounds);

private:
    // What a begin() left to keep or undo.
    enum class Moved { Nothing, File, Server };

    bool mayRewrite() const;
    bool rewriteOnly();
    bool othersMayBeCut();
    bool restart();
    // The box, with the sentences the log has not had yet logged first; false.
    bool end(const QStringList& sentences);
    void log(const QString& line);
    // Where the server answers, seen from here, when its process said nothing.
    QString seenNow() const;

    QString m_pastaDll;
    QString m_porta;
    bool m_keepService;
    Notice m_notice;
    std::optional<PortRewrite> m_rewrite;
    std::unique_ptr<RestartProcess> m_process;
    Moved m_moved = Moved::Nothing;
    QSet<QString> m_logged;
};
