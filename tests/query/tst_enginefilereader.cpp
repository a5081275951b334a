// Reading the engine files back: random requests survive a write and a
// read, malformed files are refused with their line, and the stand-in
// engine's description names the request in the wizard's captions.

#include "query/EngineFileReader.h"
#include "query/EngineFiles.h"
#include "query/RequestDescription.h"
#include "support/EngineFileFixtures.h"
#include "support/ParameterCodes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

// Lets a QueryRequest be stored in a QVariant, which is how QTest::addColumn and QFETCH carry the
// request column of describesRequest. It stands at global scope, before the first use of that
// column.
Q_DECLARE_METATYPE(QueryRequest)

namespace {

// The tier 1 codes, box by box.
const char* const kTier1Codes[]
    = { "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14" };

// The well-formed seven-line file that most malformed rows start from. The rows edit copies, so
// one row cannot spoil the next.
const QByteArray kExample = test_support::WorkedExampleParameterFile();

// The view borrows the array's bytes, so the array must outlive it. The size is passed explicitly,
// so an empty array gives an empty view.
std::string_view View(const QByteArray& bytes)
{
    return { bytes.constData(), static_cast<std::size_t>(bytes.size()) };
}

// The lines are decoded as UTF-8, which the title with accented letters relies on. The line feed
// between them keeps an expected part from matching across the end of one line and the start of
// the next.
QString Joined(const std::vector<std::string>& lines)
{
    QStringList all;
    for (const std::string& line : lines)
        all << QString::fromStdString(line);
    return all.join('\n');
}

// Runs either of the two engine file writers on a fresh file. The writer returns an error code,
// whose true value means failure, hence the negation below.
bool WriteFile(const QString& path, std::error_code (*writer)(std::FILE*, const QueryRequest&),
    const QueryRequest& request)
{
    // Binary mode keeps the C library from translating line ends; the reader insists on exact
    // carriage return and line feed pairs.
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    const bool written = !writer(out, request);
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // Its own result counts too, since buffered bytes may reach the disk only here.
    return std::fclose(out) == 0 && written;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. The rows name an input and the text or line
// expected of it. The tests go from the bytes of a single file, through written files, to a whole
// engine folder, and share no state except the constants above.
class EngineFileReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the isolation is in place for
    // each of them.
    void initTestCase() { test_support::IsolateSettings(); }

    void readsTheExample();
    void randomRequestsRoundTrip();
    void rejectsMalformedParameterFile_data();
    void rejectsMalformedParameterFile();
    void rejectsMalformedStateList_data();
    void rejectsMalformedStateList();
    void describesRequest_data();
    void describesRequest();
    void describesEngineFolder();
    void engineFolderFaults_data();
    void engineFolderFaults();
};

// Pins the reader to literal values, so that a mistake shared by writer and reader, which a round
// trip would hide, still shows.
void EngineFileReaderTest::readsTheExample()
{
    const auto read = ReadParameterFile(View(kExample));
    QVERIFY2(read, read.error.message.c_str());
    QCOMPARE(read.value->queryCode, std::optional<int>(11));
    QCOMPARE(read.value->modeCode, std::optional<int>(2));
    QCOMPARE(read.value->calcCode, std::optional<int>(16));
    QCOMPARE(read.value->calcDiffCode, 0);
    QCOMPARE(read.value->tier1Codes, std::optional<std::vector<std::string>>({ "01", "11" }));
    // The example has the bare key Mt2select, which reads as no list at all, not as an empty list.
    QCOMPARE(read.value->tier2Codes, std::nullopt);
    QCOMPARE(read.value->title, std::string("Sulfur dioxide by county"));

    const auto states = ReadStateListFile(test_support::WorkedExampleStateListFile().toStdString());
    QVERIFY2(states, states.error.message.c_str());
    QCOMPARE(*states.value, std::vector<int>({ 19, 37, 51 }));
    const auto empty = ReadStateListFile("");
    QVERIFY(empty && empty.value->empty());
}

// Written through real files, read back: the codes are those of the
// selections, and the title is the encoded one.
void EngineFileReaderTest::randomRequestsRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString parametersPath = dir.filePath("variable.txt"), statesPath = dir.filePath("getstate.txt");
    // The fixed seed gives the same generator state on each run, so the round number in a failure
    // message leads back to the same request as long as RandomRequest draws only from this
    // generator.
    std::mt19937 random(20240611);
    for (int round = 0; round < 1000; ++round) {
        const QueryRequest request = test_support::RandomRequest(random);
        // Both paths are reused in each round. Opening for writing truncates, so a short file
        // keeps no tail from a longer one before it.
        QVERIFY(WriteFile(parametersPath, WriteParameterFile, request));
        QVERIFY(WriteFile(statesPath, WriteStateListFile, request));
        const QByteArray parameterBytes = test_support::ReadAll(parametersPath);
        const QByteArray stateBytes = test_support::ReadAll(statesPath);

        const auto parameters = ReadParameterFile(View(parameterBytes));
        QVERIFY2(parameters,
            qPrintable(
                QString("round %1: %2").arg(round).arg(parameters.error.describe("variable.txt").c_str())));
        const ParameterFile& file = *parameters.value;
        // Compares all that the type's equality covers. The checks after it reach some of the same
        // fields by another route, without ParameterFileOf.
        QCOMPARE(file, test_support::ParameterFileOf(request));

        // The codes lead back to the selections.
        if (request.reportKind)
            QCOMPARE(FindReportKindByQueryCode(file.queryCode.value())->index, *request.reportKind);
        else
            QCOMPARE(file.queryCode, std::nullopt);
        QCOMPARE(file.title, EncodeTitle(request.reportTitle));
        // A line break inside the title would end the seventh line early and leave an eighth,
        // which the reader refuses.
        QVERIFY(file.title.find_first_of("\r\n") == std::string::npos);
        // The list is absent for report kinds that take none, even if the request has tier 1 boxes
        // ticked, so there is nothing to compare then.
        if (file.tier1Codes) {
            // Box i stands for entry i of the table, so boxes 0 and 10 give "01" and "11". Walking
            // upwards also gives the rising order the file requires. The table has 14 entries,
            // which kTier1Count must not exceed.
            std::vector<std::string> checked;
            for (int i = 0; i < kTier1Count; ++i)
                if (request.tier1Categories[i])
                    checked.push_back(kTier1Codes[i]);
            QCOMPARE(*file.tier1Codes, checked);
        }

        const auto states = ReadStateListFile(View(stateBytes));
        QVERIFY2(states, states.error.message.c_str());
        std::vector<int> boxes;
        // Each code is the index of a ticked box, with one exception: a tick in the visible Iowa
        // box is written under the hidden box's code, and the visible box's own index must not
        // appear in the file.
        for (int code : *states.value) {
            QVERIFY(code != kVisibleIowaBox);
            QVERIFY(
                request.stateBoxes[code] || (code == kHiddenIowaBox && request.stateBoxes[kVisibleIowaBox]));
        }
        // The loop above only finds codes that should not be there; this comparison also finds
        // missing ones and a wrong order.
        QCOMPARE(*states.value, StateCodeList(request));
    }
}

