#include "config/RuvIniNames.h"

const QString RuvIniNames::secaoRuv = QStringLiteral("RUV");
const QString RuvIniNames::secaoPux = QStringLiteral("PUX");
const QString RuvIniNames::secaoAnexo = QStringLiteral("RUV_ANEXO");

const QString RuvIniNames::portaFirebirdPadrao = QStringLiteral("3055");
const QString RuvIniNames::portaNTierPadrao = QStringLiteral("3063");
const QString RuvIniNames::portaHttpPadrao = QStringLiteral("6061");
