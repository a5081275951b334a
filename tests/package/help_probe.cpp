// ventorium_help_probe, copied beside an installed ventorium: chooses
// Help > Contents and then Help > Search as the installed program does: its
// Help menu and its HelpFile setting built in (the setting found from this
// folder as the program finds it from its own), the installed
// libventorium_shell to load the installed help viewer library. Prints what
// the viewer shows and which viewer library it came from; exits 0 when it
// shows the manual's first page and a search for "pollutant" finds the page
// that tells about pollutants.

#include "ui/dialogs/HelpMenu.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>

namespace {

QTextStream& Out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString LoadedLibrary(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains(name))
            return QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ventorium Tool"));
    window.show();
    QMenu menu(&window);
    dialogs::BuildHelpMenu(&menu, &window);
    auto* contents = menu.findChild<QAction*>(QStringLiteral("mnuHelpContents"));
    if (!contents) {
        Out() << "no Help > Contents\n";
        return 1;
    }

    // A message box instead of the viewer (no help, no viewer library) is
    // a failure; it is read and closed so that the probe cannot hang.
    int status = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&status] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Out() << "message: " << box->text() << '\n';
            status = 1;
            box->done(QMessageBox::Ok);
        }
    });
    watch.start(50);
    contents->trigger();
    if (status != 0)
        return status;

    QWidget* viewer = nullptr;
    QTextBrowser* page = nullptr;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("HelpViewer"))
                viewer = widget;
        }
        page = viewer ? viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage")) : nullptr;
        if (page && !page->source().isEmpty())
            break;
        QTest::qWait(50);
    }
    if (!page || page->source().isEmpty()) {
        Out() << "no help page shown" << (page ? ": " + page->toPlainText() : QString()) << '\n';
        return 1;
    }
    Out() << "collection: " << viewer->property("collectionFile").toString() << '\n'
          << "viewer library: " << LoadedLibrary("libventorium_helpviewer") << '\n'
          << "window: " << viewer->windowTitle() << '\n'
          << "page: " << page->source().toString() << '\n'
          << "title: " << page->documentTitle() << '\n';
    const bool firstPage
        = page->source() == QUrl(QStringLiteral("qthelp://org.ventorium.manual/doc/index.html"))
        && page->toPlainText().contains(QStringLiteral("Execute Database Query"));
    if (!firstPage)
        return 1;

    auto* search = menu.findChild<QAction*>(QStringLiteral("mnuHelpSearchForHelpOn"));
    if (!search) {
        Out() << "no Help > Search\n";
        return 1;
    }
    search->trigger();
    auto* query = viewer->findChild<QWidget*>(QStringLiteral("helpSearchQuery"));
    auto* input = query ? query->findChild<QLineEdit*>() : nullptr;
    auto* results = viewer->findChild<QWidget*>(QStringLiteral("helpSearchResults"));
    auto* list = results ? results->findChild<QTextBrowser*>() : nullptr;
    if (!input || !list) {
        Out() << "no full-text search\n";
        return 1;
    }
    QTest::keyClicks(input, QStringLiteral("pollutant"));
    QTest::keyClick(input, Qt::Key_Return);
    const QString wanted = QStringLiteral("The working directory and the engine");
    const QDeadlineTimer searched(30000);
    while (!searched.hasExpired() && !list->toPlainText().contains(wanted))
        QTest::qWait(50);
    Out() << "search for pollutant: " << list->toPlainText().simplified() << '\n';
    return list->toPlainText().contains(wanted) ? 0 : 1;
}
