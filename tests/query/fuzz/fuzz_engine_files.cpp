// libFuzzer target over the engine files: the readers on any bytes, the
// writers on any request and title, and the readers on written files with
// damage done to them. Plain C++ over the core, no Qt.

#include "query/CodeTables.h"
#include "query/EngineFileReader.h"
#include "query/EngineFiles.h"
#include "support/ParameterCodes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Turns one fuzz input into a run over the parameter file and state list file code and aborts when
// a promise is broken, which is how libFuzzer learns of a failure. The first byte picks the path:
// raw bytes to a reader, a written request read back, or a written file damaged and then read.
// Input hands out bytes in a fixed order, so the same input repeats the same run. Readers may
// refuse a file, but the refusal must itself be well formed.
void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Reads the input front to back; past its end every read is 0.
class Input
{
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Gives none or an index from 0 to count - 1. With count 6 the byte is taken modulo 7: 7 gives
    // none, 8 gives 0 and 13 gives 5. Past the end of the input the byte is 0, so the choice is
    // none.
    std::optional<int> choice(int count)
    {
        const uint8_t b = byte();
        if (b % (count + 1) == 0)
            return std::nullopt;
        return b % (count + 1) - 1;
    }
    std::string rest()
    {
        std::string text(reinterpret_cast<const char*>(m_data + m_at), m_size - m_at);
        m_at = m_size;
        return text;
    }
    // All but the first byte, which chose what to do.
    std::string_view afterFirst() const
    {
        return m_size ? std::string_view(reinterpret_cast<const char*>(m_data) + 1, m_size - 1)
                      : std::string_view();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

int CountLines(std::string_view bytes)
{
    int lines = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
    return lines;
}

// A request from the input; the ranges go one past what the window offers,
// as a damaged caller might.
QueryRequest RequestFrom(Input& in)
{
    QueryRequest request;
    request.reportKind = in.choice(static_cast<int>(ReportKinds().size()) + 1);
    request.inventoryFamily = in.choice(5);
    request.vistasInventory = in.choice(6);
    request.samiInventory = in.choice(12);
    request.cairInventory = in.choice(5);
    request.firstInventory = in.choice(21);
    request.secondInventory = in.choice(21);
    request.geographyMode = in.choice(3);
    uint8_t bits = 0;
    auto nextBit = [&](int i) {
        // One byte serves eight boxes, lowest bit first, and a new byte is drawn when the index is
        // a multiple of 8.
        if (i % 8 == 0)
            bits = in.byte();
        return (bits >> (i % 8)) & 1;
    };
    for (int i = 0; i < kTier1Count; ++i)
        request.tier1Categories[i] = nextBit(i);
    for (int i = 0; i < kTier2Count; ++i)
        request.tier2Categories[i] = nextBit(i);
    for (int i = 1; i <= kLastStateIndex; ++i)
        request.stateBoxes[i] = HasStateBox(i) && nextBit(i);
    return request;
}

void CheckRefusal(const EngineFileError& error, std::string_view bytes)
{
    Require(error.line >= 1 && error.line <= CountLines(bytes) + 2, "refusal names a line of the file");
    Require(!error.message.empty(), "refusal says what is wrong");
}

void ReadAnything(std::string_view bytes, bool parameterFile)
{
    if (parameterFile) {
        const auto read = ReadParameterFile(bytes);
        if (!read)
            CheckRefusal(read.error, bytes);
    } else {
        const auto read = ReadStateListFile(bytes);
        if (!read)
            CheckRefusal(read.error, bytes);
    }
}

void WriteAndReadBack(Input& in)
{
    QueryRequest request = RequestFrom(in);
    // The title comes last because rest() uses up the input; a choice read after it would get zero
    // bytes.
    request.reportTitle = in.rest();
    const std::string bytes = ParameterFileBytes(request);
    Require(CountLines(bytes) == 7, "variable.txt has seven lines");
    Require(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0, "last line ends");
    // The search starts from the end, and the 2 skips the line break that was matched, so the view
    // begins at "Text1" and stops before the final line break.
    const size_t titleStart = bytes.rfind("\r\nText1         ") + 2;
    const std::string_view titleLine(bytes.data() + titleStart, bytes.size() - 2 - titleStart);
    Require(titleLine.find_first_of("\r\n") == std::string_view::npos, "no line break in the title line");

    const auto parameters = ReadParameterFile(bytes);
    Require(parameters.value.has_value(), "a written variable.txt reads back");
    Require(
        *parameters.value == test_support::ParameterFileOf(request), "variable.txt reads back as written");
    const auto states = ReadStateListFile(StateListFileBytes(request));
    Require(states.value.has_value(), "a written getstate.txt reads back");
    Require(*states.value == StateCodeList(request), "getstate.txt reads back as written");
}

void DamageAndRead(Input& in, bool parameterFile)
{
    const QueryRequest request = RequestFrom(in);
    std::string bytes = parameterFile ? ParameterFileBytes(request) : StateListFileBytes(request);
    for (int n = in.byte() % 6; n > 0 && !bytes.empty(); --n) {
        // Two bytes make the offset, and the + 1 lets it equal the size. There an insertion
        // appends, while the other two kinds of damage do nothing.
        const size_t at = (size_t(in.byte()) << 8 | in.byte()) % (bytes.size() + 1);
        switch (in.byte() % 3) {
        case 0:
            bytes.insert(bytes.begin() + at, char(in.byte()));
            break;
        case 1:
            if (at < bytes.size())
                bytes.erase(at, 1);
            break;
        default:
            if (at < bytes.size())
                bytes[at] = char(in.byte());
        }
    }
    // Damage may leave a file that still reads, so success is accepted as well as a proper
    // refusal.
    ReadAnything(bytes, parameterFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    switch (in.byte() % 5) {
    case 0:
        ReadAnything(in.afterFirst(), true);
        break;
    case 1:
        ReadAnything(in.afterFirst(), false);
        break;
    case 2:
        WriteAndReadBack(in);
        break;
    case 3:
        DamageAndRead(in, true);
        break;
    default:
        DamageAndRead(in, false);
    }
    return 0;
}
