#pragma once

#include "query/CodeTables.h"

#include <array>
#include <cstddef>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace wizard {

// The option arrays of the main window, Option1 to Option9 in order.
enum class OptionGroup {
    ReportKind,
    InventoryFamily,
    Vistas,
    Sami,
    Cair,
    FirstInventory,
    SecondInventory,
    GeographyMode,
    Preset, // the last: it gives the count
};

inline constexpr std::size_t kOptionGroupCount = static_cast<std::size_t>(OptionGroup::Preset) + 1;

// The number in the array's name: 1 for Option1.
constexpr int OptionArrayNumber(OptionGroup group)
{
    return static_cast<int>(group) + 1;
}

// The option array of each inventory picker.
constexpr OptionGroup OptionGroupOf(InventoryPicker picker)
{
    switch (picker) {
    case InventoryPicker::Vistas:
        return OptionGroup::Vistas;
    case InventoryPicker::Sami:
        return OptionGroup::Sami;
    case InventoryPicker::Cair:
        return OptionGroup::Cair;
    case InventoryPicker::First:
        return OptionGroup::FirstInventory;
    case InventoryPicker::Second:
        return OptionGroup::SecondInventory;
    }
    return OptionGroup::SecondInventory;
}

// The controls the main window reads and acts on, kept as they are made.
// The window owns them all; these are views.
struct MainWindowControls
{
    std::array<QButtonGroup*, kOptionGroupCount> optionGroups {};
    std::array<QCheckBox*, kTier1Count> checkT1 {};
    std::array<QCheckBox*, kTier2Count> check2 {};
    // By index 1 to 57; null where the array has no member.
    std::array<QCheckBox*, kLastStateIndex + 1> check1 {};
    QLineEdit* text1 = nullptr;
    QPushButton* emissBut = nullptr;

    QButtonGroup* options(OptionGroup group) const { return optionGroups[static_cast<std::size_t>(group)]; }
    QButtonGroup*& options(OptionGroup group) { return optionGroups[static_cast<std::size_t>(group)]; }
};

} // namespace wizard
