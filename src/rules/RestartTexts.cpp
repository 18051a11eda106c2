/*
 * Builds the Portuguese sentences of the Local restart from fixed templates, filling in ports,
 * seconds, counts, folder and file names with QString::arg. The two questions asked before a stop
 * share paraParar for their closing part. Where a box needs two paragraphs, a \r separates them.
 */
#include "rules/RestartTexts.h"

#include "firebird/PortRewrite.h"

namespace {

// `quem` says who is cut off, with its verb.
QString paraParar(quint16 nova, const QString& quem) {
    // Two parts split by \r: the consequence, naming the new port, then the yes-or-no question.
    // For example, nova 3051 with quem "essa conexão será desconectada" reads "Para mudar a porta
    // para 3051, o serviço do Firebird será parado, e essa conexão será desconectada: …".
    return QStringLiteral("Para mudar a porta para %1, o serviço do Firebird será parado, e %2: o "
                          "trabalho que não foi gravado se perde.\rParar o serviço do Firebird "
                          "agora?")
        .arg(nova)
        .arg(quem);
}

// Adds a final period only when it is missing, so "falhou" becomes "falhou." while "falhou." stays
// as it is.
QString comPonto(const QString& frase) {
    return frase.endsWith(u'.') ? frase : frase + u'.';
}

} // namespace

// parando and iniciando are the lines RestartSequence::command says before each stop or start.
QString RestartTexts::parando() {
    return QStringLiteral("Aguarde... Parando o serviço do Firebird...");
}

QString RestartTexts::iniciando() {
    return QStringLiteral("Aguarde... Iniciando o serviço do Firebird...");
}

QString RestartTexts::estavaParado() {
    return QStringLiteral("O serviço do Firebird estava parado quando a gravação começou.");
}

QString RestartTexts::emExecucao(quint16 porta) {
    return QStringLiteral("O servidor Firebird está em execução na porta %1.").arg(porta);
}

QString RestartTexts::continuaEmExecucao(quint16 porta) {
    return QStringLiteral("O servidor Firebird continua em execução na porta %1.").arg(porta);
}

QString RestartTexts::naoParadoNadaAlterado() {
    return QStringLiteral("O serviço do Firebird não foi parado e nada foi alterado.");
}

QString RestartTexts::ruvIniNaoAlterado() {
    return QStringLiteral("O arquivo \"ruv.ini\" não foi alterado.");
}

// segundos comes from RestartSequence::settleSeconds, rounded up from the settle bound; 20000 ms
// gives 20, and 20001 ms gives 21.
QString RestartTexts::naoFechou(quint16 porta, int segundos) {
    return QStringLiteral("O serviço do Firebird respondeu ao comando stop, mas o servidor "
                          "continua aceitando conexões na porta %1 depois de %2 segundos.")
        .arg(porta)
        .arg(segundos);
}

QString RestartTexts::naoAbriu(quint16 porta, int segundos) {
    return QStringLiteral("O serviço do Firebird respondeu ao comando start, mas o servidor não "
                          "aceitou conexões na porta %1 em %2 segundos.")
        .arg(porta)
        .arg(segundos);
}

QString RestartTexts::devolvido(const QString& conf, quint16 porta) {
    return QStringLiteral("O arquivo \"%1\" voltou a ser como era, com a porta %2.")
        .arg(conf)
        .arg(porta);
}

QString RestartTexts::iniciadoNovamente(quint16 porta) {
    return QStringLiteral("O servidor Firebird foi iniciado novamente e está em execução na "
                          "porta %1.")
        .arg(porta);
}

// Arguments fill in order: %1 the folder, %2 the port, %3 the file.
QString RestartTexts::parado(const QString& pastaDll, quint16 porta, const QString& conf) {
    return QStringLiteral("O servidor Firebird está parado: nenhuma estação alcança os bancos de "
                          "dados até que ele volte. Inicie o serviço do Firebird (em Serviços do "
                          "Windows, ou com \"instsvc.exe start\" na pasta \"%1\"); ele usará a "
                          "porta %2 do arquivo \"%3\". Se não iniciar, veja o firebird.log da "
                          "instalação.")
        .arg(pastaDll)
        .arg(porta)
        .arg(conf);
}

// Here the order differs from the parameters: conf fills %1, porta %2 and pastaDll %3.
QString RestartTexts::incerto(const QString& pastaDll, quint16 porta, const QString& conf) {
    return QStringLiteral("Não se sabe como o servidor Firebird vai ficar quando esse comando "
                          "terminar. O arquivo \"%1\" indica a porta %2. Veja o serviço do "
                          "Firebird em Serviços do Windows e, se estiver parado, inicie-o (ou use "
                          "\"instsvc.exe start\" na pasta \"%3\") antes de salvar de novo.")
        .arg(conf)
        .arg(porta)
        .arg(pastaDll);
}

