#pragma once

// Every control of the main window whose shown/hidden flag the wizard
// changes, named for what it is. Their rows, in this order, are
// design::kFlagControls (MainWindowDesign.h): objectName, the frame that
// holds each, caption, place and colours.

namespace wizard {

enum class WizardFlag {
    // The six top-level panels, of which exactly one is shown.
    StepsPanel,
    InventoryPanel,
    Tier1Panel,
    Tier2FirstPage,
    Tier2SecondPage,
    StatesPanel,
    // The step frames on the steps panel.
    ReportKindStep,
    InventoryStep,
    GeographyStep,
    ExecuteStep,
    // The view buttons in the steps.
    ViewTier1Button,
    ViewTier2Button,
    ViewInventoryButton,
    ViewStatesButton,
    // The inventory frames on the inventory panel, in the order they are
    // made (the last made stands on top).
    VistasFrame,
    SamiFrame,
    CairFrame,
    FirstInventoryFrame,
    SecondInventoryFrame,
    // The frames of the states panel.
    PresetsFrame,
    StateBoxesFrame, // the last: it gives the count
};

inline constexpr int kWizardFlagCount = static_cast<int>(WizardFlag::StateBoxesFrame) + 1;

} // namespace wizard
