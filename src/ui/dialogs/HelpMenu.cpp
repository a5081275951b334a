/*
 * Fills the Help menu and carries out its commands: help in a viewer window, the web site in a
 * separate browser process, and the version box. Contents, Search and page requests all end in
 * ShowInHelpViewer and differ only in the function that picks what to show. CurrentHelpViewer
 * remembers the open viewer for the whole process, so later requests for the same help file reuse
 * it. OpenWebSite connects the browser process's signals before it asks for a window, and a help
 * request from that process reaches the same viewer.
 */
#include "ui/dialogs/HelpMenu.h"

#include "shell/BrowserProcess.h"
#include "shell/BuildConfig.h"
#include "shell/HelpViewerWindow.h"
#include "shell/Identity.h"
#include "shell/LazyModules.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <functional>

namespace dialogs {

namespace {

// Title of message boxes that name none of their own.
const QString kApplicationTitle = QLatin1String(identity::kApplication);

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

// Like the platform help engine, one viewer serves every command for its
// help file; it is made anew once closed.
class CurrentHelpViewer
{
public:
    static CurrentHelpViewer& instance()
    {
        static CurrentHelpViewer current;
        return current;
    }
    // nullptr once the viewer's window is gone.
    HelpViewerWindow* get() const { return m_window ? m_viewer : nullptr; }
    void set(HelpViewerWindow* viewer)
    {
        m_viewer = viewer;
        m_window = viewer->widget();
    }

private:
    // Not owned. The pointer is not reset when the window goes; m_window, which Qt clears at that
    // moment, tells get whether it may still be handed out.
    HelpViewerWindow* m_viewer = nullptr;
    QPointer<QWidget> m_window;
};

// The viewer of helpFile, made when there is none, shown by show and
// brought to the front.
void ShowInHelpViewer(QWidget* mainWindow, const QString& helpFile, const QStringList& moduleFolders,
    const std::function<void(HelpViewerWindow*)>& show)
{
    if (helpFile.isEmpty()) {
        // The same words for both commands.
        ShowMessage(mainWindow, QMessageBox::Information, mainWindow ? mainWindow->windowTitle() : QString(),
            QStringLiteral(
                "Unable to display Help Contents. There is no Help associated with this project."));
        return;
    }
    CurrentHelpViewer& current = CurrentHelpViewer::instance();
    HelpViewerWindow* viewer = current.get();
    // Paths are compared as text, so the same file spelled two ways counts as two and the viewer
    // is made anew.
    const bool reused = viewer && viewer->collectionFile() == helpFile;
    if (!reused) {
        QString error;
        // The old viewer is still open and recorded here, so a help file that fails to open costs
        // the user nothing but the message.
        viewer = CreateHelpViewer(helpFile, moduleFolders, &error);
        if (!viewer) {
            ShowMessage(mainWindow, QMessageBox::NoIcon, kApplicationTitle, error);
            return;
        }
    }
    // Runs before the window is shown, so a new viewer comes up with the wanted page or tab
    // already asked for.
    show(viewer);
    if (!reused) {
        // Asked for again because viewer now points to the new one. This must come before set,
        // which forgets the old viewer and would leave its window open beside the new.
        if (HelpViewerWindow* previous = current.get())
            previous->widget()->close();
        current.set(viewer);
    }
    QWidget* window = viewer->widget();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

QString ResolveHelpFile(const QString& configured)
{
    if (configured.isEmpty() || QDir::isAbsolutePath(configured))
        return configured;
    // With the program in /opt/app/bin, "../doc/manual.qhc" becomes /opt/app/doc/manual.qhc.
    // Nothing here checks that the file exists.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(configured));
}

void BuildHelpMenu(QMenu* mnuHelp, QWidget* mainWindow)
{
    BuildHelpMenu(mnuHelp, mainWindow, QString::fromUtf8(build_config::kHelpFile));
}

void BuildHelpMenu(QMenu* mnuHelp, QWidget* mainWindow, const QString& configuredHelpFile)
{
    const auto addCommand = [mnuHelp](const char* name, const QString& caption) {
        QAction* action = mnuHelp->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto addSeparator
        = [mnuHelp](const char* name) { mnuHelp->addSeparator()->setObjectName(QString::fromLatin1(name)); };
    // Resolved once, when the menu is built; the module folders are asked for at each click
    // instead.
    const QString helpFile = ResolveHelpFile(configuredHelpFile);

    QAction* contents = addCommand("mnuHelpContents", QStringLiteral("Contents"));
    // mainWindow is the context object of the connections, so they end with it and the captured
    // pointer is not used after it is gone.
    QObject::connect(contents, &QAction::triggered, mainWindow, [mainWindow, helpFile] {
        RunHelpCommand(mainWindow, helpFile, HelpCommand::Contents, LazyModuleFolders());
    });
    QAction* search = addCommand("mnuHelpSearchForHelpOn", QStringLiteral("Search ..."));
    QObject::connect(search, &QAction::triggered, mainWindow, [mainWindow, helpFile] {
        RunHelpCommand(mainWindow, helpFile, HelpCommand::Search, LazyModuleFolders());
    });
    addSeparator("mnuHelpBar0");
    QAction* web = addCommand("mnuHelpWeb", QStringLiteral("Web Site ..."));
    QObject::connect(web, &QAction::triggered, mainWindow,
        [mainWindow] { OpenWebSite(mainWindow, QString::fromUtf8(build_config::kWebSiteAddress)); });
    addSeparator("mnuHelpBar1");
    QAction* about = addCommand("mnuHelpAbout", QStringLiteral("About"));
    QObject::connect(about, &QAction::triggered, mainWindow, [mainWindow] { ShowAbout(mainWindow); });
}

void RunHelpCommand(
    QWidget* mainWindow, const QString& helpFile, HelpCommand command, const QStringList& moduleFolders)
{
    ShowInHelpViewer(mainWindow, helpFile, moduleFolders, [command](HelpViewerWindow* viewer) {
        if (command == HelpCommand::Contents)
            viewer->showContents();
        else
            viewer->showSearch();
    });
}

void ShowHelpPage(
    QWidget* mainWindow, const QString& helpFile, const QString& page, const QStringList& moduleFolders)
{
    // Capturing page by reference is enough, as ShowInHelpViewer calls the function before it
    // returns and does not keep it.
    ShowInHelpViewer(
        mainWindow, helpFile, moduleFolders, [&page](HelpViewerWindow* viewer) { viewer->showPage(page); });
}

void ShowHelpPage(QWidget* mainWindow, const QString& page)
{
    ShowHelpPage(
        mainWindow, ResolveHelpFile(QString::fromUtf8(build_config::kHelpFile)), page, LazyModuleFolders());
}

QString BrowserEndedText(BrowserProcess::End why, const QString& detail)
{
    // Only a failed start shows detail; the texts for a crash and a hang ignore it.
    switch (why) {
    case BrowserProcess::End::Crashed:
        return QStringLiteral("The web browser stopped unexpectedly, and its windows were closed. "
                              "Help > Web Site opens it again.");
    case BrowserProcess::End::Hung:
        return QStringLiteral("The web browser stopped responding, so it was ended and its windows were "
                              "closed. Help > Web Site opens it again.");
    case BrowserProcess::End::CannotStart:
        break;
    }
    return QStringLiteral("The web browser could not be started: %1").arg(detail);
}

QWidget* OpenWebSite(QWidget* mainWindow, const QString& address)
{
    BrowserProcess* browser = BrowserProcess::instance();
    // Told beside the main window, which goes on working; help asked for
    // is shown beside it too.
    static QPointer<QWidget> tellBeside;
    // The browser process object whose signals are already connected. Without it each opened
    // window would connect them once more, and one crash would bring up several boxes.
    static QPointer<BrowserProcess> toldOf;
    // Renewed on each call, since the handlers read it when a signal arrives: the message goes
    // beside the main window that last asked for a site, or has no parent if that window is gone.
    tellBeside = mainWindow;
    if (toldOf != browser) {
        toldOf = browser;
        QObject::connect(
            browser, &BrowserProcess::ended, browser, [](BrowserProcess::End why, const QString& detail) {
                // Made on the heap and shown without exec, so the signal handler returns at once;
                // WA_DeleteOnClose frees the box later.
                auto* box = new QMessageBox(QMessageBox::Warning, kApplicationTitle,
                    BrowserEndedText(why, detail), QMessageBox::Ok, tellBeside);
                box->setObjectName(QStringLiteral("browserEnded"));
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setWindowModality(Qt::NonModal);
                box->show();
            });
        // A browser window's F1 opens the help viewer here, as F1 in the
        // program's own windows does.
        QObject::connect(browser, &BrowserProcess::helpTopicRequested, browser,
            [](const QString& page) { ShowHelpPage(tellBeside, page); });
    }
    return browser->openWindow(address);
}

QString AboutText(int major, int minor, int patch)
{
    // The numbers go in without padding: 2, 10, 3 gives "Version 2.10.3".
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(patch);
}

void ShowAbout(QWidget* mainWindow)
{
    ShowMessage(mainWindow, QMessageBox::NoIcon, kApplicationTitle,
        AboutText(build_config::kVersionMajor, build_config::kVersionMinor, build_config::kVersionPatch));
}

} // namespace dialogs
