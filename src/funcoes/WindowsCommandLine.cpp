/*
 * Splits a command line into arguments by the rules the header names, and joins arguments back
 * into a line that splits the same way. Reader walks the text with a single position. split takes
 * the program name first, with quotes that group and no escapes, then skips blanks and reads one
 * argument at a time until the text ends. join always quotes the first element, and quotes the
 * others only when they need it.
 */
#include "funcoes/WindowsCommandLine.h"

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Gives a null QChar past the end, so look-ahead loops such as the backslash count stop at the
    // end without a bounds check of their own.
    QChar peek(qsizetype ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }
    void skipBlanks() {
        while (!atEnd() && isBlank(peek()))
            ++m_pos;
    }

    QString programName() {
        QString name;
        bool quoted = false;
        for (; !atEnd() && (quoted || !isBlank(peek())); ++m_pos) {
            if (peek() == u'"')
                quoted = !quoted;
            else
                name.append(peek());
        }
        return name;
    }

    QString argument() {
        QString argument;
        bool quoted = false;
        while (!atEnd() && (quoted || !isBlank(peek()))) {
            qsizetype slashes = 0;
            while (peek(slashes) == u'\\')
                ++slashes;
            // Backslashes not followed by a quote are literal: a\\b keeps both of its backslashes.
            if (peek(slashes) != u'"') {
                argument.append(QString(slashes, u'\\'));
                m_pos += slashes;
                if (!atEnd() && (quoted || !isBlank(peek())))
                    argument.append(m_text[m_pos++]);
                continue;
            }
            // Before a quote, each pair of backslashes gives one. An odd count makes the last one
            // escape the quote: three backslashes and a quote give one backslash and a literal
            // quote, while two give one backslash and the quote toggles grouping.
            argument.append(QString(slashes / 2, u'\\'));
            m_pos += slashes + 1;
            if (slashes % 2 == 1) {
                argument.append(u'"');
            } else if (quoted && peek() == u'"') {
                argument.append(u'"');
                ++m_pos;
            } else {
                quoted = !quoted;
            }
        }
        return argument;
    }

private:
    // Only a reference is held, so a Reader must not outlive the text it reads.
    const QString& m_text;
    qsizetype m_pos = 0;
};

// Quoted when it holds a blank or a quote, or is empty; inside the quotes each
// quote, and the backslashes before a quote or the closing one, are escaped.
QString quoted(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t') &&
        !argument.contains(u'"'))
        return argument;
    QString text(1, u'"');
    qsizetype slashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++slashes;
            continue;
        }
        // Example: a\"b becomes a\\\"b, because the one backslash before the quote becomes 1*2+1 =
        // 3, then the quote follows.
        text += QString(c == u'"' ? slashes * 2 + 1 : slashes, u'\\') + c;
        slashes = 0;
    }
    return text + QString(slashes * 2, u'\\') + u'"';
}

} // namespace

QString WindowsCommandLine::join(const QStringList& arguments) {
    QStringList parts;
    if (!arguments.isEmpty())
        parts << u'"' + arguments.first() + u'"';
    for (const QString& argument : arguments.mid(1))
        parts << quoted(argument);
    return parts.join(u' ');
}

QStringList WindowsCommandLine::split(const QString& commandLine) {
    Reader reader(commandLine);
    // programName runs even on empty text, so the list always has at least one element.
    QStringList arguments{reader.programName()};
    for (reader.skipBlanks(); !reader.atEnd(); reader.skipBlanks())
        arguments.append(reader.argument());
    return arguments;
}
