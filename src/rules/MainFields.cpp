/*
 * Rebuilds the main screen's values from "ruv.ini" the way the window's opening fills them,
 * replays the window's handlers on those values, and turns them into what a save writes. fromIni
 * reads the keys in a fixed order because some defaults copy fields that were read earlier.
 * chooseLocal and chooseIntegration run during the opening and again whenever a field is changed
 * later. settings() turns the booleans into their stored texts.
 */
#include "rules/MainFields.h"

#include "config/IniDocument.h"
#include "config/RuvIniNames.h"
#include "funcoes/funcoes.h"

namespace {

QString stored(const IniDocument& ini, const QString& section, const char* key,
               const QString& missing) {
    // The default is used only when the document gives no value for the key.
    return ini.value(section, QString::fromLatin1(key)).value_or(missing);
}

} // namespace

// In the opening's order: a default that names another field takes that field's
// value as it stands at that moment.
MainFields MainFields::fromIni(const IniDocument& ini, bool copyExists) {
    const QString& ruv = RuvIniNames::secaoRuv;
    const auto read = [&](const char* key, const QString& missing) {
        return stored(ini, ruv, key, missing);
    };
    MainFields f;
    f.servidor = read("Servidor", QString());
    // The TABDEF server defaults to the database server as it was just read.
    f.servidorTabdef = read("ServidorTabDef", f.servidor);
    // The connection type is chosen here, with the TABDEF server the only other
    // address already filled.
    if (f.servidor.isEmpty())
        f.chooseLocal();
    const QString sistema = read("SO_Servidor", QString());
    f.windowsBanco = isWindows(sistema);
    // The TABDEF system defaults to the database system's stored text.
    f.windowsTabdef = isWindows(read("SO_ServidorTabDef", sistema));
    f.pastaDll = read("CaminhoDLLCON", QString());
    f.porta = read("PORTACON", RuvIniNames::portaFirebirdPadrao);
    f.ipNtier = read("IPDS", f.servidor);
    f.portaNtier = read("PORTADS", RuvIniNames::portaNTierPadrao);
    f.ipNet = read("IPNET", f.servidor);
    f.portaHttp = read("PORTADSHTTP", RuvIniNames::portaHttpPadrao);
    f.pastaBanco = read("Caminho_Base_Dados", QString());
    f.pastaTabdef = read("Caminho_Tabdef", QString());
    f.pastaRede = read("Diretorio_Servidor", QString());
    f.dsLocal = isYes(read("DSLOCAL", QString()));
    f.pux = !Vazio(stored(ini, RuvIniNames::secaoPux, "Caminho_Base_Dados", QString()));
    // The default appends to the database folder as stored, for example "C:\RUV\" gives
    // "C:\RUV\SGB_DADOS\".
    f.pastaAnexo = stored(ini, RuvIniNames::secaoAnexo, "Caminho_Base_Dados",
                          f.pastaBanco + QStringLiteral("SGB_DADOS\\"));
    // Multi-company comes from the copy's existence, not from any key.
    f.multiEmpresa = copyExists;
    f.pastaCidades = read("Caminho_Cidades", QString());
    // The integration is chosen before its path is read, so the path is read only when the
    // integration is on and otherwise stays empty.
    f.chooseIntegration(isYes(read("HAB_INTEGRA_CONTINTERNO", QString())));
    if (f.integra)
        f.caminhoInteg = read("CAMINHO_INTEGRA_CONTINTERNO", QString());
    return f;
}

void MainFields::chooseLocal() {
    local = true;
    servidor.clear();
    servidorTabdef.clear();
    ipNtier.clear();
}

void MainFields::chooseIntegration(bool on) {
    integra = on;
    if (!on)
        caminhoInteg.clear();
}

namespace {

void guessSystem(const QString& pasta, bool& windows) {
    // Trimmed first: "/srv/db" means Linux, while "C:\db" or "\\srv\db" means Windows, and a blank
    // leaves the choice as it was.
    const QString texto = Apara(pasta);
    if (!texto.isEmpty())
        windows = !texto.startsWith(u'/');
}

} // namespace

void MainFields::leaveDatabaseFolder() {
    guessSystem(pastaBanco, windowsBanco);
    // The cities folder is filled only in multi-company mode and only when it is blank.
    if (multiEmpresa && Vazio(pastaCidades))
        pastaCidades = pastaBanco;
}

void MainFields::leaveTabdefFolder() {
    guessSystem(pastaTabdef, windowsTabdef);
}

SaveSettings MainFields::settings() const {
    const auto texto = [](bool escolhido, const char* sim, const char* nao) {
        return QString::fromLatin1(escolhido ? sim : nao);
    };
    SaveSettings s;
    s.servidor = servidor;
    s.servidorTabdef = servidorTabdef;
    s.sistemaBanco = texto(windowsBanco, "WINDOWS", "LINUX");
    s.sistemaTabdef = texto(windowsTabdef, "WINDOWS", "LINUX");
    s.pastaBanco = pastaBanco;
    s.pastaTabdef = pastaTabdef;
    s.pastaCidades = pastaCidades;
    s.pastaRede = pastaRede;
    s.pastaDll = pastaDll;
    s.porta = porta;
    s.ipNtier = ipNtier;
    s.portaNtier = portaNtier;
    s.ipNet = ipNet;
    s.portaHttp = portaHttp;
    s.dsLocal = texto(dsLocal, "S", "N");
    s.pux = pux;
    s.integra = texto(integra, "S", "N");
    s.caminhoInteg = caminhoInteg;
    s.pastaAnexo = pastaAnexo;
    return s;
}

MainSave::Pedido MainFields::saveRequest(const QString& ini, const QString& dat) const {
    // Only settings, ini and dat come from here; every other member of the request keeps its
    // default except local and multiEmpresa, set below.
    MainSave::Pedido pedido{settings(), ini, dat};
    pedido.local = local;
    pedido.multiEmpresa = multiEmpresa;
    return pedido;
}

bool MainFields::isWindows(const QString& stored) {
    // The comparison is exact, so "windows" or " WINDOWS" is read as Linux.
    return stored == QLatin1String("WINDOWS");
}

bool MainFields::isYes(const QString& stored) {
    // Blanks are trimmed but the case counts: " S " switches on, "s" does not.
    return Apara(stored) == QLatin1String("S");
}
