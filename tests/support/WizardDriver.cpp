/*
 * Drives the main window as a user would, with mouse clicks on controls found by objectName, and
 * reads back what it shows. The clicking helpers return an empty text on success and otherwise say
 * what went wrong, so that a test can compare the result directly. A whole request is turned into
 * one list of names and clicked in order; ReadQueryRequest() gives the request the window then
 * holds. The reading helpers change nothing and see only controls that have been built.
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

#include <algorithm>

namespace test_support {

QAction* BarEntry(QMainWindow& window, const char* name)
{
    for (QAction* entry : window.menuBar()->actions()) {
        if (entry->objectName() == QLatin1String(name))
            return entry;
    }
    return nullptr;
}

namespace {

// The order here is the order in which ShownPanels() and ShownInventoryFrames() list the names.
const QStringList kPanels = { "Frame1", "Frame4", "fraTier1", "fraTier2a", "fraTier2b", "Frame10" };
const QStringList kInventoryFrames = { "Frame6", "Frame7", "Frame8", "Frame9", "Frame13" };

} // namespace

bool ShowWizard(frmMain& window)
{
    window.show();
    window.resize(1100, 900);
    return QTest::qWaitForWindowExposed(&window);
}

void BuildPickerPanels(frmMain& window)
{
    for (wizard::WizardFlag panel : wizard::kTopLevelPanels)
        window.buildPickerPanel(panel);
}

bool IsReachable(const QWidget* control)
{
    // A control can be visible and enabled and still be clipped away entirely by its parents; the
    // visible region tells that.
    return control && control->isVisible() && control->isEnabled() && !control->visibleRegion().isEmpty();
}

QString Click(frmMain& window, const QString& name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    if (!button)
        return QStringLiteral("no control %1").arg(name);
    if (!IsReachable(button))
        return QStringLiteral("%1 is not on screen or not enabled").arg(name);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return {};
}

// The word "tab" stands for the tab strip; anything else is an objectName. The first failure ends
// the run, and the clicks before it stay in effect.
QString ClickAll(frmMain& window, const QString& names)
{
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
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
    // Clicks the first tab, whichever one is current.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    return {};
}

namespace {

QString Member(const char* array, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

} // namespace

// Lays out the clicks panel by panel and performs them only at the end. Categories come before the
// report kind because their panels are opened through Option1 as well, and the request's own kind
// has to be clicked last. Tier 1 category 4 with report kind 9 and nothing else gives: Option1_9
// CheckT1_4 Command3 Option1_9 Command3.
QString ClickRequest(frmMain& window, const QueryRequest& request)
{
    QStringList clicks;
    // Covers the indices from up to, but not including, to.
    const auto boxes = [&](const char* array, auto flags, int from, int to) {
        for (int i = from; i < to; ++i) {
            if (flags[std::size_t(i)])
                clicks << Member(array, i);
        }
    };
    const auto any = [](const auto& flags) {
        for (bool flag : flags) {
            if (flag)
                return true;
        }
        return false;
    };
    if (any(request.tier2Categories)) {
        clicks << QStringLiteral("Option1_11");
        // The boxes fall into two runs: those from 46 on are clicked only after Command5.
        boxes("Check2", request.tier2Categories, 0, 46);
        clicks << QStringLiteral("Command5");
        boxes("Check2", request.tier2Categories, 46, kTier2Count);
        clicks << QStringLiteral("Command10");
    }
    if (any(request.tier1Categories)) {
        clicks << QStringLiteral("Option1_9");
        boxes("CheckT1", request.tier1Categories, 0, kTier1Count);
        clicks << QStringLiteral("Command3");
    }
    if (request.reportKind) {
        clicks << Member("Option1", *request.reportKind);
        if (*request.reportKind == 9 || *request.reportKind == 10)
            clicks << QStringLiteral("Command3");
        if (*request.reportKind == 11 || *request.reportKind == 12)
            clicks << QStringLiteral("Command9");
    }
    for (const InventoryFamilyRow& family : InventoryFamilies()) {
        const std::optional<int> chosen = ChosenInventory(request, family.picker);
        if (!chosen)
            continue;
        // The array's number is the picker's value plus 3: value 1 with choice 5 clicks Option4_5.
        const QString array = QStringLiteral("Option%1").arg(int(family.picker) + 3);
        clicks << Member("Option2", family.index) << array + QLatin1Char('_') + QString::number(*chosen);
        if (family.subtractedPicker) {
            const std::optional<int> second = ChosenInventory(request, *family.subtractedPicker);
            // A family that subtracts a second inventory needs one more step: the second choice
            // from Option7 or, where the request has none, the tab.
            clicks << (second ? Member("Option7", *second) : QStringLiteral("tab"));
        }
    }
    // Clicked after the chosen inventories, so this family is the last one selected.
    if (request.inventoryFamily)
        clicks << Member("Option2", *request.inventoryFamily) << QStringLiteral("tab");
    if (any(request.stateBoxes)) {
        clicks << QStringLiteral("Option8_1");
        for (const StateRow& row : States()) {
            // The flag is looked up by the row's own index, not by its place in the table.
            if (request.stateBoxes[std::size_t(row.index)])
                clicks << Member("Check1", row.index);
        }
        clicks << QStringLiteral("Command12");
    }
    // Follows the states, whose panel is opened through Option8_1, so that the request's own mode
    // is the last one clicked.
    if (request.geographyMode) {
        clicks << Member("Option8", *request.geographyMode);
        if (*request.geographyMode == 1)
            clicks << QStringLiteral("Command12");
    }
    const QString failed = ClickAll(window, clicks.join(QLatin1Char(' ')));
    if (!failed.isEmpty())
        return failed;
    auto* text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    // With the old text selected, insert() replaces it and applies the field's validator and
    // length limit.
    text1->selectAll();
    text1->insert(QString::fromUtf8(request.reportTitle.data(), qsizetype(request.reportTitle.size())));
    return {};
}

// Returns the name of what was clicked, or a text saying what failed, so a test can log its path.
// ExecBut is never chosen, and buttons without a name are left out because Click() finds them by
// name.
QString ClickSomewhere(frmMain& window, std::mt19937& random)
{
    // The tab, or a button shown; of those in order of a shuffle, the first
    // that is in reach (which is the dear thing to find out).
    QList<QAbstractButton*> shown { nullptr };
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->objectName().isEmpty() && button->objectName() != QLatin1String("ExecBut")
            && button->isVisible() && button->isEnabled())
            shown << button;
    }
    std::shuffle(shown.begin(), shown.end(), random);
    for (QAbstractButton* button : shown) {
        // The null entry put in at the start stands for the tab, which thus has the same chance as
        // a button.
        if (!button)
            return ClickTab(window).isEmpty() ? QStringLiteral("tab") : QStringLiteral("(the tab failed)");
        if (IsReachable(button)) {
            const QString failed = Click(window, button->objectName());
            return failed.isEmpty() ? button->objectName() : failed;
        }
    }
    return QStringLiteral("(nothing in reach)");
}

QStringList ViewButtons(const frmMain& window)
{
    QStringList shown;
    for (const char* name :
        { "Tier1But", "Tier2But", "EmissBut", "StatesBut", "FrmStep2", "FrmStep3", "FrmStep4" }) {
        if (IsShown(window, QLatin1String(name)))
            shown << QLatin1String(name);
    }
    // The last entry is EmissBut's caption, not a name, and is added even while the button is
    // hidden.
    if (const auto* emissBut = window.findChild<QAbstractButton*>(QStringLiteral("EmissBut")))
        shown << emissBut->text();
    return shown;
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
    // isHidden() is the control's own state: one that is shown inside a hidden panel still counts
    // as shown here, though IsReachable() would refuse it.
    return control && !control->isHidden();
}

int Selected(const frmMain& window, const char* array)
{
    // Anchored at both ends, so "Option1" finds Option1_9 and returns 9, but does not match
    // Option10_9. With nothing checked the result is -1.
    const QRegularExpression member(QStringLiteral("^%1_(\\d+)$").arg(QLatin1String(array)));
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>(member)) {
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
    // Repeated numbers fall together: "3 5 5" gives 3 and 5. A part that is no number counts as 0.
    QSet<int> indices;
    for (const QString& part : blankSeparated.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        indices.insert(part.toInt());
    return indices;
}

// One line for each named widget, with the state and text of buttons and line edits, so two
// snapshots can be compared as lists.
QStringList Snapshot(const frmMain& window)
{
    QStringList lines;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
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
    // findChildren() follows the order of the children, which raising a widget changes; sorting
    // keeps that out of the comparison.
    lines.sort();
    return lines;
}

QueryRequest ReadQueryRequest(const frmMain& window)
{
    return wizard::ReadQueryRequest(window.controls());
}

} // namespace test_support
