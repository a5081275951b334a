#pragma once

// Everything the user chose in the four wizard steps, captured at each
// press of "Execute Database Query", and the engine codes derived from it.

#include "query/CodeTables.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct QueryRequest
{
    std::optional<int> reportKind; // Option1, a row of ReportKinds()
    std::optional<int> inventoryFamily; // Option2, 0 to 3
    std::optional<int> vistasInventory; // Option3, 0 to 4
    std::optional<int> samiInventory; // Option4, 0 to 10
    std::optional<int> cairInventory; // Option5, 0 to 3
    std::optional<int> firstInventory; // Option6, 0 to 19
    std::optional<int> secondInventory; // Option7, 0 to 19
    std::optional<int> geographyMode; // Option8, 0 or 1
    std::array<bool, kTier1Count> tier1Categories {};
    std::array<bool, kTier2Count> tier2Categories {};
    // Indexed by Check1 index 1 to 57; slot 0 and the indices without a
    // box are never set.
    std::array<bool, kLastStateIndex + 1> stateBoxes {};
    std::string reportTitle = "Enter a title for the reports"; // UTF-8

    bool operator==(const QueryRequest&) const = default;
};

// The choice in an inventory picker (Option3 to Option7), or none.
std::optional<int> ChosenInventory(const QueryRequest& request, InventoryPicker picker);

std::optional<int> QueryCode(const QueryRequest& request);
std::optional<int> ModeCode(const QueryRequest& request);
std::optional<int> CalcCode(const QueryRequest& request);
int CalcDiffCode(const QueryRequest& request);
CategoryListKind ListKind(const QueryRequest& request);
std::vector<std::string_view> Tier1CodeList(const QueryRequest& request);
std::vector<std::string_view> Tier2CodeList(const QueryRequest& request);
std::vector<int> StateCodeList(const QueryRequest& request);
