/*
 * Builds the ordered key-value entries of a save from two constant tables, one for the main
 * sections and one for the attachments section. Each row names its section, its key and a function
 * of the settings, plus its position in the ini and in the dat write sequence. emOrdem keeps the
 * rows with a non-zero position for the requested file, sorts them by it and evaluates their
 * values, and write hands the finished list to ProfileFile in a single call.
 */
#include "rules/SaveTable.h"

#include "config/ConfigRules.h"
#include "config/RuvIniNames.h"

#include <algorithm>
#include <vector>

namespace {

// One row: where the entry goes and its position in each file's write sequence
// (0: not written to that file).
struct Row {
    // Points at a section name held by RuvIniNames, so the rows share those strings.
    const QString* section;
    const char* key;
    // A plain function pointer: the captureless lambdas in the tables convert to it.
    QString (*value)(const SaveSettings&);
    // Within each column the written rows carry distinct positions, so sorting by position alone
    // yields one order; 0 leaves the row out of that file.
    int ini;
    int dat;
};

const QString* const ruv = &RuvIniNames::secaoRuv;
const QString* const pux = &RuvIniNames::secaoPux;
const QString* const anexo = &RuvIniNames::secaoAnexo;

// With PUX off the PUX keys still produce entries, with empty values.
QString paraPux(const SaveSettings& s, const QString& valor) {
    return s.pux ? valor : QString();
}

// Example of the two sequences: in the ini Caminho_Cidades (7) precedes Diretorio_Servidor (8); in
// the dat they swap to 8 and 7, DSLOCAL and the four PUX rows get 0 and are left out, and the
// integration keys move up from 21 and 22 to 16 and 17.
const Row linhasPrincipal[] = {
    {ruv, "Servidor", [](const SaveSettings& s) { return s.servidor; }, 1, 1},
    {ruv, "ServidorTabDef", [](const SaveSettings& s) { return s.servidorTabdef; }, 2, 2},
    {ruv, "SO_Servidor", [](const SaveSettings& s) { return s.sistemaBanco; }, 3, 3},
    {ruv, "SO_ServidorTabDef", [](const SaveSettings& s) { return s.sistemaTabdef; }, 4, 4},
    {ruv, "Caminho_Base_Dados", [](const SaveSettings& s) { return s.pastaBanco; }, 5, 5},
    {ruv, "Caminho_TabDef", [](const SaveSettings& s) { return s.pastaTabdef; }, 6, 6},
    {ruv, "Caminho_Cidades", [](const SaveSettings& s) { return s.pastaCidades; }, 7, 8},
    {ruv, "Diretorio_Servidor", [](const SaveSettings& s) { return s.pastaRede; }, 8, 7},
    {ruv, "CaminhoDLLCON", [](const SaveSettings& s) { return s.pastaDll; }, 9, 9},
    {ruv, "DLLCON", [](const SaveSettings& s) { return ConfigRules::nomeDllCon(s.pastaDll); }, 10,
     10},
    {ruv, "PORTACON", [](const SaveSettings& s) { return s.porta; }, 11, 11},
    {ruv, "IPDS", [](const SaveSettings& s) { return s.ipNtier; }, 12, 12},
    {ruv, "PORTADS", [](const SaveSettings& s) { return s.portaNtier; }, 13, 13},
    {ruv, "IPNET", [](const SaveSettings& s) { return s.ipNet; }, 14, 14},
    {ruv, "PORTADSHTTP", [](const SaveSettings& s) { return s.portaHttp; }, 15, 15},
    {ruv, "DSLOCAL", [](const SaveSettings& s) { return s.dsLocal; }, 16, 0},
    {pux, "Servidor", [](const SaveSettings& s) { return paraPux(s, s.servidor); }, 17, 0},
    {pux, "SO_Servidor", [](const SaveSettings& s) { return paraPux(s, s.sistemaBanco); }, 18, 0},
    {pux, "Caminho_Base_Dados",
     [](const SaveSettings& s) { return paraPux(s, ConfigRules::pastaPux(s.pastaBanco)); }, 19, 0},
    {pux, "Diretorio_Servidor",
     [](const SaveSettings& s) { return paraPux(s, ConfigRules::pastaPux(s.pastaRede)); }, 20, 0},
    {ruv, "HAB_INTEGRA_CONTINTERNO", [](const SaveSettings& s) { return s.integra; }, 21, 16},
    {ruv, "CAMINHO_INTEGRA_CONTINTERNO", [](const SaveSettings& s) { return s.caminhoInteg; }, 22,
     17},
};

// Attachment rows reuse the main server, system, shared folder, library and cities values but take
// the database folder from pastaAnexo, and the connection keys carry the _ANX suffix; only
// DSLOCAL_ANX stays out of the dat.
const Row linhasAnexos[] = {
    {anexo, "Servidor", [](const SaveSettings& s) { return s.servidor; }, 1, 1},
    {anexo, "SO_Servidor", [](const SaveSettings& s) { return s.sistemaBanco; }, 2, 2},
    {anexo, "Caminho_Base_Dados", [](const SaveSettings& s) { return s.pastaAnexo; }, 3, 3},
    {anexo, "Diretorio_Servidor", [](const SaveSettings& s) { return s.pastaRede; }, 4, 4},
    {anexo, "CaminhoDLLCON", [](const SaveSettings& s) { return s.pastaDll; }, 5, 5},
    {anexo, "Caminho_Cidades", [](const SaveSettings& s) { return s.pastaCidades; }, 6, 6},
    {anexo, "DLLCON", [](const SaveSettings& s) { return ConfigRules::nomeDllCon(s.pastaDll); }, 7,
     7},
    {anexo, "PORTACON_ANX", [](const SaveSettings& s) { return s.porta; }, 8, 8},
    {anexo, "IPDS_ANX", [](const SaveSettings& s) { return s.ipNtier; }, 9, 9},
    {anexo, "PORTADS_ANX", [](const SaveSettings& s) { return s.portaNtier; }, 10, 10},
    {anexo, "IPNET_ANX", [](const SaveSettings& s) { return s.ipNet; }, 11, 11},
    {anexo, "PORTADSHTTP_ANX", [](const SaveSettings& s) { return s.portaHttp; }, 12, 12},
    {anexo, "DSLOCAL_ANX", [](const SaveSettings& s) { return s.dsLocal; }, 13, 0},
};

template <std::size_t N>
QList<SaveTable::Entry> emOrdem(const Row (&linhas)[N], const SaveSettings& s,
                                SaveTable::File arquivo) {
    // Chooses the ini or dat column, so the filter and the sort read the same one.
    const auto posicao = [arquivo](const Row& r) {
        return arquivo == SaveTable::File::Ini ? r.ini : r.dat;
    };
    // Pointers into the static table stay valid, so rows are sorted without being copied.
    std::vector<const Row*> escolhidas;
    for (const Row& linha : linhas)
        if (posicao(linha) > 0)
            escolhidas.push_back(&linha);
    std::sort(escolhidas.begin(), escolhidas.end(),
              [&](const Row* a, const Row* b) { return posicao(*a) < posicao(*b); });
    QList<SaveTable::Entry> entradas;
    for (const Row* linha : escolhidas)
        entradas.append({*linha->section, QString::fromLatin1(linha->key), linha->value(s)});
    return entradas;
}

} // namespace

QList<SaveTable::Entry> SaveTable::principal(const SaveSettings& settings, File file) {
    return emOrdem(linhasPrincipal, settings, file);
}

QList<SaveTable::Entry> SaveTable::anexos(const SaveSettings& settings, File file) {
    return emOrdem(linhasAnexos, settings, file);
}

void SaveTable::write(const QString& path, const QList<Entry>& entries) {
    ProfileFile(path).writeStrings(entries);
}
