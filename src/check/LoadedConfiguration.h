#pragma once

#include "config/IniDocument.h"
#include "probes/ConnectionParameters.h"
#include "rules/MainFields.h"

#include <QString>
#include <optional>

class FieldEdits;

// A "ruv.ini" as the command line works on it: read once, as a save reads it (a
// file another program holds is waited for), its fields filled as the main
// screen's opening fills them, with the multi-company copy looked for beside
// it, and a script's values put into them.
class LoadedConfiguration {
public:
    // Why there is nothing to work on: the exit status and the sentence.
    struct Refusal {
        int status;
        QString reason;
    };

    // Refused with status 2 for a file that cannot be read or, with the edits,
    // names no database; with 64 for an edit of a field the window would not let
    // be typed into.
    static std::optional<LoadedConfiguration> load(const QString& ini, const FieldEdits& edits,
                                                   Refusal& refusal);

    QString path;         // as given
    IniDocument document; // the file's contents as read
    MainFields fields;    // with the edits
    QString copyPath;     // "ruv.dat" beside the file

    // The attachments database's test, when section "RUV_ANEXO" names one; the
    // main database's settings stand in for its missing keys.
    std::optional<ConnectionParameters> attachments() const;
};
