/*
 * Tests ProfileFile, the reader and writer of sectioned key=value files, against real files in a
 * fresh temporary folder per test. Reads of a missing file return the caller's default and create
 * nothing; every read goes back to the file; writes keep the bytes they do not touch, add CRLF
 * lines, and store text as Windows-1252 unless a UTF-16 mark says otherwise. writeStrings must
 * leave the same bytes as writeString called once per entry. Refused writes throw an AppError
 * whose Portuguese text names the file and the reason, and leave the file as it was; disk-full and
 * read-only-mount cases need a tmpfs.
 */
#include "FileBytes.h"
#include "Tmpfs.h"
#include "config/ProfileFile.h"
#include "funcoes/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// LF line ends, a comment line, a blank line and no final line end, so the tests can check that a
// write keeps them as they are.
const QByteArray kStored = "; mantido\n[RUV]\nServidor=antigo\n\n[OUTRA]\nX=1";

// The operator's text of a refused write of `path`.
QString refusal(const QString& path, const QString& reason) {
    // For example, refusal("/t/ruv.ini", "a pasta do arquivo não existe") ends in
    // "…\"/t/ruv.ini\": a pasta do arquivo não existe.", with the period added here.
    return "Não foi possível gravar o arquivo \"" + path + "\": " + reason + '.';
}

// The text of the error a write of `path` throws; empty when it throws none.
QString writeError(const QString& path) {
    // A new ProfileFile for each call, so nothing from an earlier write is carried in; only
    // AppError is caught, and any other exception fails the test.
    try {
        ProfileFile(path).writeString("RUV", "Servidor", "novo");
    } catch (const AppError& error) {
        return error.text();
    }
    // An empty result never equals a refusal text, so a write that should have failed shows up in
    // the comparison.
    return QString();
}

} // namespace

class TestProfileFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void missingFileGivesDefaults();
    void readInteger_data();
    void readInteger();
    void writesCreateFileInFirstWriteOrder();
    void writeKeepsUntouchedBytes();
    void everyReadSeesTheFileAsItIs();
    void windows1252RoundTrip();
    void fileWithMarkKeepsItsFirstSection_data();
    void fileWithMarkKeepsItsFirstSection();
    void writeStringsGivesTheBytesOfOneWritePerEntry_data();
    void writeStringsGivesTheBytesOfOneWritePerEntry();
    void refusedWriteLeavesFileUnchanged_data();
    void refusedWriteLeavesFileUnchanged();
    void fullDiskLeavesFileUnchanged();
    void readOnlyMountRefusesWrite();
    void fileExistsAndDelete();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Relative to the folder init made for this test, so no test sees another's file.
    QString ini() const { return m_dir->filePath("ruv.ini"); }
};

void TestProfileFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProfileFile::missingFileGivesDefaults() {
    const ProfileFile file(ini());
    QCOMPARE(file.path(), ini());
    QCOMPARE(file.readString("RUV", "PORTACON", "3055"), "3055");
    QCOMPARE(file.readInteger("RUV", "Tipo_Conexao_Servidor", 7), 7);
    // Reading alone must not create the file.
    QVERIFY(!QFile::exists(ini()));
}

void TestProfileFile::readInteger_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("1") << 1;
    QTest::newRow("negative") << QByteArray("-12") << -12;
    QTest::newRow("hex lower prefix") << QByteArray("0x1F") << 31;
    QTest::newRow("hex upper prefix") << QByteArray("0XfF") << 255;
    QTest::newRow("blanks around") << QByteArray("  42  ") << 42;
    // Rows from here on give -1, the default passed below, because the value is not a whole number
    // in range: hex only counts after a single 0x with digits and no sign.
    QTest::newRow("prefix alone is no number") << QByteArray("0x") << -1;
    QTest::newRow("hex digits without prefix") << QByteArray("1F") << -1;
    QTest::newRow("sign after the hex prefix") << QByteArray("0x-1") << -1;
    QTest::newRow("double prefix") << QByteArray("0x0x1") << -1;
    QTest::newRow("text") << QByteArray("LOCAL") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    // One past the largest 32-bit int falls back to the default rather than wrapping.
    QTest::newRow("too large") << QByteArray("2147483648") << -1;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
}

void TestProfileFile::readInteger() {
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    FileBytes::write(ini(), "[RUV]\r\nTipo=" + stored + "\r\n");
    // Section and key are asked in another case than stored ("ruv", "TIPO" for "RUV", "Tipo"):
    // lookups ignore case.
    QCOMPARE(ProfileFile(ini()).readInteger("ruv", "TIPO", -1), expected);
}

