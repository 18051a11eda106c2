/*
 * Runs one command of the Firebird service tool and turns the way the process ended into a Result
 * with a Portuguese reason. run() waits up to the sum of both bounds and hands the wait a callback
 * that tells the operator once, through the notice, when the first bound has passed.
 */
#include "firebird/ServiceTool.h"

#include "funcoes/funcoes.h"

#include <QElapsedTimer>

namespace {

constexpr int hiddenWindow = 0;

int seconds(int milliseconds) {
    // Rounds up; for example, 1500 ms gives 2 and 0 gives 0.
    return (milliseconds + 999) / 1000;
}

} // namespace

QString ServiceTool::fileIn(const QString& pastaDll) {
    return pastaDll + QStringLiteral("instsvc.exe");
}

ServiceTool::Result ServiceTool::run(const QString& command) const {
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    const auto pastBound = [&] {
        // `told` keeps the notice to a single message per command, however often the wait calls
        // back.
        if (told || clock.elapsed() < m_boundMs)
            return;
        told = true;
        m_notice(QStringLiteral("O comando %1 do serviço do Firebird passou de %2 segundos; "
                                "aguardando que termine...")
                     .arg(command)
                     .arg(seconds(m_boundMs)));
    };
    int code = 0;
    Result result;
    // The time limit is both bounds together, so StillRunning means the second bound has also
    // passed.
    switch (ExecutaProgramaComLimite(m_file, command, hiddenWindow, m_boundMs + m_waitOutMs,
                                     pastBound, &code)) {
    case platform::ProcessEnd::NotStarted:
        result.reason = QStringLiteral("Não foi possível executar \"%1\" %2.").arg(m_file, command);
        break;
    case platform::ProcessEnd::StillRunning:
        result.stillRunning = true;
        result.reason = QStringLiteral("O comando %1 do serviço do Firebird não terminou em %2 "
                                       "segundos e continua em execução.")
                            .arg(command)
                            .arg(seconds(m_boundMs + m_waitOutMs));
        break;
    case platform::ProcessEnd::Ended:
        // Only exit code 0 counts as success; any other code is reported in the reason.
        result.succeeded = code == 0;
        if (!result.succeeded)
            result.reason = QStringLiteral("O comando %1 do serviço do Firebird falhou (código de "
                                           "saída %2).")
                                .arg(command)
                                .arg(code);
        break;
    }
    return result;
}
