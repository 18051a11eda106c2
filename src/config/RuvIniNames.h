#pragma once

#include <QString>

// The sections of "ruv.ini" and the defaults its readers give a missing key,
// shared by the screens, the saves and the command line: the RUV programs read
// the same names, and a default that differed between two readers would show one
// port in the window and prove another.
class RuvIniNames {
public:
    static const QString secaoRuv;   // the RUV programs' own settings
    static const QString secaoPux;   // the sibling system's, derived by the main save
    static const QString secaoAnexo; // the attachments database's

    static const QString portaFirebirdPadrao; // PORTACON
    static const QString portaNTierPadrao;    // PORTADS
    static const QString portaHttpPadrao;     // PORTADSHTTP
};
