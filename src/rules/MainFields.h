#pragma once

#include "rules/MainSave.h"
#include "rules/SaveSettings.h"

#include <QString>

class IniDocument;

// The main screen's fields and choices as values: what its opening puts in them
// from "ruv.ini" (the defaults of missing keys, and what the choices' handlers
// do while they are being filled), which the window then shows and
// `parvel --check` and `parvel --save` work on. Texts are kept exactly as the
// fields would hold them, untrimmed.
struct MainFields {
    QString servidor;           // edIPBanco
    QString servidorTabdef;     // edIPTABDEF
    QString ipNtier;            // edIPNtier
    QString pastaDll;           // edDllCon
    QString porta;              // edPorta
    QString pastaBanco;         // edPastaLocalBD
    QString pastaCidades;       // edPastaCidades
    QString pastaTabdef;        // edPastaLocalTABDEF
    QString pastaRede;          // edPastaRede
    QString pastaAnexo;         // edtCaminhoANX
    QString ipNet;              // edIPNET
    QString portaNtier;         // edNTier
    QString portaHttp;          // edHTTP
    QString caminhoInteg;       // edtCaminhoInteg
    bool local = false;         // rLocal; rTCPIP otherwise
    bool windowsBanco = false;  // rbWinBD; rbLinuxBD otherwise
    bool windowsTabdef = false; // rbWinTABDEF; rbLinuxTABDEF otherwise
    bool dsLocal = false;       // chkLocal
    bool pux = false;           // chPux
    bool multiEmpresa = false;  // chRenome
    bool integra = false;       // chkIntegra

    // As the opening fills the fields from the file's text; `copyExists`: whether
    // the multi-company copy "ruv.dat" is there.
    static MainFields fromIni(const IniDocument& ini, bool copyExists);

    // What the window's handlers do as the operator works the fields.
    // Choosing Local clears the server addresses it hides.
    void chooseLocal();
    // Switching the integration off clears its address, which is then disabled.
    void chooseIntegration(bool on);
    // Leaving a folder field: a folder in Unix notation belongs to a Linux server,
    // any other to a Windows one; a blank folder tells nothing. A blank cities
    // folder in multi-company mode takes the database folder.
    void leaveDatabaseFolder();
    void leaveTabdefFolder();

    // What a save writes for these fields, the choices turned into their stored
    // texts.
    SaveSettings settings() const;
    // The main save of these fields into `ini` and its copy `dat`.
    MainSave::Pedido saveRequest(const QString& ini, const QString& dat) const;

    // A system stored as anything but exactly "WINDOWS" is Linux, as the RUV
    // programs read it.
    static bool isWindows(const QString& stored);
    // "S", in any blanks, switches an option on.
    static bool isYes(const QString& stored);
};
