#include "check/CommandOptions.h"

namespace {

const QString check = QStringLiteral("--check");
const QString save = QStringLiteral("--save");

} // namespace

CommandOptions CommandOptions::parse(const QStringList& arguments) {
    CommandOptions o;
    QStringList commands;
    bool help = false;
    bool multiCompany = false;
    const auto valueOf = [&arguments](qsizetype& i) {
        return i + 1 < arguments.size() ? std::optional(arguments[++i]) : std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size() && o.erro.isEmpty(); ++i) {
        const QString& argumento = arguments[i];
        const auto invalida = [&] {
            o.erro = QStringLiteral("Opção inválida: \"%1\".").arg(argumento);
        };
        if ((argumento == check || argumento == save || argumento == QLatin1String("--version")) &&
            !commands.contains(argumento))
            commands << argumento;
        else if (argumento == QLatin1String("--help"))
            help = true;
        else if (argumento == QLatin1String("--json") && !o.json)
            o.json = true;
        else if (argumento == QLatin1String("--disconnect-users") && !o.disconnectUsers)
            o.disconnectUsers = true;
        else if (argumento == QLatin1String("--ini") && o.ini.isEmpty()) {
            o.ini = valueOf(i).value_or(QString());
            if (o.ini.isEmpty())
                o.erro = QStringLiteral("Falta o nome do arquivo depois de --ini.");
        } else if (argumento == QLatin1String("--set")) {
            const auto valor = valueOf(i);
            o.erro = !valor ? QStringLiteral("Falta CHAVE=VALOR depois de --set.")
                            : o.edits.add(*valor).value_or(QString());
        } else if (argumento == QLatin1String("--multi-company") && !multiCompany) {
            multiCompany = true;
            o.erro = o.edits.setMultiCompany(valueOf(i).value_or(QString())).value_or(QString());
        } else
            invalida();
    }
    if (!o.erro.isEmpty())
        return o;
    if (help) {
        o.command = Command::Help;
        return o;
    }
    if (commands.size() != 1) {
        o.erro = commands.isEmpty() ? QStringLiteral("Falta a opção --check ou --save.")
                                    : QStringLiteral("Use só uma de %1.").arg(commands.join(", "));
        return o;
    }
    const QString& comando = commands.first();
    o.command = comando == check  ? Command::Check
                : comando == save ? Command::Save
                                  : Command::Version;
    const bool comOpcoes = !o.ini.isEmpty() || o.json || !o.edits.isEmpty() || o.disconnectUsers;
    if (o.command == Command::Version && comOpcoes)
        o.erro = QStringLiteral("--version não aceita outras opções.");
    else if (o.command == Command::Check && o.disconnectUsers)
        o.erro = QStringLiteral("--disconnect-users só vale com --save: --check não para "
                                "o servidor.");
    return o;
}

QString CommandOptions::usage() {
    return QStringLiteral(
        "Uso: parvel [--help | --version]\n"
        "     parvel --check [--ini ARQUIVO] [--json] [--set CHAVE=VALOR]... [--multi-company "
        "S|N]\n"
        "     parvel --save [--ini ARQUIVO] [--json] [--set CHAVE=VALOR]... [--multi-company S|N]\n"
        "                   [--disconnect-users]\n");
}

QString CommandOptions::texto() {
    return QStringLiteral(
               "  --check    prova a configuração sem abrir janela e sem gravar nada: as\n"
               "             verificações de pastas e da biblioteca de conexão, o usuário\n"
               "             TOMRUV no servidor e a conexão a cada banco de dados; com --set,\n"
               "             a configuração como ficaria\n"
               "  --save     o salvamento da janela (Concluir, Alt+C) sem abrir janela: as\n"
               "             verificações, na conexão Local o servidor movido para a porta,\n"
               "             o teste de conexão, e só então ruv.ini e ruv.dat gravados; se o\n"
               "             teste falha, nada é gravado\n"
               "  --ini ARQUIVO  prova ou grava ARQUIVO em vez do ruv.ini deste programa\n"
               "  --json     escreve um objeto JSON em vez de linhas\n"
               "  --set CHAVE=VALOR  põe VALOR, como digitado (sem tirar espaços), no campo da\n"
               "             tela principal que mostra a chave CHAVE da seção [RUV]; letras\n"
               "             maiúsculas ou minúsculas tanto faz. Uma vez cada chave:\n") +
           FieldEdits::keysText() +
           QStringLiteral(
               "  --multi-company S|N  marca ou desmarca a opção Multi-Empresa (o arquivo\n"
               "             ruv.dat ao lado do ruv.ini)\n"
               "  --disconnect-users  com --save numa conexão Local: move o servidor para a\n"
               "             porta mesmo com outros usuários conectados, que perdem a conexão;\n"
               "             sem ela --save não mexe no servidor e termina com 1\n"
               "Saída: 0 configuração provada (e com --save, gravada); 1 uma verificação ou a\n"
               "conexão falhou, nada gravado; 2 o arquivo não pode ser lido ou não indica banco\n"
               "de dados; 3 com --save, provada mas a gravação foi recusada (o arquivo fica como\n"
               "estava); 64 uso incorreto; 69 a janela não pode abrir sem sessão gráfica.\n");
}
