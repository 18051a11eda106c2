#pragma once

#include <QString>

// The sentences of the Local restart, as the message log and the boxes give them,
// wherever they are made: in the window's process or in the restart's own.
class RestartTexts {
public:
    static QString parando();
    static QString iniciando();
    static QString estavaParado();
    static QString emExecucao(quint16 porta);
    static QString continuaEmExecucao(quint16 porta);
    static QString naoParadoNadaAlterado();
    static QString ruvIniNaoAlterado();
    static QString naoFechou(quint16 porta, int segundos);
    static QString naoAbriu(quint16 porta, int segundos);
    static QString devolvido(const QString& conf, quint16 porta);
    static QString iniciadoNovamente(quint16 porta);
    // Stopped: how to start it and on which port it will listen.
    static QString parado(const QString& pastaDll, quint16 porta, const QString& conf);
    // A command still running: what the operator must look at.
    static QString incerto(const QString& pastaDll, quint16 porta, const QString& conf);
    // The old file could not be put back: the line to restore by hand.
    static QString restaureAMao(const QString& conf, quint16 porta);
    // Still on the new port after its stop failed.
    static QString naPortaNova(quint16 nova, quint16 antiga);
    static QString portaOcupada(quint16 porta);
    static QString precisaAdministrador(const QString& conf);
    static QString ferramentaAusente(const QString& ferramenta);
    static QString portaJaIndicada(const QString& conf, quint16 porta);
    // The question before "stop" with attachments counted, or not known and why.
    static QString perguntaConexoes(int conexoes, int bancos, quint16 antiga, quint16 nova);
    static QString perguntaSemContagem(const QString& motivo, quint16 antiga, quint16 nova);
    static QString conexoesMantidas();
    static QString processoNaoIniciado();
    static QString processoPerdido();
};
