#include "ui/main/WizardLayout.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

namespace wizard {

namespace {

// Column widths that fill avail: each column as wide as want says, the
// rest shared out evenly, or all shrunk alike when they do not fit.
std::vector<int> ShareOut(const std::vector<int>& want, int avail)
{
    const int total = std::accumulate(want.begin(), want.end(), 0);
    const int count = static_cast<int>(want.size());
    std::vector<int> widths(want.size());
    if (total <= avail) {
        const int extra = (avail - total) / count;
        for (int c = 0; c < count; ++c)
            widths[c] = want[c] + extra;
    } else {
        for (int c = 0; c < count; ++c)
            widths[c] = want[c] * avail / std::max(total, 1);
    }
    return widths;
}

int Sum(const std::vector<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// The width of a box broken onto two lines where it may break, else on one.
int CompactWidth(const GridBox& box)
{
    return box.wraps ? box.compactWidth : box.naturalWidth;
}

// How many rows and columns the boxes span, and which cells hold one.
struct Cells
{
    int rows = 0;
    int columns = 0;
    std::set<std::pair<int, int>> taken;
};

Cells CellsOf(const std::vector<GridBox>& boxes)
{
    Cells cells;
    for (const GridBox& box : boxes) {
        cells.rows = std::max(cells.rows, box.row + 1);
        cells.columns = std::max(cells.columns, box.column + 1);
        cells.taken.insert({ box.row, box.column });
    }
    return cells;
}

// Where each box stands across the area, and which rows stand in the
// columns of the row above them.
struct Across
{
    std::vector<int> left;
    std::vector<int> width;
    std::vector<bool> inColumns;
};

// Columns shared by all rows, when the captions fit them on one line or
// broken where they may break; none when they do not fit.
std::optional<Across> SharedColumns(
    const std::vector<GridBox>& boxes, const Cells& cells, const QRect& area, int columnGap)
{
    std::vector<int> natural(cells.columns, 0);
    std::vector<int> compact(cells.columns, 0);
    for (const GridBox& box : boxes) {
        natural[box.column] = std::max(natural[box.column], box.naturalWidth);
        compact[box.column] = std::max(compact[box.column], CompactWidth(box));
    }
    const int avail = area.width() - columnGap * (cells.columns - 1);
    if (Sum(compact) > avail)
        return std::nullopt;
    const std::vector<int> widths = ShareOut(Sum(natural) <= avail ? natural : compact, avail);
    std::vector<int> lefts(cells.columns, area.left());
    for (int c = 1; c < cells.columns; ++c)
        lefts[c] = lefts[c - 1] + widths[c - 1] + columnGap;
    Across across { std::vector<int>(boxes.size()), std::vector<int>(boxes.size()),
        std::vector<bool>(cells.rows, true) };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        across.left[i] = lefts[boxes[i].column];
        across.width[i] = widths[boxes[i].column];
    }
    return across;
}

// The boxes of one row, left to right.
std::vector<std::size_t> RowMembers(const std::vector<GridBox>& boxes, int row)
{
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].row == row)
            members.push_back(i);
    }
    std::sort(members.begin(), members.end(),
        [&](std::size_t a, std::size_t b) { return boxes[a].column < boxes[b].column; });
    return members;
}

// A shorter row whose captions fit under those above stands in their
// columns, so that a box above may reach down past it.
void StandInColumnsAbove(
    const std::vector<GridBox>& boxes, const std::vector<std::size_t>& members, int row, Across& across)
{
    std::vector<std::size_t> above(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        const auto over = std::find_if(boxes.begin(), boxes.end(),
            [&](const GridBox& b) { return b.row == row - 1 && b.column == boxes[members[k]].column; });
        if (over == boxes.end() || boxes[members[k]].naturalWidth > across.width[over - boxes.begin()])
            return;
        above[k] = static_cast<std::size_t>(over - boxes.begin());
    }
    across.inColumns[row] = true;
    for (std::size_t k = 0; k < members.size(); ++k) {
        across.left[members[k]] = across.left[above[k]];
        across.width[members[k]] = across.width[above[k]];
    }
}

