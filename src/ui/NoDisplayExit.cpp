#include "ui/NoDisplayExit.h"

#include "funcoes/Platform.h"

#include <QString>
#include <cstdlib>

QtMessageHandler NoDisplayExit::s_previous = nullptr;

NoDisplayExit::NoDisplayExit() {
    s_previous = qInstallMessageHandler(&NoDisplayExit::handler);
}

NoDisplayExit::~NoDisplayExit() {
    qInstallMessageHandler(s_previous);
}

const char* NoDisplayExit::texto() {
    return "A janela do Parvel precisa de uma sessão gráfica, e não há nenhuma aqui.\n"
           "Sem janela, \"parvel --check\" prova a configuração e \"parvel --save\" a grava\n"
           "(\"parvel --help\" explica as opções).\n";
}

// A fatal message while the application object is being made is Qt giving up on
// its platform. Its own lines before it (which plugin, which display) stay.
void NoDisplayExit::handler(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type != QtFatalMsg) {
        if (s_previous)
            s_previous(type, context, message);
        else
            platform::writeStandard(platform::StandardStream::Error, message + u'\n');
        return;
    }
    platform::attachParentConsole();
    platform::writeStandard(platform::StandardStream::Error, QString::fromUtf8(texto()));
    // The application object is half made: nothing of the program may run its
    // teardown now.
    std::_Exit(semSessaoGrafica);
}
