// Time of a passing "parvel --check" (the program's whole run: start, client
// library load, user lookup on the service manager, main and TABDEF attaches)
// against isql-fb doing the same work in one process: the user looked up (a
// select on the server's user list, as SYSDBA) and the two attaches as TOMRUV.
// Both are whole processes started by this program, side by side in one run.
// Then "parvel --save" of the same file (the same proof, then the file
// written) against the check, and twenty copies saved at once against the one
// server: the wall time from the first start to the last end.
//
//   scripts/firebird-test-server start /tmp/parvel-bench 3299
//   export PARVEL_FB_ROOT=/tmp/parvel-bench PARVEL_FB_PORT=3299 FIREBIRD=/tmp/parvel-bench
//   build/bench/bench_check [rounds]
//   scripts/firebird-test-server clean /tmp/parvel-bench

#include "BenchTiming.h"
#include "FirebirdTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString sameWork(const FirebirdTestServer& server) {
    const QString base = "127.0.0.1/" + server.port() + ":" + server.dataFolder();
    return QString("connect '%1SGB_DADOS/RUVDADOS.FDB' user 'SYSDBA' password '%2';\n"
                   "select sec$user_name from sec$users where sec$user_name = 'TOMRUV';\n"
                   "connect '%1SGB_DADOS/RUVDADOS.FDB' user 'TOMRUV' password 'pelmor';\n"
                   "connect '%1TABDEF/TABDEF.FDB' user 'TOMRUV' password 'pelmor';\n"
                   "quit;\n")
        .arg(base, FirebirdTestServer::sysdbaPassword);
}

bool runIsql(const QString& script) {
    QProcess isql;
    isql.start("isql-fb", {"-q", "-ch", "WIN1252"});
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    return isql.exitCode() == 0 && !isql.readAllStandardError().contains("Statement failed") &&
           (script.startsWith("quit") || isql.readAllStandardOutput().contains("TOMRUV"));
}

bool runParvel(const QString& command, const QString& ini) {
    QProcess parvel;
    parvel.start(PARVEL_PROGRAM, {command, "--ini", ini});
    parvel.waitForFinished(60000);
    return parvel.exitStatus() == QProcess::NormalExit && parvel.exitCode() == 0;
}

// All started before the first is waited for.
bool runTogether(const QStringList& inis) {
    std::vector<std::unique_ptr<QProcess>> saves;
    for (const QString& ini : inis) {
        saves.push_back(std::make_unique<QProcess>());
        saves.back()->start(PARVEL_PROGRAM, {"--save", "--ini", ini});
    }
    bool ok = true;
    for (const auto& save : saves) {
        save->waitForFinished(120000);
        ok = ok && save->exitStatus() == QProcess::NormalExit && save->exitCode() == 0;
    }
    return ok;
}

bool writeIni(const QString& path, const FirebirdTestServer& server) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The save wants the shared folder; any folder that exists will do.
    file.write(QString("[RUV]\r\nServidor=127.0.0.1\r\nSO_Servidor=LINUX\r\n"
                       "Caminho_Base_Dados=%1\r\nCaminho_Tabdef=%1\r\nCaminhoDLLCON=%2\r\n"
                       "PORTACON=%3\r\nDiretorio_Servidor=%4\r\n")
                   .arg(server.dataFolder(), server.clientFolder(), server.port(),
                        QFileInfo(path).absolutePath() + '/')
                   .toLatin1());
    return true;
}

} // namespace

using bench::median;
using bench::timed;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    FirebirdTestServer server;
    QString why;
    QTemporaryDir folder;
    const QString ini = folder.filePath("ruv.ini");
    if (!server.require(why) || !writeIni(ini, server)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    QStringList copies;
    for (int i = 0; i < 20; ++i) {
        const QString copy = folder.filePath(QString("copia%1").arg(i));
        if (!QDir().mkpath(copy) || !writeIni(copy + "/ruv.ini", server))
            return 1;
        copies << copy + "/ruv.ini";
    }
    bool ok = true;
    const QString script = sameWork(server);
    // Warm-up; the save adds TOMRUV where it is missing, as the window does.
    timed([&] { return runParvel("--save", ini); }, ok);
    timed([&] { return runParvel("--check", ini); }, ok);
    timed([&] { return runIsql(script); }, ok);
    std::vector<double> check, save, isql, isqlStart, together;
    for (int i = 0; i < rounds; ++i) {
        check.push_back(timed([&] { return runParvel("--check", ini); }, ok));
        save.push_back(timed([&] { return runParvel("--save", ini); }, ok));
        isql.push_back(timed([&] { return runIsql(script); }, ok));
        isqlStart.push_back(timed([&] { return runIsql("quit;\n"); }, ok));
    }
    for (int i = 0; i < std::max(1, rounds / 5); ++i)
        together.push_back(timed([&] { return runTogether(copies); }, ok));
    if (!ok) {
        std::fprintf(stderr, "a run failed (is TOMRUV on the server?); see the server's log\n");
        return 1;
    }
    const double c = median(check), r = median(isql), s = median(isqlStart), v = median(save);
    std::printf("rounds                                         %d\n", rounds);
    std::printf("parvel --check (lookup + 2 attaches, process)  median %7.1f ms\n", c);
    std::printf("isql-fb (lookup + 2 attaches, process)         median %7.1f ms\n", r);
    std::printf("isql-fb (process start, no connect)            median %7.1f ms\n", s);
    std::printf("ratio check / isql-fb                          %.2f\n", c / r);
    std::printf("parvel --save of the same file (process)       median %7.1f ms\n", v);
    std::printf("ratio save / check                             %.2f\n", v / c);
    std::printf("20 copies saved at once (wall, %zu runs)        median %7.1f ms (max %.1f)\n",
                together.size(), median(together),
                *std::max_element(together.begin(), together.end()));
    return 0;
}