// Each row shares out the width among its own boxes.
Across RowByRow(const std::vector<GridBox>& boxes, const Cells& cells, const QRect& area, int columnGap)
{
    Across across { std::vector<int>(boxes.size()), std::vector<int>(boxes.size()),
        std::vector<bool>(cells.rows, false) };
    for (int r = 0; r < cells.rows; ++r) {
        const std::vector<std::size_t> members = RowMembers(boxes, r);
        if (members.empty())
            continue;
        std::vector<int> own;
        std::vector<int> ownCompact;
        for (std::size_t i : members) {
            own.push_back(boxes[i].naturalWidth);
            ownCompact.push_back(CompactWidth(boxes[i]));
        }
        const int avail = area.width() - columnGap * (static_cast<int>(members.size()) - 1);
        const std::vector<int> widths = ShareOut(Sum(own) <= avail ? own : ownCompact, avail);
        int x = area.left();
        for (std::size_t k = 0; k < members.size(); ++k) {
            across.left[members[k]] = x;
            across.width[members[k]] = widths[k];
            x += widths[k] + columnGap;
        }
        if (r > 0)
            StandInColumnsAbove(boxes, members, r, across);
    }
    return across;
}

// A caption that wraps does so even where one line would fit: on two
// lines, taller, as the design drew it.
void NarrowWrappingBoxes(const std::vector<GridBox>& boxes, Across& across)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].wraps && boxes[i].compactWidth > 0)
            across.width[i] = std::min(across.width[i], boxes[i].compactWidth);
    }
}

bool OnTwoLines(const std::vector<GridBox>& boxes, const Across& across, std::size_t i)
{
    return boxes[i].naturalWidth > across.width[i];
}

// A box that may break reaches down into the place below it when that
// place is free and its row stands in the same columns.
bool ReachesDown(const std::vector<GridBox>& boxes, const Cells& cells, const Across& across, std::size_t i)
{
    const GridBox& box = boxes[i];
    return box.wraps && box.row + 1 < cells.rows && across.inColumns[box.row + 1]
        && !cells.taken.count({ box.row + 1, box.column });
}

// The top of every row and the bottom of the last: a row is twice as tall
// as the others when a box of it is on two lines and does not reach down.
std::vector<int> RowTops(
    const std::vector<GridBox>& boxes, const Cells& cells, const Across& across, const QRect& area)
{
    std::vector<int> weight(cells.rows, 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (OnTwoLines(boxes, across, i) && !ReachesDown(boxes, cells, across, i))
            weight[boxes[i].row] = 2;
    }
    const int units = Sum(weight);
    std::vector<int> tops(cells.rows + 1, area.top());
    int used = 0;
    for (int r = 0; r < cells.rows; ++r) {
        used += weight[r];
        tops[r + 1] = area.top() + area.height() * used / units;
    }
    return tops;
}

} // namespace

std::vector<QRect> LayOutGrid(const std::vector<GridBox>& boxes, const QRect& area, int columnGap)
{
    if (boxes.empty())
        return {};
    const Cells cells = CellsOf(boxes);
    std::optional<Across> shared = SharedColumns(boxes, cells, area, columnGap);
    Across across = shared ? std::move(*shared) : RowByRow(boxes, cells, area, columnGap);
    NarrowWrappingBoxes(boxes, across);
    const std::vector<int> tops = RowTops(boxes, cells, across, area);

    std::vector<QRect> places;
    places.reserve(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const int row = boxes[i].row;
        const bool reachesDown = OnTwoLines(boxes, across, i) && ReachesDown(boxes, cells, across, i);
        const int bottom = reachesDown ? tops[row + 2] : tops[row + 1];
        places.emplace_back(across.left[i], tops[row], across.width[i], bottom - tops[row]);
    }
    return places;
}

} // namespace wizard
