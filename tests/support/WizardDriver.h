#pragma once

// Driving the main window as a user would: clicks on controls that are
// on screen and enabled, and what the window shows afterwards.

#include "query/QueryRequest.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <random>

class frmMain;
class QAbstractButton;
class QAction;
class QMainWindow;
class QWidget;

namespace test_support {

// The menu bar's entry of that objectName, or null.
QAction* BarEntry(QMainWindow& window, const char* name);

// Shows the window large enough for every panel, waits until it is up.
bool ShowWizard(frmMain& window);

// Makes every picker panel, as the wizard does when it first shows each,
// for tests that look at the controls of all of them at once.
void BuildPickerPanels(frmMain& window);

// A control a user can reach: shown, not clipped away, enabled.
bool IsReachable(const QWidget* control);

// Clicks the named button, option or check box with the mouse. Returns an
// empty text when done, else why it could not be clicked.
QString Click(frmMain& window, const QString& name);
// A sequence of names, separated by blanks; stops at the first failure.
QString ClickAll(frmMain& window, const QString& names);
// Clicks the tab "Analysis Steps".
QString ClickTab(frmMain& window);

// Makes the request in a window that holds nothing yet, as a user does:
// mouse clicks on controls in reach, each panel left by its own button,
// ending on the steps panel; the title typed in as a paste would.
// Returns why a click could not be made, or an empty text.
QString ClickRequest(frmMain& window, const QueryRequest& request);

// One click of a user who clicks about: a control in reach chosen at
// random (the tab among them), but never "Execute Database Query". The
// name clicked.
QString ClickSomewhere(frmMain& window, std::mt19937& random);

// The view buttons and EmissBut's caption, which the events chosen decide.
QStringList ViewButtons(const frmMain& window);

// The top-level panels shown, by objectName.
QStringList ShownPanels(const frmMain& window);
// The frames inside Frame4 that are shown (their own flag), by objectName.
QStringList ShownInventoryFrames(const frmMain& window);
// Whether the named control's own flag says shown.
bool IsShown(const frmMain& window, const QString& name);

// The index of the selected member of an option array, or -1.
int Selected(const frmMain& window, const char* array);
// The indices of the checked members of a check box array.
QSet<int> Checked(const frmMain& window, const char* array);
QSet<int> ParseIndices(const QString& blankSeparated);

// Every selection of the wizard, read from the window's controls as the
// press reads them.
QueryRequest ReadQueryRequest(const frmMain& window);

// Every checked state, selection, visibility and text of the window's
// controls, for telling whether anything changed.
QStringList Snapshot(const frmMain& window);

} // namespace test_support
