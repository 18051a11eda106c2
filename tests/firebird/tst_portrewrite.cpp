// The rewrite of the local server's "firebird.conf": which lines carry the port,
// the bytes written and put back, what is read from the file before (the port,
// the address the server listens on) and why a file cannot be rewritten, all
// known before anything is written.
#include "FileBytes.h"
#include "Tmpfs.h"
#include "firebird/FirebirdInstall.h"
#include "firebird/PortRewrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#ifdef Q_OS_WIN
#include <QElapsedTimer>
#include <QProcess>
#endif

namespace {

// Lines end in CR LF. The port line is commented out, one line holds two non-ASCII bytes that must
// pass through unchanged, and the last line has no line end.
const QByteArray sampleConf = "# Firebird configuration\r\n"
                              "#RemoteServicePort = 3050\r\n"
                              "RemoteBindAddress =\r\n"
                              "# Configura\xe7\xe3o local\r\n"
                              "DefaultDbCachePages = 2048";
// The UTF-8 byte-order mark, placed in front of some files to check that the setting behind it is
// still found.
const QByteArray byteOrderMark = "\xEF\xBB\xBF";

// A file left beside firebird.conf (a temporary) would show here.
QStringList filesIn(const QString& folder) {
    // Hidden files are listed too, so a hidden temporary file left behind would also be caught.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestPortRewrite : public QObject {
    Q_OBJECT

private slots:
    void rewritesTheMatchingLines_data();
    void rewritesTheMatchingLines();
    void readsWhatTheServerReads_data();
    void readsWhatTheServerReads();
    void derivesTheInstallationRoot_data();
    void derivesTheInstallationRoot();
    void rewritesTheConfOfABinLayout();
    void refusalsKnownBeforeWriting_data();
    void refusalsKnownBeforeWriting();
    void refusedTemporaryWriteKeepsTheConf_data();
    void refusedTemporaryWriteKeepsTheConf();
#ifdef Q_OS_WIN
    void heldFileIsWaitedFor_data();
    void heldFileIsWaitedFor();
#endif
};

void TestPortRewrite::rewritesTheMatchingLines_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The commented port line becomes the active setting in place. The other lines keep their
    // bytes, and the last one gains a CR LF.
    QTest::newRow("commented default, last line kept, ANSI text intact")
        << sampleConf
        << QByteArray("# Firebird configuration\r\n"
                      "RemoteServicePort = 3055\r\n"
                      "RemoteBindAddress =\r\n"
                      "# Configura\xe7\xe3o local\r\n"
                      "DefaultDbCachePages = 2048\r\n");
    // Each active line is rewritten in the canonical spacing and case, whatever its spacing,
    // indentation or case, and line ends become CR LF. The commented line after them is kept.
    QTest::newRow("active lines of other spacing and case, as the server reads them")
        << QByteArray("RemoteServicePort=3050\n\tRemoteServicePort  = 3050\n"
                      "remoteserviceport = 1\n#RemoteServicePort=3050\n")
        << QByteArray("RemoteServicePort = 3055\r\nRemoteServicePort = 3055\r\n"
                      "RemoteServicePort = 3055\r\n#RemoteServicePort=3050\r\n");
    // RemoteServicePortX is another name, not the port, so nothing is replaced and a port line is
    // appended.
    QTest::newRow("no line sets or quotes the port: one added at the end")
        << QByteArray("#RemoteServicePort=3050\r\nRemoteServicePortX = 1\r\n"
                      "DefaultDbCachePages = 2048")
        << QByteArray("#RemoteServicePort=3050\r\nRemoteServicePortX = 1\r\n"
                      "DefaultDbCachePages = 2048\r\nRemoteServicePort = 3055\r\n");
    // The trailing comment and the text around the name are dropped, and each line becomes exactly
    // the new setting.
    QTest::newRow("several matching lines, each replaced whole")
        << QByteArray("RemoteServicePort = 3050 # old\r\n# set RemoteServicePort = 3051 here\r\n")
        << QByteArray("RemoteServicePort = 3055\r\nRemoteServicePort = 3055\r\n");
    // A lone CR, a lone LF and CR LF each end one line, and the output ends every line, the last
    // included, with CR LF.
    QTest::newRow("lone CR, LF and CR LF all end lines")
        << QByteArray("# a\rRemoteServicePort = 3050\r# b\n\r\nc\r")
        << QByteArray("# a\r\nRemoteServicePort = 3055\r\n# b\r\n\r\nc\r\n");
    // An empty file gets just the one port line.
    QTest::newRow("empty file") << QByteArray() << QByteArray("RemoteServicePort = 3055\r\n");
    // A setting on the first line behind the mark was not seen, and a second
    // line was added after it.
    QTest::newRow("byte-order mark kept, the setting behind it replaced")
        << byteOrderMark + "RemoteServicePort=3050\r\n# fim\r\n"
        << byteOrderMark + "RemoteServicePort = 3055\r\n# fim\r\n";
}

