/*
 * Reads a "ruv.ini" once, fills the main fields from it, puts the script's edits into them, and
 * refuses with an exit status and a sentence when any step fails. attachments then builds a second
 * connection test from section RUV_ANEXO on the loaded object.
 */
#include "check/LoadedConfiguration.h"

#include "config/ProfileFile.h"
#include "config/RuvIniNames.h"
#include "config/WriteError.h"
#include "funcoes/funcoes.h"
#include "rules/FieldEdits.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int unreadable = 2;
constexpr int badUsage = 64;

const QString arquivoDll = QStringLiteral("fbclient.dll");

} // namespace

std::optional<LoadedConfiguration>
LoadedConfiguration::load(const QString& ini, const FieldEdits& edits, Refusal& refusal) {
    const QString unread = QStringLiteral("O arquivo \"%1\" não pode ser lido").arg(ini);
    LoadedConfiguration c;
    c.path = ini;
    // ruv.dat is looked for in the ini's absolute folder, whatever the working folder is.
    c.copyPath = QFileInfo(ini).absoluteDir().filePath(QStringLiteral("ruv.dat"));
    WriteError why;
    // A missing path or a folder is refused as unreadable before any read is tried.
    if (!QFileInfo(ini).isFile()) {
        refusal = {unreadable, unread + u'.'};
        return std::nullopt;
    }
    if (!ProfileFile(ini).readDocument(c.document, why)) {
        refusal = {unreadable, unread + QStringLiteral(": ") + why.reasonText() + u'.'};
        return std::nullopt;
    }
    // Whether ruv.dat exists is read here, once, before the edits.
    c.fields = MainFields::fromIni(c.document, ProfileFile::fileExists(c.copyPath));
    // applyTo gives back the refusal's sentence for an edit the window would not allow; it becomes
    // status 64.
    if (const auto refused = edits.applyTo(c.fields)) {
        refusal = {badUsage, *refused};
        return std::nullopt;
    }
    // Checked after the edits, so an edit that fills either folder keeps the file.
    if (Vazio(c.fields.pastaBanco) && Vazio(c.fields.pastaTabdef)) {
        refusal = {unreadable,
                   QStringLiteral("O arquivo \"%1\" não indica nenhum banco de dados para testar.")
                       .arg(ini)};
        return std::nullopt;
    }
    return c;
}

std::optional<ConnectionParameters> LoadedConfiguration::attachments() const {
    const QString& secao = RuvIniNames::secaoAnexo;
    const auto read = [&](const char* key, const QString& missing) {
        return document.value(secao, QString::fromLatin1(key)).value_or(missing);
    };
    const QString pasta = read("Caminho_Base_Dados", QString());
    // An empty database path means no attachments test, whatever the section's other keys hold.
    if (Vazio(pasta))
        return std::nullopt;
    const SaveSettings s = fields.settings();
    const QString servidor = read("Servidor", s.servidor);
    // Any server system that isWindows does not accept is tested as LINUX.
    const QString sistema = MainFields::isWindows(read("SO_Servidor", s.sistemaBanco))
                                ? QStringLiteral("WINDOWS")
                                : QStringLiteral("LINUX");
    // Server, folder and system each go in twice with one value; the library file is always
    // fbclient.dll.
    return ConnectionParameters{servidor,
                                servidor,
                                pasta,
                                pasta,
                                sistema,
                                sistema,
                                read("CaminhoDLLCON", s.pastaDll),
                                arquivoDll,
                                read("PORTACON_ANX", s.porta)};
}
