#pragma once

#include "rules/SaveChecks.h"
#include "rules/SaveSettings.h"

#include <QString>
#include <QStringList>

// The main save, one routine for the window's "Concluir" and for a script: the
// checks, the multi-company copy, the Local restart, the connection test and
// the writes. Nothing reaches "ruv.ini" before the connection test has passed
// with the settings as given, and a server moved for the test is moved back
// when the save does not end written.
class MainSave {
public:
    // What the save is given: the settings as the fields hold them, and what of
    // the screen they do not carry.
    struct Pedido {
        SaveSettings settings;
        QString ini;                // "ruv.ini"
        QString dat;                // the multi-company copy beside it
        bool local = false;         // "Local": this machine's server takes the port
        bool multiEmpresa = false;  // the multi-company option
        bool mantemServico = false; // the keep-service flag
        bool pingFalhou = false;    // the last ping of the internet address failed
    };

    enum class Fim {
        Recusada,         // a check failed, or the restart did not end on the new port
        TesteFalhou,      // the connection test failed
        GravacaoRecusada, // proved, but a file could not be written
        Gravada,
    };

    struct Resultado {
        Fim fim = Fim::Recusada;
        // Why a file could not be written (Fim::GravacaoRecusada).
        QString motivo{};
        // The files written, in order.
        QStringList gravados{};
    };

    // The side of whoever runs the save: the window or a script.
    class Face {
    public:
        virtual ~Face() = default;
        // A check failed: its box, and on the screen its page and field.
        virtual void recusa(const SaveChecks::Falha& falha) = 0;
        // The cities folder got the server's separator appended; the screen
        // keeps it whatever follows.
        virtual void completaCidades(const QString& pasta) = 0;
        // The message log comes into view, before the restart and the test.
        virtual void mostraRegistro() = 0;
        // A line of the message log.
        virtual void registra(const QString& linha) = 0;
        // The connection test of the settings, provisioning "TOMRUV"; its own
        // lines go to the message log. True when every database opened.
        virtual bool testa(const SaveSettings& settings) = 0;
    };

    static Resultado run(Pedido pedido, Face& face);
};
