#include "ui/dialogs/HelpMenu.h"

#include "shell/BuildConfig.h"
#include "shell/LazyModules.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>

namespace {

// Title of message boxes that name none of their own.
const QString kApplicationTitle = QStringLiteral("Ventorium");

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

// Like the platform help engine, one viewer serves every command for its
// help file; it is made anew once closed.
QPointer<QWidget> g_helpViewer;

} // namespace

QString ResolveHelpFile(const QString& configured)
{
    if (configured.isEmpty() || QDir::isAbsolutePath(configured))
        return configured;
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(configured));
}

void BuildHelpMenu(QMenu* mnuHelp, QWidget* mainWindow)
{
    BuildHelpMenu(mnuHelp, mainWindow, QString::fromUtf8(ventorium::build::kHelpFile));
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
    const QString helpFile = ResolveHelpFile(configuredHelpFile);

    QAction* contents = addCommand("mnuHelpContents", QStringLiteral("Contents"));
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
        [mainWindow] { OpenWebSite(mainWindow, QString::fromUtf8(ventorium::build::kWebSiteAddress)); });
    addSeparator("mnuHelpBar1");
    QAction* about = addCommand("mnuHelpAbout", QStringLiteral("About"));
    QObject::connect(about, &QAction::triggered, mainWindow, [mainWindow] { ShowAbout(mainWindow); });
}

void RunHelpCommand(
    QWidget* mainWindow, const QString& helpFile, HelpCommand command, const QStringList& moduleFolders)
{
    if (helpFile.isEmpty()) {
        // The same words for both commands.
        ShowMessage(mainWindow, QMessageBox::Information, mainWindow ? mainWindow->windowTitle() : QString(),
            QStringLiteral(
                "Unable to display Help Contents. There is no Help associated with this project."));
        return;
    }
    const HelpViewerPage page
        = command == HelpCommand::Contents ? HelpViewerPage::Contents : HelpViewerPage::Index;
    if (g_helpViewer && g_helpViewer->property("collectionFile").toString() == helpFile) {
        if (page == HelpViewerPage::Contents)
            QMetaObject::invokeMethod(g_helpViewer, "showContents");
        else
            QMetaObject::invokeMethod(g_helpViewer, "showIndex", Q_ARG(QString, QString()));
    } else {
        QString error;
        QWidget* viewer = CreateHelpViewer(helpFile, page, moduleFolders, &error);
        if (!viewer) {
            ShowMessage(mainWindow, QMessageBox::NoIcon, kApplicationTitle, error);
            return;
        }
        if (g_helpViewer)
            g_helpViewer->close();
        g_helpViewer = viewer;
    }
    g_helpViewer->show();
    g_helpViewer->raise();
    g_helpViewer->activateWindow();
}

QWidget* OpenWebSite(QWidget* mainWindow, const QString& address)
{
    QString error;
    QWidget* window = CreateBrowserWindow(address, &error);
    if (!window) {
        ShowMessage(mainWindow, QMessageBox::NoIcon, kApplicationTitle, error);
        return nullptr;
    }
    window->show();
    return window;
}

QString AboutText(int major, int minor, int patch)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(patch);
}

void ShowAbout(QWidget* mainWindow)
{
    ShowMessage(mainWindow, QMessageBox::NoIcon, kApplicationTitle,
        AboutText(ventorium::build::kVersionMajor, ventorium::build::kVersionMinor,
            ventorium::build::kVersionPatch));
}
