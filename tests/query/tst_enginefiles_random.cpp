// Seeded random inputs for the engine-file writers and reader: requests
// with hostile titles must still give seven well-formed lines, and any
// damaged file must be refused with a line number, never crash the reader.
#include "query/EngineFileReader.h"
#include "query/EngineFiles.h"
#include "support/EngineFileFixtures.h"
#include "support/ParameterCodes.h"

#include <QTest>

#include <random>

namespace {

// Draws whole pieces until the title holds at least length bytes, so it may overshoot by up to
// three: at 11 of 12 bytes the four-byte piece gives 15. A length of 0 returns an empty title and
// draws nothing from rng.
std::string RandomUtf8Title(std::mt19937& rng, std::size_t length)
{
    // Mostly printable text, with line breaks, NUL, letters and signs of
    // Windows-1252, code points beyond it and stray bytes that are not
    // UTF-8 at all.
    static const char* const pieces[]
        = { "a", "Z", " ", ".", ",", "\"", "\r", "\n", "\r\n", std::string_view("\0", 1).data(), "\xC3\xA9",
              "\xC3\xBF", "\xE2\x82\xAC", "\xF0\x9F\x8C\x8D", "\x80", "\xC3", "\xFF", "\t" };
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string title;
    while (title.size() < length) {
        const std::size_t i = pick(rng);
        // Index 9 is the NUL piece. Appending it as a C string would stop at its first byte and
        // add nothing, so it is pushed as a character; keep this index in step with the order of
        // pieces.
        if (i == 9)
            title.push_back('\0');
        else
            title += pieces[i];
    }
    return title;
}

// Counts CR LF pairs only: a lone CR or LF does not count, nor does a last line without its
// ending. Comparing i + 1 with the size keeps an empty string from wrapping below zero.
int CountLines(const std::string& bytes)
{
    int lines = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++lines;
    return lines;
}

} // namespace

class EngineFilesRandomTest : public QObject
{
    Q_OBJECT

private slots:
    void hostileTitlesStayOnTheirLine_data();
    void hostileTitlesStayOnTheirLine();
    void randomRequestsRoundTrip();
    void damagedFilesAreRefusedWithALine_data();
    void damagedFilesAreRefusedWithALine();
};

void EngineFilesRandomTest::hostileTitlesStayOnTheirLine_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<unsigned>("seed");
    // The u suffix matters, since the type streamed in must match the column's declared type.
    QTest::newRow("empty") << 0 << 1u;
    QTest::newRow("short") << 12 << 2u;
    QTest::newRow("one line of a printer") << 81 << 3u;
    QTest::newRow("100000 characters") << 100000 << 4u;
}

void EngineFilesRandomTest::hostileTitlesStayOnTheirLine()
{
    QFETCH(int, length);
    QFETCH(unsigned, seed);
    // A fixed seed for each row makes a failing round repeatable, as long as the order of draws
    // below stays the same.
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
        QueryRequest request = test_support::RandomRequest(rng);
        request.reportTitle = RandomUtf8Title(rng, static_cast<std::size_t>(length));
        const std::string bytes = ParameterFileBytes(request);

        QCOMPARE(CountLines(bytes), 7);
        QVERIFY(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n");
        // The title is the last line, so the search runs from the end; adding 2 steps over the CR
        // LF that closes the line before.
        const std::size_t titleStart = bytes.rfind("\r\nText1         ") + 2;
        const std::string titleLine = bytes.substr(titleStart, bytes.size() - 2 - titleStart);
        // CountLines misses a lone CR or LF, so both are looked for separately here.
        QVERIFY(titleLine.find('\r') == std::string::npos);
        QVERIFY(titleLine.find('\n') == std::string::npos);
        // The label and its padding fill the first 14 columns; the rest must be the encoded title,
        // byte for byte.
        QCOMPARE(titleLine.substr(14), EncodeTitle(request.reportTitle));

        const auto read = ReadParameterFile(bytes);
        QVERIFY2(read, read.error.describe("variable.txt").c_str());
        QCOMPARE(read.value->title, EncodeTitle(request.reportTitle));
    }
}

void EngineFilesRandomTest::randomRequestsRoundTrip()
{
    std::mt19937 rng(20261218);
    for (int round = 0; round < 2000; ++round) {
        QueryRequest request = test_support::RandomRequest(rng);
        // Lengths run from 0 to 39, each used 50 times in the 2000 rounds.
        request.reportTitle = RandomUtf8Title(rng, round % 40);
        const auto parameters = ReadParameterFile(ParameterFileBytes(request));
        QVERIFY2(parameters, parameters.error.describe("variable.txt").c_str());
        QVERIFY(*parameters.value == test_support::ParameterFileOf(request));

        const auto states = ReadStateListFile(StateListFileBytes(request));
        QVERIFY2(states, states.error.describe("getstate.txt").c_str());
        QVERIFY(*states.value == StateCodeList(request));
    }
}

void EngineFilesRandomTest::damagedFilesAreRefusedWithALine_data()
{
    QTest::addColumn<bool>("parameterFile");
    QTest::newRow("variable.txt") << true;
    QTest::newRow("getstate.txt") << false;
}

void EngineFilesRandomTest::damagedFilesAreRefusedWithALine()
{
    QFETCH(bool, parameterFile);
    std::mt19937 rng(parameterFile ? 7u : 11u);
    // The distribution is over int because the standard does not allow character types there; the
    // result is cast when stored.
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QueryRequest request = test_support::RandomRequest(rng);
        request.reportTitle = RandomUtf8Title(rng, 10);
        std::string bytes = parameterFile ? ParameterFileBytes(request) : StateListFileBytes(request);
        // One to four random damages: flip, insert, delete, or cut short.
        std::uniform_int_distribution<int> kinds(0, 3);
        std::uniform_int_distribution<int> count(1, 4);
        for (int n = count(rng); n > 0; --n) {
            // The position is always inside the string, so an insertion never lands after the last
            // byte and a cut removes at least one. Earlier damage can leave nothing, and size() -
            // 1 would then wrap, hence the fixed 0.
            const std::size_t at
                = bytes.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng);
            switch (kinds(rng)) {
            case 0:
                if (!bytes.empty())
                    bytes[at] = static_cast<char>(byte(rng));
                break;
            case 1:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(byte(rng)));
                break;
            case 2:
                if (!bytes.empty())
                    bytes.erase(at, 1);
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
        const int lines = CountLines(bytes) + 1;
        if (parameterFile) {
            const auto read = ReadParameterFile(bytes);
            if (read)
                continue; // the damage happened to leave a well-formed file
            ++refused;
            QVERIFY(read.error.line >= 1 && read.error.line <= std::max(lines, 8));
            QVERIFY(!read.error.message.empty());
            QVERIFY(read.error.describe("variable.txt").find("variable.txt") != std::string::npos);
        } else {
            const auto read = ReadStateListFile(bytes);
            if (read)
                continue;
            ++refused;
            // Stricter than for the parameter file: the line named may be at most one past the
            // complete lines left.
            QVERIFY(read.error.line >= 1 && read.error.line <= lines);
            QVERIFY(!read.error.message.empty());
        }
    }
    // Most damages must be caught: a reader that accepts anything fails here.
    QVERIFY2(refused > 1500, qPrintable(QString::number(refused)));
}

QTEST_APPLESS_MAIN(EngineFilesRandomTest)
#include "tst_enginefiles_random.moc"
