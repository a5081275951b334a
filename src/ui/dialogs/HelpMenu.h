#pragma once

#include "shell/BrowserProcess.h"

#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace dialogs {

// Fills mnuHelp with Contents, Search ..., Web Site ... and About, wired to
// their commands. mainWindow owns the message boxes and gives the caption
// of the no-help message. The help file is the build's HelpFile setting.
void BuildHelpMenu(QMenu* mnuHelp, QWidget* mainWindow);
// The same with configuredHelpFile in place of the build's setting.
void BuildHelpMenu(QMenu* mnuHelp, QWidget* mainWindow, const QString& configuredHelpFile);

// The help file a configured value names: empty stays empty (no help), an
// absolute path stays as it is, a relative one lies below the program's
// folder, so that one program finds its manual built and installed.
QString ResolveHelpFile(const QString& configured);

// The commands behind the menu, with what the menu takes from the build
// settings passed in.
enum class HelpCommand { Contents, Search };

// helpFile empty: the no-help message. Otherwise the help viewer (loaded
// from one of moduleFolders) on helpFile's contents or its full-text search.
void RunHelpCommand(
    QWidget* mainWindow, const QString& helpFile, HelpCommand command, const QStringList& moduleFolders);

// The same viewer at one page of the manual, by its file and anchor
// ("step1-report.html#tier1"); a page the manual lacks shows its contents.
void ShowHelpPage(
    QWidget* mainWindow, const QString& helpFile, const QString& page, const QStringList& moduleFolders);
// With the build's help file: what F1 opens, for a window of this process
// or one that another process asks for.
void ShowHelpPage(QWidget* mainWindow, const QString& page);

// One more browser window at address, shown modeless in the browser
// process (shell/BrowserProcess.h). Returns the window that stands for it
// here, in the open-window list. When the browser process crashes, hangs
// or cannot start, the user is told beside mainWindow, which goes on
// working.
QWidget* OpenWebSite(QWidget* mainWindow, const QString& address);

// What the user is told when the browser process ends by itself.
QString BrowserEndedText(BrowserProcess::End why, const QString& detail);

// "Version 1.0.0" for 1, 0, 0.
QString AboutText(int major, int minor, int patch);
void ShowAbout(QWidget* mainWindow);

} // namespace dialogs
