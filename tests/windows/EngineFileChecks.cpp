/*
 * Writes engine files, their descriptions and encoded titles that follow from the arguments alone,
 * or prints the outcome of one hand-off. RunChecks picks the mode: for files, the worked example
 * comes first, then the code page dump, then the random cases, and the first failure ends the run.
 * One mt19937 is passed by reference through the random helpers, so the number and order of draws
 * decide what later requests contain.
 */
#include "windows/EngineFileChecks.h"

#include "query/CodePage.h"
#include "query/CodeTables.h"
#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/RequestDescription.h"
#include "query/Windows1252.h"
#include "support/WorkedExample.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace test_support {

namespace {

// The standard distributions differ between standard libraries; the
// engine's output of mt19937 does not.
int Below(std::mt19937& random, int bound)
{
    // The result runs from 0 to bound - 1, so bound must be above zero.
    return static_cast<int>(random() % static_cast<unsigned>(bound));
}

std::optional<int> MaybeBelow(std::mt19937& random, int bound)
{
    // One extra value stands for no choice: with bound 4 the draw is 0 to 4, and 4 becomes
    // nullopt.
    const int value = Below(random, bound + 1);
    return value == bound ? std::nullopt : std::optional<int>(value);
}

std::string RandomTitle(std::mt19937& random)
{
    // ASCII, Windows-1252's own letters and signs, what it lacks, line
    // breaks and bytes that are no UTF-8 at all.
    static const char* const pieces[] = { "a", "Z", " ", ".", "\"", "\r\n", "\n", "\t", "\xC3\xA9",
        "\xC3\xBF", "\xC2\xA0", "\xE2\x82\xAC", "\xE2\x80\x9C", "\xE2\x80\x94", "\xC5\x93", "\xC2\x81",
        "\xC2\x80", "\xC4\x80", "\xE2\x82\x82", "\xF0\x9F\x8C\x8D", "\x80", "\xC3", "\xFF", "\xED\xA0\x80" };
    std::string title;
    const int length = Below(random, 40);
    // Pieces join byte by byte, so neighbours can form a new character: "\xC3" followed by "\x80"
    // is valid UTF-8 for U+00C0. With length 0 the title stays empty.
    for (int i = 0; i < length; ++i)
        title += pieces[Below(random, static_cast<int>(std::size(pieces)))];
    return title;
}

QueryRequest RandomRequest(std::mt19937& random)
{
    QueryRequest request;
    // Adding, dropping or moving a draw from here on changes the requests that a given seed
    // yields.
    request.reportKind = MaybeBelow(random, static_cast<int>(ReportKinds().size()));
    request.inventoryFamily = MaybeBelow(random, 4);
    request.vistasInventory = MaybeBelow(random, 5);
    request.samiInventory = MaybeBelow(random, 11);
    request.cairInventory = MaybeBelow(random, 4);
    request.firstInventory = MaybeBelow(random, 20);
    request.secondInventory = MaybeBelow(random, 20);
    request.geographyMode = MaybeBelow(random, 2);
    for (bool& box : request.tier1Categories)
        box = Below(random, 3) == 0;
    for (bool& box : request.tier2Categories)
        box = Below(random, 4) == 0;
    // An index without a box stays false and, as && stops at its left side, uses up no draw.
    for (int index = 1; index <= kLastStateIndex; ++index)
        request.stateBoxes[index] = HasStateBox(index) && Below(random, 3) == 0;
    request.reportTitle = RandomTitle(random);
    return request;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps Windows from writing "\n" as "\r\n", which would make the two builds'
    // files differ.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string FolderText(const std::filesystem::path& folder)
{
    // u8string gives UTF-8 on either platform, but in char8_t units, which have to be copied into
    // a plain std::string.
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

bool WriteCase(const std::filesystem::path& folder, const QueryRequest& request)
{
    std::filesystem::create_directories(folder);
    if (const std::optional<HandOffFailure> failure
        = WriteEngineFiles(FolderText(folder), [&] { return request; })) {
        std::fprintf(stderr, "%s\n", DescribeHandOffFailure(*failure).c_str());
        return false;
    }
    // The reader and the description of the request, as the stand-in
    // engine shows it, title decoded from the code page.
    const EngineFolderDescription description = DescribeEngineFolder(folder);
    std::string text = description.ok ? "read\n" : "refused\n";
    for (const std::string& line : description.lines)
        text += line + "\n";
    return description.ok && WriteBytes(folder / "description.txt", text);
}

// Every code point of the first plane but the surrogates, one title each,
// then titles that are no UTF-8 and one with a NUL; and every byte read
// back.
bool WriteCodePage(const std::filesystem::path& folder)
{
    std::string encoded;
    // Starts at 1 because a NUL needs a title with an explicit length, which is added after the
    // loops.
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000)
            continue;
        std::string utf8;
        AppendUtf8(utf8, cp);
        encoded += EncodeTitle(utf8);
        encoded += '|';
    }
    for (const char* title : { "\xF0\x9F\x8C\x8D", "a\xF4\x8F\xBF\xBFz", "\xC3", "\xE2\x82", "\x80\x80",
             "\xC0\xAF", "\xED\xA0\x80", "\xF8", "a\r\nb", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC" }) {
        encoded += EncodeTitle(title);
        encoded += '|';
    }
    // The length 3 carries the NUL and the "b" along; without it the text would end after "a".
    encoded += EncodeTitle(std::string_view("a\0b", 3));
    encoded += '|';
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return WriteBytes(folder / "encoded.bin", encoded)
        && WriteBytes(folder / "decoded.txt", FromEngineCodePage(bytes));
}

int Files(const std::filesystem::path& folder, int count, unsigned seed)
{
    if (!WriteCase(folder / "example", test_support::WorkedExampleRequest()) || !WriteCodePage(folder))
        return 1;
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Numbers are padded to four digits, so case 7 goes into random-0007; the buffer has room
        // for any int.
        std::snprintf(name, sizeof name, "random-%04d", i);
        if (!WriteCase(folder / name, RandomRequest(random)))
            return 1;
    }
    return 0;
}

// One line both builds print alike: the step, the file's name within the
// folder, and the portable condition of the system's reason.
int HandOff(const std::string& folder)
{
    const EngineStart start = RunHandOffSteps(folder, [] { return test_support::WorkedExampleRequest(); });
    // A failed hand-off is a result to print and compare, so both outcomes return 0.
    if (!start.failure) {
        std::printf("started\n");
        return 0;
    }
    const HandOffFailure& failure = *start.failure;
    // The size test leaves at least one character after the separator: for folder "/tmp/x" and
    // path "/tmp/x/a.txt", substr(7) gives "a.txt".
    const bool inFolder = failure.path.size() > folder.size() + 1 && failure.path.starts_with(folder);
    const std::string name = inFolder ? failure.path.substr(folder.size() + 1) : "outside: " + failure.path;
    // System codes differ by platform, but their conditions agree: access denied is 5 on Windows
    // and 13 on Linux, and both map to generic 13.
    const std::error_condition condition = failure.error.default_error_condition();
    std::printf("failed step %d file %s condition %s %d\n", static_cast<int>(failure.step), name.c_str(),
        condition.category().name(), condition.value());
    return 0;
}

} // namespace

int RunChecks(const std::vector<std::string>& arguments)
{
    // u8path reads the folder as UTF-8, where a path made from a plain string on Windows would use
    // the native narrow encoding.
    if (arguments.size() == 4 && arguments[0] == "files")
        return Files(std::filesystem::u8path(arguments[1]), std::stoi(arguments[2]),
            static_cast<unsigned>(std::stoul(arguments[3])));
    if (arguments.size() == 2 && arguments[0] == "handoff")
        return HandOff(arguments[1]);
    // Exit code 2 tells a wrong call from a failed check, which returns 1.
    std::fprintf(stderr, "usage: files FOLDER COUNT SEED | handoff FOLDER\n");
    return 2;
}

} // namespace test_support