void EngineFileReaderTest::rejectsMalformedParameterFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message"); // a part of it

    // Works on a copy and replaces each occurrence. If the text sought is not in the example, the
    // bytes stay valid and the row fails because the file is accepted, so these strings must
    // follow the example's spacing exactly.
    const auto replaced
        = [](const char* from, const char* to) { return QByteArray(kExample).replace(from, to); };

    // The line reported for a file that is too short is the first one missing: 1 after 0 lines, 7
    // after 6.
    QTest::newRow("empty file") << QByteArray() << 1 << "ends after 0 lines";
    QTest::newRow("six lines") << kExample.left(kExample.indexOf("Text1")) << 7 << "ends after 6 lines";
    QTest::newRow("eighth line") << kExample + "Extra\r\n" << 8 << "after the title";
    // Both lines are now wrong, but the first one met is reported.
    QTest::newRow("lines swapped") << replaced(
        "Query          11 \r\nMode           2 \r\n", "Mode           2 \r\nQuery          11 \r\n")
                                   << 1 << "expected the key \"Query\"";
    QTest::newRow("wrong key") << replaced("Mode ", "Mood ") << 2
                               << "expected the key \"Mode\", found \"Mood\"";
    // The space after the key keeps the CalcDiff line out of the replacement.
    QTest::newRow("key in lower case") << replaced("Calc ", "calc ") << 3 << "expected the key \"Calc\"";
    // One tab takes the place of one space, so the columns still line up and only the padding
    // character is at fault.
    QTest::newRow("tab as padding") << replaced("Query          11", "Query\t         11") << 1 << "padded";
    QTest::newRow("key run on") << replaced("Query ", "QueryX") << 1 << "padded";
    // A key with its padding fills 14 columns. The value follows as a sign position, the digits
    // and one trailing space. With one space fewer, the digits start in the sign position and the
    // value reads "11 " instead of " 11 ".
    QTest::newRow("value a column early")
        << replaced("Query          11", "Query         11") << 1 << "bad integer \"11 \"";
    QTest::newRow("bare Query without padding") << replaced("Query          11 ", "Query") << 1 << "padded";
    QTest::newRow("no trailing space")
        << replaced("Query          11 ", "Query          11") << 1 << "bad integer";
    QTest::newRow("two trailing spaces")
        << replaced("Query          11 ", "Query          11  ") << 1 << "bad integer";
    QTest::newRow("plus sign") << replaced("Calc           16 ", "Calc          +16 ") << 3 << "bad integer";
    QTest::newRow("leading zero") << replaced("Calc           16 ", "Calc           016 ") << 3
                                  << "bad integer";
    QTest::newRow("letter") << replaced("Mode           2 ", "Mode           2a ") << 2 << "bad integer";
    // 99999999999 exceeds a 32-bit int, so it must be refused rather than wrapped round to some
    // other code.
    QTest::newRow("huge") << replaced("Calc           16 ", "Calc           99999999999 ") << 3
                          << "bad integer";
    // The code comes from the fixture, so the row need not fix a number here that a report kind
    // might use.
    const QByteArray unusedCode = QByteArray::number(test_support::UnusedQueryCode());
    QTest::newRow("Query code of no report kind")
        << QByteArray(kExample).replace("Query          11 ", "Query          " + unusedCode + " ") << 1
        << QStringLiteral("Query code %1 is not the code of a report kind").arg(QLatin1String(unusedCode));
    QTest::newRow("Mode code 3") << replaced("Mode           2 ", "Mode           3 ") << 2
                                 << "Mode code 3 is not";
    QTest::newRow("unused inventory code 12") << replaced("Calc           16 ", "Calc           12 ") << 3
                                              << "Calc code 12 is not an inventory code";
    // The minus sits in the sign position, so this is a well-formed integer. It is refused for its
    // value, as the message about the code shows, and not as a bad integer.
    QTest::newRow("negative Calc") << replaced("Calc           16 ", "Calc          -1 ") << 3
                                   << "Calc code -1";
    QTest::newRow("CalcDiff 24") << replaced("CalcDiff       0 ", "CalcDiff       24 ") << 4
                                 << "CalcDiff code 24";
    // The key and six spaces fill the 14 columns exactly, so the padding is right and the missing
    // value is what gets reported.
    QTest::newRow("CalcDiff without value")
        << replaced("CalcDiff       0 ", "CalcDiff      ") << 4 << "needs a value";
    QTest::newRow("bare line feed") << replaced("Calc           16 \r\n", "Calc           16 \n") << 3
                                    << "bare line feed";
    QTest::newRow("carriage return alone")
        << replaced("CalcDiff       0 \r\n", "CalcDiff       0 \r") << 4 << "not followed by a line feed";
    // Cuts only the last carriage return and line feed. The title itself is whole, yet the line
    // still counts as unfinished.
    QTest::newRow("no line end at the end") << kExample.chopped(2) << 7 << "no line end";
    QTest::newRow("tier 1 code not in the table")
        << replaced("\"01.11.\"", "\"01.15.\"") << 5 << "tier 1 code \"15\" is not in the tier 1 table";
    QTest::newRow("one-digit code") << replaced("\"01.11.\"", "\"1.11.\"") << 5 << "2-digit codes";
    QTest::newRow("no full stop after the last code")
        << replaced("\"01.11.\"", "\"01.11\"") << 5 << "each followed by a full stop";
    QTest::newRow("comma instead of full stop") << replaced("\"01.11.\"", "\"01,11.\"") << 5 << "full stop";
    QTest::newRow("no closing quotation mark")
        << replaced("\"01.11.\"", "\"01.11.") << 5 << "quotation marks";
    QTest::newRow("no quotation marks") << replaced("\"01.11.\"", "01.11.") << 5 << "quotation marks";
    QTest::newRow("codes out of order") << replaced("\"01.11.\"", "\"11.01.\"") << 5 << "rising order";
    // Rising means strictly rising, so a repeated code is refused by the same rule as a falling
    // one.
    QTest::newRow("code twice") << replaced("\"01.11.\"", "\"01.01.\"") << 5 << "rising order";
    QTest::newRow("list where the kind takes none")
        << replaced("Query          11 ", "Query          7 ") << 5 << "must be the bare key \"Mt1select\"";
    QTest::newRow("bare line where the kind takes a list")
        << replaced("Mt1select     \"01.11.\"", "Mt1select") << 5 << "must carry the code list";
    QTest::newRow("tier 2 kind with a tier 1 list")
        << replaced("Query          11 ", "Query          10 ") << 5 << "Query code 10";
    QTest::newRow("tier 2 kind without its list") << replaced("Query          11 ", "Query          10 ")
                                                         .replace("Mt1select     \"01.11.\"", "Mt1select")
                                                  << 6 << "must carry the code list";
    // The carriage return in the text sought ties the replacement to the bare key. "0101" comes
    // first and passes, so the message must name the second code.
    QTest::newRow("tier 2 code not in the table")
        << replaced("Query          11 ", "Query          12 ")
               .replace("Mt1select     \"01.11.\"", "Mt1select")
               .replace("Mt2select\r", "Mt2select     \"0101.0106.\"\r")
        << 6 << "tier 2 code \"0106\" is not in the tier 2 table";
    QTest::newRow("title not padded") << replaced("Text1         ", "Text1    ") << 7 << "padded";
    // Fourteen spaces replace the key and its padding, so the title keeps its column and only the
    // key is missing.
    QTest::newRow("title key missing")
        << replaced("Text1         ", "              ") << 7 << "expected the key \"Text1\"";
}

