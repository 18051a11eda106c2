#include "check/CommandLine.h"

#include "check/CheckReport.h"
#include "check/CommandOptions.h"
#include "check/ConfigurationCheck.h"
#include "check/ConsoleDialogs.h"
#include "check/ScriptedSave.h"
#include "config/ConfigFiles.h"
#include "funcoes/Platform.h"
#include "funcoes/funcoes.h"

#include <QCoreApplication>

namespace {

void write(platform::StandardStream stream, const QString& text) {
    platform::writeStandard(stream, text);
}

// Flushed at once: a script reading a pipe sees each step as it ends.
void printLine(platform::StandardStream stream, const QString& line) {
    write(stream, line + u'\n');
}

QString help() {
    return CommandOptions::usage() +
           QStringLiteral(
               "\n"
               "Configura o acesso do RUV às suas bases de dados Firebird. Edita o arquivo\n"
               "de configuração que fica ao lado deste programa, na pasta dos programas do RUV:\n"
               "  %1\n"
               "O ruv.ini só é gravado depois que o teste de conexão com o servidor dá certo.\n"
               "Antes do teste, porém, o ruv.dat é apagado quando a opção Multi-Empresa está\n"
               "desmarcada e, com o banco de dados neste computador (Local), a porta muda no\n"
               "firebird.conf e o serviço do Firebird é reiniciado; se o teste falhar, a porta\n"
               "e o serviço voltam a ser como eram.\n"
               "\n"
               "  --help     mostra este texto\n"
               "  --version  mostra a versão do programa\n")
               .arg(ConfigFiles::ruvIni()) +
           CommandOptions::texto() +
           QStringLiteral(
               "\n"
               "Num console, o texto sai nos caracteres do próprio console, em qualquer página\n"
               "de código; redirecionado a um arquivo ou a um programa, sai em UTF-8.\n");
}

int check(const CommandOptions& opcoes, const QString& ini) {
    const auto escreve = [&opcoes](const QString& linha) {
        if (!opcoes.json)
            printLine(platform::StandardStream::Output, linha);
    };
    const ConfigurationCheck::Resultado resultado =
        ConfigurationCheck::run(ini, opcoes.edits, escreve);
    // A value the window would not take is the command line's fault, said where
    // the other refusals of options are.
    if (resultado.status == CommandLine::usoIncorreto) {
        printLine(platform::StandardStream::Error, resultado.resumo);
        return resultado.status;
    }
    if (opcoes.json)
        write(platform::StandardStream::Output, QString::fromUtf8(CheckReport::json(resultado)));
    else
        printLine(platform::StandardStream::Output, resultado.resumo);
    return resultado.status;
}

// The save's boxes and lines go where the check's lines go; the question of
// other connections is answered by --disconnect-users.
int save(const CommandOptions& opcoes, const QString& ini) {
    const auto escreve = [&opcoes](const QString& linha) {
        if (!opcoes.json)
            printLine(platform::StandardStream::Output, linha);
    };
    ConsoleDialogs caixas(escreve, opcoes.disconnectUsers);
    setDialogs(&caixas);
    const ScriptedSave::Resultado resultado = ScriptedSave::run(ini, opcoes.edits, caixas, escreve);
    setDialogs(nullptr);
    const int status = resultado.relatorio.status;
    if (status == CommandLine::usoIncorreto) {
        printLine(platform::StandardStream::Error, resultado.relatorio.resumo);
        return status;
    }
    if (opcoes.json) {
        write(platform::StandardStream::Output, QString::fromUtf8(CheckReport::json(resultado)));
        return status;
    }
    for (const ScriptedSave::Mudanca& mudanca : resultado.mudancas)
        printLine(platform::StandardStream::Output, ScriptedSave::linha(mudanca));
    printLine(platform::StandardStream::Output, resultado.relatorio.resumo);
    return status;
}

} // namespace

int CommandLine::run(int argc, char* argv[]) {
    platform::attachParentConsole();
    platform::endOnTerminationRequest();
    platform::keepRunningWhenOutputCloses();
    // The calls into the client library wait in an event loop; no GUI is started.
    QCoreApplication app(argc, argv);
    platform::prepareCharacterHandling();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const CommandOptions opcoes = CommandOptions::parse(arguments);
    if (!opcoes.erro.isEmpty()) {
        printLine(platform::StandardStream::Error, opcoes.erro);
        write(platform::StandardStream::Error, CommandOptions::usage());
        return usoIncorreto;
    }
    const QString ini = opcoes.ini.isEmpty() ? ConfigFiles::ruvIni() : opcoes.ini;
    switch (opcoes.command) {
    case CommandOptions::Command::Help:
        write(platform::StandardStream::Output, help());
        return 0;
    case CommandOptions::Command::Version:
        printLine(platform::StandardStream::Output, VersaoExe());
        return 0;
    case CommandOptions::Command::Check:
        return check(opcoes, ini);
    case CommandOptions::Command::Save:
        return save(opcoes, ini);
    }
    return usoIncorreto;
}
