/*
 * Checks and applies the --set KEY=VALUE edits against a table of the main screen's fields. add
 * resolves a key to a row and refuses keys with no field, repeated keys, and choice values other
 * than the row's two texts. applyTo later writes the edits into MainFields in three passes by
 * Stage, calling each row's leave or choose handler. It stops at the first field that is closed
 * under the fields set so far. keysText lists the same table for the help.
 */
#include "rules/FieldEdits.h"

#include "config/RuvIniNames.h"

#include <algorithm>

namespace {

// When a value goes in: the choices that show or enable other fields first,
// the texts next, the remaining choices last.
enum class Stage { Enabling, Text, Choice };

// In every row exactly one of text and choice is set; yes and no are set only alongside choice.
struct Row {
    const char* key; // as the main save writes it
    const char* field;
    Stage stage;
    // A text's field, or a choice with its two stored texts.
    QString MainFields::*text;
    bool MainFields::*choice;
    const char* yes;
    const char* no;
    // What leaving the text's field does.
    void (MainFields::*leave)();
    // What clicking the choice does besides checking or unchecking it.
    void (MainFields::*choose)(bool);
    // Why the field cannot be typed into with these fields; null when it can.
    const char* (*closed)(const MainFields&);
};

// Checked in applyTo after the Enabling pass has applied Servidor, so a --set Servidor=IP in the
// same run opens this field.
const char* closedWhenLocal(const MainFields& f) {
    return f.local ? "o campo fica escondido com a conexão Local; informe também Servidor"
                   : nullptr;
}

const char* closedWithoutCities(const MainFields& f) {
    return f.multiEmpresa ? nullptr
                          : "o campo só aparece com a opção Multi-Empresa; informe também "
                            "--multi-company S";
}

// HAB_INTEGRA_CONTINTERNO is an Enabling row, applied in the first pass, before this text row is
// checked.
const char* closedWithoutIntegration(const MainFields& f) {
    return f.integra ? nullptr
                     : "o campo fica desabilitado com a integração desligada; informe também "
                       "HAB_INTEGRA_CONTINTERNO=S";
}

Row text(const char* key, const char* field, QString MainFields::*member,
         void (MainFields::*leave)() = nullptr,
         const char* (*closed)(const MainFields&) = nullptr) {
    // Text rows carry no yes, no or choose handler, so they always land in the Text pass.
    return {key, field, Stage::Text, member, nullptr, nullptr, nullptr, leave, nullptr, closed};
}

Row choice(const char* key, const char* field, bool MainFields::*member, const char* yes,
           const char* no, void (MainFields::*choose)(bool) = nullptr) {
    // A choice with a handler goes in the Enabling pass, before any text; one without goes last.
    // For example, HAB_INTEGRA_CONTINTERNO is Enabling and DSLOCAL is Choice.
    return {
        key,    field,  choose ? Stage::Enabling : Stage::Choice, nullptr, member, yes, no, nullptr,
        choose, nullptr};
}

// "Servidor" is both a text and the connection type: blank is Local.
const int servidorRow = 0;

// In the screen's order.
const Row rows[] = {
    {"Servidor", "IP do servidor do banco; vazio: conexão Local", Stage::Enabling,
     &MainFields::servidor, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    text("ServidorTabDef", "IP do servidor do TABDEF (conexão TCP/IP)", &MainFields::servidorTabdef,
         nullptr, closedWhenLocal),
    text("IPDS", "IP do NTier (conexão TCP/IP)", &MainFields::ipNtier, nullptr, closedWhenLocal),
    choice("SO_Servidor", "sistema do servidor do banco", &MainFields::windowsBanco, "WINDOWS",
           "LINUX"),
    choice("SO_ServidorTabDef", "sistema do servidor do TABDEF", &MainFields::windowsTabdef,
           "WINDOWS", "LINUX"),
    text("CaminhoDLLCON", "pasta da biblioteca de conexão", &MainFields::pastaDll),
    text("PORTACON", "porta do Firebird", &MainFields::porta),
    text("Caminho_Base_Dados", "pasta local do banco de dados no servidor", &MainFields::pastaBanco,
         &MainFields::leaveDatabaseFolder),
    text("Caminho_Cidades", "pasta CIDADES (com Multi-Empresa)", &MainFields::pastaCidades, nullptr,
         closedWithoutCities),
    text("Caminho_TabDef", "pasta local do TABDEF no servidor", &MainFields::pastaTabdef,
         &MainFields::leaveTabdefFolder),
    text("Diretorio_Servidor", "pasta compartilhada com os arquivos EXE", &MainFields::pastaRede),
    text("IPNET", "IP válido (internet)", &MainFields::ipNet),
    text("PORTADS", "porta NTier", &MainFields::portaNtier),
    text("PORTADSHTTP", "porta HTTP", &MainFields::portaHttp),
    choice("DSLOCAL", "servidor local", &MainFields::dsLocal, "S", "N"),
    choice("HAB_INTEGRA_CONTINTERNO", "integração com o controle interno", &MainFields::integra,
           "S", "N", &MainFields::chooseIntegration),
    text("CAMINHO_INTEGRA_CONTINTERNO", "endereço do webservice da integração",
         &MainFields::caminhoInteg, nullptr, closedWithoutIntegration),
};

QString keyOf(const Row& row) {
    return QString::fromLatin1(row.key);
}

// "[SECTION]KEY" names a key of another section; "[RUV]KEY" is KEY.
QString nameOf(const QString& key) {
    // Only the RUV section's prefix is dropped, in any letter case; a key with another section
    // keeps its brackets and so matches no row.
    const QString prefix = u'[' + RuvIniNames::secaoRuv + u']';
    return key.startsWith(prefix, Qt::CaseInsensitive) ? key.mid(prefix.size()) : key;
}

int rowOf(const QString& key) {
    const QString name = nameOf(key);
    // Linear, case-insensitive search; the table's keys are distinct, so at most one row matches.
    for (int i = 0; i < int(std::size(rows)); ++i)
        if (name.compare(keyOf(rows[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString refused(const QString& key, const QString& why) {
    return QStringLiteral("--set %1: %2.").arg(key, why);
}

// Why a key that names no field cannot be set.
QString noField(const QString& key) {
    const QString pux = u'[' + RuvIniNames::secaoPux + u']';
    if (nameOf(key).compare(QLatin1String("DLLCON"), Qt::CaseInsensitive) == 0)
        return refused(key, QStringLiteral("o salvamento grava esta chave com o nome da biblioteca "
                                           "da pasta CaminhoDLLCON; ela não pode ser informada"));
    if (key.startsWith(pux, Qt::CaseInsensitive))
        return refused(key, QStringLiteral("o salvamento grava a seção [PUX] a partir dos campos "
                                           "da tela; ela não pode ser informada"));
    return refused(key, QStringLiteral("não é uma chave da seção [RUV] que a tela principal "
                                       "mostre num campo (parvel --help lista as aceitas)"));
}

std::optional<bool> choiceValue(const QString& value, const char* yes, const char* no) {
    if (value.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

std::optional<QString> FieldEdits::add(const QString& argument) {
    const qsizetype equals = argument.indexOf(u'=');
    // Only the first "=" splits: "IPNET=a=b" sets IPNET to "a=b". An empty value is kept, which
    // for Servidor means Local.
    if (equals < 0)
        return refused(argument, QStringLiteral("falta o \"=\" entre a chave e o valor "
                                                "(--set CHAVE=VALOR)"));
    const QString key = argument.left(equals);
    const QString value = argument.mid(equals + 1);
    const int row = rowOf(key);
    if (row < 0)
        return noField(key);
    // A repeat is judged by row, not by text, so "servidor" after "[RUV]Servidor" is refused too.
    for (const Edit& edit : m_edits)
        if (edit.row == row)
            return refused(key, QStringLiteral("a chave foi informada mais de uma vez"));
    const Row& r = rows[row];
    // Choice values are checked here, so applyTo can dereference choiceValue without checking
    // again; text values are taken as given.
    if (r.choice && !choiceValue(value, r.yes, r.no))
        return refused(key, QStringLiteral("o valor precisa ser %1 ou %2, não \"%3\"")
                                .arg(QLatin1String(r.yes), QLatin1String(r.no), value));
    m_edits.append({row, value});
    return std::nullopt;
}

// A key that names no row gives -1, which no stored edit carries, so the answer is false.
bool FieldEdits::types(const QString& key) const {
    const int row = rowOf(key);
    return std::any_of(m_edits.begin(), m_edits.end(),
                       [row](const Edit& edit) { return edit.row == row; });
}

std::optional<QString> FieldEdits::setMultiCompany(const QString& value) {
    // Stored even when invalid, as nullopt, so a bad value also cancels an earlier valid one.
    m_multiCompany = choiceValue(value, "S", "N");
    if (m_multiCompany)
        return std::nullopt;
    return QStringLiteral("--multi-company: o valor precisa ser S ou N, não \"%1\".").arg(value);
}

std::optional<QString> FieldEdits::applyTo(MainFields& f) const {
    // Multi-Empresa goes in before any pass, so closedWithoutCities already sees it for
    // Caminho_Cidades.
    if (m_multiCompany)
        f.multiEmpresa = *m_multiCompany;
    // Each pass walks the table in screen order and applies only its own stage's rows. A field's
    // closed test therefore sees every edit from earlier passes and from earlier rows of the same
    // pass.
    for (const Stage stage : {Stage::Enabling, Stage::Text, Stage::Choice}) {
        for (int row = 0; row < int(std::size(rows)); ++row) {
            const Row& r = rows[row];
            const auto edit = std::find_if(m_edits.begin(), m_edits.end(),
                                           [row](const Edit& e) { return e.row == row; });
            if (r.stage != stage || edit == m_edits.end())
                continue;
            // A blank Servidor calls chooseLocal; any other value only clears local. The text
            // itself is written below in both cases.
            if (row == servidorRow) {
                if (edit->value.isEmpty())
                    f.chooseLocal();
                else
                    f.local = false;
            }
            // The first closed field stops applyTo, and the fields already written stay changed.
            // For example, IPDS with a blank Servidor in the same run is refused.
            if (r.closed && r.closed(f))
                return refused(keyOf(r), QString::fromUtf8(r.closed(f)));
            if (r.text)
                f.*r.text = edit->value;
            // Runs after the text is stored, so the handler sees the new value.
            if (r.leave)
                (f.*r.leave)();
            // A choice with a handler is set only through choose; one without a handler is
            // assigned directly.
            if (r.choose)
                (f.*r.choose)(*choiceValue(edit->value, r.yes, r.no));
            else if (r.choice)
                f.*r.choice = *choiceValue(edit->value, r.yes, r.no);
        }
    }
    return std::nullopt;
}

QString FieldEdits::keysText() {
    QString text;
    for (const Row& row : rows) {
        QString field = QString::fromUtf8(row.field);
        if (row.choice)
            field = QStringLiteral("%1 ou %2: %3")
                        .arg(QLatin1String(row.yes), QLatin1String(row.no), field);
        // Keys are left-aligned in 27 columns so the descriptions line up; a choice shows its two
        // values first, as in "S ou N: servidor local".
        text += QStringLiteral("    %1  %2\n").arg(keyOf(row), -27).arg(field);
    }
    return text;
}
