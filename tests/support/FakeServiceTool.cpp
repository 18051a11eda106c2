/*
 * Builds a fake Firebird installation in a test folder and drives it through files next to that
 * folder. The constructor installs the tool first, then writes "firebird.conf", and with `serving`
 * also starts the server. Each step runs only if the one before it succeeded. Tests and the tool
 * share state through "<folder>.fail", which misbehave appends to and the tool reads, and through
 * "<folder>.log", which the tool appends to and commands() reads. The destructor ends whatever the
 * tool left running before it deletes that tool's pid lists.
 */
#include "FakeServiceTool.h"

#include "ServerInstallation.h"
#include "funcoes/funcoes.h"

#include <QFile>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure, just like a failed open.
    return file.open(mode) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that is missing or cannot be read gives an empty array, so conf() is empty and
    // commands() is an empty list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Through the program's own starter, as the save runs the tool: Qt's QProcess
// under Wine was seen to post from its thread-pool watchers to a finished
// process's freed watcher, which crashed the test later.
bool startServer(const QString& tool) {
    int code = -1;
    // The server counts as started only when the run reports Ended and the tool also exited with
    // code 0.
    return ExecutaProgramaComLimite(
               tool, QStringLiteral("start"), 0, 30000, [] {}, &code) ==
               platform::ProcessEnd::Ended &&
           code == 0;
}

} // namespace

FakeServiceTool::FakeServiceTool(const QString& folder, const QByteArray& conf, bool serving)
    : m_folder(folder) {
    // Only a null array, which is the default `{}`, gets the generated port line. An empty but
    // non-null array such as "" is written as an empty file.
    const QByteArray bytes =
        conf.isNull() ? "RemoteServicePort = " + ServerInstallation::freePort().toLatin1() + "\r\n"
                      : conf;
    // The log is removed after the start so that the start does not show in commands(). The remove
    // fails if the tool never logged the start, and then the object is invalid.
    m_valid =
        installTool() && writeFile(m_folder + "/firebird.conf", bytes, QIODevice::WriteOnly) &&
        (!serving || (startServer(m_folder + "/instsvc.exe") && QFile::remove(m_folder + ".log")));
}

FakeServiceTool::~FakeServiceTool() {
    // This must run before the files are removed, because endServer reads ".pid" and ".hung" to
    // find what to kill.
    endServer();
    QFile::remove(m_folder + ".pid");
    QFile::remove(m_folder + ".hung");
}

QByteArray FakeServiceTool::conf() const {
    return readFile(m_folder + "/firebird.conf");
}

bool FakeServiceTool::misbehave(const QString& command, Failure how) const {
    const char* const words[] = {" refuse\n", " hang\n",  " pretend\n",
                                 " late\n",   " early\n", " slow\n"};
    // The words are indexed by the enum's value, so their order must follow Refuses to Slow. For
    // example, ("stop", Late) appends "stop late\n", and repeated calls queue further lines.
    const QByteArray line = command.toUtf8() + words[int(how)];
    return writeFile(m_folder + ".fail", line, QIODevice::Append);
}

QStringList FakeServiceTool::commands() const {
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(readFile(m_folder + ".log")).split('\n', Qt::SkipEmptyParts);
}
