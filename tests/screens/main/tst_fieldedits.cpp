/*
 * Tests how FieldEdits carries a script's settings into MainFields, as if they were typed and
 * clicked into the window. Each data row gives an INI text, a list of settings, an optional
 * multi-company answer, the field states it expects and the refusal text applyTo should return.
 * The test adds every setting and the multi-company answer first, then builds the fields from the
 * INI and applies the edits once. It compares the refusal, then each expected field. state() maps
 * each widget's name to its MainFields member and shows choices as the rows spell them.
 */
#include "config/IniDocument.h"
#include "rules/FieldEdits.h"
#include "rules/MainFields.h"

#include <QtTest>

using Expect = QMap<QString, QString>; // field: its text, or "sim"/"não" for a choice

namespace {

// The fields a test looks at, by the names of the screen's widgets.
QString state(const MainFields& f, const QString& name) {
    // Booleans become the same words the rows use, so a choice is compared as "sim" or "não".
    const auto yesNo = [](bool on) { return on ? QStringLiteral("sim") : QStringLiteral("não"); };
    const QMap<QString, QString> states{{"edIPBanco", f.servidor},
                                        {"edIPTABDEF", f.servidorTabdef},
                                        {"edIPNtier", f.ipNtier},
                                        {"edPorta", f.porta},
                                        {"edPastaLocalBD", f.pastaBanco},
                                        {"edPastaCidades", f.pastaCidades},
                                        {"edtCaminhoInteg", f.caminhoInteg},
                                        {"rLocal", yesNo(f.local)},
                                        {"rbWinBD", yesNo(f.windowsBanco)},
                                        {"rbWinTABDEF", yesNo(f.windowsTabdef)},
                                        {"chRenome", yesNo(f.multiEmpresa)},
                                        {"chkIntegra", yesNo(f.integra)}};
    // A name missing from the map yields a marker text, so a misspelled key in a row fails instead
    // of matching an empty field.
    return states.value(name, "<unknown field>");
}

} // namespace

// What the values of a script do to the fields: what typing them, leaving the
// field and clicking the choices do in the window, whatever the order of the
// options.
class TestFieldEdits : public QObject {
    Q_OBJECT

private slots:
    void applyTo_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QString>("multiCompany");
        QTest::addColumn<Expect>("expected");
        QTest::addColumn<QString>("refusal");
        // The server is set and both systems start as LINUX, so a Windows guess shows up as a
        // change from the file.
        const QByteArray tcpip = "[RUV]\nServidor=10.0.0.1\nServidorTabDef=10.0.0.2\n"
                                 "IPDS=10.0.0.3\nSO_Servidor=LINUX\nSO_ServidorTabDef=LINUX\n";
        // Values are applied exactly as given: the port keeps its surrounding spaces, " 3051 ".
        QTest::newRow("typed as given, blanks and all")
            << tcpip << QStringList{"PORTACON= 3051 "} << "" << Expect{{"edPorta", " 3051 "}} << "";
        QTest::newRow("a blank server chooses Local, which blanks what it hides")
            << tcpip << QStringList{"Servidor="} << ""
            << Expect{{"rLocal", "sim"}, {"edIPTABDEF", ""}, {"edIPNtier", ""}} << "";
        // The TABDEF setting is listed before the server, yet switching to TCP/IP afterwards does
        // not blank the TABDEF address it set.
        QTest::newRow("a server on a Local file chooses TCP/IP, the TABDEF server typed after")
            << QByteArray("[RUV]\nServidor=\nServidorTabDef=10.0.0.9\n")
            << QStringList{"ServidorTabDef=10.0.0.2", "Servidor=10.0.0.1"} << ""
            << Expect{{"rLocal", "não"}, {"edIPBanco", "10.0.0.1"}, {"edIPTABDEF", "10.0.0.2"}}
            << "";
        QTest::newRow("a folder guesses its server's system")
            << tcpip << QStringList{"Caminho_TabDef=C:\\RUV7\\"} << ""
            << Expect{{"rbWinTABDEF", "sim"}, {"rbWinBD", "não"}} << "";
        QTest::newRow("a system given outright wins over the guess, in either order")
            << tcpip << QStringList{"SO_ServidorTabDef=linux", "Caminho_TabDef=C:\\RUV7\\"} << ""
            << Expect{{"rbWinTABDEF", "não"}} << "";
        QTest::newRow("multi-company first: the database folder fills the blank cities folder")
            << tcpip << QStringList{"Caminho_Base_Dados=F:\\RUV7\\"} << "S"
            << Expect{{"chRenome", "sim"}, {"edPastaCidades", "F:\\RUV7\\"}, {"rbWinBD", "sim"}}
            << "";
        QTest::newRow("the integration enabled before its address is typed")
            << tcpip
            << QStringList{"CAMINHO_INTEGRA_CONTINTERNO=http://x/", "HAB_INTEGRA_CONTINTERNO=S"}
            << "" << Expect{{"chkIntegra", "sim"}, {"edtCaminhoInteg", "http://x/"}} << "";
        // Both the switch and the address are stored in the file; setting the switch to N empties
        // the address.
        QTest::newRow("the integration switched off clears its address")
            << QByteArray("[RUV]\nServidor=x\nHAB_INTEGRA_CONTINTERNO=S\n"
                          "CAMINHO_INTEGRA_CONTINTERNO=http://x/\n")
            << QStringList{"HAB_INTEGRA_CONTINTERNO=N"} << ""
            << Expect{{"chkIntegra", "não"}, {"edtCaminhoInteg", ""}} << "";
        // Refusal rows expect no field states, so only the message is checked.
        QTest::newRow("the cities folder hidden without multi-company")
            << tcpip << QStringList{"Caminho_Cidades=F:\\CIDADES\\"} << "" << Expect{}
            << "--set Caminho_Cidades: o campo só aparece com a opção Multi-Empresa; informe "
               "também --multi-company S.";
        QTest::newRow("the NTier address hidden under Local")
            << QByteArray("[RUV]\nServidor=\n") << QStringList{"IPDS=10.0.0.3"} << "" << Expect{}
            << "--set IPDS: o campo fica escondido com a conexão Local; informe também Servidor.";
        QTest::newRow("the integration's address while it is off")
            << tcpip << QStringList{"CAMINHO_INTEGRA_CONTINTERNO=http://x/"} << "" << Expect{}
            << "--set CAMINHO_INTEGRA_CONTINTERNO: o campo fica desabilitado com a integração "
               "desligada; informe também HAB_INTEGRA_CONTINTERNO=S.";
    }

    void applyTo() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, sets);
        QFETCH(QString, multiCompany);
        QFETCH(Expect, expected);
        QFETCH(QString, refusal);
        FieldEdits edits;
        for (const QString& set : sets)
            QCOMPARE(edits.add(set), std::nullopt);
        if (!multiCompany.isEmpty())
            QCOMPARE(edits.setMultiCompany(multiCompany), std::nullopt);
        MainFields fields = MainFields::fromIni(IniDocument(ini), false);

        // value_or(QString()) turns "no refusal" into an empty string, which matches rows whose
        // refusal column is "".
        QCOMPARE(edits.applyTo(fields).value_or(QString()), refusal);

        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(it.key() + '=' + state(fields, it.key()), it.key() + '=' + it.value());
    }
};

// No QApplication is created, since only MainFields values are checked and no widgets are shown.
QTEST_APPLESS_MAIN(TestFieldEdits)
#include "tst_fieldedits.moc"
