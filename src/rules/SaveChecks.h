#pragma once

#include "rules/SaveSettings.h"

#include <QList>
#include <QString>
#include <optional>

// What a main save looks at before its connection test: the fields that must be
// filled, the folders, the client library and, in multi-company mode, the cities
// folder. The main screen shows a failure in a box; the command-line check and
// the scripted save print it. The texts are the boxes'.
class SaveChecks {
public:
    // The field a failure belongs to, so that the screen can show its page and
    // focus it. The blank-field checks come first, the folders' after them.
    enum class Campo {
        IpBanco,
        IpTabdef,
        Ping,
        PastaBancoVazia,
        PastaTabdefVazia,
        PastaRedeVazia,
        PastaBanco,
        PastaTabdef,
        PastaRede,
        DllNaoInformada,
        Dll,
        Integracao,
        Porta,
        Cidades,
        Copia,
    };

    // The box a failure shows in.
    enum class Caixa { Aviso, Informacao, Erro };

    struct Falha {
        Campo campo;
        QString texto;
        Caixa caixa = Caixa::Informacao;
    };

    // Every failing check of the fields that must be filled and of the last
    // ping, in the save's order: the operator sees at once all that is missing.
    static QList<Falha> prioridade(const SaveSettings& s, bool tcpip, bool pingFalhou);
    // The first failing check of the folders, the client library and the
    // integration address, in the save's order; nothing when all pass.
    static std::optional<Falha> pastas(const SaveSettings& s);
    // The box text when the client library is not in the folder `pastaDll`.
    static std::optional<QString> dllAusente(const QString& pastaDll);
    // The cities folder seen with the database server's separator. A missing
    // final separator is appended to `pastaCidades`, whatever the outcome: the
    // screen keeps it.
    static std::optional<QString> cidades(QString& pastaCidades, const QString& separador);
    // The refusal of a port text that is no port; nothing for a port.
    static std::optional<QString> porta(const QString& porta);
    // The last ping of the internet address failed: its status label reads
    // "FALHOU" in any letter case.
    static bool pingFalhou(const QString& status);
    // The failure's box, through the dialog service.
    static void mostraCaixa(const Falha& falha);
    // "\" for a Windows database server, "/" otherwise.
    static QString separador(const SaveSettings& s);

    static const QString textoDllNaoInformada;
    static const QString textoIpObrigatorio;
    static const QString textoPingFalhou;
};
