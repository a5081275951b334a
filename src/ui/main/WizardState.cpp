#include "ui/main/WizardState.h"

#include "query/CodeTables.h"

namespace wizard {

namespace {

constexpr std::string_view kNames[] = {
    "Frame1",
    "Frame4",
    "fraTier1",
    "fraTier2a",
    "fraTier2b",
    "Frame10",
    "FrmStep1",
    "FrmStep2",
    "FrmStep3",
    "FrmStep4",
    "Tier1But",
    "Tier2But",
    "EmissBut",
    "StatesBut",
    "Frame6",
    "Frame7",
    "Frame8",
    "Frame9",
    "Frame13",
    "Frame11",
    "Frame12",
};
static_assert(std::size(kNames) == kWizardFlagCount, "every flag has the name of its control");

using F = WizardFlag;

class ChangeList
{
public:
    ChangeList& show(F flag)
    {
        m_changes.push_back({ WizardChange::Kind::Show, flag });
        return *this;
    }
    ChangeList& hide(F flag)
    {
        m_changes.push_back({ WizardChange::Kind::Hide, flag });
        return *this;
    }
    ChangeList& caption(int family)
    {
        m_changes.push_back({ WizardChange::Kind::SetCaption, F::ViewInventoryButton, family });
        return *this;
    }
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
    changes.hide(F::SamiFrame)
        .hide(F::VistasFrame)
        .hide(F::FirstInventoryFrame)
        .hide(F::SecondInventoryFrame)
        .hide(F::CairFrame);
    for (const InventoryFamilyRow& row : InventoryFamilies()) {
        if (row.index != family)
            continue;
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

} // namespace

std::string_view WizardFlagName(WizardFlag flag)
{
    return kNames[static_cast<int>(flag)];
}

std::optional<WizardFlag> WizardFlagByName(std::string_view name)
{
    for (int i = 0; i < kWizardFlagCount; ++i) {
        if (kNames[i] == name)
            return static_cast<WizardFlag>(i);
    }
    return std::nullopt;
}

std::optional<WizardFlag> WizardFlagParent(WizardFlag flag)
{
    switch (flag) {
    case F::ReportKindStep:
    case F::InventoryStep:
    case F::GeographyStep:
    case F::ExecuteStep:
        return F::StepsPanel;
    case F::ViewTier1Button:
    case F::ViewTier2Button:
        return F::ReportKindStep;
    case F::ViewInventoryButton:
        return F::InventoryStep;
    case F::ViewStatesButton:
        return F::GeographyStep;
    case F::SamiFrame:
    case F::VistasFrame:
    case F::FirstInventoryFrame:
    case F::SecondInventoryFrame:
    case F::CairFrame:
        return F::InventoryPanel;
    case F::PresetsFrame:
    case F::StateBoxesFrame:
        return F::StatesPanel;
    default:
        return std::nullopt;
    }
}

bool WizardFlags::isOnScreen(WizardFlag flag) const
{
    for (std::optional<WizardFlag> f = flag; f; f = WizardFlagParent(*f)) {
        if (!isShown(*f))
            return false;
    }
    return true;
}

std::vector<WizardChange> WizardChanges(const WizardEvent& event)
{
    ChangeList changes;
    switch (event.kind) {
    case WizardEventKind::Load:
        changes.show(F::ReportKindStep).hide(F::InventoryStep).hide(F::GeographyStep).hide(F::ExecuteStep);
        changes.hide(F::InventoryPanel)
            .hide(F::StatesPanel)
            .hide(F::Tier1Panel)
            .hide(F::Tier2FirstPage)
            .hide(F::Tier2SecondPage);
        changes.hide(F::SamiFrame)
            .hide(F::VistasFrame)
            .hide(F::FirstInventoryFrame)
            .hide(F::SecondInventoryFrame);
        changes.hide(F::PresetsFrame).hide(F::StateBoxesFrame).hide(F::CairFrame);
        changes.hide(F::ViewTier1Button)
            .hide(F::ViewTier2Button)
            .hide(F::ViewStatesButton)
            .hide(F::ViewInventoryButton);
        break;
    case WizardEventKind::ReportKindSelected:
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
    case WizardEventKind::FamilySelected:
        changes.show(F::ViewInventoryButton).show(F::GeographyStep);
        OpenInventoryPanel(changes, event.index);
        break;
    case WizardEventKind::ViewInventory:
        OpenInventoryPanel(changes, event.index);
        break;
    case WizardEventKind::InventorySelected:
    case WizardEventKind::SecondInventorySelected:
        changes.hide(F::InventoryPanel).show(F::StepsPanel);
        break;
    case WizardEventKind::FirstInventorySelected:
        changes.hide(F::FirstInventoryFrame).show(F::SecondInventoryFrame);
        break;
    case WizardEventKind::ReturnToFirstInventory:
        changes.hide(F::SecondInventoryFrame).show(F::FirstInventoryFrame);
        break;
    case WizardEventKind::ViewTier1:
        changes.hide(F::StepsPanel).show(F::Tier1Panel);
        break;
    case WizardEventKind::ViewTier2:
        changes.hide(F::StepsPanel).show(F::Tier2FirstPage);
        break;
    case WizardEventKind::ReturnFromTier1:
        changes.hide(F::Tier1Panel).show(F::StepsPanel);
        break;
    case WizardEventKind::ReturnFromTier2FirstPage:
        changes.hide(F::Tier2FirstPage).show(F::StepsPanel);
        break;
    case WizardEventKind::ReturnFromTier2SecondPage:
        changes.hide(F::Tier2SecondPage).show(F::StepsPanel);
        break;
    case WizardEventKind::ViewTier2SecondPage:
        changes.hide(F::Tier2FirstPage).show(F::Tier2SecondPage);
        break;
    case WizardEventKind::ViewTier2FirstPage:
        changes.hide(F::Tier2SecondPage).show(F::Tier2FirstPage);
        break;
    case WizardEventKind::GeographyModeSelected:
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
                changes.hide(F::PresetsFrame).hide(F::StateBoxesFrame).hide(F::ViewStatesButton);
                break;
            }
        }
        break;
    case WizardEventKind::ViewStates:
        changes.show(F::StatesPanel).show(F::PresetsFrame).show(F::StateBoxesFrame).hide(F::StepsPanel);
        break;
    case WizardEventKind::ReturnFromStates:
        changes.hide(F::StatesPanel).show(F::StepsPanel);
        break;
    case WizardEventKind::TabClicked:
        changes.show(F::StepsPanel).hide(F::InventoryPanel).hide(F::StatesPanel);
        changes.hide(F::Tier1Panel).hide(F::Tier2FirstPage).hide(F::Tier2SecondPage);
        break;
    case WizardEventKind::ExecButPressed:
    case WizardEventKind::PickerEdited:
        break;
    }
    return changes.take();
}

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
            flags.viewInventoryFamily = change.family;
            break;
        }
    }
    return flags;
}

WizardFlags ApplyEvent(const WizardFlags& flags, const WizardEvent& event)
{
    return ApplyChanges(flags, WizardChanges(event));
}

WizardFlags DesignFlags()
{
    WizardFlags flags;
    flags.shown.fill(true);
    return flags;
}

WizardFlags InitialFlags()
{
    return ApplyEvent(DesignFlags(), { WizardEventKind::Load });
}

} // namespace wizard
