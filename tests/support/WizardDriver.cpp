/*
 * Operates the main window as a user would and reads back what it shows, finding controls by
 * objectName. ShowWizard() comes before any click, because Click() and ClickTab() refuse a control
 * that is not reachable on screen. The clicking functions return an empty text on success and
 * otherwise the reason, which a test can compare or print. The other functions read panels,
 * choices and texts without changing the window.
 */
#include "support/WizardDriver.h"

#include "ui/main/ReadQueryRequest.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

namespace testsupport {

// Looks at the bar's top-level entries only, not inside their menus, and gives nullptr when none
// has the name.
QAction* BarEntry(QMainWindow& window, const char* name)
{
    for (QAction* entry : window.menuBar()->actions()) {
        if (entry->objectName() == QLatin1String(name))
            return entry;
    }
    return nullptr;
}

namespace {

// Both lists also set the order in which ShownPanels and ShownInventoryFrames report names,
// whatever the order in the window.
const QStringList kPanels = { "Frame1", "Frame4", "fraTier1", "fraTier2a", "fraTier2b", "Frame10" };
const QStringList kInventoryFrames = { "Frame6", "Frame7", "Frame8", "Frame9", "Frame13" };

} // namespace

bool ShowWizard(frmMain& window)
{
    window.show();
    window.resize(1100, 900);
    // False when the window does not appear within QTest's default timeout; the clicks need it
    // exposed.
    return QTest::qWaitForWindowExposed(&window);
}

void BuildPickerPanels(frmMain& window)
{
    for (WizardFlag panel : kTopLevelPanels)
        window.buildPickerPanel(panel);
}

bool IsReachable(const QWidget* control)
{
    // An empty visible region catches a control that counts as visible but is clipped away
    // entirely, for example by a scroll area.
    return control && control->isVisible() && control->isEnabled() && !control->visibleRegion().isEmpty();
}

QString Click(frmMain& window, const QString& name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    if (!button)
        return QStringLiteral("no control %1").arg(name);
    if (!IsReachable(button))
        return QStringLiteral("%1 is not on screen or not enabled").arg(name);
    // A real mouse event at the centre, not click(), so the control's own mouse handling takes
    // part.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return {};
}

QString ClickAll(frmMain& window, const QString& names)
{
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The word tab stands for the tab strip. With "first tab second", a missing first returns
        // "no control first", and neither the strip nor second is clicked.
        const QString failure = name == QLatin1String("tab") ? ClickTab(window) : Click(window, name);
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

QString ClickTab(frmMain& window)
{
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    if (!tabs || !IsReachable(tabs))
        return QStringLiteral("the tab strip is not on screen");
    // Always the first tab, index 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    return {};
}

QStringList ShownPanels(const frmMain& window)
{
    QStringList shown;
    for (const QString& name : kPanels) {
        if (IsShown(window, name))
            shown << name;
    }
    return shown;
}

QStringList ShownInventoryFrames(const frmMain& window)
{
    QStringList shown;
    for (const QString& name : kInventoryFrames) {
        if (IsShown(window, name))
            shown << name;
    }
    return shown;
}

bool IsShown(const frmMain& window, const QString& name)
{
    const auto* control = window.findChild<QWidget*>(name);
    // isHidden() looks at the control's own state: one inside a hidden parent still counts as
    // shown, unlike in IsReachable(). So this also works before the window is on screen.
    return control && !control->isHidden();
}

int Selected(const frmMain& window, const char* array)
{
    // The anchors and the underscore keep similar names apart: for "opt", opt_3 matches, but
    // opt1_3 and opt_3x do not.
    const QRegularExpression member(QStringLiteral("^%1_(\\d+)$").arg(QLatin1String(array)));
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>(member)) {
        // The first checked button decides, which suits exclusive groups; -1 means none is
        // checked. Checked() collects all of them.
        if (button->isChecked())
            return member.match(button->objectName()).captured(1).toInt();
    }
    return -1;
}

QSet<int> Checked(const frmMain& window, const char* array)
{
    const QRegularExpression member(QStringLiteral("^%1_(\\d+)$").arg(QLatin1String(array)));
    QSet<int> checked;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>(member)) {
        if (button->isChecked())
            checked.insert(member.match(button->objectName()).captured(1).toInt());
    }
    return checked;
}

QSet<int> ParseIndices(const QString& blankSeparated)
{
    QSet<int> indices;
    // Extra blanks and repeats do no harm: "0 3  3" gives {0, 3}. A part that is no number counts
    // as 0.
    for (const QString& part : blankSeparated.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        indices.insert(part.toInt());
    return indices;
}

QStringList Snapshot(const frmMain& window)
{
    QStringList lines;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Without a name a line could not be matched to its widget.
        if (widget->objectName().isEmpty())
            continue;
        QString line
            = QStringLiteral("%1 %2").arg(widget->objectName()).arg(widget->isHidden() ? "hidden" : "shown");
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            line += QStringLiteral(" checked=%1 text=%2").arg(button->isChecked()).arg(button->text());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            line += QStringLiteral(" text=%1").arg(edit->text());
        lines << line;
    }
    // Sorting makes two snapshots comparable even if the order of the children has changed.
    lines.sort();
    return lines;
}

QueryRequest ReadQueryRequest(const frmMain& window)
{
    // The leading :: picks the global function of the same name, which takes the window's
    // controls.
    return ::ReadQueryRequest(window.controls());
}

} // namespace testsupport
