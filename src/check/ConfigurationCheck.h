#pragma once

#include "probes/ConnectionProof.h"
#include "rules/SaveSettings.h"

#include <QList>
#include <QString>
#include <functional>

class FieldEdits;
class LoadedConfiguration;
struct MainFields;

// The proof of a "ruv.ini" as the main save makes it, without a window and
// without changing anything: the save's checks of the folders and the client
// library, then the connection test, which only looks the user "TOMRUV" up, and
// the attachments database's test when the file names one. No file is written,
// no service touched, no user added. With edits, the configuration proved is the
// one the window would show after them: a what-if.
class ConfigurationCheck {
public:
    // The exit statuses of the check.
    enum Status { Provada = 0, Falhou = 1, Ilegivel = 2, UsoIncorreto = 64 };

    struct Resultado {
        QString arquivo; // absolute, for reports gathered from many machines
        int status = Falhou;
        QList<ConnectionProof::Passo> passos{};
        QString resumo{}; // the summary line
    };

    using Escreve = std::function<void(const QString&)>;

    // Proves `ini` with `edits` put into its fields; each line of the message log
    // goes to `escreve` as it comes.
    static Resultado run(const QString& ini, const FieldEdits& edits, const Escreve& escreve);

    // The main and the TABDEF database of the settings, as the tester reaches them.
    static ConnectionParameters principal(const SaveSettings& s);

private:
    // The save's checks of `campos` as a step of the report (a failure's line goes
    // to `escreve`); false when one failed.
    static bool verifica(MainFields& campos, Resultado& resultado, const Escreve& escreve);
    // The connection test of the main database, and of the attachments database
    // when `configuracao` names one; its steps go into `resultado`.
    static bool prova(const LoadedConfiguration& configuracao, Resultado& resultado,
                      const Escreve& escreve);
};