// The two-string arg fills %1 and %2 in one pass, so a file name holding a percent sign is not
// taken for %2; the line itself comes from PortRewrite::settingLine.
QString RestartTexts::restaureAMao(const QString& conf, quint16 porta) {
    return QStringLiteral("Restaure à mão, no arquivo \"%1\", a linha \"%2\" e reinicie o serviço "
                          "do Firebird.")
        .arg(conf, PortRewrite::settingLine(porta));
}

// Example: nova 3051 and antiga 3050 say the server runs on 3051 and must be restarted to go back
// to 3050.
QString RestartTexts::naPortaNova(quint16 nova, quint16 antiga) {
    return QStringLiteral("O servidor Firebird continua em execução na porta %1, que as estações "
                          "não usam: reinicie o serviço do Firebird para que ele volte à porta %2.")
        .arg(nova)
        .arg(antiga);
}

QString RestartTexts::portaOcupada(quint16 porta) {
    return QStringLiteral("A porta %1 já está em uso neste computador por outro programa: o "
                          "servidor Firebird não poderia atender nela.")
        .arg(porta);
}

QString RestartTexts::precisaAdministrador(const QString& conf) {
    return QStringLiteral("Para reiniciar o serviço do Firebird e alterar a porta em \"%1\", o "
                          "Parvel precisa ser executado como administrador.\rFeche o Parvel e "
                          "abra-o com \"Executar como administrador\". Nada foi alterado.")
        .arg(conf);
}

QString RestartTexts::ferramentaAusente(const QString& ferramenta) {
    return QStringLiteral("O programa de serviço do Firebird \"%1\" não foi encontrado.")
        .arg(ferramenta);
}

QString RestartTexts::portaJaIndicada(const QString& conf, quint16 porta) {
    return QStringLiteral("O arquivo \"%1\" já indica a porta %2: o serviço do Firebird não foi "
                          "reiniciado.")
        .arg(conf)
        .arg(porta);
}

// Singular and plural are chosen separately for connections and databases: conexoes 1, bancos 3,
// antiga 3050 gives "Há 1 conexão aberta no servidor Firebird deste computador (porta 3050), em 3
// bancos de dados." followed by the question with "essa conexão será desconectada".
QString RestartTexts::perguntaConexoes(int conexoes, int bancos, quint16 antiga, quint16 nova) {
    const bool uma = conexoes == 1;
    const QString quantas = uma ? QStringLiteral("Há 1 conexão aberta")
                                : QStringLiteral("Há %1 conexões abertas").arg(conexoes);
    const QString onde = bancos == 1 ? QStringLiteral("1 banco de dados")
                                     : QStringLiteral("%1 bancos de dados").arg(bancos);
    // The chained arg calls apply to the first paragraph only; paraParar's text is appended
    // afterwards, so its contents never pass through these substitutions.
    return QStringLiteral("%1 no servidor Firebird deste computador (porta %2), em %3.\r")
               .arg(quantas)
               .arg(antiga)
               .arg(onde) +
           paraParar(nova, uma ? QStringLiteral("essa conexão será desconectada")
                               : QStringLiteral("essas conexões serão desconectadas"));
}

// Used when the count is not known: the reason closes the first paragraph with a period ensured by
// comPonto, and since nothing was counted, the cut-off phrase names all open connections.
QString RestartTexts::perguntaSemContagem(const QString& motivo, quint16 antiga, quint16 nova) {
    return QStringLiteral("Não foi possível saber quantas conexões estão abertas no servidor "
                          "Firebird deste computador (porta %1): %2\r")
               .arg(antiga)
               .arg(comPonto(motivo)) +
           paraParar(nova, QStringLiteral("todas as conexões abertas serão desconectadas"));
}

QString RestartTexts::conexoesMantidas() {
    return QStringLiteral("O serviço do Firebird não foi parado e nada foi alterado: as conexões "
                          "abertas continuam.");
}

QString RestartTexts::processoNaoIniciado() {
    return QStringLiteral("Não foi possível iniciar o processo que reinicia o serviço do "
                          "Firebird.");
}

QString RestartTexts::processoPerdido() {
    return QStringLiteral("O processo que reiniciava o serviço do Firebird terminou sem dizer "
                          "como deixou o servidor.");
}
