#pragma once

// F1: the manual at the page for what has the focus.

#include <QString>
#include <QStringList>

class QWidget;

namespace wizard {

// The manual's page (file and anchor) for the step, panel or window that
// holds widget, the innermost one the manual has a page for; the first
// page for anything else.
QString HelpPageFor(const QWidget* widget);
// Every page HelpPageFor gives, for checking them against the manual.
QStringList HelpPages();

// F1 in any window of the program opens the manual at HelpPageFor what has
// the focus (or the active window). mainWindow owns the key and the
// messages of the help; F1 held down opens it once.
void InstallHelpKey(QWidget* mainWindow);

} // namespace wizard
