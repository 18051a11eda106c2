/*
 * Runs every check that can be made before a local server move, then hands the stop, rewrite and
 * start to a RestartProcess and records what was moved, so that keep() or undo() can finish the
 * job. begin() goes from the cheapest refusals (client library, port text, the file's rewrite,
 * rights, tool, a busy new port) to the operator's question, and only then to restart(). Each
 * refusal goes through end(), which logs the sentences not yet logged and shows one box. m_moved
 * is the state shared by begin, keep, undo and the destructor.
 */
#include "rules/LocalRestart.h"

#include "firebird/FirebirdLibrary.h"
#include "firebird/ServiceTool.h"
#include "funcoes/AppError.h"
#include "funcoes/Platform.h"
#include "funcoes/PortNumber.h"
#include "probes/ServerAttachments.h"
#include "probes/ServerWatch.h"
#include "rules/RestartProcess.h"
#include "rules/RestartTexts.h"
#include "ui/DialogService.h"

#include <QFileInfo>

namespace {

// Test overrides shared by every instance; an empty value means the real rights check and the
// restart's own bounds.
std::optional<bool> rightsForTesting;
std::optional<RestartSequence::Bounds> boundsForTesting;

QString clientLibrary(const QString& pastaDll) {
    return platform::clientLibraryFile(pastaDll, QStringLiteral("fbclient.dll"));
}

} // namespace

const QString LocalRestart::textoServicoMantido =
    QStringLiteral("A biblioteca de conexão não pode ser carregada: o serviço do Firebird não "
                   "foi parado.");

LocalRestart::LocalRestart(const QString& pastaDll, const QString& porta, bool keepService,
                           Notice notice)
    : m_pastaDll(pastaDll), m_porta(porta), m_keepService(keepService),
      m_notice(std::move(notice)) {}

LocalRestart::~LocalRestart() {
    try {
        undo();
    } catch (...) {
        // Nothing may leave a destructor; the restart's own process puts the
        // server back once this one is gone.
    }
}

// Everything that can be known before the service is touched is known first. A
// read-only file is no matter of rights: running as administrator would not help.
bool LocalRestart::begin() {
    // A library that cannot be loaded returns true with nothing touched and m_moved left at
    // Nothing, so the connection test runs and fails on its own.
    if (!FirebirdLibrary::problem(clientLibrary(m_pastaDll)).isEmpty()) {
        log(textoServicoMantido);
        return true;
    }
    const std::optional<quint16> numero = PortNumber::parse(m_porta);
    // A port that does not parse throws instead of ending through a box; in the main save,
    // SaveChecks::porta has already refused such a text before begin() runs.
    if (!numero)
        throw AppError(PortNumber::refusal(m_porta));
    // m_rewrite is set from here on, and mayRewrite, rewriteOnly, othersMayBeCut, restart and
    // seenNow all dereference it, so none of them may run before this line.
    const PortRewrite& rewrite = m_rewrite.emplace(m_pastaDll, *numero);
    // With keepService the service is never stopped, so only "nothing was changed" can be said.
    const QString untouched = m_keepService ? QStringLiteral("Nada foi alterado.")
                                            : RestartTexts::naoParadoNadaAlterado();
    // A refusal for rights goes on to mayRewrite(), which shows the administrator box; any other
    // refusal ends the save here.
    if (!rewrite.refusal().isEmpty() && !rewrite.refusedForRights())
        return end({rewrite.refusal(), untouched});
    if (!mayRewrite()) {
        dialogs().warningBox(RestartTexts::precisaAdministrador(rewrite.file()));
        // Only the box is shown here, without end(), so nothing goes to the log.
        return false;
    }
    if (m_keepService)
        return rewriteOnly();
    const QString tool = ServiceTool::fileIn(m_pastaDll);
    if (!QFileInfo(tool).isFile())
        return end({RestartTexts::ferramentaAusente(tool), untouched});
    // Running is probed on the port the file names now.
    const bool running = ServerWatch(rewrite.bindAddress(), rewrite.oldPort()).running();
    // If nothing moves and the server is stopped, this check passes and restart() starts it again
    // on the same port.
    if (!rewrite.moves() && running) {
        log(RestartTexts::portaJaIndicada(rewrite.file(), rewrite.oldPort()));
        return true;
    }
    if (rewrite.moves() && ServerWatch(rewrite.bindAddress(), rewrite.newPort()).answers())
        return end({RestartTexts::portaOcupada(rewrite.newPort()), untouched});
    // Declining ends the save with a log line only, and no box.
    if (running && !othersMayBeCut()) {
        log(RestartTexts::conexoesMantidas());
        return false;
    }
    return restart();
}

void LocalRestart::keep() {
    // A file-only move needs nothing more here, since the file already names the new port.
    if (m_moved == Moved::Server)
        m_process->keep();
    m_moved = Moved::Nothing;
}