void TestProfileFile::writesCreateFileInFirstWriteOrder() {
    ProfileFile file(ini());
    file.writeString("RUV", "Servidor", "10.0.0.1");
    file.writeString("PUX", "Servidor", "");
    file.writeString("RUV", "PORTACON", "3050");
    // Updates the first entry in place and keeps its stored spelling, so the expected bytes still
    // read "[RUV]" and "Servidor".
    file.writeString("ruv", "servidor", "10.0.0.2");
    QCOMPARE(FileBytes::read(ini()),
             QByteArray("[RUV]\r\nServidor=10.0.0.2\r\nPORTACON=3050\r\n[PUX]\r\nServidor=\r\n"));
    // An empty stored value is returned as empty, not as the default.
    QCOMPARE(file.readString("PUX", "Servidor", "padrão"), "");
    // Hidden files are listed too, so a leftover temporary would show here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ruv.ini"});
}

void TestProfileFile::writeKeepsUntouchedBytes() {
    FileBytes::write(ini(), kStored);
    ProfileFile(ini()).writeString("OUTRA", "Y", "2");
    // The last stored line has no end, so the write adds "\r\n" before the new key; the LF ends of
    // the old lines stay.
    QCOMPARE(FileBytes::read(ini()), kStored + "\r\nY=2\r\n");
}

void TestProfileFile::everyReadSeesTheFileAsItIs() {
    const ProfileFile file(ini());
    QCOMPARE(file.readString("RUV", "Servidor", "x"), "x");
    FileBytes::write(ini(), kStored);
    // The same object, asked again after the file appears, sees the new contents: no read is
    // cached.
    QCOMPARE(file.readString("RUV", "Servidor", "x"), "antigo");
}

void TestProfileFile::windows1252RoundTrip() {
    const QString folder = QString::fromUtf8("C:\\Configurações\\Ação€\\");
    ProfileFile(ini()).writeString("RUV", "Caminho_Base_Dados", folder);
    // The literal is split after \xf5 because the following "e" would otherwise be read as part of
    // that hex escape.
    QVERIFY(FileBytes::read(ini()).contains("C:\\Configura\xe7\xf5"
                                            "es\\A\xe7\xe3o\x80\\\r\n"));
    QCOMPARE(ProfileFile(ini()).readString("RUV", "Caminho_Base_Dados", ""), folder);
}

void TestProfileFile::fileWithMarkKeepsItsFirstSection_data() {
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") << false;
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFE") << true;
}

// Text editors put a mark before the first section; the RUV programs skip it,
// and read and write a UTF-16 file in UTF-16.
void TestProfileFile::fileWithMarkKeepsItsFirstSection() {
    QFETCH(QByteArray, mark);
    QFETCH(bool, utf16);
    const auto stored = [&](const QString& text) {
        if (!utf16)
            return mark + text.toUtf8();
        QByteArray bytes = mark;
        // Each UTF-16 unit as low byte then high byte, the little-endian order the FF FE mark
        // announces.
        for (const QChar unit : text)
            bytes += char(unit.unicode() & 0xFF) + QByteArray(1, char(unit.unicode() >> 8));
        return bytes;
    };
    FileBytes::write(ini(), stored("[RUV]\r\nServidor=\"Ação\"\r\n"));
    ProfileFile file(ini());
    // The quotes around the stored value are dropped on read, while the rewritten bytes below keep
    // them.
    QCOMPARE(file.readString("RUV", "Servidor", "padrão"), "Ação");
    file.writeString("RUV", "PORTACON", "3050");
    QCOMPARE(FileBytes::read(ini()), stored("[RUV]\r\nServidor=\"Ação\"\r\nPORTACON=3050\r\n"));
}

void TestProfileFile::writeStringsGivesTheBytesOfOneWritePerEntry_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("no file") << QByteArray("<none>");
    QTest::newRow("other sections, LF ends, no final line end")
        << QByteArray("; topo\n[OUTRA]\nX=1\n\n[PUX]\nservidor=a");
    QTest::newRow("UTF-8 mark, keys in other case, a second section of the same name")
        << QByteArray("\xEF\xBB\xBF[ruv]\r\nPORTACON=1\r\n[RUV]\r\nIPDS=x\r\n");
}

