/*
 * Draws a tile map of the states, coloured by planning region, with a heading above and a legend
 * below, and shows it in a label. Each tile carries the number of its state's box; the painter
 * looks that number up in the presets and takes the colours of the region that holds it. Tiles and
 * legend swatches go through the same fill helper, so a region looks alike in both. The label
 * paints the pixmap once when made, and again when its device pixel ratio no longer matches.
 */
#include "ui/main/PlanningMap.h"

#include "query/CodeTables.h"
#include "widgets/Captions.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace wizard {

namespace {

constexpr char kHeading[] = "Regional Planning Organizations";

// Abbreviation, state box number, column, row. The box number is the key matched against the
// presets, so it must agree with their numbering, which is not strictly alphabetical: IA is 57.
// Columns run 0 to 11 and rows 0 to 7; the 12 and the 8 in the constants below rest on that, so a
// tile beyond them needs those changed too.
constexpr MapTile kTiles[] = {
    { "AK", 2, 0, 0 },
    { "ME", 23, 11, 0 },
    { "WI", 55, 6, 1 },
    { "VT", 50, 10, 1 },
    { "NH", 33, 11, 1 },
    { "WA", 53, 1, 2 },
    { "ID", 16, 2, 2 },
    { "MT", 30, 3, 2 },
    { "ND", 38, 4, 2 },
    { "MN", 27, 5, 2 },
    { "IL", 17, 6, 2 },
    { "MI", 26, 7, 2 },
    { "NY", 36, 9, 2 },
    { "MA", 25, 10, 2 },
    { "OR", 41, 1, 3 },
    { "NV", 32, 2, 3 },
    { "WY", 56, 3, 3 },
    { "SD", 46, 4, 3 },
    { "IA", 57, 5, 3 },
    { "IN", 18, 6, 3 },
    { "OH", 39, 7, 3 },
    { "PA", 42, 8, 3 },
    { "NJ", 34, 9, 3 },
    { "CT", 9, 10, 3 },
    { "RI", 44, 11, 3 },
    { "CA", 6, 1, 4 },
    { "UT", 49, 2, 4 },
    { "CO", 8, 3, 4 },
    { "NE", 31, 4, 4 },
    { "MO", 29, 5, 4 },
    { "KY", 21, 6, 4 },
    { "WV", 54, 7, 4 },
    { "VA", 51, 8, 4 },
    { "MD", 24, 9, 4 },
    { "DE", 10, 10, 4 },
    { "AZ", 4, 2, 5 },
    { "NM", 35, 3, 5 },
    { "KS", 20, 4, 5 },
    { "AR", 5, 5, 5 },
    { "TN", 47, 6, 5 },
    { "NC", 37, 7, 5 },
    { "SC", 45, 8, 5 },
    { "DC", 11, 9, 5 },
    { "OK", 40, 4, 6 },
    { "LA", 22, 5, 6 },
    { "MS", 28, 6, 6 },
    { "AL", 1, 7, 6 },
    { "GA", 13, 8, 6 },
    { "HI", 15, 0, 7 },
    { "TX", 48, 4, 7 },
    { "FL", 12, 8, 7 },
};

constexpr int kTileSize = 18;
constexpr int kGridLeft = (kPlanningMapWidth - 12 * kTileSize) / 2;
constexpr int kGridTop = 17;
// Two pixels below the last of the eight rows: 17 + 8 * 18 + 2 = 163.
constexpr int kLegendTop = kGridTop + 8 * kTileSize + 2;
constexpr int kLegendLine = 13;

// The look of a state that no region holds.
constexpr Rgb kNoRegion { 236, 236, 236 };

QColor ToColour(const Rgb& rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The preset of the region whose boxes hold the state.
const PresetRow* RegionHolding(std::span<const PresetRow> presets, int stateBox)
{
    // Presets without a region are passed over. Should two regions hold the same box, the earlier
    // row wins.
    for (const PresetRow& preset : presets) {
        if (preset.region
            && std::find(preset.boxes.begin(), preset.boxes.end(), stateBox) != preset.boxes.end())
            return &preset;
    }
    return nullptr;
}

void FillRegion(QPainter& painter, const QRect& rect, const PresetRow* region)
{
    painter.fillRect(rect, ToColour(region ? region->region->fill : kNoRegion));
    // The hatch goes over the plain fill, which shows between its lines.
    if (region && region->region->hatch)
        painter.fillRect(rect, QBrush(ToColour(*region->region->hatch), Qt::BDiagPattern));
}

QColor TextOn(const PresetRow* region)
{
    // The fill alone decides, not the hatch. A state without a region has lightness 236, so its
    // text is black.
    const QColor fill = ToColour(region ? region->region->fill : kNoRegion);
    return fill.lightness() < 110 ? Qt::white : Qt::black;
}

} // namespace

std::span<const MapTile> PlanningMapTiles()
{
    return kTiles;
}

QRect PlanningMapTileRect(const MapTile& tile)
{
    return { kGridLeft + tile.column * kTileSize, kGridTop + tile.row * kTileSize, kTileSize, kTileSize };
}

QPixmap PaintPlanningMap(qreal devicePixelRatio)
{
    return PaintPlanningMap(Presets(), devicePixelRatio);
}

QPixmap PaintPlanningMap(std::span<const PresetRow> presets, qreal devicePixelRatio)
{
    // A ratio of zero or less would give an empty pixmap.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap map(QSize(kPlanningMapWidth, kPlanningMapHeight) * ratio);
    // Set before the painter is opened, so that all the drawing below stays in logical pixels
    // whatever the ratio.
    map.setDevicePixelRatio(ratio);
    map.fill(QColor(224, 238, 250));
    QPainter painter(&map);

    QFont heading;
    heading.setPixelSize(11);
    heading.setBold(true);
    painter.setFont(heading);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 1, kPlanningMapWidth, kGridTop - 2), Qt::AlignCenter, QLatin1String(kHeading));

    QFont small;
    small.setPixelSize(8);
    painter.setFont(small);
    for (const MapTile& tile : PlanningMapTiles()) {
        // An outline reaches one pixel past its rectangle on the right and bottom. Taking one off
        // keeps it within the tile's 18 pixels, beside its neighbour's and not over it.
        const QRect rect = PlanningMapTileRect(tile).adjusted(0, 0, -1, -1);
        const PresetRow* region = RegionHolding(presets, tile.stateBox);
        FillRegion(painter, rect, region);
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(rect);
        painter.setPen(TextOn(region));
        painter.drawText(rect, Qt::AlignCenter, QLatin1String(tile.abbreviation));
    }

    // The legend names each region by its preset's caption, in the places
    // the rows give.
    std::vector<const PresetRow*> legend;
    for (const PresetRow& preset : presets) {
        if (preset.region)
            legend.push_back(&preset);
    }
    // Regions with equal places keep the order of the presets.
    std::stable_sort(legend.begin(), legend.end(), [](const PresetRow* a, const PresetRow* b) {
        return a->region->legendPlace < b->region->legendPlace;
    });
    int x = 4;
    int y = kLegendTop;
    for (const PresetRow* region : legend) {
        const QString name = widgets::ToQString(region->caption);
        const int width = painter.fontMetrics().horizontalAdvance(name);
        // An entry takes 12 pixels for swatch and gap, then its name, then 10 before the next: a
        // name 50 wide moves x from 4 to 76. One that would pass the right margin starts a new
        // line.
        if (x + 12 + width > kPlanningMapWidth - 4) {
            x = 4;
            y += kLegendLine;
        }
        const QRect swatch(x, y + 2, 9, 9);
        FillRegion(painter, swatch, region);
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + 12, y, width + 2, kLegendLine), Qt::AlignLeft | Qt::AlignVCenter, name);
        x += 12 + width + 10;
    }
    return map;
}

PlanningMapPicture::PlanningMapPicture(QWidget* parent)
    : QLabel(parent)
{
    // Read by its heading, not by the frame around it.
    setAccessibleName(QLatin1String(kHeading));
    setAccessibleDescription(
        QStringLiteral("A map of the states, coloured by regional planning organisation"));
    setPixmap(PaintPlanningMap(devicePixelRatioF()));
}

void PlanningMapPicture::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // The ratio can change after construction, as when the window moves to another screen.
    // Repainting only on a difference matters: setting a pixmap asks for another paint, which then
    // finds the ratios equal and stops there.
    if (pixmap().devicePixelRatio() != ratio)
        setPixmap(PaintPlanningMap(ratio));
    QLabel::paintEvent(event);
}

} // namespace wizard