void EngineFileReaderTest::rejectsMalformedParameterFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, message);
    const auto read = ReadParameterFile(View(bytes));
    QVERIFY(!read);
    const QString described = QString::fromStdString(read.error.describe("variable.txt"));
    QVERIFY2(read.error.line == line, qPrintable(described));
    QVERIFY2(described.startsWith(QString("variable.txt, line %1: ").arg(line)), qPrintable(described));
    QVERIFY2(described.contains(message), qPrintable(described));
}

// Each line holds one integer in the same form as in the parameter file: sign position, digits,
// one trailing space, then the line end.
void EngineFileReaderTest::rejectsMalformedStateList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("57 is never written")
        << QByteArray(" 57 \r\n") << 1 << "state code 57 is not in the state table";
    QTest::newRow("no box at 3") << QByteArray(" 1 \r\n 3 \r\n") << 2 << "state code 3";
    QTest::newRow("zero") << QByteArray(" 0 \r\n") << 1 << "state code 0";
    QTest::newRow("no sign position") << QByteArray("19 \r\n") << 1 << "bad integer";
    QTest::newRow("no trailing space") << QByteArray(" 19\r\n") << 1 << "bad integer";
    QTest::newRow("leading zero") << QByteArray(" 01 \r\n") << 1 << "bad integer";
    // Blank lines are not skipped; one counts as a line with a bad integer.
    QTest::newRow("empty line") << QByteArray(" 1 \r\n\r\n") << 2 << "bad integer";
    QTest::newRow("falling order") << QByteArray(" 37 \r\n 19 \r\n") << 2 << "rising order";
    QTest::newRow("bare line feed") << QByteArray(" 1 \r\n 2 \n") << 2 << "bare line feed";
    QTest::newRow("no line end") << QByteArray(" 1 \r\n 2 ") << 2 << "no line end";
    QTest::newRow("bad third line") << QByteArray(" 1 \r\n 2 \r\n x \r\n") << 3 << "bad integer \" x \"";
}

