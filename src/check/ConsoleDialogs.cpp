/*
 * Turns each box of a scripted save into one written line, kept in order in m_caixas and passed to
 * m_escreve; a question gets the command line's answer.
 */
#include "check/ConsoleDialogs.h"

ConsoleDialogs::ConsoleDialogs(Escreve escreve, bool respostaSim)
    : m_escreve(std::move(escreve)), m_respostaSim(respostaSim) {}

// "\r\n" goes first so that a pair becomes one space, not two: "a\r\nb" gives "a b".
QString ConsoleDialogs::umaLinha(const QString& texto) {
    return QString(texto)
        .replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
}

void ConsoleDialogs::caixa(const QString& text) {
    m_caixas << umaLinha(text);
    m_escreve(m_caixas.constLast());
}

bool ConsoleDialogs::questionBox(const QString& text) {
    caixa(text);
    m_escreve(m_respostaSim ? QStringLiteral("Resposta: Sim (--disconnect-users).")
                            : QStringLiteral("Resposta: Não (sem --disconnect-users)."));
    return m_respostaSim;
}