// Written twice, the file is the same: nothing accumulates.
void TestPortRewrite::rewritesTheMatchingLines() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    FileBytes::write(folder + "firebird.conf", before);

    // The second pass reads the file the first pass wrote, and it must leave the bytes as they
    // are.
    for (int time = 0; time < 2; ++time) {
        const PortRewrite rewrite(folder, 3055);
        QCOMPARE(rewrite.refusal(), QString());
        QVERIFY(rewrite.write(nullptr));
        QCOMPARE(FileBytes::read(folder + "firebird.conf"), after);
    }
    // After both writes, no temporary file remains beside the conf.
    QCOMPARE(filesIn(folder), QStringList{"firebird.conf"});
}

void TestPortRewrite::readsWhatTheServerReads_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("oldPort");
    QTest::addColumn<QString>("bindAddress");
    QTest::addColumn<QString>("description");
    // <conf> is replaced by the file's full path before the comparison.
    const QString file = QStringLiteral("O arquivo \"<conf>\" ");
    QTest::newRow("the line of the old rewrite")
        << QByteArray("#RemoteServicePort = 3050\r\nRemoteServicePort = 3051\r\n")
        << int(PortRewrite::Setting::Replaced) << 3051 << "127.0.0.1"
        << file + "agora tem a linha \"RemoteServicePort = 3055\".";
    // The old port is read from the last active line (3052), while the description quotes the
    // first active line, which is the one whose spacing differs.
    QTest::newRow("other spacing, the last active line is the server's")
        << QByteArray("RemoteServicePort=3051\r\n RemoteServicePort  =3052 # x\r\n")
        << int(PortRewrite::Setting::Respaced) << 3052 << "127.0.0.1"
        << "A linha \"RemoteServicePort=3051\" do arquivo \"<conf>\" foi substituída por "
           "\"RemoteServicePort = 3055\".";
    // With no active line, the old port is 3050.
    QTest::newRow("none: the server's default")
        << QByteArray("#RemoteServicePort=3051\r\n") << int(PortRewrite::Setting::Added) << 3050
        << "127.0.0.1"
        << file + "não indicava a porta: a linha \"RemoteServicePort = 3055\" foi "
                  "acrescentada ao final dele.";
    QTest::newRow("behind a byte-order mark")
        << byteOrderMark + "RemoteServicePort = 3051\r\n"
        << int(PortRewrite::Setting::Replaced) << 3051 << "127.0.0.1"
        << file + "agora tem a linha \"RemoteServicePort = 3055\".";
    // The bind address comes from the last active line. The match ignores case, skips the
    // commented line and drops the trailing comment.
    QTest::newRow("bound to one address: the last active line")
        << QByteArray("RemoteBindAddress = 10.0.0.1\r\n#RemoteBindAddress = 10.0.0.2\r\n"
                      "remotebindaddress=192.168.7.9 # rede\r\nRemoteServicePort = 3051\r\n")
        << int(PortRewrite::Setting::Replaced) << 3051 << "192.168.7.9"
        << file + "agora tem a linha \"RemoteServicePort = 3055\".";
    QTest::newRow("bound to every address: reached on loopback")
        << QByteArray("RemoteBindAddress = 0.0.0.0\r\nRemoteServicePort = 3051\r\n")
        << int(PortRewrite::Setting::Replaced) << 3051 << "127.0.0.1"
        << file + "agora tem a linha \"RemoteServicePort = 3055\".";
}

