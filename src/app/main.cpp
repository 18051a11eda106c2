#include "check/CommandLine.h"
#include "funcoes/Platform.h"
#include "rules/RestartWorker.h"
#include "screens/main/UParvel.h"
#include "ui/GuardedApplication.h"
#include "ui/NoDisplayExit.h"
#include "ui/QtDialogService.h"
#include "ui/QtTranslation.h"

#include <optional>

int main(int argc, char* argv[]) {
    // The Local restart's own process, started by a save: no window, no console.
    if (RestartWorker::asked(argc, argv))
        return platform::exitStatus(RestartWorker::run(argc, argv));
    // Any option is answered without a window: a script never waits for one.
    if (argc > 1)
        return platform::exitStatus(CommandLine::run(argc, argv));
    platform::endOnTerminationRequest();
    std::optional<NoDisplayExit> semSessao(std::in_place);
    GuardedApplication app(argc, argv);
    semSessao.reset();
    platform::prepareCharacterHandling();
    QApplication::setApplicationName(QStringLiteral("Parvel"));
    installQtTranslation(platform::qtTranslationsFolder());
    QtDialogService dialogService;
    setDialogs(&dialogService);
    TFParvel screen;
    FParvel = &screen;
    screen.show();
    return platform::exitStatus(app.exec());
}
