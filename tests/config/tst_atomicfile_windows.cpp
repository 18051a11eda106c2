#include "FileBytes.h"
#include "FileHolder.h"
#include "config/AtomicFile.h"
#include "config/WindowsFileCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <restartmanager.h>

namespace {

const QByteArray kOld = "[RUV]\r\nServidor=antigo\r\n";
const QByteArray kNew = "[RUV]\r\nServidor=novo\r\n";

DWORD attributes(const QString& path) {
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16()));
}

bool setAttributes(const QString& path, DWORD value) {
    return ::SetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16()), value);
}

// ReplaceFileW as Windows documents its failures, each leaving the files where
// the documentation says; the code is taken from the test's row.
DWORD failure = ERROR_SUCCESS;
HANDLE heldReplacement = INVALID_HANDLE_VALUE;
// What another program does to the old file the moment it lies under the backup
// name (a virus scanner opening it): nothing, hold it without letting it be
// renamed, or hold it sharing nothing.
enum class BackupHold { None, NoRenaming, NoSharing } backupHold = BackupHold::None;
HANDLE heldBackup = INVALID_HANDLE_VALUE;

void holdBackup(LPCWSTR backup) {
    if (backupHold != BackupHold::None && backup)
        heldBackup = ::CreateFileW(backup, GENERIC_READ,
                                   backupHold == BackupHold::NoRenaming ? FILE_SHARE_READ : 0,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void release(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
}

BOOL WINAPI failingReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD, LPVOID,
                           LPVOID) {
    const DWORD kept = ::GetFileAttributesW(replaced);
    switch (failure) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        // The replaced file is gone (to the backup, when one was named); the
        // replacement is still under its own name.
        backup ? ::MoveFileW(replaced, backup) : ::DeleteFileW(replaced);
        holdBackup(backup);
        break;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The replaced file lies under another name; the replacement has its attributes.
        ::MoveFileW(replaced, backup);
        holdBackup(backup);
        ::SetFileAttributesW(replacement, kept);
        break;
    default:
        break;
    }
    ::SetLastError(failure);
    return FALSE;
}

// The same 1176, with the replacement held by another program, so that it
// cannot be moved into place either.
BOOL WINAPI failingReplaceHeld(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                               LPVOID exclude, LPVOID reserved) {
    heldReplacement = ::CreateFileW(replacement, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return failingReplace(replaced, replacement, backup, flags, exclude, reserved);
}

UINT WINAPI refusedTemporaryName(LPCWSTR, LPCWSTR, UINT, LPWSTR) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return 0;
}

// Puts the system's calls back, whatever the test did.
class SystemCalls {
public:
    ~SystemCalls() {
        WindowsFileCalls::current() = WindowsFileCalls();
        release(heldReplacement);
        release(heldBackup);
        backupHold = BackupHold::None;
    }
};

// How long the store waits for a file another program holds (AtomicFile_windows.cpp).
constexpr qint64 heldForMs = 5000;

// hold_file.exe, built beside this test, holding a file.
class Holder : public FileHolder {
public:
    Holder(const QString& file, const QString& time, const QString& sharing)
        : FileHolder(QCoreApplication::applicationDirPath() + "/hold_file.exe", file, time,
                     sharing) {}
};

// The Restart Manager's list as Windows gives it: the holder test's processes,
// each with the name the Restart Manager gives it; the first call asks how many.
std::vector<std::pair<DWORD, std::wstring>> listedHolders;

DWORD WINAPI scriptedHolderList(DWORD, UINT* needed, UINT* count, RM_PROCESS_INFO* holders,
                                LPDWORD reasons) {
    *needed = UINT(listedHolders.size());
    *reasons = RmRebootReasonNone;
    if (*count < *needed)
        return ERROR_MORE_DATA;
    *count = *needed;
    for (UINT i = 0; i < *count; ++i) {
        holders[i] = RM_PROCESS_INFO{};
        holders[i].Process.dwProcessId = listedHolders[i].first;
        listedHolders[i].second.copy(holders[i].strAppName, CCH_RM_MAX_APP_NAME);
    }
    return ERROR_SUCCESS;
}

} // namespace

