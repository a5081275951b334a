#pragma once

// Which of the main window's panels, step frames and view buttons are
// shown, and how each user event changes that. Plain values only, so the
// rules can be checked without a window; frmMain applies the changes to
// its controls in the order given here.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace wizard {

// Every control whose shown/hidden flag the wizard changes, named as the
// control is.
enum class WizardFlag {
    // The six top-level panels, of which exactly one is shown.
    Frame1,
    Frame4,
    fraTier1,
    fraTier2a,
    fraTier2b,
    Frame10,
    // Step frames inside Frame1.
    FrmStep1,
    FrmStep2,
    FrmStep3,
    FrmStep4,
    // View buttons inside the step frames.
    Tier1But,
    Tier2But,
    EmissBut,
    StatesBut,
    // Inventory frames inside Frame4.
    Frame6,
    Frame7,
    Frame8,
    Frame9,
    Frame13,
    // State picker frames inside Frame10.
    Frame11,
    Frame12, // the last: it gives the count
};

inline constexpr int kWizardFlagCount = static_cast<int>(WizardFlag::Frame12) + 1;

inline constexpr std::array kTopLevelPanels = {
    WizardFlag::Frame1,
    WizardFlag::Frame4,
    WizardFlag::fraTier1,
    WizardFlag::fraTier2a,
    WizardFlag::fraTier2b,
    WizardFlag::Frame10,
};

// The objectName of the control behind a flag.
std::string_view WizardFlagName(WizardFlag flag);
std::optional<WizardFlag> WizardFlagByName(std::string_view name);

// The flag of the frame or panel that holds the control, if the wizard
// changes that frame's flag too (a hidden frame hides what it holds).
std::optional<WizardFlag> WizardFlagParent(WizardFlag flag);

struct WizardFlags
{
    std::array<bool, kWizardFlagCount> shown {};
    // The family whose caption EmissBut carries; none while it has none.
    std::optional<int> emissButFamily;

    bool isShown(WizardFlag flag) const { return shown[static_cast<int>(flag)]; }
    void set(WizardFlag flag, bool value) { shown[static_cast<int>(flag)] = value; }
    // Shown, and so is every frame around it.
    bool isOnScreen(WizardFlag flag) const;

    bool operator==(const WizardFlags&) const = default;
};

enum class WizardEventKind {
    Load, // the window's load step
    ReportKindSelected, // Option1(index)
    FamilySelected, // Option2(index)
    EmissButPressed, // index: the family selected at that moment
    InventorySelected, // Option3, Option4 or Option5 (any index)
    FirstInventorySelected, // Option6 (any index)
    SecondInventorySelected, // Option7 (any index)
    Command1Pressed, // "Return to First Inventory"
    Tier1ButPressed,
    Tier2ButPressed,
    Command3Pressed, // fraTier1 "Return to Analysis Steps"
    Command9Pressed, // fraTier2a "Return to Analysis Steps"
    Command10Pressed, // fraTier2b "Return to Analysis Steps"
    Command5Pressed, // "View Remaining Categories"
    Command6Pressed, // "View First Categories"
    GeographyModeSelected, // Option8(index)
    StatesButPressed,
    Command12Pressed, // Frame10 "Return to Analysis Steps"
    TabClicked, // the tab "Analysis Steps"
    ExecButPressed,
    PickerEdited, // check boxes, clear buttons, presets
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
    int family = -1; // SetCaption: EmissBut takes this family's caption

    bool operator==(const WizardChange&) const = default;
};

// The changes an event makes, in the order they are made. They depend on
// the event alone, never on the flags before it.
std::vector<WizardChange> WizardChanges(const WizardEvent& event);

WizardFlags ApplyChanges(WizardFlags flags, const std::vector<WizardChange>& changes);
WizardFlags ApplyEvent(const WizardFlags& flags, const WizardEvent& event);

// Every control shown and EmissBut without caption, as the window is built.
WizardFlags DesignFlags();
// The state after the load step.
WizardFlags InitialFlags();

} // namespace wizard

// Named without their namespace by the benchmarks, until they say wizard::.
using wizard::kTopLevelPanels;
using wizard::WizardFlag;
