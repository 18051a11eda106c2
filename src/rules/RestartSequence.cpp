/*
 * Runs the Local restart as a state machine: runFrom calls one step method after another, each
 * returning the next, until finish returns Done. forward() enters at Look (stop, rewrite, start,
 * prove), and back() enters at StopNew (stop on the new port, put the file back, start on the
 * old). m_written records whether the file now holds the new port, and m_onNewPort records what
 * stopNew found. note() sends each sentence to the notice and also into the outcome's reasons.
 */
#include "rules/RestartSequence.h"

#include "rules/RestartTexts.h"

namespace {

using Server = RestartOutcome::Server;

// Nothing to paint in the restart's own process.
const std::function<void()> nothing = [] {};

} // namespace

// The rewrite is built once from the folder and the asked port; its old and new ports, file and
// bind address steer every step, and the service tool reports through the same notice.
RestartSequence::RestartSequence(const QString& pastaDll, quint16 port, const Bounds& bounds,
                                 Notice notice, std::function<bool()> abandoned)
    : m_pastaDll(pastaDll), m_rewrite(pastaDll, port),
      m_tool(pastaDll, bounds.commandMs, bounds.waitOutMs, notice), m_bounds(bounds),
      m_notice(std::move(notice)), m_abandoned(std::move(abandoned)) {}

RestartOutcome RestartSequence::forward() {
    return runFrom(Step::Look);
}

RestartOutcome RestartSequence::back() {
    // A fresh record, so back()'s reasons and port describe only the undo; moved stays false,
    // since only start() sets it and back() never reaches it.
    m_outcome = RestartOutcome();
    return runFrom(Step::StopNew);
}

RestartOutcome RestartSequence::runFrom(Step step) {
    while (step != Step::Done) {
        switch (step) {
        case Step::Look:
            step = look();
            break;
        case Step::Stop:
            step = stop();
            break;
        case Step::Rewrite:
            step = rewrite();
            break;
        case Step::Start:
            step = start();
            break;
        case Step::StopNew:
            step = stopNew();
            break;
        case Step::Restore:
            step = restore();
            break;
        case Step::StartOld:
            step = startOld();
            break;
        case Step::Done:
            break;
        }
    }
    return m_outcome;
}

// A service stopped before the save is moved and started all the same: the
// save is there to leave a server every workstation reaches.
RestartSequence::Step RestartSequence::look() {
    // A refused rewrite touches nothing: the outcome is Running when the old port answers and
    // Unknown otherwise, with the refusal and the nothing-changed sentence.
    const quint16 old = m_rewrite.oldPort();
    if (!m_rewrite.refusal().isEmpty())
        return finish(watch(old).answers() ? Server::Running : Server::Unknown, old,
                      {m_rewrite.refusal(), RestartTexts::naoParadoNadaAlterado()});
    if (watch(old).running())
        return Step::Stop;
    say(RestartTexts::estavaParado());
    // Already stopped, so no stop is sent; if the asker is gone, the file is left alone and the
    // server is started on the old port.
    return m_abandoned() ? Step::StartOld : Step::Rewrite;
}

// The file is rewritten only once the old port no longer answers: a server that
// may still run keeps its file, or the new port would take effect at some later
// start that nobody watches.
RestartSequence::Step RestartSequence::stop() {
    const quint16 old = m_rewrite.oldPort();
    const ServiceTool::Result result = command(QStringLiteral("stop"));
    // A stop still running leaves the server unknown and the file untouched.
    if (result.stillRunning)
        return finish(Server::Unknown, old,
                      {RestartTexts::incerto(m_pastaDll, old, m_rewrite.file())});
    // A failed stop with the old port still answering ends here with nothing changed; if the port
    // went quiet anyway, the server is only started again.
    if (!result.succeeded)
        return watch(old).running()
                   ? finish(Server::Running, old, {RestartTexts::continuaEmExecucao(old)})
                   : Step::StartOld;
    if (!watch(old).waitStopped(m_bounds.settleMs, nothing))
        return finish(
            Server::Running, old,
            {RestartTexts::naoFechou(old, settleSeconds()), RestartTexts::continuaEmExecucao(old)});
    return m_abandoned() ? Step::StartOld : Step::Rewrite;
}

RestartSequence::Step RestartSequence::rewrite() {
    // A file that already names the new port needs no write; m_written then stays false, so an
    // undo leaves the file alone.
    if (!m_rewrite.moves())
        return Step::Start;
    WriteError why;
    if (!m_rewrite.write(&why)) {
        note(why.text(m_rewrite.file()));
        // The file was not written, so the server goes back up on the old port, which the file
        // still names.
        return Step::StartOld;
    }
    m_written = true;
    say(m_rewrite.description());
    return Step::Start;
}

