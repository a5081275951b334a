/*
 * Turns the parsed codes of the two engine files back into a QueryRequest by looking them up in
 * the code tables and storing the index of the row found. The checks run in a fixed order: report
 * kind, geographic area, then inventories. The first that fails ends the call, so one error is
 * reported even when several lines are bad. Categories, state boxes and the title come last and
 * cause no refusal.
 */
#include "query/EngineFileRequest.h"

#include "query/CodePage.h"
#include "query/EngineFileFormat.h"

#include <string>

namespace {

// The 1-based line of variable.txt that holds a key.
int LineOf(engine_file::ParameterLineIndex line)
{
    // The index counts from 0: kCalcDiff, the fourth line, is reported as 4.
    return static_cast<int>(line) + 1;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// An option the window greys out cannot be chosen there.
std::optional<std::string> Unselectable(const InventoryRow& row)
{
    // nullopt means the row can be chosen; a string is the reason it cannot.
    if (row.enabled)
        return std::nullopt;
    return "the inventory " + Quoted(row.caption) + " cannot be chosen in the window";
}

// What the search outside a difference found; the picker decides which field of the request
// receives the index.
struct Inventory
{
    int family = 0;
    InventoryPicker picker = InventoryPicker::Vistas;
    int index = 0;
};

} // namespace

EngineFileResult<QueryRequest> RequestOfEngineFiles(
    const ParameterFile& parameters, const std::vector<int>& stateCodes)
{
    using namespace engine_file;
    EngineFileResult<QueryRequest> result;
    // Returns a copy of the result whose value is still empty, so a refused call tests false.
    const auto refuse = [&](ParameterLineIndex line, std::string message) {
        result.error = { LineOf(line), std::move(message) };
        return result;
    };
    QueryRequest request;

    // A missing code and an unknown one both end as a null row and get the same refusal.
    const ReportKindRow* kind
        = parameters.queryCode ? FindReportKindByQueryCode(*parameters.queryCode) : nullptr;
    if (!kind)
        return refuse(kQuery, "no report kind: the window asks for one before anything else");
    request.reportKind = kind->index;

    const GeographyModeRow* mode
        = parameters.modeCode ? FindGeographyModeByCode(*parameters.modeCode) : nullptr;
    if (!mode)
        return refuse(kMode, "no geographic area: the window executes a query only once one is chosen");
    request.geographyMode = mode->index;

    // Zero stands for no second inventory.
    if (parameters.calcDiffCode != 0) {
        // A difference: the first inventory is chosen before the second.
        const InventoryFamilyRow* difference = nullptr;
        for (const InventoryFamilyRow& family : InventoryFamilies()) {
            if (family.subtractedPicker)
                difference = &family;
        }
        if (!difference)
            return refuse(kCalcDiff, "the code tables hold no difference of two inventories");
        if (!parameters.calcCode)
            return refuse(kCalc,
                "a second inventory (CalcDiff) without a first (Calc): the window asks for the first one "
                "first");
        const InventoryRow* first = FindInventoryByCode(difference->picker, *parameters.calcCode);
        const InventoryRow* second
            = FindInventoryByCode(*difference->subtractedPicker, parameters.calcDiffCode);
        // When neither code is found, the Calc line is the one reported.
        if (!first || !second)
            return refuse(first ? kCalcDiff : kCalc, "no inventory has that code");
        if (std::optional<std::string> why = Unselectable(*first))
            return refuse(kCalc, *why);
        if (std::optional<std::string> why = Unselectable(*second))
            return refuse(kCalcDiff, *why);
        request.inventoryFamily = difference->index;
        request.firstInventory = first->index;
        request.secondInventory = second->index;
    } else {
        // The family whose own picker holds the code; VISTAS, which also
        // counts when no family is chosen, when there is no code.
        std::optional<Inventory> chosen;
        for (const InventoryFamilyRow& family : InventoryFamilies()) {
            if (family.subtractedPicker)
                continue;
            if (!parameters.calcCode) {
                // Without a code the first family that is not a difference is taken, so table
                // order matters; the index -1 keeps the switch below from setting a picker.
                chosen = Inventory { family.index, family.picker, -1 };
                break;
            }
            if (const InventoryRow* row = FindInventoryByCode(family.picker, *parameters.calcCode)) {
                // A greyed-out match refuses at once; later families are not tried for the same
                // code.
                if (std::optional<std::string> why = Unselectable(*row))
                    return refuse(kCalc, *why);
                chosen = Inventory { family.index, family.picker, row->index };
                break;
            }
        }
        if (!chosen)
            return refuse(kCalc, "no inventory has that code");
        request.inventoryFamily = chosen->family;
        if (chosen->index >= 0) {
            switch (chosen->picker) {
            case InventoryPicker::Vistas:
                request.vistasInventory = chosen->index;
                break;
            case InventoryPicker::Sami:
                request.samiInventory = chosen->index;
                break;
            case InventoryPicker::Cair:
                request.cairInventory = chosen->index;
                break;
            case InventoryPicker::First:
            case InventoryPicker::Second:
                break;
            }
        }
    }

    if (parameters.tier1Codes) {
        // A code without a row is passed over, and a repeated one sets the same flag again.
        for (const std::string& code : *parameters.tier1Codes) {
            if (const Tier1Row* row = FindTier1ByCode(code))
                request.tier1Categories[row->index] = true;
        }
    }
    if (parameters.tier2Codes) {
        for (const std::string& code : *parameters.tier2Codes) {
            if (const Tier2Row* row = FindTier2ByCode(code))
                request.tier2Categories[row->index] = true;
        }
    }

    // Iowa's code comes from the box a user can reach.
    for (int code : stateCodes) {
        const int box = code == kHiddenIowaBox ? kVisibleIowaBox : code;
        // The range test must stay first: it keeps a code such as -1 from reaching HasStateBox or
        // indexing stateBoxes.
        if (box >= kFirstStateIndex && box <= kLastStateIndex && HasStateBox(box))
            request.stateBoxes[box] = true;
    }

    request.reportTitle = FromEngineCodePage(parameters.title);
    // The value is set only here, after every check has passed.
    result.value = std::move(request);
    return result;
}
