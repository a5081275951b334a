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
        m_changes.push_back({ WizardChange::Kind::SetCaption, F::EmissBut, family });
        return *this;
    }
    std::vector<WizardChange> take() { return std::move(m_changes); }

private:
    std::vector<WizardChange> m_changes;
};

// Frame4 opened on the frame of a family, EmissBut captioned for it. A
// family outside the table (none chosen) opens on no frame.
void OpenInventoryPanel(ChangeList& changes, int family)
{
    changes.hide(F::Frame1).show(F::Frame4);
    changes.hide(F::Frame6).hide(F::Frame7).hide(F::Frame8).hide(F::Frame9).hide(F::Frame13);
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
    case F::FrmStep1:
    case F::FrmStep2:
    case F::FrmStep3:
    case F::FrmStep4:
        return F::Frame1;
    case F::Tier1But:
    case F::Tier2But:
        return F::FrmStep1;
    case F::EmissBut:
        return F::FrmStep2;
    case F::StatesBut:
        return F::FrmStep3;
    case F::Frame6:
    case F::Frame7:
    case F::Frame8:
    case F::Frame9:
    case F::Frame13:
        return F::Frame4;
    case F::Frame11:
    case F::Frame12:
        return F::Frame10;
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
        changes.show(F::FrmStep1).hide(F::FrmStep2).hide(F::FrmStep3).hide(F::FrmStep4);
        changes.hide(F::Frame4).hide(F::Frame10).hide(F::fraTier1).hide(F::fraTier2a).hide(F::fraTier2b);
        changes.hide(F::Frame6).hide(F::Frame7).hide(F::Frame8).hide(F::Frame9);
        changes.hide(F::Frame11).hide(F::Frame12).hide(F::Frame13);
        changes.hide(F::Tier1But).hide(F::Tier2But).hide(F::StatesBut).hide(F::EmissBut);
        break;
    case WizardEventKind::ReportKindSelected:
        changes.hide(F::Tier1But).hide(F::Tier2But).show(F::FrmStep2);
        // A kind that reports on chosen categories opens their picker.
        switch (ReportListKind(event.index)) {
        case CategoryListKind::Tier1:
            changes.hide(F::Frame1).show(F::fraTier1).show(F::Tier1But);
            break;
        case CategoryListKind::Tier2:
            changes.hide(F::Frame1).show(F::fraTier2a).show(F::Tier2But);
            break;
        case CategoryListKind::None:
            break;
        }
        break;
    case WizardEventKind::FamilySelected:
        changes.show(F::EmissBut).show(F::FrmStep3);
        OpenInventoryPanel(changes, event.index);
        break;
    case WizardEventKind::EmissButPressed:
        OpenInventoryPanel(changes, event.index);
        break;
    case WizardEventKind::InventorySelected:
    case WizardEventKind::SecondInventorySelected:
        changes.hide(F::Frame4).show(F::Frame1);
        break;
    case WizardEventKind::FirstInventorySelected:
        changes.hide(F::Frame8).show(F::Frame9);
        break;
    case WizardEventKind::Command1Pressed:
        changes.hide(F::Frame9).show(F::Frame8);
        break;
    case WizardEventKind::Tier1ButPressed:
        changes.hide(F::Frame1).show(F::fraTier1);
        break;
    case WizardEventKind::Tier2ButPressed:
        changes.hide(F::Frame1).show(F::fraTier2a);
        break;
    case WizardEventKind::Command3Pressed:
        changes.hide(F::fraTier1).show(F::Frame1);
        break;
    case WizardEventKind::Command9Pressed:
        changes.hide(F::fraTier2a).show(F::Frame1);
        break;
    case WizardEventKind::Command10Pressed:
        changes.hide(F::fraTier2b).show(F::Frame1);
        break;
    case WizardEventKind::Command5Pressed:
        changes.hide(F::fraTier2a).show(F::fraTier2b);
        break;
    case WizardEventKind::Command6Pressed:
        changes.hide(F::fraTier2b).show(F::fraTier2a);
        break;
    case WizardEventKind::GeographyModeSelected:
        changes.show(F::FrmStep4);
        // A mode outside the table opens and closes nothing.
        for (const GeographyModeRow& row : GeographyModes()) {
            if (row.index != event.index)
                continue;
            switch (row.panel) {
            case GeographyPanel::States:
                changes.show(F::Frame10).show(F::Frame11).show(F::Frame12).hide(F::Frame1).show(F::StatesBut);
                break;
            case GeographyPanel::None:
                changes.hide(F::Frame11).hide(F::Frame12).hide(F::StatesBut);
                break;
            }
        }
        break;
    case WizardEventKind::StatesButPressed:
        changes.show(F::Frame10).show(F::Frame11).show(F::Frame12).hide(F::Frame1);
        break;
    case WizardEventKind::Command12Pressed:
        changes.hide(F::Frame10).show(F::Frame1);
        break;
    case WizardEventKind::TabClicked:
        changes.show(F::Frame1).hide(F::Frame4).hide(F::Frame10);
        changes.hide(F::fraTier1).hide(F::fraTier2a).hide(F::fraTier2b);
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
            flags.emissButFamily = change.family;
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
