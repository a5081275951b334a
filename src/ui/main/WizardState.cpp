/*
 * Works out which panels, frames and buttons each wizard event shows or hides, as an ordered list
 * of changes. WizardChanges looks in a fixed table first and turns to ChoiceChanges for events
 * whose result depends on the index they carry. ApplyChanges then plays such a list onto a set of
 * flags. Nothing is remembered between calls, so the lists must name every flag that an earlier
 * event could have left wrong.
 */
#include "ui/main/WizardState.h"

#include "query/CodeTables.h"

#include <initializer_list>

namespace wizard {

namespace {

using F = WizardFlag;
using K = WizardEventKind;

constexpr WizardChange Show(F flag)
{
    return { WizardChange::Kind::Show, flag };
}

constexpr WizardChange Hide(F flag)
{
    return { WizardChange::Kind::Hide, flag };
}

// The events whose changes are the same whatever was chosen before, each
// with its changes in their order.
struct FixedEvent
{
    WizardEventKind kind;
    // An initializer_list only refers to its elements; they live as long as the program because
    // the table below is at namespace scope.
    std::initializer_list<WizardChange> changes;
};

// One row per event, since the first match is taken. Load leaves StepsPanel out and relies on
// DesignFlags having it shown: applied to those flags it leaves just StepsPanel and ReportKindStep
// shown. Rows that switch panels hide one and show another, which keeps exactly one top-level
// panel shown.
constexpr FixedEvent kFixedEvents[] = {
    { K::Load,
        { Show(F::ReportKindStep), Hide(F::InventoryStep), Hide(F::GeographyStep), Hide(F::ExecuteStep),
            Hide(F::InventoryPanel), Hide(F::StatesPanel), Hide(F::Tier1Panel), Hide(F::Tier2FirstPage),
            Hide(F::Tier2SecondPage), Hide(F::SamiFrame), Hide(F::VistasFrame), Hide(F::FirstInventoryFrame),
            Hide(F::SecondInventoryFrame), Hide(F::PresetsFrame), Hide(F::StateBoxesFrame),
            Hide(F::CairFrame), Hide(F::ViewTier1Button), Hide(F::ViewTier2Button), Hide(F::ViewStatesButton),
            Hide(F::ViewInventoryButton) } },
    { K::InventorySelected, { Hide(F::InventoryPanel), Show(F::StepsPanel) } },
    { K::FirstInventorySelected, { Hide(F::FirstInventoryFrame), Show(F::SecondInventoryFrame) } },
    { K::SecondInventorySelected, { Hide(F::InventoryPanel), Show(F::StepsPanel) } },
    { K::ReturnToFirstInventory, { Hide(F::SecondInventoryFrame), Show(F::FirstInventoryFrame) } },
    { K::ViewTier1, { Hide(F::StepsPanel), Show(F::Tier1Panel) } },
    { K::ViewTier2, { Hide(F::StepsPanel), Show(F::Tier2FirstPage) } },
    { K::ReturnFromTier1, { Hide(F::Tier1Panel), Show(F::StepsPanel) } },
    { K::ReturnFromTier2FirstPage, { Hide(F::Tier2FirstPage), Show(F::StepsPanel) } },
    { K::ReturnFromTier2SecondPage, { Hide(F::Tier2SecondPage), Show(F::StepsPanel) } },
    { K::ViewTier2SecondPage, { Hide(F::Tier2FirstPage), Show(F::Tier2SecondPage) } },
    { K::ViewTier2FirstPage, { Hide(F::Tier2SecondPage), Show(F::Tier2FirstPage) } },
    { K::ViewStates,
        { Show(F::StatesPanel), Show(F::PresetsFrame), Show(F::StateBoxesFrame), Hide(F::StepsPanel) } },
    { K::ReturnFromStates, { Hide(F::StatesPanel), Show(F::StepsPanel) } },
    { K::TabClicked,
        { Show(F::StepsPanel), Hide(F::InventoryPanel), Hide(F::StatesPanel), Hide(F::Tier1Panel),
            Hide(F::Tier2FirstPage), Hide(F::Tier2SecondPage) } },
};

// Collects changes in call order; each call returns the list itself so that calls can be chained.
class ChangeList
{
public:
    ChangeList& show(F flag)
    {
        m_changes.push_back(Show(flag));
        return *this;
    }
    ChangeList& hide(F flag)
    {
        m_changes.push_back(Hide(flag));
        return *this;
    }
    ChangeList& caption(int family)
    {
        m_changes.push_back({ WizardChange::Kind::SetCaption, F::ViewInventoryButton, family });
        return *this;
    }
    // Moves the changes out, so it is the last call made on a list.
    std::vector<WizardChange> take() { return std::move(m_changes); }

private:
    std::vector<WizardChange> m_changes;
};

// The inventory panel opened on the frame of a family, its view button
// captioned for it. A family outside the table (none chosen) opens on no
// frame.
void OpenInventoryPanel(ChangeList& changes, int family)
{
    changes.hide(F::StepsPanel).show(F::InventoryPanel);
    // All five frames are hidden first, because the one of an earlier family may still be shown.
    // The chosen frame must be shown after this, as the later change to a flag wins.
    changes.hide(F::SamiFrame)
        .hide(F::VistasFrame)
        .hide(F::FirstInventoryFrame)
        .hide(F::SecondInventoryFrame)
        .hide(F::CairFrame);
    for (const InventoryFamilyRow& row : InventoryFamilies()) {
        if (row.index != family)
            continue;
        // A frame name that matches no control shows no frame, but the caption is still set.
        if (const auto frame = WizardFlagByName(row.frameName))
            changes.show(*frame);
        changes.caption(family);
    }
}

// The category list a report kind asks for; none for an index outside
// the table.
CategoryListKind ReportListKind(int reportKind)
{
    for (const ReportKindRow& row : ReportKinds()) {
        if (row.index == reportKind)
            return row.listKind;
    }
    return CategoryListKind::None;
}

// The changes of the events that depend on what is chosen.
std::vector<WizardChange> ChoiceChanges(const WizardEvent& event)
{
    ChangeList changes;
    switch (event.kind) {
    case K::ReportKindSelected:
        // Both view buttons go first, so that changing from a Tier1 kind to a Tier2 kind leaves
        // only ViewTier2Button. A kind without a list stays on the steps panel with neither.
        changes.hide(F::ViewTier1Button).hide(F::ViewTier2Button).show(F::InventoryStep);
        // A kind that reports on chosen categories opens their picker.
        switch (ReportListKind(event.index)) {
        case CategoryListKind::Tier1:
            changes.hide(F::StepsPanel).show(F::Tier1Panel).show(F::ViewTier1Button);
            break;
        case CategoryListKind::Tier2:
            changes.hide(F::StepsPanel).show(F::Tier2FirstPage).show(F::ViewTier2Button);
            break;
        case CategoryListKind::None:
            break;
        }
        break;
    case K::FamilySelected:
        changes.show(F::ViewInventoryButton).show(F::GeographyStep);
        OpenInventoryPanel(changes, event.index);
        break;
    case K::ViewInventory:
        OpenInventoryPanel(changes, event.index);
        break;
    case K::GeographyModeSelected:
        // The execute step appears for any index, even one that matches no row below.
        changes.show(F::ExecuteStep);
        // A mode outside the table opens and closes nothing.
        for (const GeographyModeRow& row : GeographyModes()) {
            if (row.index != event.index)
                continue;
            switch (row.panel) {
            case GeographyPanel::States:
                changes.show(F::StatesPanel)
                    .show(F::PresetsFrame)
                    .show(F::StateBoxesFrame)
                    .hide(F::StepsPanel)
                    .show(F::ViewStatesButton);
                break;
            case GeographyPanel::None:
                // StepsPanel stays shown, so only what an earlier choice of states left behind is
                // hidden.
                changes.hide(F::PresetsFrame).hide(F::StateBoxesFrame).hide(F::ViewStatesButton);
                break;
            }
        }
        break;
    default:
        break;
    }
    return changes.take();
}

} // namespace

std::optional<WizardFlag> WizardFlagByName(std::string_view name)
{
    for (const design::FlagControl& row : design::kFlagControls) {
        if (row.name == name)
            return row.flag;
    }
    return std::nullopt;
}

// An event missing from both the table and the switch in ChoiceChanges gives an empty list.
std::vector<WizardChange> WizardChanges(const WizardEvent& event)
{
    for (const FixedEvent& row : kFixedEvents) {
        if (row.kind == event.kind)
            return row.changes;
    }
    return ChoiceChanges(event);
}

// Works on its own copy and returns it, leaving the caller's flags as they were. Changes are
// applied in order: with SamiFrame hidden and then shown in one list, it ends up shown.
WizardFlags ApplyChanges(WizardFlags flags, const std::vector<WizardChange>& changes)
{
    for (const WizardChange& change : changes) {
        switch (change.kind) {
        case WizardChange::Kind::Show:
            flags.set(change.flag, true);
            break;
        case WizardChange::Kind::Hide:
            flags.set(change.flag, false);
            break;
        case WizardChange::Kind::SetCaption:
            // Only the family counts here; the flag carried by a caption change is not touched, so
            // the button's visibility stays as it was.
            flags.viewInventoryFamily = change.family;
            break;
        }
    }
    return flags;
}

WizardFlags DesignFlags()
{
    WizardFlags flags;
    // The array starts out all false, so it has to be filled; viewInventoryFamily is left empty,
    // meaning no caption.
    flags.shown.fill(true);
    return flags;
}

} // namespace wizard
