#pragma once

#include "check/ConfigurationCheck.h"
#include "check/ScriptedSave.h"

#include <QByteArray>

// A command's result as one JSON object, for collection from many machines:
// the file, the exit status, the summary line and each step with its name,
// target, result ("ok" or "falha"), reason and milliseconds; a save adds whether
// "ruv.ini" was written and each key whose value changed.
class CheckReport {
public:
    static QByteArray json(const ConfigurationCheck::Resultado& resultado);
    static QByteArray json(const ScriptedSave::Resultado& resultado);
};
