#include "app/Module1.h"

#include "shell/HeldKeys.h"
#include "shell/OpenWindows.h"
#include "shell/ProgramEnvironment.h"
#include "shell/TerminationSignals.h"
#include "shell/WindowIcon.h"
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

// Gives every window the program's icon once the main window has first
// painted. The icon is the window system's to show, not the window's, and
// on X its pictures are read and sent as a window is made: set before,
// they would hold up the main window's first drawing.
class IconAfterFirstPaint : public QObject
{
public:
    explicit IconAfterFirstPaint(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Once this paint is done and on the screen.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QApplication::setWindowIcon(ProgramWindowIcon()); },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }
};

} // namespace

int RunProgram(int argc, char* argv[])
{
    return RunProgram(argc, argv, nullptr);
}

int RunProgram(int argc, char* argv[], void (*whenStarted)())
{
    SetHomeFromAccountWhenMissing();
    // Nothing of QtWebEngine's here: the browser windows live in a process
    // of their own (shell/BrowserProcess.h), which prepares it.
    QApplication application(argc, argv);
    InstallOnePressPerHeldKey(application);
    NameTheProgram();
    new IconAfterFirstPaint(StartUp());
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
    // object goes; none may outlive it.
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