// A save's entries go in one replace; the file must still end up as the
// key-by-key writes leave it, new keys in their first-write order included.
void TestProfileFile::writeStringsGivesTheBytesOfOneWritePerEntry() {
    QFETCH(QByteArray, stored);
    // A repeat of RUV/Servidor in another case, an empty value, a quoted one, a non-ASCII one and
    // a new section: each must land where the key-by-key writes put it.
    const QList<ProfileFile::Entry> entries{
        {"RUV", "Servidor", "10.0.0.1"}, {"RUV", "PORTACON", "3050"},
        {"PUX", "Servidor", ""},         {"RUV", "IPDS", "\"citado\""},
        {"ruv", "SERVIDOR", "10.0.0.2"}, {"RUV_ANEXO", "Servidor", "Ação"}};
    // The reference copy starts from the same bytes and is written one entry at a time.
    const QString oneByOne = m_dir->filePath("um-a-um.ini");
    if (stored != "<none>") {
        FileBytes::write(ini(), stored);
        FileBytes::write(oneByOne, stored);
    }

    ProfileFile(ini()).writeStrings(entries);
    ProfileFile single(oneByOne);
    for (const ProfileFile::Entry& entry : entries)
        single.writeString(entry.section, entry.key, entry.value);

    QCOMPARE(FileBytes::read(ini()), FileBytes::read(oneByOne));
}

void TestProfileFile::refusedWriteLeavesFileUnchanged_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notAFile =
        QStringLiteral("o nome não é de um arquivo comum (é uma pasta ou um arquivo especial)");
    QTest::newRow("all write bits off") << "ruv.ini"
                                        << "read-only"
                                        << "o arquivo está marcado como somente leitura";
    QTest::newRow("a folder in its place") << "ruv.ini"
                                           << "folder" << notAFile;
#ifndef Q_OS_WIN
    QTest::newRow("a named pipe in its place") << "ruv.ini"
                                               << "fifo" << notAFile;
#endif
    QTest::newRow("missing folder") << "nao/existe/ruv.ini"
                                    << "none"
                                    << "a pasta do arquivo não existe";
}

// The reason in Portuguese with the file's full name; the file is not touched.
void TestProfileFile::refusedWriteLeavesFileUnchanged() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(name);
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    if (kind == "read-only") {
        FileBytes::write(path, kStored);
        // Only read bits are given, which clears every write bit.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    }
#ifndef Q_OS_WIN
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
#endif

    QCOMPARE(writeError(path), refusal(path, reason));
    if (kind == "read-only")
        QCOMPARE(FileBytes::read(path), kStored);
    // A folder standing in the file's place is not removed by the failed write.
    QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
}

void TestProfileFile::fullDiskLeavesFileUnchanged() {
    if (!Tmpfs::supported())
        QSKIP("no tmpfs on this system");
    Tmpfs tmpfs(m_dir->path());
    QVERIFY2(tmpfs.mounted(), "mounting a tmpfs needs root");
    // Stored before the filesystem is filled, so the old contents exist whole when space runs out.
    const QByteArray big = kStored + "\r\n" + QByteArray(20000, ';');
    FileBytes::write(ini(), big);
    // Nothing is left, so no temporary copy fits beside the file.
    tmpfs.fill();

    // The temporary copy cannot be made, and the write reports a full disk.
    QCOMPARE(writeError(ini()), refusal(ini(), "não há espaço livre no disco"));
    QCOMPARE(FileBytes::read(ini()), big);
    // Only the filler and the untouched file remain: the failed write leaves no partial copy
    // behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"filler", "ruv.ini"}));
}

void TestProfileFile::readOnlyMountRefusesWrite() {
    if (!Tmpfs::supported())
        QSKIP("no tmpfs on this system");
    Tmpfs tmpfs(m_dir->path());
    QVERIFY2(tmpfs.mounted(), "mounting a tmpfs needs root");
    FileBytes::write(ini(), kStored);
    // Remounted after the file is written, so the file is there and readable but no write can
    // reach the disk.
    QVERIFY(tmpfs.remountReadOnly());

    QCOMPARE(writeError(ini()), refusal(ini(), "o disco está somente para leitura"));
    QCOMPARE(FileBytes::read(ini()), kStored);
    // Reads still work on the read-only mount.
    QCOMPARE(ProfileFile(ini()).readString("RUV", "Servidor", ""), "antigo");
}

void TestProfileFile::fileExistsAndDelete() {
    QVERIFY(!ProfileFile::fileExists(ini()));
    // Deleting a missing file throws nothing; the test goes on.
    ProfileFile::deleteFile(ini());
    FileBytes::write(ini(), "");
    QVERIFY(ProfileFile::fileExists(ini()));
    // A folder under the name does not count as an existing file.
    QVERIFY(!ProfileFile::fileExists(m_dir->path()));
    ProfileFile::deleteFile(ini());
    QVERIFY(!QFile::exists(ini()));
    ProfileFile::deleteFile(m_dir->path());
    // deleteFile given a folder leaves that folder in place.
    QVERIFY(QDir(m_dir->path()).exists());
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
