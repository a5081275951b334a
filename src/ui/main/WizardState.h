#pragma once

// Which of the main window's panels, step frames and view buttons are
// shown, and how each user event changes that. Plain values only, so the
// rules can be checked without a window; frmMain applies the changes to
// its controls in the order given here. Which frame holds which is the
// design's (design::kFlagControls).

#include "ui/main/MainWindowDesign.h"
#include "ui/main/WizardFlag.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace wizard {

// The six top-level panels, of which exactly one is shown: the controls no
// frame holds.
inline constexpr design::FlagList kTopLevelPanels = design::FlagsHeldBy(std::nullopt);

// The flag of the control of that objectName.
std::optional<WizardFlag> WizardFlagByName(std::string_view name);

// The flag of the frame or panel that holds the control (a hidden frame
// hides what it holds); none for a top-level panel.
constexpr std::optional<WizardFlag> WizardFlagParent(WizardFlag flag)
{
    return design::ControlOf(flag).parent;
}

struct WizardFlags
{
    std::array<bool, kWizardFlagCount> shown {};
    // The family whose caption the view inventory button carries; none
    // while it has none.
    std::optional<int> viewInventoryFamily;

    bool isShown(WizardFlag flag) const { return shown[static_cast<int>(flag)]; }
    void set(WizardFlag flag, bool value) { shown[static_cast<int>(flag)] = value; }

    bool operator==(const WizardFlags&) const = default;
};

// What a user does that changes what is shown. Presses of ExecBut, the
// check boxes, the clear buttons and the presets change nothing shown, and
// are no events of the wizard's.
enum class WizardEventKind {
    Load, // the window's load step
    ReportKindSelected, // Option1(index)
    FamilySelected, // Option2(index)
    ViewInventory, // EmissBut; index: the family selected at that moment
    InventorySelected, // Option3, Option4 or Option5 (any index)
    FirstInventorySelected, // Option6 (any index)
    SecondInventorySelected, // Option7 (any index)
    ReturnToFirstInventory, // Command1
    ViewTier1, // Tier1But
    ViewTier2, // Tier2But
    ReturnFromTier1, // Command3
    ReturnFromTier2FirstPage, // Command9
    ReturnFromTier2SecondPage, // Command10
    ViewTier2SecondPage, // Command5
    ViewTier2FirstPage, // Command6
    GeographyModeSelected, // Option8(index)
    ViewStates, // StatesBut
    ReturnFromStates, // Command12
    TabClicked, // the tab "Analysis Steps"
};

struct WizardEvent
{
    WizardEventKind kind;
    int index = -1;
};

struct WizardChange
{
    enum class Kind { Show, Hide, SetCaption };
    Kind kind;
    WizardFlag flag;
    int family = -1; // SetCaption: the view inventory button takes this family's caption

    bool operator==(const WizardChange&) const = default;
};

// The changes an event makes, in the order they are made. They depend on
// the event alone, never on the flags before it.
std::vector<WizardChange> WizardChanges(const WizardEvent& event);

WizardFlags ApplyChanges(WizardFlags flags, const std::vector<WizardChange>& changes);

// Every control shown and the view inventory button without caption, as
// the window is built.
WizardFlags DesignFlags();

} // namespace wizard
