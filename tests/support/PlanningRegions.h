#pragma once

// The planning regions as the preset rows give them, for the tests that
// look at the map the states panel paints.

#include <QColor>

#include <optional>

namespace test_support {

// The preset (its Option9 index) of the planning region whose boxes hold
// the state; the preset rows say which presets are regions.
std::optional<int> PlanningRegionOf(int stateBox);

// The colours of a region's preset row: its fill (an invalid colour for a
// preset that is no region), and for a hatched one the hatch.
QColor PlanningRegionColour(int region);
std::optional<QColor> PlanningRegionHatch(int region);

} // namespace test_support
