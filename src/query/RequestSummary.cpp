/*
 * Turns a request into three short texts, using captions from the row tables. Each summary first
 * settles which table row counts, then builds its text from that row and the request's pickers or
 * state boxes. The request is only read, and a missing choice becomes words such as "none chosen"
 * instead of an error.
 */
#include "query/RequestSummary.h"

#include <algorithm>
#include <vector>

namespace {

std::string Str(std::string_view text)
{
    return std::string(text);
}

// The family whose pickers count: the chosen one, else VISTAS's, as for
// the Calc code.
const InventoryFamilyRow* CountingFamily(const QueryRequest& request)
{
    if (const InventoryFamilyRow* family = RowAt(InventoryFamilies(), request.inventoryFamily))
        return family;
    for (const InventoryFamilyRow& family : InventoryFamilies()) {
        if (family.picker == InventoryPicker::Vistas && !family.subtractedPicker)
            return &family;
    }
    return nullptr;
}

const InventoryRow* ChosenRow(const QueryRequest& request, InventoryPicker picker)
{
    // Null both when the picker has no choice and when its index has no row, so callers test one
    // pointer.
    const std::optional<int> index = ChosenInventory(request, picker);
    return index ? FindInventory(picker, *index) : nullptr;
}

// The Check1 boxes that are checked and can be seen.
std::vector<int> CheckedBoxes(const QueryRequest& request)
{
    std::vector<int> boxes;
    for (const StateRow& row : States()) {
        if (HasStateBox(row.index) && request.stateBoxes[row.index])
            boxes.push_back(row.index);
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

std::string StateCaption(int box)
{
    const StateRow* row = FindState(box);
    return row ? Str(row->caption) : std::to_string(box);
}

} // namespace

std::string ReportKindSummary(const QueryRequest& request)
{
    const ReportKindRow* kind = RowAt(ReportKinds(), request.reportKind);
    return kind ? Str(kind->columnHeading) + ": " + Str(kind->caption) : std::string("none chosen");
}

std::string InventorySummary(const QueryRequest& request)
{
    const InventoryFamilyRow* family = CountingFamily(request);
    if (!family)
        return "none chosen";
    // A difference keeps both halves, so a missing first one reads "none chosen minus CAIR 2020".
    if (family->subtractedPicker) {
        const InventoryRow* first = ChosenRow(request, family->picker);
        const InventoryRow* second = ChosenRow(request, *family->subtractedPicker);
        return (first ? Str(first->caption) : std::string("none chosen")) + " minus "
            + (second ? Str(second->caption) : std::string("none chosen"));
    }
    const InventoryRow* row = ChosenRow(request, family->picker);
    // Without a chosen family the fallback is named only if its picker has a row. A chosen family
    // is named even without one.
    if (!request.inventoryFamily && !row)
        return "none chosen";
    return Str(family->caption) + ", " + (row ? Str(row->caption) : std::string("none chosen"));
}

std::string AreaSummary(const QueryRequest& request)
{
    const GeographyModeRow* mode = RowAt(GeographyModes(), request.geographyMode);
    if (!mode)
        return "none chosen";
    // Decided before the boxes are counted, so boxes still checked in the request don't show here.
    if (mode->panel != GeographyPanel::States)
        return "ArcView or ArcMap list";
    // Told for every row of a long list: counted over the boxes, no list made.
    std::size_t count = 0;
    for (int box = kFirstStateIndex; box <= kLastStateIndex; ++box)
        count += HasStateBox(box) && request.stateBoxes[box] ? 1 : 0;
    if (count == 0)
        return "no states";
    const auto states = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " state" : " states"); };
    for (const PresetRow& preset : Presets()) {
        // Equal size plus every preset box checked means the same set, provided a preset lists no
        // box twice. With 10 boxes checked, a preset of 10 fails if one of its boxes is clear. The
        // first match wins, even for three states or fewer.
        bool all = preset.boxes.size() == count;
        for (std::size_t i = 0; all && i < preset.boxes.size(); ++i)
            all = request.stateBoxes[preset.boxes[i]];
        if (all)
            return Str(preset.caption) + " (" + states(count) + ")";
    }
    if (count > 3)
        return states(count);
    std::string names;
    for (int box : CheckedBoxes(request))
        names += (names.empty() ? "" : ", ") + StateCaption(box);
    return names;
}