// The store's atomic replace on Windows: the file's attributes survive it, the
// read-only attribute refuses it, and no temporary is left beside the file. A
// replace that fails half-way leaves a whole file under the name, a file another
// program holds is waited for, a folder that takes no new file gets the bytes in
// the file itself, and every refusal is told in Portuguese.
class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void replaceKeepsAttributes_data();
    void replaceKeepsAttributes();
    void newFileTakesItsPlace();
    void readOnlyAttributeRefusesTheWrite();
    void halfDoneReplaceLeavesAWholeFile_data();
    void halfDoneReplaceLeavesAWholeFile();
    void oldContentsLeftElsewhereAreNamed();
    void heldFileIsWaitedFor_data();
    void heldFileIsWaitedFor();
    void holdersAreNamed();
    void folderWithoutNewFilesGetsTheBytesInPlace();
    void refusalsInPortuguese_data();
    void refusalsInPortuguese();

private:
    QString ini() const { return QDir::toNativeSeparators(m_dir->filePath("ruv.ini")); }
    QStringList folder() const {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAtomicFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAtomicFile::replaceKeepsAttributes_data() {
    QTest::addColumn<DWORD>("kept");
    QTest::newRow("hidden") << DWORD(FILE_ATTRIBUTE_HIDDEN);
    QTest::newRow("system") << DWORD(FILE_ATTRIBUTE_SYSTEM);
    QTest::newRow("hidden and system") << DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

void TestAtomicFile::replaceKeepsAttributes() {
    QFETCH(DWORD, kept);
    FileBytes::write(ini(), kOld);
    QVERIFY(setAttributes(ini(), kept));

    WriteError why;
    QVERIFY2(AtomicFile::write(ini(), kNew, &why), qPrintable(why.text(ini())));
    QCOMPARE(FileBytes::read(ini()), kNew);
    QCOMPARE(attributes(ini()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), kept);
    QCOMPARE(folder(), QStringList{"ruv.ini"});
}

void TestAtomicFile::newFileTakesItsPlace() {
    WriteError why;
    QVERIFY2(AtomicFile::write(ini(), kNew, &why), qPrintable(why.text(ini())));
    QCOMPARE(FileBytes::read(ini()), kNew);
    QCOMPARE(folder(), QStringList{"ruv.ini"});
}

void TestAtomicFile::readOnlyAttributeRefusesTheWrite() {
    FileBytes::write(ini(), kOld);
    QVERIFY(setAttributes(ini(), FILE_ATTRIBUTE_READONLY));

    WriteError why;
    QVERIFY(!AtomicFile::write(ini(), kNew, &why));
    QCOMPARE(why.reason(), WriteError::Reason::ReadOnlyFile);
    QCOMPARE(FileBytes::read(ini()), kOld);
    QCOMPARE(folder(), QStringList{"ruv.ini"});
    QVERIFY(setAttributes(ini(), FILE_ATTRIBUTE_NORMAL));
}

void TestAtomicFile::halfDoneReplaceLeavesAWholeFile_data() {
    QTest::addColumn<DWORD>("code");
    QTest::addColumn<bool>("replacementHeld");
    QTest::addColumn<bool>("backupHeld"); // by a program that lets it be read, not renamed
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    QTest::newRow("1176: the new contents moved into place")
        << DWORD(ERROR_UNABLE_TO_MOVE_REPLACEMENT) << false << false << true << kNew << QString();
    QTest::newRow("1176, replacement held: the old file put back")
        << DWORD(ERROR_UNABLE_TO_MOVE_REPLACEMENT) << true << false << false << kOld
        << QString("erro 1176 do sistema");
    QTest::newRow("1177: the old file put back")
        << DWORD(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) << false << false << false << kOld
        << QString("erro 1177 do sistema");
    // Readable but not to be renamed: a copy of it goes back.
    QTest::newRow("1176, replacement held, old file held from renaming: copied back")
        << DWORD(ERROR_UNABLE_TO_MOVE_REPLACEMENT) << true << true << false << kOld
        << QString("erro 1176 do sistema");
}

// Whatever failed, a whole file stands under the name, with its attributes, and
// no backup is left beside it.
void TestAtomicFile::halfDoneReplaceLeavesAWholeFile() {
    QFETCH(DWORD, code);
    QFETCH(bool, replacementHeld);
    QFETCH(bool, backupHeld);
    QFETCH(bool, saved);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    FileBytes::write(ini(), kOld);
    QVERIFY(setAttributes(ini(), FILE_ATTRIBUTE_HIDDEN));
    const SystemCalls restore;
    failure = code;
    backupHold = backupHeld ? BackupHold::NoRenaming : BackupHold::None;
    WindowsFileCalls::current().replace = replacementHeld ? failingReplaceHeld : failingReplace;

    WriteError why;
    QCOMPARE(AtomicFile::write(ini(), kNew, &why), saved);
    if (!saved)
        QCOMPARE(why.text(ini()),
                 "Não foi possível gravar o arquivo \"" + ini() + "\": " + reason + ".");
    QCOMPARE(FileBytes::read(ini()), contents);
    QCOMPARE(attributes(ini()) & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
    // What another program holds cannot be deleted: the holder's copy stays.
    if (!replacementHeld)
        QCOMPARE(folder(), QStringList{"ruv.ini"});
    if (!backupHeld)
        QVERIFY(folder().filter(".old").isEmpty());
}

// Neither file can be moved into place nor the old one copied back (another
// program holds the old one sharing nothing, and the new one): the file is
// missing, and the text names the file that holds its old contents, whole.
void TestAtomicFile::oldContentsLeftElsewhereAreNamed() {
    FileBytes::write(ini(), kOld);
    const SystemCalls restore;
    failure = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    backupHold = BackupHold::NoSharing;
    WindowsFileCalls::current().replace = failingReplaceHeld;

    WriteError why;
    QVERIFY(!AtomicFile::write(ini(), kNew, &why));
    release(heldReplacement);
    release(heldBackup);

    QVERIFY(!QFile::exists(ini()));
    const QStringList left = folder().filter(".old");
    QCOMPARE(left.size(), 1);
    const QString backup = QDir::toNativeSeparators(m_dir->filePath(left.first()));
    QCOMPARE(why.oldContentsAt(), backup);
    QCOMPARE(why.text(ini()),
             "Não foi possível gravar o arquivo \"" + ini() +
                 "\": erro 1176 do sistema. O arquivo não pôde ser reposto: o conteúdo anterior "
                 "dele ficou em \"" +
                 backup + "\"; renomeie esse arquivo para \"ruv.ini\".");
    QCOMPARE(FileBytes::read(backup), kOld);
}

void TestAtomicFile::heldFileIsWaitedFor_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("sharing");
    QTest::addColumn<QString>("holdFor");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<bool>("done");
    // A save reads the file before it replaces it; only a holder that shares
    // nothing keeps the read out.
    for (const char* step : {"write", "removal", "read"}) {
        for (const char* sharing : {"none", "read", "readwrite"}) {
            const bool waits = QByteArray(step) != "read" || QByteArray(sharing) == "none";
            QTest::addRow("%s, sharing %s, released in time", step, sharing)
                << step << sharing << "stdin" << waits << true;
            QTest::addRow("%s, sharing %s, held for good", step, sharing)
                << step << sharing << "forever" << waits << !waits;
        }
    }
}

// Writes and removals alike: "ruv.dat" is removed to turn the multi-company mode off.
// A holder "released in time" lets go 300 ms into the step, from the events the
// store lets through while it waits (it paints the windows), and only then: a
// step that did not wait has ended before. Timing bounds: a hold for good is
// given up once the store's wait has run, with seconds of room.
void TestAtomicFile::heldFileIsWaitedFor() {
    QFETCH(QString, step);
    QFETCH(QString, sharing);
    QFETCH(QString, holdFor);
    QFETCH(bool, waits);
    QFETCH(bool, done);
    FileBytes::write(ini(), kOld);
    std::optional<Holder> holder(std::in_place, ini(), holdFor, sharing);
    QVERIFY(holder->held());
    // Gone with the row: a row whose step did not wait leaves it unfired.
    QTimer release;
    release.setSingleShot(true);
    bool released = false;
    connect(&release, &QTimer::timeout, &release, [&] {
        holder->letGo();
        released = true;
    });
    if (holdFor == "stdin")
        release.start(300);

    QElapsedTimer clock;
    clock.start();
    WriteError why;
    QByteArray read;
    const bool result = step == "write"     ? AtomicFile::write(ini(), kNew, &why)
                        : step == "removal" ? AtomicFile::remove(ini(), &why)
                                            : AtomicFile::read(ini(), read, &why);
    const qint64 elapsed = clock.elapsed();
    qInfo("%s after %lld ms: %s", result ? "done" : "refused", elapsed,
          qPrintable(result ? QString() : why.text(ini())));
    QCOMPARE(result, done);
    QCOMPARE(released, waits && holdFor == "stdin");
    if (!waits)
        QVERIFY2(elapsed < heldForMs / 2, qPrintable(QString::number(elapsed)));
    if (done) {
        holder.reset();
        QCOMPARE(folder(), step == "removal" ? QStringList{} : QStringList{"ruv.ini"});
        if (step != "removal")
            QCOMPARE(FileBytes::read(ini()), step == "write" ? kNew : kOld);
        if (step == "read")
            QCOMPARE(read, kOld);
        return;
    }
    // Wine's Restart Manager names no holder (holdersAreNamed shows the naming).
    QCOMPARE(why.reasonText(), "o arquivo está em uso por outro programa");
    // The store counts its wait in GetTickCount64's ticks (10 to 16 ms on Windows),
    // this test in the performance counter's: 4999 ms was measured here once.
    QVERIFY2(elapsed >= heldForMs - 16 && elapsed < 2 * heldForMs,
             qPrintable(QString::number(elapsed)));
    // The holder lets go before the file is read: it may share nothing meanwhile.
    holder.reset();
    QCOMPARE(FileBytes::read(ini()), kOld);
    QCOMPARE(folder(), QStringList{"ruv.ini"});
}

// The programs the Restart Manager lists are named by their executable's file
// when they can be looked into, else by the name it gives them.
void TestAtomicFile::holdersAreNamed() {
    FileBytes::write(ini(), kOld);
    Holder holder(ini(), "forever", "none");
    QVERIFY(holder.held());
    const SystemCalls restore;
    // No process has an odd identifier: that one cannot be looked into.
    listedHolders = {{DWORD(holder.processId()), L"Retentor"}, {3, L"Verificador de vírus"}};
    WindowsFileCalls::current().holderList = scriptedHolderList;

    WriteError why;
    QVERIFY(!AtomicFile::write(ini(), kNew, &why));

    QCOMPARE(why.text(ini()), "Não foi possível gravar o arquivo \"" + ini() +
                                  "\": o arquivo está em uso por hold_file.exe, Verificador de "
                                  "vírus.");
}

void TestAtomicFile::folderWithoutNewFilesGetsTheBytesInPlace() {
    const SystemCalls restore;
    WindowsFileCalls::current().temporaryName = refusedTemporaryName;
    FileBytes::write(ini(), kOld + kOld + kOld);

    WriteError why;
    QVERIFY2(AtomicFile::write(ini(), kNew, &why), qPrintable(why.text(ini())));
    QCOMPARE(FileBytes::read(ini()), kNew);
    QCOMPARE(folder(), QStringList{"ruv.ini"});

    // A file that is not there yet has no place to be written in.
    const QString other = QDir::toNativeSeparators(m_dir->filePath("ruv.dat"));
    QVERIFY(!AtomicFile::write(other, kNew, &why));
    QCOMPARE(why.reason(), WriteError::Reason::Permission);
    QVERIFY(!QFile::exists(other));
}

void TestAtomicFile::refusalsInPortuguese_data() {
    QTest::addColumn<DWORD>("code");
    QTest::addColumn<QString>("text");
    const QString file = "Não foi possível gravar o arquivo \"C:\\RUV\\ruv.ini\": ";
    QTest::newRow("disk full") << DWORD(ERROR_DISK_FULL) << file + "não há espaço livre no disco.";
    QTest::newRow("path not found")
        << DWORD(ERROR_PATH_NOT_FOUND) << file + "a pasta do arquivo não existe.";
    QTest::newRow("write protect")
        << DWORD(ERROR_WRITE_PROTECT) << file + "o disco está somente para leitura.";
    // Held files are waited for first.
    QTest::newRow("access denied")
        << DWORD(ERROR_ACCESS_DENIED)
        << file + "o usuário não tem permissão de acesso ao arquivo ou à pasta dele.";
    QTest::newRow("sharing violation")
        << DWORD(ERROR_SHARING_VIOLATION) << file + "o arquivo está em uso por outro programa.";
    QTest::newRow("lock violation")
        << DWORD(ERROR_LOCK_VIOLATION) << file + "o arquivo está em uso por outro programa.";
    QTest::newRow("a code without a text of its own")
        << DWORD(ERROR_INVALID_FUNCTION) << file + "erro 1 do sistema.";
}

// The sentence as the operator reads it in the box, for the file the save names.
void TestAtomicFile::refusalsInPortuguese() {
    QFETCH(DWORD, code);
    FileBytes::write(ini(), kOld);
    const SystemCalls restore;
    failure = code;
    WindowsFileCalls::current().replace = failingReplace;

    WriteError why;
    QVERIFY(!AtomicFile::write(ini(), kNew, &why));
    QTEST(why.text("C:\\RUV\\ruv.ini"), "text");
    QCOMPARE(FileBytes::read(ini()), kOld);
    QCOMPARE(folder(), QStringList{"ruv.ini"});
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile_windows.moc"
