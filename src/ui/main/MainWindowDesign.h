#pragma once

// The main window as drawn: the place of every control not made from a
// code table row, in twips inside the frame that holds it, with its
// caption and colours, and which frame holds each control the wizard
// shows and hides. The rows of the code tables carry their own places.

#include "query/CodeTables.h"
#include "ui/dialogs/DesignColours.h"
#include "ui/main/WizardFlag.h"

#include <QColor>

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>

namespace wizard::design {

// A control made once: its objectName, caption and place.
struct Control
{
    const char* name;
    const char* caption;
    TwipsPlace place;
};

// A control the wizard shows and hides: its flag, its objectName, the frame
// that holds it (none for a top-level panel), its caption and place, and a
// frame's colours. A frame without colours of its own inside a coloured
// one keeps the system's.
struct FlagControl
{
    WizardFlag flag;
    const char* name;
    std::optional<WizardFlag> parent;
    const char* caption;
    TwipsPlace place;
    std::optional<QRgb> background = std::nullopt;
    std::optional<QRgb> text = std::nullopt;
};

inline constexpr const char* kTabCaption = "Analysis Steps";
inline constexpr const char* kStatusCaption = "Status";
inline constexpr int kStatusBarHeight = 270;

inline constexpr int kStepLeft = 360;
inline constexpr int kStepWidth = 9015;
inline constexpr int kInventoryFrameLeft = 120;
inline constexpr int kInventoryFrameTop = 120;

// Row i is the control of flag i; a frame is made before what it holds.
inline constexpr FlagControl kFlagControls[] = {
    { WizardFlag::StepsPanel, "Frame1", std::nullopt, "", { 0, 480, 9855, 7455 } },
    { WizardFlag::InventoryPanel, "Frame4", std::nullopt, "", { 360, 720, 9015, 4575 }, qRgb(0, 192, 192) },
    { WizardFlag::Tier1Panel, "fraTier1", std::nullopt, "Select At Least One Tier 1 Category",
        { 240, 600, 9135, 3495 } },
    // The tier 2 picker's two pages; the group frames on them come with the
    // code table.
    { WizardFlag::Tier2FirstPage, "fraTier2a", std::nullopt, "Select At Least One Tier 2 Category",
        { 0, 360, 9615, 8295 } },
    { WizardFlag::Tier2SecondPage, "fraTier2b", std::nullopt, "Other Tier 2 Categories To Choose Among",
        { 0, 360, 9855, 8295 } },
    // The presets and the map on the left, the states on the right.
    { WizardFlag::StatesPanel, "Frame10", std::nullopt, "", { 120, 600, 9615, 8055 } },

    { WizardFlag::ReportKindStep, "FrmStep1", WizardFlag::StepsPanel, "Step 1:  Choose Emisssion Query",
        { kStepLeft, 240, kStepWidth, 2775 }, dialogs::design::kLightGreen },
    { WizardFlag::InventoryStep, "FrmStep2", WizardFlag::StepsPanel,
        "Step 2:  Select The Emissions Inventory", { kStepLeft, 3240, kStepWidth, 1335 }, qRgb(128, 255, 255),
        qRgb(0, 0, 0) },
    { WizardFlag::GeographyStep, "FrmStep3", WizardFlag::StepsPanel, "Step 3:  Choose Geographic Area",
        { kStepLeft, 4800, kStepWidth, 1335 }, qRgb(192, 192, 0) },
    { WizardFlag::ExecuteStep, "FrmStep4", WizardFlag::StepsPanel, "Step 4:  Execute the Database Query",
        { kStepLeft, 6360, kStepWidth, 975 }, qRgb(255, 192, 128) },

    { WizardFlag::ViewTier1Button, "Tier1But", WizardFlag::ReportKindStep, "View Tier 1 Categories Selected",
        { 5400, 2040, 1335, 615 } },
    { WizardFlag::ViewTier2Button, "Tier2But", WizardFlag::ReportKindStep, "View Tier 2 Categories Selected",
        { 7200, 2040, 1335, 615 } },
    // Its caption comes with the family chosen.
    { WizardFlag::ViewInventoryButton, "EmissBut", WizardFlag::InventoryStep, "", { 5520, 720, 1935, 495 } },
    { WizardFlag::ViewStatesButton, "StatesBut", WizardFlag::GeographyStep, "View Selected States",
        { 5520, 720, 1815, 495 } },

    { WizardFlag::VistasFrame, "Frame7", WizardFlag::InventoryPanel, "VISTAS Inventory Years and Scenario",
        { kInventoryFrameLeft, kInventoryFrameTop, 3015, 3015 } },
    { WizardFlag::SamiFrame, "Frame6", WizardFlag::InventoryPanel, "SAMI Inventory Years and Scenarios",
        { kInventoryFrameLeft, kInventoryFrameTop, 6255, 2775 } },
    { WizardFlag::CairFrame, "Frame13", WizardFlag::InventoryPanel, "Clean Air Interstate Rule (CAIR)",
        { kInventoryFrameLeft, kInventoryFrameTop, 2895, 2295 } },
    { WizardFlag::FirstInventoryFrame, "Frame8", WizardFlag::InventoryPanel,
        "Select First Inventory To Substract Emissions From (choose one):",
        { kInventoryFrameLeft, kInventoryFrameTop, 8775, 4335 }, qRgb(192, 255, 255) },
    { WizardFlag::SecondInventoryFrame, "Frame9", WizardFlag::InventoryPanel,
        "Select The Second Inventory To Subtract (choose one):",
        { kInventoryFrameLeft, kInventoryFrameTop, 8775, 4335 }, qRgb(0, 128, 128), qRgb(255, 255, 192) },

    { WizardFlag::PresetsFrame, "Frame11", WizardFlag::StatesPanel, "Select A Group Of States",
        { 0, 240, 4215, 6975 } },
    { WizardFlag::StateBoxesFrame, "Frame12", WizardFlag::StatesPanel,
        "States With A Check Will Be Included In The Analysis", { 4320, 240, 4935, 6975 } },
};
static_assert(std::size(kFlagControls) == kWizardFlagCount, "every flag has a row");
static_assert(
    [] {
        for (int i = 0; i < kWizardFlagCount; ++i) {
            const FlagControl& row = kFlagControls[i];
            if (row.flag != static_cast<WizardFlag>(i) || (row.parent && *row.parent >= row.flag))
                return false;
        }
        return true;
    }(),
    "the rows stand in the order of their flags, each after the frame that holds it");

constexpr const FlagControl& ControlOf(WizardFlag flag)
{
    return kFlagControls[static_cast<int>(flag)];
}

// The flags of the controls a frame holds itself, in the order of their
// rows; no frame: the top-level panels.
struct FlagList
{
    std::array<WizardFlag, kWizardFlagCount> flags {};
    std::size_t count = 0;

