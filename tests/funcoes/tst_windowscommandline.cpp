/*
 * Checks WindowsCommandLine against tables of examples. split turns one command line into the
 * argument list a program would receive. join builds a line from an argument list, and split must
 * turn that line back into the same list. Each row gives a text and the exact result expected from
 * it.
 */
#include "funcoes/WindowsCommandLine.h"

#include <QTest>

class TestWindowsCommandLine : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void joinIsSplitBack_data();
    void joinIsSplitBack();
};

void TestWindowsCommandLine::split_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("argv");
    // The first argument is the program name, so the quotes around it are dropped and its
    // backslashes are kept as written.
    QTest::newRow("quoted program alone")
        << R"("C:\Firebird\bin\instsvc.exe")" << QStringList{R"(C:\Firebird\bin\instsvc.exe)"};
    QTest::newRow("program and one argument")
        << R"("C:\Program Files\fb\instsvc.exe" stop)"
        << QStringList{R"(C:\Program Files\fb\instsvc.exe)", "stop"};
    // Spaces and tabs both separate arguments, and trailing blanks add no empty argument at the
    // end.
    QTest::newRow("blanks separate, runs of them once")
        << "p  a\t b   " << QStringList{"p", "a", "b"};
    // A quote can open partway through an argument, and the quoted text joins whatever touches it:
    // c" d"e becomes "c de".
    QTest::newRow("quotes group") << R"(p "a b" c" d"e)" << QStringList{"p", "a b", "c de"};
    QTest::newRow("empty quotes are an empty argument") << R"(p "" x)" << QStringList{"p", "", "x"};
    QTest::newRow("backslashes without a quote are literal")
        << R"(p C:\dir\ a\\b)" << QStringList{"p", R"(C:\dir\)", R"(a\\b)"};
    QTest::newRow("escaped quote") << R"(p a\"b)" << QStringList{"p", R"(a"b)"};
    // Two backslashes before a quote become one, and the quote still closes the group, so the
    // result ends in a single backslash.
    QTest::newRow("even backslashes before a quote")
        << R"(p "C:\dir\\" x)" << QStringList{"p", R"(C:\dir\)", "x"};
    // Three backslashes before a quote become one backslash and a literal quote.
    QTest::newRow("odd backslashes before a quote") << R"(p a\\\"b)" << QStringList{"p", R"(a\"b)"};
    QTest::newRow("doubled quote inside quotes")
        << R"(p "a""b" c)" << QStringList{"p", R"(a"b)", "c"};
    QTest::newRow("program name takes no escapes")
        << R"("C:\dir\"x y)" << QStringList{R"(C:\dir\x)", "y"};
    QTest::newRow("unclosed quote runs to the end") << R"(p "a b)" << QStringList{"p", "a b"};
    QTest::newRow("shell syntax is plain text")
        << "p stop;touch /tmp/x $(id) `id` |cat"
        << QStringList{"p", "stop;touch", "/tmp/x", "$(id)", "`id`", "|cat"};
    // An empty line still gives one argument, an empty program name, not an empty list.
    QTest::newRow("empty line") << "" << QStringList{""};
}

void TestWindowsCommandLine::split() {
    QFETCH(QString, line);
    QFETCH(QStringList, argv);
    QCOMPARE(WindowsCommandLine::split(line), argv);
}

void TestWindowsCommandLine::joinIsSplitBack_data() {
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<QString>("line");
    // The program is quoted even without blanks; a plain argument such as stop is left bare.
    QTest::newRow("plain words") << QStringList{"C:\\p.exe", "stop"} << R"("C:\p.exe" stop)";
    QTest::newRow("blanks, accents, empty")
        << QStringList{"/opt/Ação RUV/p", "C:\\Arquivos de programas\\", "", "a\tb"}
        << "\"/opt/Ação RUV/p\" \"C:\\Arquivos de programas\\\\\" \"\" \"a\tb\"";
    QTest::newRow("quotes and the backslashes before them")
        << QStringList{"p", R"(a"b)", R"(a\"b)", R"(x\\)"} << R"("p" "a\"b" "a\\\"b" x\\)";
}

// Whatever a text holds, the program started with the line gets it back whole.
void TestWindowsCommandLine::joinIsSplitBack() {
    QFETCH(QStringList, argv);
    QTEST(WindowsCommandLine::join(argv), "line");
    // The round trip: any list that join produces a line for must come back from split exactly as
    // it went in.
    QCOMPARE(WindowsCommandLine::split(WindowsCommandLine::join(argv)), argv);
}

QTEST_GUILESS_MAIN(TestWindowsCommandLine)
#include "tst_windowscommandline.moc"
