/*
 * Looks up a state box's region and a region's colours in the Presets() table, where a region is
 * known by its preset's index.
 */
#include "support/PlanningRegions.h"

#include "query/CodeTables.h"

#include <algorithm>

namespace test_support {

namespace {

const MapRegion* RegionOfPreset(int preset)
{
    for (const PresetRow& row : Presets()) {
        if (row.index == preset && row.region)
            return &*row.region;
    }
    return nullptr;
}

QColor ColourOf(const Rgb& rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

std::optional<int> PlanningRegionOf(int stateBox)
{
    for (const PresetRow& row : Presets()) {
        // Rows without a region are passed over, and the first match in table order wins.
        if (row.region && std::find(row.boxes.begin(), row.boxes.end(), stateBox) != row.boxes.end())
            return row.index;
    }
    return std::nullopt;
}

QColor PlanningRegionColour(int region)
{
    const MapRegion* found = RegionOfPreset(region);
    // An unknown index, or a preset without a region, gives an invalid QColor.
    return found ? ColourOf(found->fill) : QColor();
}

std::optional<QColor> PlanningRegionHatch(int region)
{
    const MapRegion* found = RegionOfPreset(region);
    if (found && found->hatch)
        return ColourOf(*found->hatch);
    return std::nullopt;
}

} // namespace test_support
