#include "app/Module1.h"

#include "app/WindowIcon.h"
#include "shell/Identity.h"
#include "shell/OpenWindows.h"
#include "shell/ProgramEnvironment.h"
#include "shell/TerminationSignals.h"
#include "shell/WebEnginePreparation.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QPointer>

namespace {

// The main window, held for the whole run.
QPointer<frmMain>& MainWindowReference()
{
    static QPointer<frmMain> window;
    return window;
}

} // namespace

int RunProgram(int argc, char* argv[])
{
    return RunProgram(argc, argv, nullptr);
}

int RunProgram(int argc, char* argv[], void (*whenStarted)())
{
    SetHomeFromAccountWhenMissing();
    PrepareWebEngineBeforeApplication();
    QApplication application(argc, argv);
    // The settings store is addressed by these names.
    QCoreApplication::setOrganizationName(QLatin1String(identity::kOrganisation));
    QCoreApplication::setApplicationName(QLatin1String(identity::kApplication));
    // The desktop finds the program's entry and icon by these; every window
    // made later takes the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ventorium"));
    QApplication::setWindowIcon(ProgramWindowIcon());
    StartUp();
    // A termination signal closes the main window as its close box does
    // (the other windows closed, asking nothing, the placement saved), then
    // leaves every event loop, a message box's included.
    const TerminationSignals closeOnSignal([](int) {
        SetClosingWithoutQuestions(true);
        if (frmMain* window = MainWindow(); window && window->isVisible())
            window->close();
        QCoreApplication::exit(0);
    });
    if (whenStarted)
        whenStarted();
    const int result = QApplication::exec();
    delete MainWindowReference().data();
    // Windows closed on the way out are deleted before the application
    // object goes; browser pages must not outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

frmMain* StartUp()
{
    auto* window = new frmMain();
    MainWindowReference() = window;
    RegisterOpenWindow(window);
    window->show();
    return window;
}

frmMain* MainWindow()
{
    return MainWindowReference().data();
}
