#pragma once

#include "rules/MainFields.h"

#include <QList>
#include <QString>
#include <optional>

// The values a script puts into the main screen's fields (`--set CHAVE=VALOR`,
// `--multi-company S|N`), each as an operator would put it there: CHAVE names
// the key of section [RUV] that the opening loads into the field or the choice,
// in any letter case; a text goes in exactly as given, untrimmed, and the field
// is then left, so its handler runs (a folder's guess of the server's system);
// a choice is clicked, so its handler runs (Local clears the addresses it hides).
// A field the window hides or disables at that point cannot be typed into.
class FieldEdits {
public:
    // Takes one "CHAVE=VALOR". Refused, with a sentence naming the key and why,
    // for an argument without "=", a key the save derives ("DLLCON", section
    // [PUX]), a key no field shows, a key given twice or a choice's value that is
    // none of its stored texts.
    std::optional<QString> add(const QString& argument);
    // The multi-company box, "S" or "N"; refused otherwise.
    std::optional<QString> setMultiCompany(const QString& value);

    bool isEmpty() const { return m_edits.isEmpty() && !m_multiCompany; }
    // Whether a value goes into the field of `key` (as --set names it).
    bool types(const QString& key) const;

    // Puts the values into `fields` in an order an operator can follow in the
    // window: the choices that show or enable fields (multi-company, the
    // connection type given by "Servidor", the integration), then the texts in
    // the screen's order, then the systems and "DSLOCAL", so that a system given
    // outright wins over a folder's guess. The refusal of the first value whose
    // field is hidden or disabled then; `fields` is then partly changed.
    std::optional<QString> applyTo(MainFields& fields) const;

    // The keys, their fields and their values, as `--help` lists them.
    static QString keysText();

private:
    struct Edit {
        int row;
        QString value;
    };
    QList<Edit> m_edits;
    std::optional<bool> m_multiCompany;
};
