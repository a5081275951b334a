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
        taken.insert({ box.row, box.column });
    }

    // Columns shared by all rows when the captions fit them, on one line
    // or broken where they may break; otherwise each row shares out the
    // width among its own boxes.
    std::vector<int> natural(columns, 0);
    std::vector<int> compact(columns, 0);
    for (const GridBox& box : boxes) {
        natural[box.column] = std::max(natural[box.column], box.naturalWidth);
        compact[box.column] = std::max(compact[box.column], box.wraps ? box.compactWidth : box.naturalWidth);
    }
    const auto sum
        = [](const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
    const int sharedAvail = area.width() - columnGap * (columns - 1);
    const bool shared = sum(compact) <= sharedAvail;

    std::vector<int> left(boxes.size());
    std::vector<int> width(boxes.size());
    // Rows that stand in the columns of the row above them.
    std::vector<bool> inColumns(rows, shared);
    if (shared) {
        const std::vector<int> widths
            = ShareOut(sum(natural) <= sharedAvail ? natural : compact, sharedAvail);
        std::vector<int> lefts(columns, area.left());
        for (int c = 1; c < columns; ++c)
            lefts[c] = lefts[c - 1] + widths[c - 1] + columnGap;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            left[i] = lefts[boxes[i].column];
            width[i] = widths[boxes[i].column];
        }
    } else {
        for (int r = 0; r < rows; ++r) {
            std::vector<std::size_t> members;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].row == r)
                    members.push_back(i);
            }
            std::sort(members.begin(), members.end(),
                [&](std::size_t a, std::size_t b) { return boxes[a].column < boxes[b].column; });
            if (members.empty())
                continue;
            std::vector<int> own;
            std::vector<int> ownCompact;
            for (std::size_t i : members) {
                own.push_back(boxes[i].naturalWidth);
                ownCompact.push_back(boxes[i].wraps ? boxes[i].compactWidth : boxes[i].naturalWidth);
            }
            const int avail = area.width() - columnGap * (static_cast<int>(members.size()) - 1);
            const std::vector<int> widths = ShareOut(sum(own) <= avail ? own : ownCompact, avail);
            int x = area.left();
            for (std::size_t k = 0; k < members.size(); ++k) {
                left[members[k]] = x;
                width[members[k]] = widths[k];
                x += widths[k] + columnGap;
            }
            // A shorter row whose captions fit under those above stands in
            // their columns, so that a box above may reach down past it.
            if (r == 0)
                continue;
            bool fits = true;
            std::vector<std::size_t> above(members.size());
            for (std::size_t k = 0; k < members.size() && fits; ++k) {
                const auto over = std::find_if(boxes.begin(), boxes.end(),
                    [&](const GridBox& b) { return b.row == r - 1 && b.column == boxes[members[k]].column; });
                fits = over != boxes.end() && boxes[members[k]].naturalWidth <= width[over - boxes.begin()];
                if (fits)
                    above[k] = static_cast<std::size_t>(over - boxes.begin());
            }
            if (!fits)
                continue;
            inColumns[r] = true;
            for (std::size_t k = 0; k < members.size(); ++k) {
                left[members[k]] = left[above[k]];
                width[members[k]] = width[above[k]];
            }
        }
    }

    // A caption that wraps does so even where one line would fit: on two
    // lines, taller, as the design drew it.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].wraps && boxes[i].compactWidth > 0)
            width[i] = std::min(width[i], boxes[i].compactWidth);
    }

    auto twoLines = [&](std::size_t i) { return boxes[i].naturalWidth > width[i]; };
    auto reachesDown = [&](std::size_t i) {
        return boxes[i].wraps && boxes[i].row + 1 < rows && inColumns[boxes[i].row + 1]
            && !taken.count({ boxes[i].row + 1, boxes[i].column });
    };
    std::vector<int> weight(rows, 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (twoLines(i) && !reachesDown(i))
            weight[boxes[i].row] = 2;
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
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const int row = boxes[i].row;
        const int bottom = twoLines(i) && reachesDown(i) ? tops[row + 2] : tops[row + 1];
        places.emplace_back(left[i], tops[row], width[i], bottom - tops[row]);
    }
    return places;
}

} // namespace wizard