    constexpr const WizardFlag* begin() const { return flags.data(); }
    constexpr const WizardFlag* end() const { return flags.data() + count; }
    constexpr std::size_t size() const { return count; }
};

constexpr FlagList FlagsHeldBy(std::optional<WizardFlag> frame)
{
    FlagList list;
    for (const FlagControl& row : kFlagControls) {
        if (row.parent == frame)
            list.flags[list.count++] = row.flag;
    }
    return list;
}

// Step 1: two group headings over five columns of report kinds, each
// heading underlined.
struct Heading
{
    const char* label;
    int left;
    int underlineFrom;
    int underlineTo;
};
inline constexpr Heading kGroupHeadings[] = {
    { "Label8", 1200, 960, 3240 },
    { "Label9", 4800, 4560, 8040 },
};
inline constexpr int kGroupHeadingTop = 360;
inline constexpr int kGroupUnderlineTop = 600;
inline constexpr Heading kColumnHeadings[] = {
    { "Label1", 600, 600, 1680 },
    { "Label2", 2400, 2400, 3480 },
    { "Label3", 4200, 4200, 5040 },
    { "Label4", 5400, 5400, 6840 },
    { "Label5", 7200, 7200, 8520 },
};
static_assert(
    std::size(kGroupHeadings) == kReportGroupCount, "every group heading of the report kinds has a place");
static_assert(
    std::size(kColumnHeadings) == kReportColumnCount, "every column heading of the report kinds has a place");
inline constexpr int kColumnHeadingTop = 720;
inline constexpr int kColumnHeadingHeight = 480;
inline constexpr int kColumnUnderlineTop = 1200;
// A column heading reaches to just before the next one; the last to just
// inside the frame's right edge.
inline constexpr int kColumnHeadingGap = 60;
inline constexpr int kLastColumnMargin = 120;

inline constexpr Control kTitleBox { "Text1", "Enter a title for the reports", { 120, 360, 4815, 375 } };
// What a screen reader calls the box: its text is only a prompt at first.
inline constexpr const char* kTitleBoxName = "Title for the reports";
inline constexpr Control kExecuteButton { "ExecBut", "Execute Database Query", { 5520, 240, 2055, 495 } };

// The inventory panel.
inline constexpr Control kReturnToFirstInventory { "Command1", "Return to First Inventory",
    { 6360, 3480, 1695, 615 } };

// The tier 1 picker.
inline constexpr Control kReturnFromTier1 { "Command3", "Return to Analysis Steps",
    { 1200, 3000, 2055, 375 } };
inline constexpr Control kClearTier1 { "Command4", "Clear Selections", { 5760, 3000, 1575, 375 } };

// The two pages of the tier 2 picker.
inline constexpr Control kReturnFromTier2FirstPage { "Command9", "Return to Analysis Steps",
    { 360, 7800, 2055, 375 } };
inline constexpr Control kClearTier2FirstPage { "Command7", "Clear selections above",
    { 3480, 7800, 2175, 375 } };
inline constexpr Control kViewTier2SecondPage { "Command5", "View Remaining Categories",
    { 6960, 7800, 2175, 375 } };
inline constexpr Control kReturnFromTier2SecondPage { "Command10", "Return to Analysis Steps",
    { 480, 7800, 2055, 375 } };
inline constexpr Control kClearTier2SecondPage { "Command8", "Clear selections above",
    { 3720, 7800, 2175, 375 } };
inline constexpr Control kViewTier2FirstPage { "Command6", "View First Categories",
    { 6840, 7800, 2175, 375 } };
// Between a group frame's edges and its boxes, and between its columns.
inline constexpr int kTier2GridMargin = 120;

// The states panel.
inline constexpr Control kPlanningMap { "Picture1", "", { 120, 240, 3855, 3015 } };
// The headings stand between the presets, in reading order.
inline constexpr Control kPresetHeadings[] = {
    { "Label6", "Regional Haze Planning Organizaions", { 240, 3960, 3615, 255 } },
    { "Label7", "Other Planning Organizations", { 240, 5520, 3615, 255 } },
};
inline constexpr Control kClearStates { "Command2", "Clear Selections", { 2640, 6480, 1815, 375 } };
inline constexpr Control kReturnFromStates { "Command12", "Return to Analysis Steps",
    { 480, 7440, 2055, 375 } };

// The window opens large enough to show the largest panel whole.
inline constexpr int kDesignWidth = 9885;
inline constexpr int kTallestPanelBottom
    = ControlOf(WizardFlag::Tier2FirstPage).place.top + ControlOf(WizardFlag::Tier2FirstPage).place.height;

} // namespace wizard::design
