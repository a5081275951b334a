#pragma once

// The picture of the states panel: a tile map of the states, one square
// per state at about its place, coloured by the regional haze planning
// organisation whose preset holds its box.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QRect>

#include <optional>
#include <span>

namespace wizard {

struct MapTile
{
    const char* abbreviation;
    int stateBox; // Check1 index; Iowa is the visible box 57
    int column;
    int row;
};

inline constexpr int kPlanningMapWidth = 252;
inline constexpr int kPlanningMapHeight = 192;

std::span<const MapTile> PlanningMapTiles();
QRect PlanningMapTileRect(const MapTile& tile);

// The regional preset (Option9 index 0 to 4) whose boxes hold the state.
std::optional<int> PlanningRegionOf(int stateBox);
// The colours of a region: its fill, and for the hatched one the hatch.
QColor PlanningRegionColour(int region);
std::optional<QColor> PlanningRegionHatch(int region);

// The map at kPlanningMapWidth x kPlanningMapHeight device-independent
// pixels, drawn for a device of the given pixel ratio.
QPixmap PaintPlanningMap(qreal devicePixelRatio = 1.0);

// Shows the map, drawn anew whenever the screen it is on has another pixel
// ratio, so that it stays sharp on a high-density screen instead of being
// scaled up from a bitmap.
class PlanningMapPicture : public QLabel
{
public:
    explicit PlanningMapPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wizard
