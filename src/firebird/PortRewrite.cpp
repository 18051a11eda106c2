/*
 * Prepares a rewrite of the Firebird server's configuration file that changes only its port
 * setting; nothing is written until write() or restore() is called. The constructor reads the
 * file, notes the port and bind address the server now uses, replaces or appends the port line,
 * and keeps the old and new bytes, so write() and restore() each hand one whole buffer to
 * AtomicFile. A reason the file cannot be read or rewritten is stored as the refusal, and the
 * constructor then returns before making new contents. The helpers decode and encode lines in
 * Windows-1252 and match only active settings.
 */
#include "firebird/PortRewrite.h"

#include "config/AtomicFile.h"
#include "config/Windows1252.h"
#include "firebird/FirebirdInstall.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Matched case-sensitively anywhere in a line, so a commented-out "#RemoteServicePort = 3050" also
// matches.
const QString quotedSetting = QStringLiteral("RemoteServicePort =");
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A setting as the server reads it: not commented out, blanks anywhere around
// the name and "=".
QRegularExpression activeSetting(const QString& name, const QString& value) {
    // `name` is literal text and `value` a pattern that becomes capture 1; the "^" anchor makes a
    // leading "#" fail. For example, "  RemoteServicePort=3051" matches and captures "3051".
    return QRegularExpression(QStringLiteral("^[ \\t]*%1[ \\t]*=[ \\t]*(%2)").arg(name, value),
                              QRegularExpression::CaseInsensitiveOption);
}

// Built once, on the first call.
const QRegularExpression& activePort() {
    static const QRegularExpression setting =
        activeSetting(QStringLiteral("RemoteServicePort"), QStringLiteral("[0-9]*"));
    return setting;
}

const QRegularExpression& activeBindAddress() {
    static const QRegularExpression setting =
        activeSetting(QStringLiteral("RemoteBindAddress"), QStringLiteral("[^ \\t#]*"));
    return setting;
}

// The lines as a text reader yields them: CR LF, LF and a lone CR each end a
// line, the last one counts even without a line end, and a final line end
// does not start an empty line.
QStringList linesOf(const QByteArray& bytes) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Decoded before splitting, so every line end is found in the text.
    QStringList lines = Windows1252::decode(bytes).split(lineEnd);
    // For example, "a\r\nb\r\n" splits into "a", "b", "", and the final empty entry is dropped. An
    // empty file gives one empty entry, so last() always has an element.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray asFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Windows1252::encode(line + QStringLiteral("\r\n"));
    return bytes;
}

// An address of one interface; every other value means all of them, which this
// machine reaches on its loopback.
QHostAddress listenedAddress(const QString& value) {
    const QHostAddress address(value);
    if (address.isNull() || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        return QHostAddress(QHostAddress::LocalHost);
    return address;
}

} // namespace

QString PortRewrite::settingLine(quint16 port) {
    return quotedSetting + QLatin1Char(' ') + QString::number(port);
}

PortRewrite::PortRewrite(const QString& pastaDllCon, quint16 port)
    : m_file(FirebirdInstall::installationRoot(pastaDllCon) + QStringLiteral("firebird.conf")),
      m_newPort(port) {
    if (!QFileInfo(m_file).isFile()) {
        m_refusal = QStringLiteral(
            "O Caminho da DLL de conexão com o Firebird não contem o arquivo de configuração "
            "\"firebird.conf\".\rA Porta de conexão não pode ser alterada.");
        return;
    }
    WriteError why;
    // refuse() sets the rights flag; its message is then replaced by one that names the read
    // failure.
    if (!AtomicFile::read(m_file, m_before, &why)) {
        refuse(why);
        m_refusal = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                        .arg(m_file, why.reasonText());
        return;
    }
    // Checked even after a successful read, because a readable file may still refuse a write.
    if (const std::optional<WriteError> refused = AtomicFile::refusal(m_file)) {
        refuse(*refused);
        return;
    }

    const bool marked = m_before.startsWith(byteOrderMark);
    // The mark is stripped so that "^" matches the first line's setting.
    QStringList lines = linesOf(marked ? m_before.mid(byteOrderMark.size()) : m_before);
    // Runs before the loop changes the lines, so the old port and address come from the file as it
    // is.
    readSettings(lines);
    const QString setting = settingLine(port);
    bool replaced = false;
    for (QString& line : lines) {
        if (line.contains(quotedSetting, Qt::CaseSensitive)) {
            line = setting;
            replaced = true;
        } else if (activePort().match(line).hasMatch()) {
            // Only the first respaced line is kept, for description().
            if (m_respacedLine.isEmpty())
                m_respacedLine = line.trimmed();
            line = setting;
            replaced = true;
        }
    }
    if (!replaced)
        lines << setting;
    // Respaced takes precedence whenever any respaced line exists, even if quoted lines were
    // replaced too.
    m_setting = !replaced                  ? Setting::Added
                : m_respacedLine.isEmpty() ? Setting::Replaced
                                           : Setting::Respaced;
    m_after = (marked ? byteOrderMark : QByteArray()) + asFileBytes(lines);
}

void PortRewrite::refuse(const WriteError& why) {
    m_refusal = why.text(m_file);
    m_refusedForRights = why.reason() == WriteError::Reason::Permission;
}

// The last active line of each setting is the one the server goes by.
void PortRewrite::readSettings(const QStringList& lines) {
    for (const QString& line : lines) {
        const QRegularExpressionMatch port = activePort().match(line);
        bool number = false;
        const uint value = port.captured(1).toUInt(&number);
        // A port of 0, above 65535 or without digits is skipped, so an earlier valid setting or
        // the default stays.
        if (port.hasMatch() && number && value >= 1 && value <= 65535)
            m_oldPort = quint16(value);
        const QRegularExpressionMatch address = activeBindAddress().match(line);
        // A later match overwrites an earlier one, as with the port.
        if (address.hasMatch())
            m_bindAddress = listenedAddress(address.captured(1));
    }
}

QString PortRewrite::description() const {
    const QString setting = settingLine(m_newPort);
    switch (m_setting) {
    case Setting::Replaced:
        return QStringLiteral("O arquivo \"%1\" agora tem a linha \"%2\".").arg(m_file, setting);
    case Setting::Respaced:
        return QStringLiteral("A linha \"%1\" do arquivo \"%2\" foi substituída por \"%3\".")
            .arg(m_respacedLine, m_file, setting);
    case Setting::Added:
        break;
    }
    return QStringLiteral("O arquivo \"%1\" não indicava a porta: a linha \"%2\" foi acrescentada "
                          "ao final dele.")
        .arg(m_file, setting);
}

bool PortRewrite::write(WriteError* why) const {
    return AtomicFile::write(m_file, m_after, why);
}

bool PortRewrite::restore(WriteError* why) const {
    return AtomicFile::write(m_file, m_before, why);
}
