// `prove_library LIBRARY`: proves the client library as the program does before
// loading it, prints the answer (empty for a sound library) and returns 0 for a
// sound one, 1 otherwise. tst_libraryproof ends it in the middle of a proof, as
// the task manager may end the program.
#include "firebird/FirebirdLibrary.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 64;
    const QString problem = FirebirdLibrary::problem(QString::fromLocal8Bit(argv[1]));
    std::puts(problem.toUtf8().constData());
    return problem.isEmpty() ? 0 : 1;
}