RestartSequence::Step RestartSequence::start() {
    const quint16 port = m_rewrite.newPort();
    const ServiceTool::Result result = command(QStringLiteral("start"));
    if (result.stillRunning)
        return finish(Server::Unknown, port,
                      {RestartTexts::incerto(m_pastaDll, port, m_rewrite.file())});
    // Only an answer within settleMs counts as moved, and this is the only place where moved
    // becomes true.
    if (result.succeeded && watch(port).waitAnswering(m_bounds.settleMs, nothing)) {
        say(RestartTexts::emExecucao(port));
        m_outcome.moved = true;
        return finish(Server::Running, port);
    }
    // A failed command already noted its reason in command(); a success that never answered gets
    // its own sentence.
    if (result.succeeded)
        note(RestartTexts::naoAbriu(port, settleSeconds()));
    return Step::StopNew;
}

// A server that answers on the new port, or may still be starting there, is
// stopped before its file goes back.
RestartSequence::Step RestartSequence::stopNew() {
    const ServerWatch server = watch(m_rewrite.newPort());
    if (!server.running())
        return Step::Restore;
    const ServiceTool::Result result = command(QStringLiteral("stop"));
    if (result.stillRunning)
        m_onNewPort = OnNewPort::Uncertain;
    else if (result.succeeded ? !server.waitStopped(m_bounds.settleMs, nothing) : server.running())
        m_onNewPort = OnNewPort::Running;
    if (result.succeeded && m_onNewPort == OnNewPort::Running)
        note(RestartTexts::naoFechou(server.port(), settleSeconds()));
    return Step::Restore;
}

RestartSequence::Step RestartSequence::restore() {
    const quint16 old = m_rewrite.oldPort();
    WriteError why;
    // Only a file this run wrote goes back; a failed restore keeps m_written true, so portInFile
    // stays the new port and startOld starts the server on it.
    if (m_written && m_rewrite.restore(&why)) {
        m_written = false;
        note(RestartTexts::devolvido(m_rewrite.file(), old));
    } else if (m_written) {
        note(why.text(m_rewrite.file()));
        note(RestartTexts::restaureAMao(m_rewrite.file(), old));
    }
    switch (m_onNewPort) {
    case OnNewPort::Uncertain:
        return finish(Server::Unknown, portInFile(),
                      {RestartTexts::incerto(m_pastaDll, portInFile(), m_rewrite.file())});
    case OnNewPort::Running:
        return finish(Server::Running, m_rewrite.newPort(),
                      {RestartTexts::naPortaNova(m_rewrite.newPort(), old)});
    case OnNewPort::Stopped:
        break;
    }
    return Step::StartOld;
}

// With the file as it now is: the old one, or the new one when it could not go
// back (the box then names the line to restore by hand).
RestartSequence::Step RestartSequence::startOld() {
    // Example: forward wrote 3051 and its start failed; restore put 3050 back and m_written is
    // false, so 3050 is watched and started.
    const quint16 port = portInFile();
    const ServerWatch server = watch(port);
    const ServiceTool::Result result = command(QStringLiteral("start"));
    if (result.stillRunning)
        return finish(Server::Unknown, port,
                      {RestartTexts::incerto(m_pastaDll, port, m_rewrite.file())});
    // A failed start still ends Running when the port answers right away.
    if (result.succeeded ? server.waitAnswering(m_bounds.settleMs, nothing) : server.answers())
        return finish(Server::Running, port, {RestartTexts::iniciadoNovamente(port)});
    if (result.succeeded)
        note(RestartTexts::naoAbriu(port, settleSeconds()));
    return finish(Server::Stopped, port,
                  {RestartTexts::parado(m_pastaDll, port, m_rewrite.file())});
}

ServiceTool::Result RestartSequence::command(const QString& name) {
    say(name == QLatin1String("stop") ? RestartTexts::parando() : RestartTexts::iniciando());
    const ServiceTool::Result result = m_tool.run(name);
    if (!result.succeeded)
        note(result.reason);
    return result;
}

RestartSequence::Step RestartSequence::finish(Server server, quint16 port,
                                              const QStringList& reasons) {
    m_outcome.server = server;
    m_outcome.port = port;
    for (const QString& reason : reasons)
        note(reason);
    return Step::Done;
}

void RestartSequence::note(const QString& line) {
    say(line);
    m_outcome.reasons << line;
}
