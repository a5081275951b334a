// The browser program, ventorium-browser: the browser windows of Ventorium
// Tool in a process of their own. The program starts it on the first
// Help > Web Site and talks to it over its standard input and output
// (shell/BrowserProcess.h); it ends when its last window has closed, and
// when the program has ended.

#include "shell/HeldKeys.h"
#include "shell/ProgramEnvironment.h"
#include "shell/TerminationSignals.h"
#include "shell/WebEnginePreparation.h"
#include "shell/WindowIcon.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/ProgramChannel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before anything can write into them: they are the channel.
    browser::ProgramChannel::TakeStandardStreams();
    SetHomeFromAccountWhenMissing();
    // Here alone: what QtWebEngine needs costs the program nothing.
    PrepareWebEngineBeforeApplication();
    QApplication application(argc, argv);
    // Rules for every window of this process, as the program sets them for
    // its own in its start (app/Module1.cpp), go here.
    InstallOnePressPerHeldKey(application);
    // QtWebEngine keeps its data where the program did.
    NameTheProgram();
    QApplication::setWindowIcon(ProgramWindowIcon());
    // Its windows come and go at the program's word; it ends when the last
    // browser window has gone, not when a box does.
    QApplication::setQuitOnLastWindowClosed(false);

    browser::ProgramChannel channel;
    browser::BrowserWindows windows(
        [&channel](const browser_channel::Message& message) { channel.send(message); });
    QObject::connect(
        &channel, &browser::ProgramChannel::received, &windows, &browser::BrowserWindows::receive);
    QObject::connect(
        &windows, &browser::BrowserWindows::lastWindowGone, &application, &QCoreApplication::quit);
    // The program gone, or this process asked to end: every window closes
    // without a question, and every loop is left, a box's included.
    const auto endNow = [&windows] {
        windows.closeAllWithoutQuestions();
        QCoreApplication::exit(0);
    };
    QObject::connect(&channel, &browser::ProgramChannel::programEnded, &application, endNow);
    const TerminationSignals endOnSignal([&endNow](int) { endNow(); });

    const int result = QApplication::exec();
    // Windows closed on the way out are deleted before the application
    // object goes; their pages must not outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
