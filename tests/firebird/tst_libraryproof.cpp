// The client library is loaded in a child process before the program loads it:
// damaged libraries end the child, not the program, and say why.
#include "FileBytes.h"
#include "firebird/FirebirdError.h"
#include "firebird/FirebirdLibrary.h"
#include "firebird/LibraryProof.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#endif

namespace {

const QString damaged = QStringLiteral("a biblioteca está danificada (");

// What a crash in the library's start-up code gives: on Windows the loader
// catches it and refuses the library.
#ifdef _WIN32
const QString crashed =
    QStringLiteral("ela falhou ao iniciar com um acesso inválido à memória (erro 998 do Windows)");
#else
const QString crashed = damaged + QStringLiteral("a carga de prova terminou com o sinal SIGSEGV)");
#endif

// The real library's first 4 KiB (its header and segment table, which pass
// the format checks), then random bytes up to its own size.
QByteArray randomAfterHeader(quint32 seed) {
    QByteArray bytes = FileBytes::read(SYSTEM_CLIENT);
    QRandomGenerator random(seed);
    for (qsizetype i = 4096; i < bytes.size(); ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

#ifdef Q_OS_WIN
std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The prover that the program `parent` started, opened to be waited for and ended.
HANDLE proverOf(DWORD parent) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    HANDLE prover = nullptr;
    for (bool more = ::Process32FirstW(snapshot, &entry); more && !prover;
         more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent &&
            QString::fromWCharArray(entry.szExeFile)
                    .compare("parvel-prova.exe", Qt::CaseInsensitive) == 0)
            prover =
                ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION,
                              FALSE, entry.th32ProcessID);
    }
    ::CloseHandle(snapshot);
    return prover;
}
#endif

} // namespace

class TestLibraryProof : public QObject {
    Q_OBJECT

private slots:
    void init();
    void realLibraryPasses();
    void damagedLibraryIsRefused_data();
    void damagedLibraryIsRefused();
    void replacedFileIsProvedAgain();
    void loadRefusedWithTheReason();
#ifdef Q_OS_WIN
    void proverInheritsNoHandleOfTheProgram();
    void proverEndsWithTheProgram();
#endif

private:
    QString copy(const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLibraryProof::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A fresh copy each time: a file proved once is not proved again.
QString TestLibraryProof::copy(const QByteArray& bytes) {
    const QString path = m_dir->filePath("fbclient.dll");
    FileBytes::write(path, bytes);
    return path;
}

// The cost of the proof, measured on fresh copies of the machine's library.
void TestLibraryProof::realLibraryPasses() {
    QList<qint64> costs;
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath("fbclient.dll");
        QVERIFY(QFile::copy(SYSTEM_CLIENT, path));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(FirebirdLibrary::problem(path), QString());
        costs << clock.elapsed();
    }
    std::sort(costs.begin(), costs.end());
    qInfo("proof of the machine's client library: %lld ms median, %lld..%lld ms", costs[2],
          costs.first(), costs.last());
}

void TestLibraryProof::damagedLibraryIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("start-up code writes through a null pointer")
        << FileBytes::read(CRASHES_ON_LOAD) << crashed;
    QTest::newRow("constructor ends the process")
        << FileBytes::read(EXITS_ON_LOAD)
        << damaged + "a carga de prova encerrou o processo com o código 3)";
    QTest::newRow("constructor never returns")
        << FileBytes::read(HANGS_ON_LOAD)
        << QString("a carga de prova da biblioteca não terminou em 5 segundos (a pasta pode "
                   "estar numa rede lenta ou fora do ar, ou o arquivo pode estar danificado)");
    QTest::newRow("an entry point missing") << FileBytes::read(WITHOUT_SERVICE_QUERY)
                                            << damaged + "não tem a função \"isc_service_query\")";
    for (const quint32 seed : {1u, 2u, 3u})
        QTest::addRow("random bytes after a real header, fill %u", seed)
            << randomAfterHeader(seed) << damaged;
}

// The test program is the one that stays up; the reason is the child's.
void TestLibraryProof::damagedLibraryIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = copy(bytes);

    const QString problem = FirebirdLibrary::problem(path);

    qInfo("%s", qPrintable(problem));
    QVERIFY2(reason.endsWith(')') ? problem == reason : problem.startsWith(reason),
             qPrintable(problem));
    QCOMPARE(FileBytes::read(path), bytes);
}

// The same name with other bytes behind it is proved anew.
void TestLibraryProof::replacedFileIsProvedAgain() {
    const QString path = copy(FileBytes::read(STAND_IN));
    QCOMPARE(FirebirdLibrary::problem(path), QString());
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(CRASHES_ON_LOAD, path));

    QCOMPARE(FirebirdLibrary::problem(path), crashed);
}

void TestLibraryProof::loadRefusedWithTheReason() {
    const QString path = copy(FileBytes::read(CRASHES_ON_LOAD));
    try {
        FirebirdLibrary library(path);
        QFAIL("the damaged library was loaded");
    } catch (const FirebirdError& error) {
        QCOMPARE(error.text(), "A biblioteca de conexão \"" + path +
                                   "\" não pode ser carregada: " + crashed + ".");
    }
}

#ifdef Q_OS_WIN
// A handle this program lets its children inherit, as a script's pipe is for the
// program it starts: the prover does not get it, so a prover that hangs keeps
// nothing of the script's open. The library ends the prover with code 42 if it
// finds the handle.
void TestLibraryProof::proverInheritsNoHandleOfTheProgram() {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE held =
        ::CreateFileW(native(m_dir->filePath("parvel-inherited.txt")).c_str(), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS, 0, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const auto close = qScopeGuard([held] { ::CloseHandle(held); });

    QCOMPARE(FirebirdLibrary::problem(copy(FileBytes::read(EXITS_IF_INHERITED))), QString());
}

// The program ended (a crash, the task manager) while its prover hangs in a
// library's start-up code: the prover ends with it, though no one is left to kill
// it at its bound.
void TestLibraryProof::proverEndsWithTheProgram() {
    std::wstring line = QStringLiteral("\"%1\" \"%2\"")
                            .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                          "/prove_library.exe"),
                                 QDir::toNativeSeparators(copy(FileBytes::read(HANGS_ON_LOAD))))
                            .toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    QVERIFY(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                             CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                             &program));
    // The library signals it once its start-up hangs (client_stand_in.cpp).
    const HANDLE hanging =
        ::CreateEventW(nullptr, TRUE, FALSE,
                       (L"parvel-stand-in-hangs-" + std::to_wstring(program.dwProcessId)).c_str());
    HANDLE prover = nullptr;
    const auto release = qScopeGuard([&] {
        ::TerminateProcess(program.hProcess, 1);
        for (const HANDLE handle : {program.hProcess, program.hThread, hanging})
            ::CloseHandle(handle);
        if (prover) {
            ::TerminateProcess(prover, 1);
            ::CloseHandle(prover);
        }
    });
    QVERIFY(hanging);
    ::ResumeThread(program.hThread);
    QCOMPARE(::WaitForSingleObject(hanging, 10000), DWORD(WAIT_OBJECT_0));
    prover = proverOf(program.dwProcessId);
    QVERIFY(prover);

    QVERIFY(::TerminateProcess(program.hProcess, 1));

    QCOMPARE(::WaitForSingleObject(prover, 3000), DWORD(WAIT_OBJECT_0));
}
#endif

QTEST_GUILESS_MAIN(TestLibraryProof)
#include "tst_libraryproof.moc"
