/*
 * Builds the requests and expected bytes that engine-file tests feed in and compare. The random
 * builders draw everything from the caller's generator, so the same seed and library repeat a
 * request; RandomWindowRequest() starts from RandomRequest() and repairs what a window could not
 * hold. RequestsOfEveryKind() draws nothing: it varies one base request a few fields at a time and
 * names each result, so that a failing case can be told by its name. It walks the code tables as
 * they stand, so a row added there brings a new case.
 */
#include "support/EngineFileFixtures.h"

#include "query/CodeTables.h"
#include "query/Windows1252.h"

#include <algorithm>

namespace test_support {

QByteArray WorkedExampleParameterFile()
{
    return "Query          11 \r\n"
           "Mode           2 \r\n"
           "Calc           16 \r\n"
           "CalcDiff       0 \r\n"
           "Mt1select     \"01.11.\"\r\n"
           "Mt2select\r\n"
           "Text1         Sulfur dioxide by county\r\n";
}

QByteArray WorkedExampleStateListFile()
{
    // Six bytes a state, the blanks on both sides included: 3 times 6 is 18.
    return " 19 \r\n 37 \r\n 51 \r\n";
}

QueryRequest RandomRequest(std::mt19937& random)
{
    // Draws 0 to 99, so 0 percent never holds and 100 always does.
    const auto chance
        = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const auto maybe = [&](int count) -> std::optional<int> {
        if (chance(20))
            return std::nullopt;
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    QueryRequest request;
    request.reportKind = maybe(static_cast<int>(ReportKinds().size()));
    request.inventoryFamily = maybe(4);
    request.vistasInventory = maybe(5);
    request.samiInventory = maybe(11);
    request.cairInventory = maybe(4);
    request.firstInventory = maybe(20);
    request.secondInventory = maybe(20);
    request.geographyMode = maybe(2);
    // One density for all the boxes of a request, so that some requests come out nearly empty and
    // others nearly full; a fixed 50 percent would hardly ever give either.
    const int density = std::uniform_int_distribution<int>(0, 100)(random);
    for (bool& flag : request.tier1Categories)
        flag = chance(density);
    for (bool& flag : request.tier2Categories)
        flag = chance(density);
    for (const StateRow& state : States())
        request.stateBoxes[state.index] = chance(density);

    // The lone \xC3 and \x80 are broken UTF-8, unless chance puts them side by side in that order,
    // which makes a valid character. The four-byte piece is a character Windows-1252 lacks.
    static const char* const pieces[] = {
        "NOx",
        " ",
        "\"",
        ".",
        ",",
        "\xC3\xA9",
        "\xC3\xBF",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\r\n",
        "\n",
        "\r",
        "\xC3",
        "\x80",
        "\t",
        "  ",
        "Text1",
        "Mt1select",
    };
    request.reportTitle.clear();
    const int length = std::uniform_int_distribution<int>(0, 30)(random);
    for (int i = 0; i < length; ++i)
        request.reportTitle += pieces[std::uniform_int_distribution<int>(0, std::size(pieces) - 1)(random)];
    return request;
}

QueryRequest RandomWindowRequest(std::mt19937& random)
{
    QueryRequest request = RandomRequest(random);
    // Unlike maybe() in RandomRequest(), this never leaves the choice empty.
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    request.reportKind = pick(static_cast<int>(ReportKinds().size()));
    request.inventoryFamily = pick(static_cast<int>(InventoryFamilies().size()));
    request.geographyMode = pick(static_cast<int>(GeographyModes().size()));
    const auto selectable = [](InventoryPicker picker, std::optional<int>& choice) {
        if (!choice)
            return;
        const InventoryRow* row = FindInventory(picker, *choice);
        if (!row || !row->enabled)
            choice.reset();
    };
    selectable(InventoryPicker::Vistas, request.vistasInventory);
    selectable(InventoryPicker::Sami, request.samiInventory);
    selectable(InventoryPicker::Cair, request.cairInventory);
    selectable(InventoryPicker::First, request.firstInventory);
    selectable(InventoryPicker::Second, request.secondInventory);
    // Has to follow the check of the first inventory, which may just have dropped it.
    if (!request.firstInventory)
        request.secondInventory.reset();
    request.stateBoxes[kHiddenIowaBox] = false;
    return request;
}

std::string EveryWindows1252Character()
{
    std::string text;
    // An int, since an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (byte != '\r' && byte != '\n')
            AppendUtf8(text, Windows1252CodePoint(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::vector<std::pair<std::string, QueryRequest>> RequestsOfEveryKind()
{
    std::vector<std::pair<std::string, QueryRequest>> requests;
    // Both are taken by value, so a caller can go on changing its request after adding it; several
    // blocks below build one case on the last that way.
    const auto add = [&](std::string name, QueryRequest request) {
        requests.emplace_back(std::move(name), std::move(request));
    };
    QueryRequest base;
    base.reportKind = 6;
    base.inventoryFamily = 0;
    base.vistasInventory = 1;
    base.geographyMode = 1;
    base.stateBoxes[37] = base.stateBoxes[51] = base.stateBoxes[57] = true;
    base.reportTitle = "Sulfur dioxide";

    for (const ReportKindRow& kind : ReportKinds()) {
        QueryRequest request = base;
        request.reportKind = kind.index;
        request.geographyMode = kind.index % 2;
        request.tier1Categories[kind.index] = request.tier1Categories[13] = true;
        // Kind 3 ticks categories 3 and 49, one on each tier 2 page, as the second page starts at
        // 46.
        request.tier2Categories[kind.index] = request.tier2Categories[46 + kind.index] = true;
        add("report kind " + std::to_string(kind.index), request);
    }
    for (const InventoryFamilyRow& family : InventoryFamilies()) {
        // Differences need two inventories and are built further down.
        if (family.subtractedPicker)
            continue;
        for (const InventoryRow& row : Inventories(family.picker)) {
            if (!row.enabled)
                continue;
            QueryRequest request = base;
            request.inventoryFamily = family.index;
            // Clears the base's VISTAS choice as well, so that of these three only the family's
            // own picker holds a choice.
            request.vistasInventory = request.samiInventory = request.cairInventory = std::nullopt;
            switch (family.picker) {
            case InventoryPicker::Vistas:
                request.vistasInventory = row.index;
                break;
            case InventoryPicker::Sami:
                request.samiInventory = row.index;
                break;
            default:
                request.cairInventory = row.index;
                break;
            }
            add("family " + std::to_string(family.index) + " inventory " + std::to_string(row.index),
                request);
        }
        QueryRequest none = base;
        none.inventoryFamily = family.index;
        none.vistasInventory = std::nullopt;
        add("family " + std::to_string(family.index) + " without an inventory", none);
    }
    const std::span<const InventoryRow> firsts = Inventories(InventoryPicker::First);
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        if (!firsts[i].enabled)
            continue;
        QueryRequest request = base;
        request.inventoryFamily = 3;
        request.firstInventory = firsts[i].index;
        // Spreads the second choices over the list: with 20 rows, i = 0, 1, 2, 3 gives 3, 10, 17,
        // 4. The divisor is the size of the first list, so the second list must be at least as
        // long. A disabled row is replaced by 19.
        const int second = static_cast<int>((i * 7 + 3) % firsts.size());
        request.secondInventory = Inventories(InventoryPicker::Second)[second].enabled ? second : 19;
        add("difference from " + std::to_string(firsts[i].index), request);
    }
    {
        QueryRequest request = base;
        request.inventoryFamily = 3;
        request.firstInventory = 12;
        add("difference without a second inventory", request);
        request.secondInventory = 12;
        add("difference of an inventory with itself", request);
        // Both difference inventories stay set at 12 here, though the family is no longer the
        // difference.
        request.inventoryFamily = 0;
        add("VISTAS after a difference", request);
    }
    {
        QueryRequest request = base;
        request.reportKind = 10;
        request.tier1Categories.fill(true);
        add("every tier 1 category", request);
        request.tier1Categories.fill(false);
        add("no tier 1 category", request);
        request.reportKind = 12;
        // Every third box from 0 to 45, which is 16 boxes; the other page stays empty.
        for (int i = 0; i < kTier2Count; ++i)
            request.tier2Categories[i] = i <= 45 && i % 3 == 0;
        add("the first tier 2 page", request);
        // Writes every box again, so nothing of the first page is left; here the odd ones from 47
        // up are ticked.
        for (int i = 0; i < kTier2Count; ++i)
            request.tier2Categories[i] = i > 45 && i % 2 == 1;
        add("the second tier 2 page", request);
        request.tier2Categories.fill(true);
        add("every tier 2 category", request);
        request.tier2Categories.fill(false);
        add("no tier 2 category", request);
    }
    for (const PresetRow& preset : Presets()) {
        QueryRequest request = base;
        // Without this the base's 37, 51 and 57 would be ticked in every preset.
        request.stateBoxes.fill(false);
        for (int box : preset.boxes)
            request.stateBoxes[box] = true;
        add("preset " + std::string(preset.caption), request);
    }
    {
        QueryRequest request = base;
        request.stateBoxes.fill(false);
        add("no state", request);
        request.geographyMode = 0;
        add("the ArcView or ArcMap list", request);
        request.stateBoxes[1] = request.stateBoxes[56] = true;
        add("the ArcView or ArcMap list with states ticked", request);
    }
    {
        QueryRequest request = base;
        request.reportTitle.clear();
        add("an empty title", request);
        request.reportTitle = std::string(20000, 'x');
        // A letter at every 97th place, A at 0, T at 97, M at 194, so that a piece lost or
        // repeated in the middle shows.
        for (std::size_t i = 0; i < request.reportTitle.size(); i += 97)
            request.reportTitle[i] = static_cast<char>('A' + i % 26);
        add("a title of 20,000 characters", request);
        request.reportTitle = EveryWindows1252Character();
        add("a title of every Windows-1252 character", request);
        request.reportTitle = "\"Query\" 11, Mt1select. \xE2\x82\xAC 5 \xF0\x9F\x8C\x8D";
        add("a title with quotes, keys and signs", request);
    }
    return requests;
}

int UnusedQueryCode()
{
    // An empty table gives 1.
    int highest = 0;
    for (const ReportKindRow& row : ReportKinds())
        highest = std::max(highest, row.queryCode);
    return highest + 1;
}

} // namespace test_support