void LocalRestart::undo() {
    // Setting Nothing first makes a second undo(), or the destructor after keep() or undo(), do
    // nothing.
    const Moved moved = std::exchange(m_moved, Moved::Nothing);
    if (moved == Moved::Server) {
        const std::optional<RestartOutcome> outcome = m_process->undo();
        // With no outcome from the process, seenNow() probes where the server actually answers.
        QStringList sentences =
            outcome ? outcome->reasons : QStringList{RestartTexts::processoPerdido(), seenNow()};
        end(sentences << RestartTexts::ruvIniNaoAlterado());
    } else if (moved == Moved::File) {
        const PortRewrite& rewrite = *m_rewrite;
        WriteError why;
        // If the file cannot be put back, the operator is told which port to restore by hand.
        end(rewrite.restore(&why)
                ? QStringList{RestartTexts::devolvido(rewrite.file(), rewrite.oldPort()),
                              RestartTexts::ruvIniNaoAlterado()}
                : QStringList{why.text(rewrite.file()),
                              RestartTexts::restaureAMao(rewrite.file(), rewrite.oldPort()),
                              RestartTexts::ruvIniNaoAlterado()});
    }
}

bool LocalRestart::mayRewrite() const {
    if (rightsForTesting)
        return *rightsForTesting;
    // A file-only rewrite needs only write access; a restart also needs the right to control
    // services.
    return (m_keepService || platform::mayControlServices()) && !m_rewrite->refusedForRights() &&
           !platform::writeRefused(m_rewrite->file());
}

// The service is left alone: the file alone changes, for the next start.
bool LocalRestart::rewriteOnly() {
    const PortRewrite& rewrite = *m_rewrite;
    if (!rewrite.moves()) {
        log(RestartTexts::portaJaIndicada(rewrite.file(), rewrite.oldPort()));
        return true;
    }
    WriteError why;
    if (!rewrite.write(&why))
        return end({why.text(rewrite.file()), QStringLiteral("Nada foi alterado.")});
    // Recorded so that undo() restores the file.
    m_moved = Moved::File;
    log(rewrite.description());
    return true;
}

// Every workstation connected loses what it has not written: the operator
// decides, told how many there are or that nobody could tell.
bool LocalRestart::othersMayBeCut() {
    const PortRewrite& rewrite = *m_rewrite;
    const ServerAttachments count(clientLibrary(m_pastaDll), rewrite.bindAddress(),
                                  rewrite.oldPort());
    // A known count of zero asks nothing; an unknown count always asks.
    if (count.known() && count.attachments() == 0)
        return true;
    return dialogs().questionBox(
        count.known() ? RestartTexts::perguntaConexoes(count.attachments(), count.databases(),
                                                       rewrite.oldPort(), rewrite.newPort())
                      : RestartTexts::perguntaSemContagem(count.reason(), rewrite.oldPort(),
                                                          rewrite.newPort()));
}

bool LocalRestart::restart() {
    // The process's lines go through log(), so end() does not log them a second time; m_process
    // stays alive for a later keep() or undo().
    m_process = std::make_unique<RestartProcess>([this](const QString& line) { log(line); });
    const std::optional<RestartOutcome> outcome = m_process->start(
        m_pastaDll, m_rewrite->newPort(), boundsForTesting.value_or(RestartSequence::Bounds()));
    if (outcome && outcome->moved) {
        m_moved = Moved::Server;
        // A stopped server started on the port it had: where every workstation
        // looks already, so nothing is ever put back.
        if (!m_rewrite->moves())
            keep();
        return true;
    }
    // The process ran but the server did not move: its reasons explain why.
    if (outcome)
        return end(outcome->reasons + QStringList{RestartTexts::ruvIniNaoAlterado()});
    // The process never started, so the service was never stopped.
    if (!m_process->started())
        return end({RestartTexts::processoNaoIniciado(), RestartTexts::naoParadoNadaAlterado()});
    return end({RestartTexts::processoPerdido(), seenNow(), RestartTexts::ruvIniNaoAlterado()});
}

QString LocalRestart::seenNow() const {
    // A fresh PortRewrite reads the file as it stands now. Its port is probed first, then the
    // original and the new port, and the first that answers is reported. For example, after a move
    // from 3050 to 3051 the probes are 3051, 3050, 3051.
    const PortRewrite now(m_pastaDll, m_rewrite->newPort());
    for (const quint16 port : {now.oldPort(), m_rewrite->oldPort(), m_rewrite->newPort()}) {
        if (ServerWatch(now.bindAddress(), port).answers())
            return RestartTexts::emExecucao(port);
    }
    return RestartTexts::parado(m_pastaDll, now.oldPort(), now.file());
}

bool LocalRestart::end(const QStringList& sentences) {
    for (const QString& sentence : sentences) {
        if (!m_logged.contains(sentence))
            log(sentence);
    }
    // The box is always shown; returning false lets callers write "return end(...)".
    dialogs().warningBox(sentences.join(u'\r'));
    return false;
}

void LocalRestart::log(const QString& line) {
    m_logged.insert(line);
    m_notice(line);
}

void LocalRestart::setRightsForTesting(std::optional<bool> granted) {
    rightsForTesting = granted;
}

void LocalRestart::setBoundsForTesting(std::optional<RestartSequence::Bounds> bounds) {
    boundsForTesting = bounds;
}
