/*
 * Text helpers and the program launchers used by the screens. Both launchers build the same
 * command line: the program in quotes, then the arguments. Both pass the program's own folder as
 * the working folder to the platform start functions, which do the starting and waiting.
 */
#include "funcoes/funcoes.h"

#include "funcoes/Platform.h"

#include <QFileInfo>
#include <algorithm>

QString VersaoExe() {
    const platform::FileVersion version = platform::executableFileVersion();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.release)
        .arg(version.build);
}

bool EstaEmBranco(const QString& texto) {
    // Empty text counts as blank too, since all_of holds on an empty range. Only spaces count
    // here, unlike Vazio, which trims tabs and control characters as well.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u' '; });
}

QString TiraEspacos(const QString& texto) {
    QString resultado = texto;
    return resultado.remove(u' ');
}

QString UltimosCaracteres(const QString& texto, quint8 n) {
    // n is a quint8, so at most 255 characters are ever kept.
    return texto.size() > n ? texto.right(n) : texto;
}

QString SoDigitos(const QString& texto) {
    QString digitos;
    for (const QChar c : texto) {
        // Only the ASCII digits 0 to 9 pass; other Unicode digits are dropped.
        if (EhDigito(QString(c)))
            digitos.append(c);
    }
    return digitos;
}

bool EhDigito(const QString& caractere) {
    return caractere.size() == 1 && caractere[0] >= u'0' && caractere[0] <= u'9';
}

QString SegmentoDoFim(const QString& texto, const QString& separador, int n) {
    if (separador.size() != 1 || n <= 0)
        return {};
    // Walks from the end; only the piece after the n-th separator is kept.
    QString segmento;
    int separadores = 0;
    // Example: "a/b/c" with "/" and n=1 skips c, counts the last "/", keeps b, and stops at the
    // second "/", giving "b". With fewer than n separators the result is empty.
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        if (texto[i] == separador[0]) {
            if (++separadores > n)
                break;
        } else if (separadores == n) {
            segmento.prepend(texto[i]);
        }
    }
    return segmento;
}

namespace {

// The program in double quotes, then the arguments as given unless they are blank.
QString linhaDeComando(const QString& programa, const QString& argumentos) {
    QString linha = u'"' + programa + u'"';
    const bool temArgumentos =
        std::any_of(argumentos.begin(), argumentos.end(), [](QChar c) { return c > u' '; });
    if (temArgumentos)
        linha += u' ' + argumentos;
    return linha;
}

} // namespace

bool ExecutaPrograma(const QString& programa, const QString& argumentos, int estadoJanela,
                     bool espera) {
    // A program named without any folder gets an empty working folder.
    return platform::startProcess(programa, linhaDeComando(programa, argumentos),
                                  PastaDoArquivo(programa), estadoJanela, espera);
}

platform::ProcessEnd ExecutaProgramaComLimite(const QString& programa, const QString& argumentos,
                                              int estadoJanela, int limiteMs,
                                              const std::function<void()>& enquantoEspera,
                                              int* codigoSaida) {
    return platform::startProcessWithin(programa, linhaDeComando(programa, argumentos),
                                        PastaDoArquivo(programa), estadoJanela, limiteMs,
                                        enquantoEspera, codigoSaida);
}

bool Vazio(const QString& texto) {
    return Apara(texto).isEmpty();
}

bool PastaExiste(const QString& pasta) {
    return QFileInfo(pasta).isDir();
}

QString Apara(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // Codes at or below 32 take in space, tab, line breaks and NUL alike.
    while (inicio < fim && texto[inicio].unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= 32)
        --fim;
    return texto.sliced(inicio, fim - inicio);
}

QString PastaDoArquivo(const QString& arquivo) {
    // lastIndexOf gives -1 when the character is missing, so with neither separator left(0) yields
    // empty text. Example: "C:\a/b.exe" cuts at 4, giving "C:\a/".
    const qsizetype corte = std::max(arquivo.lastIndexOf(u'/'), arquivo.lastIndexOf(u'\\'));
    return arquivo.left(corte + 1);
}
