#pragma once

#include <QtGlobal>

// Where the window cannot open because there is no graphical session (a login
// over ssh, a scheduled task), Qt ends the program with an abort and a core
// file, after a sentence in English about its platform plugin. While an object
// of this class lives (around the application object's construction) that end
// is replaced: the program says in Portuguese that the window needs a graphical
// session and that "parvel --check" and "parvel --save" do not, and exits with
// its own status.
class NoDisplayExit {
public:
    static constexpr int semSessaoGrafica = 69;

    NoDisplayExit();
    ~NoDisplayExit();
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

    static const char* texto();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static QtMessageHandler s_previous;
};
