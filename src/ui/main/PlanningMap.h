#pragma once

// The picture of the states panel: a tile map of the states, one square
// per state at about its place, coloured by the regional haze planning
// organisation whose preset holds its box.

#include "query/CodeTables.h"

#include <QLabel>
#include <QPixmap>
#include <QRect>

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

// The map at kPlanningMapWidth x kPlanningMapHeight device-independent
// pixels, drawn for a device of the given pixel ratio, with the regions
// of the program's presets or of the presets given.
QPixmap PaintPlanningMap(qreal devicePixelRatio = 1.0);
QPixmap PaintPlanningMap(std::span<const PresetRow> presets, qreal devicePixelRatio = 1.0);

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
