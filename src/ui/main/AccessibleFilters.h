#pragma once

// What assistive technology reads of the main window: decorations (the
// lines under the headings) and controls a user can never see or use (the
// blank entries of the menu bar, the Iowa box below its frame's edge) are
// left out of it, though they stay in the window.

#include <QList>

class QAction;
class QMenuBar;
class QObject;

namespace wizard {

// Leaves a widget or a menu bar's action out of what a screen reader is
// told. Set before the window is first read.
void LeaveOutOfAccessibility(QObject* object);
// The same for several at once: what holds them is read afresh once.
void LeaveOutOfAccessibility(const QList<QObject*>& objects);
bool IsLeftOutOfAccessibility(const QObject* object);

// The place of a menu bar's entry among the entries a screen reader is
// told of; -1 for an entry left out.
int AccessibleIndexOf(const QMenuBar* bar, const QAction* entry);

// Once per program: the accessible interfaces that honour it.
void InstallAccessibleFilters();

} // namespace wizard
