#include "firebird/LibraryProof.h"
#include "firebird/LibraryProofReport.h"
#include "firebird/SharedLibrary.h"
#include "funcoes/Platform.h"
#include "funcoes/WindowsChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <windows.h>

// Windows has no fork: the child is parvel-prova.exe, a small program shipped
// beside this one, with nothing of the program's state and no library of its
// own, so that only the client library can make it fail. It loads the library as
// the program does (its own folder first), ends past the bound, and reports in
// one line (LibraryProofReport.h).
namespace {

QString verdict(const QString& path, const QByteArray& report, quint32 exitCode) {
    using namespace LibraryProofReport;
    // NTSTATUS codes of errors and warnings: the process ended by an exception.
    if (exitCode >= 0x80000000u)
        return LibraryProof::endedByException(exitCode);
    if (report.startsWith(loaded) && exitCode == provedCode)
        return QString();
    if (report.startsWith(missing))
        return LibraryProof::missingFunction(report.sliced(1));
    if (report.startsWith(refused))
        return SharedLibrary::refusal(path, QString::fromLatin1(report.sliced(1)));
    return LibraryProof::endedWithCode(int(exitCode));
}

// Windows paths hold no double quote: each argument in quotes reads back whole.
QString commandLine(const QString& program, const QStringList& arguments) {
    QString line = u'"' + program + u'"';
    for (const QString& argument : arguments)
        line += QStringLiteral(" \"%1\"").arg(argument);
    return line;
}

} // namespace

QString LibraryProof::proveInChild(const QString& path, const QByteArrayList& functions) {
    const QString prover =
        QDir::toNativeSeparators(QFileInfo(platform::executableFilePath()).absolutePath() +
                                 QStringLiteral("/parvel-prova.exe"));
    if (!QFileInfo::exists(prover))
        return proverMissing(prover);
    QStringList arguments{QDir::toNativeSeparators(path)};
    for (const QByteArray& name : functions)
        arguments << QString::fromLatin1(name);
    // Its standard output is its report; ended at the bound, and with this
    // program: no one else waits for its answer.
    WindowsChildProcess::Start start;
    start.program = prover;
    start.commandLine = commandLine(prover, arguments);
    start.creationFlags = CREATE_NO_WINDOW;
    start.captureOutput = true;
    start.atDeadline = WindowsChildProcess::AtDeadline::End;
    const WindowsChildProcess::Outcome child =
        WindowsChildProcess::run(start, QDeadlineTimer(bound));
    using End = WindowsChildProcess::Outcome::End;
    switch (child.end) {
    case End::NotStarted:
        return notStarted(int(child.systemCode));
    case End::Killed:
    case End::LeftRunning:
        return notEnded();
    case End::Ended:
        break;
    }
    return verdict(path, child.output, quint32(child.exitCode));
}
