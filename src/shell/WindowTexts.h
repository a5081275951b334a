#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The work of LoadWindowTexts over any table of texts, so that a window can
// be run against a table other than the program's own.
//
// What counts as which kind of control:
// - label: QLabel; its caption is its text.
// - menu item: every QAction of a QMenuBar or QMenu of the window, at any
//   depth; its caption is its text (for a drop-down, the menu's title).
// - tab strip: QTabBar (a QTabWidget's strip included); a tab's tag is its
//   tabData, its tooltip its tabToolTip.
// - toolbar: QToolBar; its buttons are its actions. The buttons the toolbar
//   makes for them are part of it and are not controls of their own.
// - list view: QTreeView (QTreeWidget included); a column header's tag is
//   its header data in Qt::UserRole, its text the Qt::DisplayRole.
// - any other widget; its caption is the text of a QAbstractButton or the
//   title of a QGroupBox. Other widgets have no caption.
// A control's tag is its dynamic property "Tag". Windows of their own
// (dialogs parented to the window) are not controls of it; its drop-down
// menus are.
using TextTable = std::function<std::optional<QString>(int)>;
void ApplyWindowTexts(QWidget* window, const TextTable& texts);

// Two texts ApplyWindowTexts asks every table for: the face and the point
// size of the window's font. The program's string table holds neither, so
// its windows keep the font they have.
inline constexpr int kFontFaceText = 20;
inline constexpr int kFontSizeText = 21;

// Gives every control of window the window's font (one that shows it
// already keeps taking it from the window) and replaces numbered texts by
// the program's string-table entries. Never fails; a failing step
// is skipped.
void LoadWindowTexts(QWidget* window);

// A text that is a decimal number throughout, blanks around it allowed, as
// a whole number: a fraction goes to the nearest one, an exact half to the
// even one. nullopt when it is no such number or the result does not fit a
// signed 16-bit integer.
std::optional<int> ReadWholeNumber(const QString& text);

// The decimal number at the start of a text (after blanks), the rest
// ignored, rounded as above; 0 when the text does not begin with a number,
// nullopt when the number does not fit a signed 16-bit integer.
std::optional<int> LeadingNumber(const QString& text);