void TestPortRewrite::readsWhatTheServerReads() {
    QFETCH(QByteArray, before);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    FileBytes::write(folder + "firebird.conf", before);

    const PortRewrite rewrite(folder, 3055);

    QCOMPARE(rewrite.refusal(), QString());
    QTEST(int(rewrite.setting()), "setting");
    QTEST(int(rewrite.oldPort()), "oldPort");
    QTEST(rewrite.bindAddress().toString(), "bindAddress");
    // 3055 differs from every old port in these rows, so each rewrite is a move.
    QVERIFY(rewrite.moves());
    QCOMPARE(rewrite.description(), description.replace("<conf>", folder + "firebird.conf"));
    // Nothing is written until asked, and the old bytes come back whole.
    QCOMPARE(FileBytes::read(folder + "firebird.conf"), before);
    QVERIFY(rewrite.write(nullptr));
    QVERIFY(FileBytes::read(folder + "firebird.conf") != before);
    // restore() writes back the bytes read at construction.
    QVERIFY(rewrite.restore(nullptr));
    QCOMPARE(FileBytes::read(folder + "firebird.conf"), before);
    // The port the server already reads is no move, however its line is written.
    QVERIFY(!PortRewrite(folder, rewrite.oldPort()).moves());
}

void TestPortRewrite::derivesTheInstallationRoot_data() {
    QTest::addColumn<QString>("pastaDllCon");
    QTest::addColumn<QString>("root");

    // The root is the folder above bin.
    QTest::newRow("Firebird_2_5 bin") << R"(C:\Arquivos de programas\Firebird\Firebird_2_5\bin\)"
                                      << R"(C:\Arquivos de programas\Firebird\Firebird_2_5\)";
    // Only "Firebird" with a capital F marks the installation folder, so this path stays as given.
    QTest::newRow("lower-case marker is no marker")
        << R"(C:\Arquivos de programas\Firebird\firebird_2_5\bin\)"
        << R"(C:\Arquivos de programas\Firebird\firebird_2_5\bin\)";
    // Any suffix after the marker is accepted.
    QTest::newRow("own build") << R"(C:\Arquivos de programas\Firebird\Firebird_Quorvane\bin\)"
                               << R"(C:\Arquivos de programas\Firebird\Firebird_Quorvane\)";
    QTest::newRow("dash marker, upper-case BIN") << "/opt/Firebird-2.1/BIN/"
                                                 << "/opt/Firebird-2.1/";
    // The search finds "bin" inside "cabinet" first, ignoring case, and cuts before it:
    // "/cabinet/..." becomes "/ca".
    QTest::newRow("first BIN in any case wins") << "/cabinet/Firebird_2/bin/"
                                                << "/ca";
    // A marker with no bin anywhere after it gives an empty root.
    QTest::newRow("marker without BIN") << "/opt/Firebird_2/lib/"
                                        << "";
    // Without a marker, the folder is returned unchanged.
    QTest::newRow("no marker") << "/opt/firebird/"
                               << "/opt/firebird/";
}

void TestPortRewrite::derivesTheInstallationRoot() {
    QFETCH(QString, pastaDllCon);
    QFETCH(QString, root);
    QCOMPARE(FirebirdInstall::installationRoot(pastaDllCon), root);
}

void TestPortRewrite::rewritesTheConfOfABinLayout() {
    QTemporaryDir dir;
    const QString root = dir.path() + "/Firebird_2_5/";
    QVERIFY(QDir().mkpath(root + "bin"));
    FileBytes::write(root + "firebird.conf", "RemoteServicePort = 3050\r\n");

    // Given the bin folder, the rewrite finds firebird.conf one folder up, in the installation
    // root.
    const PortRewrite rewrite(root + "bin/", 3051);

    QCOMPARE(rewrite.file(), root + "firebird.conf");
    QVERIFY(rewrite.write(nullptr));
    QCOMPARE(FileBytes::read(root + "firebird.conf"), QByteArray("RemoteServicePort = 3051\r\n"));
}

void TestPortRewrite::refusalsKnownBeforeWriting_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    // The two sentences of this refusal are separated by a lone CR.
    QTest::newRow("no firebird.conf, nothing created")
        << "missing"
        << "O Caminho da DLL de conexão com o Firebird não contem o arquivo de configuração "
           "\"firebird.conf\".\rA Porta de conexão não pode ser alterada.";
    // Its own reason: running as administrator does not make it writable.
    QTest::newRow("marked read-only")
        << "read-only"
        << "Não foi possível gravar o arquivo \"<conf>\": o arquivo está marcado como somente "
           "leitura.";
}

