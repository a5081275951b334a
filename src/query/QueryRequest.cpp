/*
 * Turns the choices in one QueryRequest into the codes and lists the engine takes. Each function
 * takes the row index stored in the request, finds that row in a code table and returns the code
 * it carries; the lists are built by walking the checked boxes. The request is only read and no
 * state is kept, so the calls can come in any order.
 */
#include "query/QueryRequest.h"

namespace {

// Both lookups must name the same picker, since a chosen index means something only within that
// picker's own table.
std::optional<int> InventoryCode(const QueryRequest& request, InventoryPicker picker)
{
    if (const InventoryRow* row = RowAt(Inventories(picker), ChosenInventory(request, picker)))
        return row->code;
    return std::nullopt;
}

// With no family chosen, the VISTAS picker counts.
constexpr InventoryPicker kPickerWithoutFamily = InventoryPicker::Vistas;

} // namespace

std::optional<int> ChosenInventory(const QueryRequest& request, InventoryPicker picker)
{
    switch (picker) {
    case InventoryPicker::Vistas:
        return request.vistasInventory;
    case InventoryPicker::Sami:
        return request.samiInventory;
    case InventoryPicker::Cair:
        return request.cairInventory;
    case InventoryPicker::First:
        return request.firstInventory;
    case InventoryPicker::Second:
        return request.secondInventory;
    }
    // Reached only by a picker value without a case above; it then counts as nothing chosen.
    return std::nullopt;
}

std::optional<int> QueryCode(const QueryRequest& request)
{
    if (const ReportKindRow* row = RowAt(ReportKinds(), request.reportKind))
        return row->queryCode;
    return std::nullopt;
}

std::optional<int> ModeCode(const QueryRequest& request)
{
    if (const GeographyModeRow* row = RowAt(GeographyModes(), request.geographyMode))
        return row->modeCode;
    return std::nullopt;
}

std::optional<int> CalcCode(const QueryRequest& request)
{
    // Only the picker of the chosen family counts.
    const InventoryFamilyRow* family = RowAt(InventoryFamilies(), request.inventoryFamily);
    // With no family chosen and vistasInventory at 2, the result is the code in row 2 of the
    // VISTAS table.
    return InventoryCode(request, family ? family->picker : kPickerWithoutFamily);
}

int CalcDiffCode(const QueryRequest& request)
{
    const InventoryFamilyRow* family = RowAt(InventoryFamilies(), request.inventoryFamily);
    // 0 stands for no second inventory, and DescribeInventory reads it that way.
    if (!family || !family->subtractedPicker)
        return 0;
    return InventoryCode(request, *family->subtractedPicker).value_or(0);
}

CategoryListKind ListKind(const QueryRequest& request)
{
    if (const ReportKindRow* row = RowAt(ReportKinds(), request.reportKind))
        return row->listKind;
    return CategoryListKind::Tier1;
}

std::vector<std::string_view> Tier1CodeList(const QueryRequest& request)
{
    std::vector<std::string_view> codes;
    // Codes come out in table order. The array access is unchecked, so each row.index must stay
    // below kTier1Count.
    for (const Tier1Row& row : Tier1Categories())
        if (request.tier1Categories[row.index])
            codes.push_back(row.code);
    return codes;
}

std::vector<std::string_view> Tier2CodeList(const QueryRequest& request)
{
    std::vector<std::string_view> codes;
    for (const Tier2Row& row : Tier2Categories())
        if (request.tier2Categories[row.index])
            codes.push_back(row.code);
    return codes;
}

std::vector<int> StateCodeList(const QueryRequest& request)
{
    // The visible Iowa box 57 is written as 19, in Iowa's place, so the
    // list stays in rising order and never holds 57.
    std::vector<int> codes;
    for (int index = kFirstStateIndex; index <= kLastStateIndex; ++index) {
        if (!HasStateBox(index))
            continue;
        // HasStateBox must let index 19 through, or a checked 57 would be lost. With 18, 20 and 57
        // checked the list is 18, 19, 20.
        if (index == kHiddenIowaBox && request.stateBoxes[kVisibleIowaBox])
            codes.push_back(kHiddenIowaBox);
        if (request.stateBoxes[index] && index != kVisibleIowaBox)
            codes.push_back(index);
    }
    return codes;
}