void EngineFileReaderTest::rejectsMalformedStateList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, message);
    const auto read = ReadStateListFile(View(bytes));
    QVERIFY(!read);
    const QString described = QString::fromStdString(read.error.describe("getstate.txt"));
    QVERIFY2(read.error.line == line, qPrintable(described));
    QVERIFY2(described.startsWith(QString("getstate.txt, line %1: ").arg(line)), qPrintable(described));
    QVERIFY2(described.contains(message), qPrintable(described));
}

// Each row gives the text that must appear and the text that must not. The absent parts guard
// against selections that are set in the request but do not apply to its report kind or inventory
// family.
void EngineFileReaderTest::describesRequest_data()
{
    QTest::addColumn<QueryRequest>("request");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    QueryRequest r = test_support::WorkedExampleRequest();
    // A tier 2 tick under a tier 1 report kind must leave no trace, hence "Tier 2" and "0104"
    // among the absent parts.
    r.tier2Categories[3] = true;
    QTest::newRow("tier 1 kind") << r
                                 << QStringList { "Tabular  Report and Spatial Database",
                                        "Select One or more Tier 1 Categories", "County",
                                        "VISTAS, 2002 Base Case", "Select Individual States",
                                        "01 Fuel Combustion  Electrical  Utility", "11 Highway Vehicles",
                                        "Iowa, North Carolina, Virginia", "Title: Sulfur dioxide by county" }
                                 << QStringList { "Tier 2", "0104" };

    // Clears the earlier row's selections. Streaming the request into a row stores a copy, so the
    // variable can be used again.
    r = {};
    r.reportKind = 12;
    r.inventoryFamily = 3;
    r.firstInventory = 12;
    r.secondInventory = 19;
    // Family 3 takes its first and second inventories, so this choice must not show in the
    // description.
    r.vistasInventory = 4;
    r.geographyMode = 0;
    r.tier2Categories[0] = r.tier2Categories[47] = true;
    // The title is given as UTF-8 bytes. The accented E, the euro sign and the curly quotation
    // marks survive the encoding, while the A with a macron comes back as a question mark.
    r.reportTitle = "\xC3\x89missions \xE2\x82\xAC \xE2\x80\x9C\xC4\x80\xE2\x80\x9D";
    QTest::newRow("difference, tier 2 kind")
        << r
        << QStringList { "Select One or more Tier 2 Categories", "State",
               "Calculate the difference between two inventories", "SAMI 2040 A2 (On the Way)", "CAIR 2020",
               "Fuel Combustion Electrical Utility: Coal",
               "Storage and Transport: Petroleum an Betroleum Product Storage",
               "Use the list of counties and states selected with ArcView or ArcMap.",
               QString::fromUtf8("Title: \xC3\x89missions \xE2\x82\xAC \xE2\x80\x9C?\xE2\x80\x9D"),
               "States: none checked" }
        << QStringList { "2018 Base Case" };

    r = {};
    r.reportKind = 4;
    r.inventoryFamily = 1;
    r.samiInventory = 10;
    r.firstInventory = 0;
    // This report kind takes no category list, so the tick must not reach the description.
    r.tier1Categories[1] = true;
    QTest::newRow("every tier 2, SAMI")
        << r
        << QStringList { "Tabular  Report Only", "Report for every Tier 2 Category", "State",
               "SAMI, 2040 B3 (Beyond Bold)", "Categories: no list" }
        << QStringList { "Vistas", "Fuel Combustion Industrial" };

    r = {};
    r.inventoryFamily = 2;
    r.cairInventory = 0;
    QTest::newRow("CAIR, no report kind")
        << r
        << QStringList { "Report kind: none chosen", "Clean Air Interstate Rule (CAIR), CAIR 2001",
               "Geographic area: none chosen", "Tier 1 categories: none checked" }
        << QStringList {};

    // The inventory set here is not the one family 1 uses, so the request counts as having none,
    // and the other must not be shown in its place.
    r = {};
    r.inventoryFamily = 1;
    r.vistasInventory = 1;
    QTest::newRow("family without its inventory")
        << r << QStringList { "Inventory: none chosen" } << QStringList { "2002" };
}

