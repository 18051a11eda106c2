/*
 * Remembers which client libraries a child process has proved loadable, and builds the operator's
 * texts for each way a proof can fail. problem() keys each proof on the file's identity and the
 * list of functions, and asks the platform's proveInChild only for a key it has not seen. It
 * records only successes, so a failed library is proved again on the next call. Each failure text
 * is framed by damaged(), except those for a load that does not end, a child that cannot start, or
 * a missing prover.
 */
#include "firebird/LibraryProof.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

// The file as it stands: replacing or rewriting it changes one of these.
QString identity(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3|%4")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

// The save proves the library before the Local restart, the tester's worker
// before its load: the second finds the first's proof here.
QMutex provenLock;
// Grows for the life of the process; provenLock guards it because the save and the tester's worker
// may ask from different threads.
QSet<QString> proven;

} // namespace

QString LibraryProof::problem(const QString& path, const QByteArrayList& functions) {
    // Functions {"f","g"} give the identity followed by "|f,g". The order counts: {"g","f"} is
    // another key and is proved again.
    const QString key = identity(path) + u'|' + QString::fromLatin1(functions.join(','));
    {
        const QMutexLocker lock(&provenLock);
        if (proven.contains(key))
            return QString();
    }
    // Runs outside the lock, so a child that takes up to the bound blocks no other caller. Two
    // callers may then prove the same key at once; the set keeps one entry.
    const QString found = proveInChild(path, functions);
    if (found.isEmpty()) {
        const QMutexLocker lock(&provenLock);
        proven.insert(key);
    }
    return found;
}

QString LibraryProof::damaged(const QString& detail) {
    return QStringLiteral("a biblioteca está danificada (%1)").arg(detail);
}

QString LibraryProof::endedBySignal(const QString& signalName) {
    return damaged(QStringLiteral("a carga de prova terminou com o sinal %1").arg(signalName));
}

QString LibraryProof::endedWithCode(int code) {
    return damaged(
        QStringLiteral("a carga de prova encerrou o processo com o código %1").arg(code));
}

QString LibraryProof::endedByException(quint32 code) {
    // Any code outside the four cases gets no name, only its hexadecimal digits.
    QString name;
    switch (code) {
    case 0xC0000005u:
        name = QStringLiteral(", violação de acesso à memória");
        break;
    case 0xC000001Du:
        name = QStringLiteral(", instrução inválida");
        break;
    case 0xC00000FDu:
        name = QStringLiteral(", estouro de pilha");
        break;
    case 0xC0000409u:
        name = QStringLiteral(", estouro de buffer detectado");
        break;
    }
    // Upper case with no leading zeros, after the "0x" in the text.
    const QString hex = QString::number(code, 16).toUpper();
    return damaged(QStringLiteral("a carga de prova terminou com a exceção 0x%1%2").arg(hex, name));
}

QString LibraryProof::missingFunction(const QByteArray& name) {
    return damaged(QStringLiteral("não tem a função \"%1\"").arg(QString::fromLatin1(name)));
}

// A load that does not end may be a damaged file or a slow or lost network
// folder: the text blames neither.
QString LibraryProof::notEnded() {
    // The cast truncates: a bound of 5000 ms reads as 5 seconds, and 5500 ms would also read as 5.
    return QStringLiteral("a carga de prova da biblioteca não terminou em %1 segundos (a pasta "
                          "pode estar numa rede lenta ou fora do ar, ou o arquivo pode estar "
                          "danificado)")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(bound).count());
}

QString LibraryProof::proverMissing(const QString& path) {
    return QStringLiteral("falta o programa \"%1\", que prova a biblioteca antes da carga: "
                          "reinstale o Parvel com todos os arquivos do pacote")
        .arg(path);
}

QString LibraryProof::notStarted(int systemCode) {
    return QStringLiteral("a carga de prova da biblioteca não pôde começar (erro %1 do sistema)")
        .arg(systemCode);
}
