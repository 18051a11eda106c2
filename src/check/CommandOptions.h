#pragma once

#include "rules/FieldEdits.h"

#include <QString>
#include <QStringList>

// The command line of the answers given without a window:
//   --check [--ini ARQUIVO] [--json] [--set CHAVE=VALOR]... [--multi-company S|N]
//   --save  (the same) [--disconnect-users]
//   --help, --version
struct CommandOptions {
    enum class Command { Check, Save, Help, Version };

    Command command = Command::Help;
    QString ini;       // empty: the "ruv.ini" beside the program
    bool json = false; // one JSON object instead of lines
    FieldEdits edits;  // the values --set and --multi-company put into the fields
    bool disconnectUsers = false;
    QString erro; // set when the command line is none of the above

    // `arguments` without the program's own name. Every refusal is found here,
    // before any file is read.
    static CommandOptions parse(const QStringList& arguments);
    // The short form of the command lines, the first lines of the help.
    static QString usage();
    // The options and the exit statuses, as "--help" lists them.
    static QString texto();
};
