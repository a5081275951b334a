// The wizard's panel rules on their own, without a window: the changes
// of every event in their order, and every state the user can reach.

#include "query/CodeTables.h"
#include "support/TestSupport.h"
#include "support/WizardRules.h"
#include "ui/main/WizardState.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>

// Lets a WizardEvent be a column of the test table, for addColumn and QFETCH.
Q_DECLARE_METATYPE(wizard::WizardEvent)

using namespace wizard;
using test_support::ApplyEvent;
using test_support::InitialFlags;
using test_support::IsOnScreen;
using test_support::WizardFlagName;

namespace {

using K = WizardEventKind;
using F = WizardFlag;

// Writes the changes as one line in the order given, so that a comparison fails on a wrong order
// as well as on a wrong change. Showing Frame4 and then captioning EmissBut for family 2 gives
// "+Frame4 EmissBut=2".
QString Describe(const std::vector<WizardChange>& changes)
{
    QStringList parts;
    for (const WizardChange& change : changes) {
        const QString name = WizardFlagName(change.flag);
        switch (change.kind) {
        case WizardChange::Kind::Show:
            parts << QLatin1Char('+') + name;
            break;
        case WizardChange::Kind::Hide:
            parts << QLatin1Char('-') + name;
            break;
        case WizardChange::Kind::SetCaption:
            parts << QStringLiteral("%1=%2").arg(name).arg(change.family);
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

// The enum's value is the index into the list, so the list must keep the enum's order and have an
// entry for each kind. The names serve only the path in a failure message.
QString KindName(WizardEventKind kind)
{
    static const char* const names[] = {
        "Load",
        "Option1",
        "Option2",
        "EmissBut",
        "Option3/4/5",
        "Option6",
        "Option7",
        "Command1",
        "Tier1But",
        "Tier2But",
        "Command3",
        "Command9",
        "Command10",
        "Command5",
        "Command6",
        "Option8",
        "StatesBut",
        "Command12",
        "tab",
    };
    return QLatin1String(names[static_cast<int>(kind)]);
}

// What the user has chosen, as far as the panel rules depend on it.
struct Selections
{
    // Each stays empty until the user makes that choice; no event empties it again.
    std::optional<int> reportKind;
    std::optional<int> family;
    std::optional<int> geographyMode;
    auto key() const
    {
        // -1 stands for "not chosen" and cannot be taken for a choice, as the indexes start at 0.
        // The tuple gives the ordering that std::set needs.
        return std::tuple(reportKind.value_or(-1), family.value_or(-1), geographyMode.value_or(-1));
    }
};

// The flags come from the rules under test, while the choices are kept by the test itself.
// BrokenPromise can therefore hold one against the other.
struct State
{
    WizardFlags flags;
    Selections chosen;
};

using StateKey = std::tuple<std::array<bool, kWizardFlagCount>, int, std::tuple<int, int, int>>;

// States with equal keys count as one in the walk, so whatever BrokenPromise or PossibleEvents
// reads must be part of the key. A field left out would make the walk skip states that differ in
// it.
StateKey KeyOf(const State& state)
{
    return { state.flags.shown, state.flags.viewInventoryFamily.value_or(-1), state.chosen.key() };
}

// The events a user can raise in a state: those of controls on screen.
std::vector<WizardEvent> PossibleEvents(const State& state)
{
    const WizardFlags& f = state.flags;
    std::vector<WizardEvent> events { { K::TabClicked } };
    // Asks IsOnScreen and not isShown, because a frame can keep its own flag while the panel
    // around it is hidden.
    auto when = [&](F where, WizardEvent event) {
        if (IsOnScreen(f, where))
            events.push_back(event);
    };
    for (const ReportKindRow& row : ReportKinds())
        when(F::ReportKindStep, { K::ReportKindSelected, row.index });
    for (int j = 0; j <= 3; ++j)
        when(F::InventoryStep, { K::FamilySelected, j });
    // The state has passed BrokenPromise by now, which ties this button to a chosen family, so the
    // -1 is only a filler.
    when(F::ViewInventoryButton, { K::ViewInventory, state.chosen.family.value_or(-1) });
    // One index stands for all inventories of a frame: which one was picked is neither in
    // Selections nor in the key.
    when(F::VistasFrame, { K::InventorySelected, 0 });
    when(F::SamiFrame, { K::InventorySelected, 0 });
    when(F::CairFrame, { K::InventorySelected, 0 });
    when(F::FirstInventoryFrame, { K::FirstInventorySelected, 0 });
    when(F::SecondInventoryFrame, { K::SecondInventorySelected, 0 });
    when(F::SecondInventoryFrame, { K::ReturnToFirstInventory });
    when(F::ViewTier1Button, { K::ViewTier1 });
    when(F::ViewTier2Button, { K::ViewTier2 });
    when(F::Tier1Panel, { K::ReturnFromTier1 });
    when(F::Tier2FirstPage, { K::ReturnFromTier2FirstPage });
    when(F::Tier2FirstPage, { K::ViewTier2SecondPage });
    when(F::Tier2SecondPage, { K::ReturnFromTier2SecondPage });
    when(F::Tier2SecondPage, { K::ViewTier2FirstPage });
    // Both modes are raised, since only mode 1 brings the states button.
    when(F::GeographyStep, { K::GeographyModeSelected, 0 });
    when(F::GeographyStep, { K::GeographyModeSelected, 1 });
    when(F::ViewStatesButton, { K::ViewStates });
    when(F::StatesPanel, { K::ReturnFromStates });
    return events;
}

// Follows the choices as the user would remember them. A new report kind keeps the family and
// geography mode chosen earlier, and events that choose nothing return the selections unchanged.
Selections Choose(Selections chosen, const WizardEvent& event)
{
    if (event.kind == K::ReportKindSelected)
        chosen.reportKind = event.index;
    else if (event.kind == K::FamilySelected)
        chosen.family = event.index;
    else if (event.kind == K::GeographyModeSelected)
        chosen.geographyMode = event.index;
    return chosen;
}

// Empty when the state keeps every promise of the wizard, else the first
// broken one.
QString BrokenPromise(const State& state)
{
    const WizardFlags& f = state.flags;
    int panels = 0;
    for (WizardFlag panel : kTopLevelPanels)
        panels += f.isShown(panel) ? 1 : 0;
    // Catches both a blank window (0) and two panels on top of each other (2).
    if (panels != 1)
        return QStringLiteral("%1 top-level panels shown").arg(panels);
    const auto kind = state.chosen.reportKind;
    // Which kinds list chosen categories is each row's own; tst_codetables
    // holds the rows to it.
    const auto lists = kind ? ReportKinds()[*kind].listKind : CategoryListKind::None;
    // The comparison works both ways: a button that is missing fails, and so does one that is
    // shown without cause. With no kind chosen the list is None, so both tier buttons must be
    // hidden.
    if (f.isShown(F::ViewTier1Button) != (lists == CategoryListKind::Tier1))
        return QStringLiteral("Tier1But does not follow the report kind");
    if (f.isShown(F::ViewTier2Button) != (lists == CategoryListKind::Tier2))
        return QStringLiteral("Tier2But does not follow the report kind");
    // Mode 0 and no mode at all both call for a hidden button.
    if (f.isShown(F::ViewStatesButton) != (state.chosen.geographyMode == 1))
        return QStringLiteral("StatesBut does not follow the geography mode");
    if (f.isShown(F::ViewInventoryButton) != state.chosen.family.has_value())
        return QStringLiteral("EmissBut does not follow the family");
    // Two empty optionals are equal, so this holds before a family is chosen too. A caption left
    // at family 2 after family 3 was chosen fails here.
    if (f.viewInventoryFamily != state.chosen.family)
        return QStringLiteral("EmissBut is captioned for another family");
    // A report kind opens the inventory step, a family the geography step and a geography mode the
    // execute step. Each stays shown from then on, as choices are never taken back.
    if (!f.isShown(F::ReportKindStep) || f.isShown(F::InventoryStep) != kind.has_value()
        || f.isShown(F::GeographyStep) != state.chosen.family.has_value()
        || f.isShown(F::ExecuteStep) != state.chosen.geographyMode.has_value())
        return QStringLiteral("a step frame does not follow the choices before it");
    // Checked only while the panel is shown, because the frames inside keep their flags when it is
    // hidden.
    if (f.isShown(F::InventoryPanel)) {
        // Family 3 alone has two frames, of which one may show at a time. With Frame8 and Frame9
        // both shown, inner is 2 and the promise is broken; with Frame9 alone, inner is 1 and it
        // is kept.
        const std::map<int, std::vector<F>> allowed = { { 0, { F::VistasFrame } }, { 1, { F::SamiFrame } },
            { 2, { F::CairFrame } }, { 3, { F::FirstInventoryFrame, F::SecondInventoryFrame } } };
        int inner = 0;
        bool familyFrame = false;
        for (F frame :
            { F::SamiFrame, F::VistasFrame, F::FirstInventoryFrame, F::SecondInventoryFrame, F::CairFrame }) {
            if (!f.isShown(frame))
                continue;
            ++inner;
            // The fallback to 0 keeps at() from throwing when no family is chosen.
            for (F ok : allowed.at(state.chosen.family.value_or(0)))
                familyFrame = familyFrame || ok == frame;
        }
        if (inner != 1 || !familyFrame)
            return QStringLiteral("the inventory panel does not show exactly the frame of its family");
    }
    // Holds in one direction only: Command12 hides Frame10 but leaves the flags of Frame11 and
    // Frame12 as they were.
    if (f.isShown(F::StatesPanel) && !(f.isShown(F::PresetsFrame) && f.isShown(F::StateBoxesFrame)))
        return QStringLiteral("the states panel is shown without its frames");
    return {};
}

} // namespace

// Tests the rules from two sides: a table fixes the exact changes of single events, and a search
// applies events one after another and checks each state it comes to.
class WizardStateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void changesInOrder_data();
    void changesInOrder();
    void initialStateShowsOnlyStepOne();
    void everyReachableStateKeepsThePromises();
    void inventoryPanelReopensOnFirstFrameAfterSecond();
};

// The expected texts are in the form Describe() writes, and their order counts.
void WizardStateTest::changesInOrder_data()
{
    QTest::addColumn<WizardEvent>("event");
    QTest::addColumn<QString>("changes");

    QTest::newRow("load")
        << WizardEvent { K::Load }
        << "+FrmStep1 -FrmStep2 -FrmStep3 -FrmStep4 -Frame4 -Frame10 -fraTier1 -fraTier2a "
           "-fraTier2b -Frame6 -Frame7 -Frame8 -Frame9 -Frame11 -Frame12 -Frame13 -Tier1But "
           "-Tier2But -StatesBut -EmissBut";
    for (int i = 0; i <= 8; ++i)
        QTest::addRow("report kind %d", i)
            << WizardEvent { K::ReportKindSelected, i } << "-Tier1But -Tier2But +FrmStep2";
    // The button is hidden with the other one first and shown at the end. The last change to a
    // flag is the one that stays, so Tier1But ends up visible.
    for (int i : { 9, 10 })
        QTest::addRow("report kind %d", i) << WizardEvent { K::ReportKindSelected, i }
                                           << "-Tier1But -Tier2But +FrmStep2 -Frame1 +fraTier1 +Tier1But";
    for (int i : { 11, 12 })
        QTest::addRow("report kind %d", i) << WizardEvent { K::ReportKindSelected, i }
                                           << "-Tier1But -Tier2But +FrmStep2 -Frame1 +fraTier2a +Tier2But";
    // Indexed by family, and not in the order of the frame numbers: family 0 has Frame7 and family
    // 1 has Frame6. Family 3 opens on Frame8, the first of its two frames.
    const char* familyFrames[] = { "Frame7", "Frame6", "Frame13", "Frame8" };
    for (int j = 0; j <= 3; ++j) {
        QTest::addRow("family %d", j)
            << WizardEvent { K::FamilySelected, j }
            << QStringLiteral("+EmissBut +FrmStep3 -Frame1 +Frame4 -Frame6 -Frame7 -Frame8 "
                              "-Frame9 -Frame13 +%1 EmissBut=%2")
                   .arg(QLatin1String(familyFrames[j]))
                   .arg(j);
        // The same changes as for choosing the family, without showing the button and the next
        // step, which are there already.
        QTest::addRow("EmissBut on family %d", j)
            << WizardEvent { K::ViewInventory, j }
            << QStringLiteral("-Frame1 +Frame4 -Frame6 -Frame7 -Frame8 -Frame9 -Frame13 +%1 EmissBut=%2")
                   .arg(QLatin1String(familyFrames[j]))
                   .arg(j);
    }
    // With -1 the inner frames are all hidden, none is shown in their place and no caption is set.
    QTest::newRow("EmissBut without a family")
        << WizardEvent { K::ViewInventory, -1 } << "-Frame1 +Frame4 -Frame6 -Frame7 -Frame8 -Frame9 -Frame13";
    QTest::newRow("VISTAS, SAMI or CAIR inventory")
        << WizardEvent { K::InventorySelected, 4 } << "-Frame4 +Frame1";
    QTest::newRow("first inventory") << WizardEvent { K::FirstInventorySelected, 15 } << "-Frame8 +Frame9";
    QTest::newRow("second inventory") << WizardEvent { K::SecondInventorySelected, 19 } << "-Frame4 +Frame1";
    QTest::newRow("Command1") << WizardEvent { K::ReturnToFirstInventory } << "-Frame9 +Frame8";
    QTest::newRow("Tier1But") << WizardEvent { K::ViewTier1 } << "-Frame1 +fraTier1";
    QTest::newRow("Tier2But") << WizardEvent { K::ViewTier2 } << "-Frame1 +fraTier2a";
    QTest::newRow("Command3") << WizardEvent { K::ReturnFromTier1 } << "-fraTier1 +Frame1";
    QTest::newRow("Command9") << WizardEvent { K::ReturnFromTier2FirstPage } << "-fraTier2a +Frame1";
    QTest::newRow("Command10") << WizardEvent { K::ReturnFromTier2SecondPage } << "-fraTier2b +Frame1";
    QTest::newRow("Command5") << WizardEvent { K::ViewTier2SecondPage } << "-fraTier2a +fraTier2b";
    QTest::newRow("Command6") << WizardEvent { K::ViewTier2FirstPage } << "-fraTier2b +fraTier2a";
    // Mode 1 opens the states panel at once, while mode 0 leaves the panels alone and takes the
    // states button away.
    QTest::newRow("geography mode 1") << WizardEvent { K::GeographyModeSelected, 1 }
                                      << "+FrmStep4 +Frame10 +Frame11 +Frame12 -Frame1 +StatesBut";
    QTest::newRow("geography mode 0")
        << WizardEvent { K::GeographyModeSelected, 0 } << "+FrmStep4 -Frame11 -Frame12 -StatesBut";
    QTest::newRow("StatesBut") << WizardEvent { K::ViewStates } << "+Frame10 +Frame11 +Frame12 -Frame1";
    QTest::newRow("Command12") << WizardEvent { K::ReturnFromStates } << "-Frame10 +Frame1";
    // Only top-level panels change here. The frames inside Frame4 keep their flags, on which
    // inventoryPanelReopensOnFirstFrameAfterSecond builds.
    QTest::newRow("tab") << WizardEvent { K::TabClicked }
                         << "+Frame1 -Frame4 -Frame10 -fraTier1 -fraTier2a -fraTier2b";
}

void WizardStateTest::changesInOrder()
{
    QFETCH(WizardEvent, event);
    QFETCH(QString, changes);
    QCOMPARE(Describe(WizardChanges(event)), changes);
}

void WizardStateTest::initialStateShowsOnlyStepOne()
{
    const WizardFlags initial = InitialFlags();
    QStringList onScreen;
    // Goes through the flags by number, so the names are collected in the enum's order and the
    // expected list has to follow it.
    for (int i = 0; i < kWizardFlagCount; ++i) {
        const auto flag = static_cast<WizardFlag>(i);
        if (IsOnScreen(initial, flag))
            onScreen << WizardFlagName(flag);
    }
    QCOMPARE(onScreen, QStringList({ "Frame1", "FrmStep1" }));
    QCOMPARE(initial.viewInventoryFamily, std::nullopt);
}

// A breadth-first search from the loaded wizard. Each queued state carries the events that led to
// it, and since the oldest is taken first, a failure reports a path with as few events as
// possible.
void WizardStateTest::everyReachableStateKeepsThePromises()
{
    std::set<StateKey> seen;
    std::deque<std::pair<State, QString>> queue;
    const State start { InitialFlags(), {} };
    queue.push_back({ start, QStringLiteral("load") });
    // States are marked as seen when queued and not when taken out, so none is queued twice.
    seen.insert(KeyOf(start));
    while (!queue.empty()) {
        // This has to be a copy: pop_front() destroys the element, and a reference to it would
        // dangle.
        const auto [state, path] = queue.front();
        queue.pop_front();
        // The promises are checked before the state is expanded, so later states are never built
        // on a broken one.
        const QString broken = BrokenPromise(state);
        if (!broken.isEmpty())
            QFAIL(qPrintable(broken + QStringLiteral(" after: ") + path));
        for (const WizardEvent& event : PossibleEvents(state)) {
            const State next { ApplyEvent(state.flags, event), Choose(state.chosen, event) };
            // insert() reports true only for a new key. As the keys are finite in number, the
            // queue runs empty and the loop ends.
            if (seen.insert(KeyOf(next)).second)
                queue.push_back(
                    { next, path + QStringLiteral(", %1(%2)").arg(KindName(event.kind)).arg(event.index) });
        }
    }
    // The walk reached every combination of choices the steps allow.
    std::set<std::tuple<int, int, int>> selections;
    // Many states share the same choices and differ only in what is shown; the set reduces them to
    // the distinct choices.
    for (const StateKey& key : seen)
        selections.insert(std::get<2>(key));
    // Nothing; a report kind; then a family; then a geography mode.
    const std::size_t kinds = ReportKinds().size();
    // Guards against a walk that passes because it got stuck early. The 4 is the number of
    // families and the 2 that of geography modes: 13 kinds, for instance, would give 1 + 13 + 52 +
    // 104 = 170.
    QCOMPARE(selections.size(), 1 + kinds + kinds * 4 + kinds * 4 * 2);
}

void WizardStateTest::inventoryPanelReopensOnFirstFrameAfterSecond()
{
    WizardFlags flags = InitialFlags();
    // The first inventory click moves family 3 on to its second frame, and the tab click then
    // leaves the panel from there.
    for (const WizardEvent& event :
        { WizardEvent { K::ReportKindSelected, 0 }, WizardEvent { K::FamilySelected, 3 },
            WizardEvent { K::FirstInventorySelected, 1 }, WizardEvent { K::TabClicked } })
        flags = ApplyEvent(flags, event);
    // isShown is the right question here: the tab click has hidden Frame4, but Frame9 still has
    // its flag.
    QVERIFY(flags.isShown(F::SecondInventoryFrame));
    QVERIFY(!flags.isShown(F::FirstInventoryFrame));
    // Reopening has to reset the inner frames, or the user would come back to the second frame.
    flags = ApplyEvent(flags, { K::ViewInventory, 3 });
    QVERIFY(IsOnScreen(flags, F::FirstInventoryFrame));
    QVERIFY(!flags.isShown(F::SecondInventoryFrame));
}

// The rules need no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(WizardStateTest)
#include "tst_wizardstate.moc"
