#pragma once

#include "check/ConfigurationCheck.h"

#include <QList>
#include <QString>
#include <optional>

class ConsoleDialogs;
class FieldEdits;

// "parvel --save": the window's main save (rules/MainSave) run from a script on
// the fields the main screen's opening fills from the file, with the script's
// values put into them. Its face prints what the window shows: the boxes through
// ConsoleDialogs, the message log's lines, the connection test made at once (no
// window to paint), which adds the user "TOMRUV" where it is missing, as the
// window's tester does.
class ScriptedSave {
public:
    // The exit statuses of the save; the check's for the others.
    enum Status { GravacaoRecusada = 3 };

    // A key whose value, as the RUV programs read it, the write changed.
    struct Mudanca {
        QString chave; // "[PUX]" before a key of that section
        std::optional<QString> antigo;
        QString novo;
    };

    struct Resultado {
        ConfigurationCheck::Resultado relatorio;
        bool gravado = false; // "ruv.ini" written
        QList<Mudanca> mudancas{};
    };

    // Saves `ini` with `edits` put into its fields; each line of the message log
    // goes to `escreve` as it comes, the boxes through `caixas`, which is the
    // dialog service while the save runs.
    static Resultado run(const QString& ini, const FieldEdits& edits, ConsoleDialogs& caixas,
                         const ConfigurationCheck::Escreve& escreve);

    // The line of one change: "PORTACON: 3050 → 3051"; a missing key is
    // "(ausente)", an empty value "(vazio)".
    static QString linha(const Mudanca& mudanca);
};