// Through the files' bytes, as the stand-in engine sees the request.
void EngineFileReaderTest::describesRequest()
{
    QFETCH(QueryRequest, request);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // Going through the bytes means the description can use only what the files carry, not what
    // the request holds besides.
    const auto parameters = ReadParameterFile(ParameterFileBytes(request));
    QVERIFY(parameters);
    const auto states = ReadStateListFile(StateListFileBytes(request));
    QVERIFY(states);
    const QString text = Joined(DescribeRequest(*parameters.value, *states.value));
    // A failure prints the missing part and then the whole description, so the two can be
    // compared.
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + "\n---\n" + text));
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part + "\n---\n" + text));
}

// Here the function is given only the folder and finds both files by their fixed names.
void EngineFileReaderTest::describesEngineFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QueryRequest request;
    request.reportKind = 8;
    request.stateBoxes[1] = true;
    request.reportTitle = "Facilities";
    QVERIFY(WriteFile(dir.filePath("variable.txt"), WriteParameterFile, request));
    QVERIFY(WriteFile(dir.filePath("getstate.txt"), WriteStateListFile, request));
    const EngineFolderDescription description
        = DescribeEngineFolder(QFile::encodeName(dir.path()).toStdString());
    const QString text = Joined(description.lines);
    QVERIFY2(description.ok, qPrintable(text));
    QVERIFY(text.contains("Total for All Categories / Facility"));
    // The number in brackets is the count of states; box 1 was ticked and comes back as Alabama.
    QVERIFY(text.contains("States (1): Alabama"));
    QVERIFY(text.contains("Title: Facilities"));
}

