/*
 * Supplies the expected bytes of the two engine files as literals, and random requests. The
 * literals do not go through the code that builds such files, so a changed space or line ending
 * shows as a difference. The random request draws only from the generator passed in.
 */
#include "support/EngineFileFixtures.h"

namespace testsupport {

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
    return " 19 \r\n 37 \r\n 51 \r\n";
}

QueryRequest RandomRequest(std::mt19937& random)
{
    const auto chance
        = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    // One field in five stays unset, as chance(20) holds for draws 0 to 19 of 0 to 99. Otherwise
    // maybe(4) gives 0 to 3.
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
    // One density for the whole request, so that nearly empty and nearly full selections both come
    // up: 0 clears every box drawn with it, 100 sets them.
    const int density = std::uniform_int_distribution<int>(0, 100)(random);
    for (bool& flag : request.tier1Categories)
        flag = chance(density);
    for (bool& flag : request.tier2Categories)
        flag = chance(density);
    for (const StateRow& state : States())
        request.stateBoxes[state.index] = chance(density);

    // Whole UTF-8 characters of two to four bytes stand beside a lone lead byte and a lone
    // continuation byte, so a title can be invalid UTF-8. Neighbours can also join: "\xC3"
    // followed by "\x80" is a valid character.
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

} // namespace testsupport
