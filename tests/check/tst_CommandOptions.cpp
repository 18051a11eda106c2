/*
 * Table-driven tests of CommandOptions::parse: each row gives an argument list and either the
 * refusal sentence expected in erro or, when the refusal is empty, the command, ini file and JSON
 * flag the parse must yield. A second test checks that the help text lists the keys --set takes
 * together with the values of the choices.
 */
#include "check/CommandOptions.h"
#include "rules/MainFields.h"

#include <QtTest>

using Command = CommandOptions::Command;

// Every refusal of a command line, found before any file is read: the sentence
// names the option or the key and why.
class TestCommandOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QString>("refusal"); // "": taken
        // The enum goes through the table as int, the column's type; parse compares it with
        // int(options.command).
        const int check = int(Command::Check), save = int(Command::Save), help = int(Command::Help),
                  version = int(Command::Version);
        QTest::newRow("check") << QStringList{"--check"} << check << "" << false << "";
        // Options are taken in any order, and the argument after --ini is its file.
        QTest::newRow("any order") << QStringList{"--json", "--ini", "/x/ruv.ini", "--check"}
                                   << check << "/x/ruv.ini" << true << "";
        QTest::newRow("save with everything")
            << QStringList{"--save",          "--set", "PORTACON=3051",
                           "--ini",           "a.ini", "--disconnect-users",
                           "--multi-company", "n",     "--json"}
            << save << "a.ini" << true << "";
        // --help outranks --check even when --check comes first.
        QTest::newRow("help wins") << QStringList{"--check", "--help"} << help << "" << false << "";
        QTest::newRow("version") << QStringList{"--version"} << version << "" << false << "";
        QTest::newRow("ini without file") << QStringList{"--check", "--ini"} << check << "" << false
                                          << "Falta o nome do arquivo depois de --ini.";
        QTest::newRow("empty file name") << QStringList{"--check", "--ini", ""} << check << ""
                                         << false << "Falta o nome do arquivo depois de --ini.";
        // A second --ini is refused as an invalid option, not as a second file.
        QTest::newRow("two files") << QStringList{"--check", "--ini", "a", "--ini", "b"} << check
                                   << "a" << false << "Opção inválida: \"--ini\".";
        QTest::newRow("unknown") << QStringList{"--check", "--xml"} << check << "" << false
                                 << "Opção inválida: \"--xml\".";
        QTest::newRow("a typo alone")
            << QStringList{"--chek"} << help << "" << false << "Opção inválida: \"--chek\".";
        QTest::newRow("no command")
            << QStringList{"--json"} << help << "" << true << "Falta a opção --check ou --save.";
        QTest::newRow("both commands") << QStringList{"--check", "--save"} << help << "" << false
                                       << "Use só uma de --check, --save.";
        QTest::newRow("version with options") << QStringList{"--version", "--json"} << version << ""
                                              << true << "--version não aceita outras opções.";
        // --disconnect-users is refused with --check, since only the save stops the server.
        QTest::newRow("disconnecting is the save's")
            << QStringList{"--check", "--disconnect-users"} << check << "" << false
            << "--disconnect-users só vale com --save: --check não para o servidor.";
        QTest::newRow("set without a value") << QStringList{"--save", "--set"} << help << ""
                                             << false << "Falta CHAVE=VALOR depois de --set.";
        // Without "=", the whole argument is named as the key.
        QTest::newRow("set without equals")
            << QStringList{"--save", "--set", "PORTACON"} << help << "" << false
            << "--set PORTACON: falta o \"=\" entre a chave e o valor (--set CHAVE=VALOR).";
        const QString derived = "o salvamento grava esta chave com o nome da biblioteca da pasta "
                                "CaminhoDLLCON; ela não pode ser informada.";
        // Keys match regardless of case: lower-case dllcon is still the derived key, and the
        // sentence quotes it as it was typed.
        QTest::newRow("derived key") << QStringList{"--save", "--set", "dllcon=GDS32.DLL"} << help
                                     << "" << false << "--set dllcon: " + derived;
        // A key may carry its section in brackets; [RUV]DLLCON gets the same refusal as the bare
        // DLLCON.
        QTest::newRow("derived key named with its section")
            << QStringList{"--save", "--set", "[RUV]DLLCON=GDS32.DLL"} << help << "" << false
            << "--set [RUV]DLLCON: " + derived;
        // A key in [PUX] gets the section's refusal, not a sentence about the key.
        QTest::newRow("sibling system's key")
            << QStringList{"--save", "--set", "[PUX]Servidor=x"} << help << "" << false
            << "--set [PUX]Servidor: o salvamento grava a seção [PUX] a partir dos campos da "
               "tela; ela não pode ser informada.";
        const QString noField = ": não é uma chave da seção [RUV] que a tela principal mostre "
                                "num campo (parvel --help lista as aceitas).";
        // A key outside the accepted list gets the noField sentence, whatever its value.
        QTest::newRow("key no field shows")
            << QStringList{"--save", "--set", "Tipo_Conexao_Servidor=1"} << help << "" << false
            << "--set Tipo_Conexao_Servidor" + noField;
        // A key of another section gets the [RUV] sentence too, and the refusal holds under
        // --check as well as under --save.
        QTest::newRow("attachments key")
            << QStringList{"--check", "--set", "[RUV_ANEXO]Servidor=x"} << help << "" << false
            << "--set [RUV_ANEXO]Servidor" + noField;
        QTest::newRow("empty key")
            << QStringList{"--save", "--set", "=3051"} << help << "" << false << "--set " + noField;
        // Duplicates are found regardless of case and across the bracketed and bare forms; the
        // second occurrence is the one named.
        QTest::newRow("same key twice in other cases")
            << QStringList{"--save", "--set", "PORTACON=3051", "--set", "[ruv]portacon=3051"}
            << help << "" << false << "--set [ruv]portacon: a chave foi informada mais de uma vez.";
        // Choice values are checked while parsing, and the refusal lists the accepted values.
        QTest::newRow("system that is none")
            << QStringList{"--save", "--set", "SO_Servidor=windoes"} << help << "" << false
            << "--set SO_Servidor: o valor precisa ser WINDOWS ou LINUX, não \"windoes\".";
        // Values are not trimmed: " S" is refused, with its blank kept inside the quotes.
        QTest::newRow("option with blanks")
            << QStringList{"--save", "--set", "DSLOCAL= S"} << help << "" << false
            << "--set DSLOCAL: o valor precisa ser S ou N, não \" S\".";
        QTest::newRow("multi-company that is none")
            << QStringList{"--save", "--multi-company", "sim"} << help << "" << false
            << "--multi-company: o valor precisa ser S ou N, não \"sim\".";
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        const CommandOptions options = CommandOptions::parse(arguments);
        QCOMPARE(options.erro, refusal);
        // Rows with a refusal stop here, so their command, ini and json columns are never
        // compared.
        if (!refusal.isEmpty())
            return;
        QTEST(int(options.command), "command");
        QTEST(options.ini, "ini");
        QTEST(options.json, "json");
    }

    // The help lists every key --set takes, with the choices' values.
    void helpListsTheKeys() {
        // texto() is the help text; each key only has to appear somewhere in it.
        const QString text = CommandOptions::texto();
        for (const char* key : {"Servidor", "PORTACON", "CaminhoDLLCON", "Caminho_Base_Dados",
                                "CAMINHO_INTEGRA_CONTINTERNO", "--disconnect-users"})
            QVERIFY2(text.contains(QLatin1String(key)), key);
        // The padding is part of the check: SO_Servidor followed by blanks up to the column where
        // its choices start.
        QVERIFY(text.contains("SO_Servidor                  WINDOWS ou LINUX: "));
        // DLLCON, which the save derives, must not be listed; the check looks for it at a line's
        // start after four spaces.
        QVERIFY(!text.contains("\n    DLLCON "));
    }
};

// Runs without an application object, since parsing needs no GUI or event loop.
QTEST_APPLESS_MAIN(TestCommandOptions)
#include "tst_CommandOptions.moc"
