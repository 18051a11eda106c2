// What the program prints reaches a Windows console whole, however little of it
// the console takes at a time; a write the console refuses ends the output and
// nothing else.
#include "funcoes/WindowsConsoleWriter.h"

#include <QTest>

namespace {

// A console as a script of answers: each write takes at most `piece` characters;
// from call `refuseFrom` on (1 the first, 0 never) it refuses, or reports success
// having taken nothing.
struct ScriptedConsole {
    int piece = 0;
    int refuseFrom = 0;
    bool takesNothing = false;
    int calls = 0;
    QString shown;
} console;

BOOL WINAPI scriptedWrite(HANDLE, const VOID* text, DWORD count, LPDWORD written, LPVOID) {
    ++console.calls;
    *written = 0;
    if (console.refuseFrom > 0 && console.calls >= console.refuseFrom) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return console.takesNothing;
    }
    *written = qMin(count, DWORD(console.piece));
    console.shown += QString::fromWCharArray(static_cast<const wchar_t*>(text), int(*written));
    return TRUE;
}

const QString line = QStringLiteral("Usuário TOMRUV conferido: conexão aberta.\n");

} // namespace

class TestWindowsConsoleWriter : public QObject {
    Q_OBJECT

private slots:
    void consoleAnswers_data();
    void consoleAnswers();
};

void TestWindowsConsoleWriter::consoleAnswers_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("refuseFrom");
    QTest::addColumn<bool>("takesNothing");
    QTest::addColumn<QString>("shown"); // after the line and then "mais"
    QTest::addColumn<int>("calls");
    QTest::newRow("whole at once") << 1000 << 0 << false << line + "mais" << 2;
    QTest::newRow("three characters at a time")
        << 3 << 0 << false << line + "mais" << int(line.size() + 2) / 3 + 2;
    QTest::newRow("refused") << 1000 << 1 << false << QString() << 1;
    QTest::newRow("refused after a piece") << 10 << 2 << false << line.left(10) << 2;
    QTest::newRow("success with nothing taken") << 10 << 3 << true << line.left(20) << 3;
}

// The line, then another: after a refusal neither the rest of the line nor the
// next one is tried again.
void TestWindowsConsoleWriter::consoleAnswers() {
    QFETCH(int, piece);
    QFETCH(int, refuseFrom);
    QFETCH(bool, takesNothing);
    QFETCH(QString, shown);
    QFETCH(int, calls);
    console = {piece, refuseFrom, takesNothing, 0, QString()};
    WindowsConsoleWriter writer(scriptedWrite);
    const bool whole = refuseFrom == 0;

    QCOMPARE(writer.write(nullptr, line), whole);
    QCOMPARE(writer.write(nullptr, "mais"), whole);

    QCOMPARE(console.shown, shown);
    QCOMPARE(console.calls, calls);
}

QTEST_GUILESS_MAIN(TestWindowsConsoleWriter)
#include "tst_windowsconsolewriter.moc"
