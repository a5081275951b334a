#include "ui/main/WizardLayout.h"

#include <algorithm>
#include <numeric>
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

} // namespace

std::vector<QRect> LayOutGrid(const std::vector<GridBox>& boxes, const QRect& area, int columnGap)
{
    if (boxes.empty())
        return {};
    int rows = 0;
    int columns = 0;
    std::set<std::pair<int, int>> taken;
    for (const GridBox& box : boxes) {
        rows = std::max(rows, box.row + 1);
        columns = std::max(columns, box.column + 1);
        taken.insert({box.row, box.column});
    }

    std::vector<int> natural(columns, 0);
    std::vector<int> compact(columns, 0);
    for (const GridBox& box : boxes) {
        natural[box.column] = std::max(natural[box.column], box.naturalWidth);
        compact[box.column] = std::max(compact[box.column], box.wraps ? box.compactWidth : box.naturalWidth);
    }
    const int avail = area.width() - columnGap * (columns - 1);
    const bool oneLine = std::accumulate(natural.begin(), natural.end(), 0) <= avail;
    const std::vector<int> widths = ShareOut(oneLine ? natural : compact, avail);
    std::vector<int> lefts(columns, area.left());
    for (int c = 1; c < columns; ++c)
        lefts[c] = lefts[c - 1] + widths[c - 1] + columnGap;

    auto twoLines = [&](const GridBox& box) { return box.wraps && box.naturalWidth > widths[box.column]; };
    auto reachesDown = [&](const GridBox& box) {
        return box.row + 1 < rows && !taken.count({box.row + 1, box.column});
    };
    std::vector<int> weight(rows, 1);
    for (const GridBox& box : boxes) {
        if (twoLines(box) && !reachesDown(box))
            weight[box.row] = 2;
    }
    const int units = std::accumulate(weight.begin(), weight.end(), 0);
    std::vector<int> tops(rows + 1, area.top());
    int used = 0;
    for (int r = 0; r < rows; ++r) {
        used += weight[r];
        tops[r + 1] = area.top() + area.height() * used / units;
    }

    std::vector<QRect> places;
    places.reserve(boxes.size());
    for (const GridBox& box : boxes) {
        const int bottom = twoLines(box) && reachesDown(box) ? tops[box.row + 2] : tops[box.row + 1];
        places.emplace_back(lefts[box.column], tops[box.row], widths[box.column], bottom - tops[box.row]);
    }
    return places;
}

} // namespace wizard
