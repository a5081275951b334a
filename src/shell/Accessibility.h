#pragma once

// What assistive technology is told of every window of the program, where
// Qt's own reading misleads: a window made of a plain widget is a window
// or a dialog, not a filler; a plain frame is a line or a panel, never a
// window named after the frame around it; an option, a check box or a tab
// does through its accessible action what a click does, so that whatever
// listens to clicks hears screen readers and switch access as well.

#include <QAccessible>
#include <QString>

class QWidget;

// Once per program; later calls do nothing.
void InstallAccessibility();

// The role a window made of a plain QWidget is read with.
void SetAccessibleRole(QWidget* window, QAccessible::Role role);

// A caption as it is read: "&x" is x, "&&" a plain ampersand.
QString AccessibleCaption(const QString& caption);
