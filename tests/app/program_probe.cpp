// The program as it starts, through its own start-up routine and linked
// with what the program links and nothing more, driven by a test (the
// program takes no command line). Commands on standard input, one a line:
//   web ADDRESS   one more browser window at ADDRESS, as Help > Web Site
//                 opens one (OpenWebSite)
//   close         the main window's close box
// Reports on standard output, one a line:
//   started                      the main window is shown
//   loaded PROCESS WINDOW OK     a page of a browser window has loaded, in
//                                the browser process PROCESS
#include "app/Module1.h"
#include "shell/BrowserProcess.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/main/frmMain.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

void Obey(const QByteArray& line)
{
    if (line.startsWith("web ")) {
        dialogs::OpenWebSite(MainWindow(), QString::fromUtf8(line.mid(4)));
    } else if (line == "close") {
        if (frmMain* window = MainWindow())
            window->close();
    }
}

void ListenToStandardInput()
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        static QByteArray pending;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            Obey(line);
        }
    });
}

} // namespace

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv, [] {
        BrowserProcess* browser = BrowserProcess::instance();
        QObject::connect(browser, &BrowserProcess::pageLoaded, browser,
            [browser](const QString& window, bool ok, const QString&, const QString&) {
                Say("loaded " + QByteArray::number(browser->processId()) + ' ' + window.toUtf8() + ' '
                    + (ok ? "1" : "0"));
            });
        ListenToStandardInput();
        Say("started");
    });
}