// The fault column is a keyword that engineFolderFaults acts out when it sets up the folder. A new
// keyword needs a branch there, or the folder will hold two good files.
void EngineFileReaderTest::engineFolderFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no getstate.txt") << "missing getstate"
                                     << QStringList { "getstate.txt: cannot be read",
                                            "No such file or directory" };
    // Both files must be named, so the description may not stop at the first one it cannot read.
    QTest::newRow("no files at all") << "missing both"
                                     << QStringList { "variable.txt: cannot be read",
                                            "getstate.txt: cannot be read" };
    // The path exists but is a folder, so this covers a failure other than a missing file.
    QTest::newRow("folder for variable.txt") << "folder" << QStringList { "variable.txt: cannot be read" };
    QTest::newRow("malformed line 3") << "malformed" << QStringList { "variable.txt, line 3: bad integer" };
}

void EngineFileReaderTest::engineFolderFaults()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Nothing is chosen in this request, but its files are still well formed, so the fault set up
    // below is the only one.
    const QueryRequest request;
    const QString parameters = dir.filePath("variable.txt"), states = dir.filePath("getstate.txt");
    if (fault == "folder")
        QVERIFY(QDir().mkdir(parameters));
    else if (fault != "missing both")
        QVERIFY(WriteFile(parameters, WriteParameterFile, request));
    if (fault != "missing getstate" && fault != "missing both")
        QVERIFY(WriteFile(states, WriteStateListFile, request));
    // Replaces the good file written above with the example whose third line is spoilt. Opening
    // with WriteOnly truncates it first.
    if (fault == "malformed") {
        // The QFile closes and flushes when this block ends, which must happen before the folder
        // is read below.
        QFile file(parameters);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kExample).replace("Calc           16 ", "Calc           1x "));
    }

    const EngineFolderDescription description
        = DescribeEngineFolder(QFile::encodeName(dir.path()).toStdString());
    const QString text = Joined(description.lines);
    QVERIFY(!description.ok);
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + "\n---\n" + text));
    // Once a file is at fault, no part of the request may be described, not even from the other
    // file.
    QVERIFY2(!text.contains("Report kind"), qPrintable(text));
    // For a missing file the text must also say which folder was searched.
    if (fault.startsWith("missing"))
        QVERIFY2(text.contains(QDir::cleanPath(dir.path())), qPrintable(text));
}

// Starts a QCoreApplication without a GUI, so the test needs no display. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(EngineFileReaderTest)
#include "tst_enginefilereader.moc"