void TestPortRewrite::refusalsKnownBeforeWriting() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QString conf = folder + "firebird.conf";
    const QByteArray before = "RemoteServicePort = 3050\r\n";
    if (kind == "read-only") {
        FileBytes::write(conf, before);
        // Only read rights are kept, so the file has no write permission for anyone.
        QVERIFY(QFile::setPermissions(conf, QFile::ReadOwner | QFile::ReadGroup));
    }

    const PortRewrite rewrite(folder, 3055);

    QCOMPARE(rewrite.refusal(), refusal.replace("<conf>", conf));
    QVERIFY(!rewrite.refusedForRights());
    if (kind == "read-only")
        QCOMPARE(FileBytes::read(conf), before);
    // The missing case must not create the conf or anything else, and the read-only case leaves
    // only the original file.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             kind == "missing" ? QStringList{} : QStringList{"firebird.conf"});
}

void TestPortRewrite::refusedTemporaryWriteKeepsTheConf_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full file system") << false << "não há espaço livre no disco";
    QTest::newRow("read-only file system") << true << "o disco está somente para leitura";
}

// A read-only disk is known before; a full one only once the write is tried.
void TestPortRewrite::refusedTemporaryWriteKeepsTheConf() {
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    // A system without tmpfs skips the test, but one that has tmpfs and cannot mount it fails,
    // because mounting needs root.
    if (!Tmpfs::supported())
        QSKIP("no tmpfs on this system");
    QTemporaryDir dir;
    Tmpfs mount(dir.path());
    QVERIFY2(mount.mounted(), "mounting a tmpfs needs root");
    const QString folder = dir.path() + "/";
    // Large enough that its copy cannot fit in what is left of the mount.
    QByteArray conf;
    // The file is built to at least 16 KiB by repeating one commented line.
    while (conf.size() < 16 * 1024)
        conf += "#RemoteServicePort = 3050\r\n";
    FileBytes::write(folder + "firebird.conf", conf);
    if (readOnly)
        QVERIFY(mount.remountReadOnly());
    else
        mount.fill();
    const QString text =
        "Não foi possível gravar o arquivo \"" + folder + "firebird.conf\": " + reason + '.';

    const PortRewrite rewrite(folder, 3055);
    WriteError why;

    // The read-only mount is refused at construction, while the full disk gives no refusal until
    // write() fails.
    QCOMPARE(rewrite.refusal(), readOnly ? text : QString());
    QVERIFY(!rewrite.write(&why));
    // The WriteError holds the reason, and the text is built with the file's path.
    QCOMPARE(why.text(rewrite.file()), text);
    QCOMPARE(FileBytes::read(folder + "firebird.conf"), conf);
    QStringList left = filesIn(folder);
    // The file left by fill() is the only other one tolerated, so no temporary file from the
    // failed write may remain.
    left.removeOne("filler");
    QCOMPARE(left, QStringList{"firebird.conf"});
}

#ifdef Q_OS_WIN
void TestPortRewrite::heldFileIsWaitedFor_data() {
    QTest::addColumn<QString>("holdFor");
    QTest::addColumn<QString>("refusal");
    // The holder keeps the file for 1000 ms in the first row and forever in the second.
    QTest::newRow("released after 1 s") << "1000" << QString();
    QTest::newRow("held for good")
        << "forever"
        << "Não foi possível ler o arquivo \"<conf>\": o arquivo está em uso por outro programa.";
}

// Another program holding the file without sharing it (a backup, a virus
// scanner) was an unreadable file at once.
void TestPortRewrite::heldFileIsWaitedFor() {
    QFETCH(QString, holdFor);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QString conf = folder + "firebird.conf";
    FileBytes::write(conf, "RemoteServicePort = 3051\r\n");
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + "/hold_file.exe", {conf, holdFor});
    // Waiting up to 10 seconds for the holder's "held" line ensures the file is held before the
    // rewrite is constructed.
    QVERIFY(holder.waitForReadyRead(10000) && holder.readLine().trimmed() == "held");
    QElapsedTimer clock;
    clock.start();

    // Construction waits while the file is held. It reads the file once the holder lets go, or
    // gives the refusal when the file stays held.
    const PortRewrite rewrite(folder, 3055);

    qInfo("read after %lld ms", clock.elapsed());
    // The holder is ended before the checks, so a failed check does not leave it holding the file.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(rewrite.refusal(), refusal.replace("<conf>", conf));
    // Only a file that was read can be checked for its old port and written.
    if (refusal.isEmpty()) {
        QCOMPARE(rewrite.oldPort(), quint16(3051));
        QVERIFY(rewrite.write(nullptr));
    }
}
#endif

QTEST_GUILESS_MAIN(TestPortRewrite)
#include "tst_portrewrite.moc"
