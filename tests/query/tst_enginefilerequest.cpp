// From a pair of engine files back to the request the window makes of it:
// every request a press can hold comes back as one that writes the same
// bytes, with nothing chosen that the files do not need, and a pair the
// window could not have made is refused with its line and reason.

#include "query/EngineFileReader.h"
#include "query/EngineFileRequest.h"
#include "query/EngineFiles.h"
#include "support/EngineFileFixtures.h"
#include "support/TestSupport.h"

#include <QTest>

#include <random>

using namespace test_support;

// Turns requests into a pair of byte strings, reads both back with ReadParameterFile and
// ReadStateListFile, and gives the two results to RequestOfEngineFiles. Two tests take the whole
// round trip and compare bytes. Two table tests start from hand-written parameter lines instead
// and pin the exact request or the exact refusal. Qt Test runs a slot once for each row of the
// _data function that shares its name, and QueryRequest has to be a metatype to travel in those
// rows.
Q_DECLARE_METATYPE(QueryRequest)

namespace {

struct Pair
{
    std::string parameterFile;
    std::string stateListFile;
};

Pair FilesOf(const QueryRequest& request)
{
    return { ParameterFileBytes(request), StateListFileBytes(request) };
}

// Both files are read before either result is checked. If both fail, the error of the parameter
// file is the one returned, and the result holds no value.
EngineFileResult<QueryRequest> RequestOf(const Pair& files)
{
    const EngineFileResult<ParameterFile> parameters = ReadParameterFile(files.parameterFile);
    const EngineFileResult<std::vector<int>> states = ReadStateListFile(files.stateListFile);
    if (!parameters || !states) {
        EngineFileResult<QueryRequest> failed;
        failed.error = parameters ? states.error : parameters.error;
        return failed;
    }
    return RequestOfEngineFiles(*parameters.value, *states.value);
}

// The seven lines with the given values after their keys; an empty value
// is the padding alone, none the bare key.
std::string Parameters(const char* query, const char* mode, const char* calc, const char* calcDiff,
    const char* tier1 = nullptr, const char* tier2 = nullptr, const char* title = "T")
{
    const auto line = [](const char* key, const char* value) {
        std::string text = key;
        if (value) {
            // Pads the key so that the value starts at column 14: "Query" gets nine blanks,
            // "Mt1select" five. Every key must be shorter than 14 characters, because the unsigned
            // subtraction would wrap for a longer one.
            text.append(14 - text.size(), ' ');
            text += value;
        }
        return text + "\r\n";
    };
    return line("Query", query) + line("Mode", mode) + line("Calc", calc) + line("CalcDiff", calcDiff)
        + line("Mt1select", tier1) + line("Mt2select", tier2) + line("Text1", title);
}

} // namespace

class EngineFileRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void requestsOfEveryKindComeBackAsTheSameFiles_data();
    void requestsOfEveryKindComeBackAsTheSameFiles();
    void randomWindowRequestsComeBackAsTheSameFiles();
    void theRequestHoldsOnlyWhatTheFilesNeed_data();
    void theRequestHoldsOnlyWhatTheFilesNeed();
    void pairsTheWindowCannotMakeAreRefused_data();
    void pairsTheWindowCannotMakeAreRefused();
};

void EngineFileRequestTest::requestsOfEveryKindComeBackAsTheSameFiles_data()
{
    QTest::addColumn<QueryRequest>("request");
    for (const auto& [name, request] : RequestsOfEveryKind())
        QTest::newRow(name.c_str()) << request;
}

void EngineFileRequestTest::requestsOfEveryKindComeBackAsTheSameFiles()
{
    QFETCH(QueryRequest, request);
    const Pair files = FilesOf(request);
    const EngineFileResult<QueryRequest> back = RequestOf(files);
    QVERIFY2(back, back.error.describe("the pair").c_str());
    // The files are compared and not the requests, since a request can hold choices its files do
    // not carry. Tier 1 boxes ticked under report kind 6, for example, write a bare Mt1select line
    // and cannot come back.
    const Pair again = FilesOf(*back.value);
    QCOMPARE(Bytes(again.parameterFile), Bytes(files.parameterFile));
    QCOMPARE(Bytes(again.stateListFile), Bytes(files.stateListFile));
    // What the files hold is what the window shows again.
    QCOMPARE(back.value->reportKind, request.reportKind);
    QCOMPARE(back.value->geographyMode, request.geographyMode);
}

void EngineFileRequestTest::randomWindowRequestsComeBackAsTheSameFiles()
{
    // The fixed seed starts the generator in the same state on each run, so the request number in
    // a failure message can be looked up again.
    std::mt19937 random(28);
    for (int i = 0; i < 3000; ++i) {
        const QueryRequest request = RandomWindowRequest(random);
        const Pair files = FilesOf(request);
        const EngineFileResult<QueryRequest> back = RequestOf(files);
        QVERIFY2(back, qPrintable(QStringLiteral("request %1: %2").arg(i).arg(Q(back.error.message))));
        const Pair again = FilesOf(*back.value);
        // The message prints only the parameter files. Two equal texts there mean that the state
        // lists differ.
        QVERIFY2(again.parameterFile == files.parameterFile && again.stateListFile == files.stateListFile,
            qPrintable(QStringLiteral("request %1:\n%2\n%3")
                           .arg(i)
                           .arg(Q(files.parameterFile), Q(again.parameterFile))));
        // Read back once more, it is the same request: the one way back.
        const EngineFileResult<QueryRequest> twice = RequestOf(again);
        // The first trip may drop choices that write nothing, so only from the second trip on must
        // the request stay equal. The test of twice comes first because an empty result must not
        // be dereferenced.
        QVERIFY(twice && *twice.value == *back.value);
    }
}

void EngineFileRequestTest::theRequestHoldsOnlyWhatTheFilesNeed_data()
{
    QTest::addColumn<QByteArray>("parameterFile");
    QTest::addColumn<QByteArray>("stateListFile");
    QTest::addColumn<QueryRequest>("expected");

    QueryRequest example;
    example.reportKind = 9;
    example.inventoryFamily = 0;
    example.vistasInventory = 1;
    example.geographyMode = 1;
    example.tier1Categories[0] = example.tier1Categories[10] = true;
    // Iowa comes back as the box a user sees, 57, not the hidden 19.
    example.stateBoxes[37] = example.stateBoxes[51] = example.stateBoxes[57] = true;
    example.reportTitle = "Sulfur dioxide by county";
    QTest::newRow("the worked example")
        << WorkedExampleParameterFile() << WorkedExampleStateListFile() << example;

    // The base the later rows copy. Query 7 is report kind 6, Mode 1 is geography mode 0 and Calc
    // 1 is SAMI inventory 0; a CalcDiff of 0 means nothing is subtracted.
    QueryRequest sami;
    sami.reportKind = 6;
    sami.inventoryFamily = 1;
    sami.samiInventory = 0;
    sami.geographyMode = 0;
    sami.reportTitle = "T";
    QTest::newRow("a SAMI code is the SAMI family")
        << Bytes(Parameters(" 7 ", " 1 ", " 1 ", " 0 ")) << QByteArray() << sami;

    // The copied SAMI choice must be cleared, as the expected request is compared whole. Calc 23
    // gives CAIR inventory 3 here, while the same 23 in CalcDiff gives second inventory 19 in the
    // difference row below.
    QueryRequest cair = sami;
    cair.inventoryFamily = 2;
    cair.samiInventory.reset();
    cair.cairInventory = 3;
    QTest::newRow("a CAIR code is the CAIR family")
        << Bytes(Parameters(" 7 ", " 1 ", " 23 ", " 0 ")) << QByteArray() << cair;

    QueryRequest noInventory = sami;
    noInventory.inventoryFamily = 0;
    noInventory.samiInventory.reset();
    QTest::newRow("no Calc code: VISTAS without an inventory")
        << Bytes(Parameters(" 7 ", " 1 ", "", " 0 ")) << QByteArray() << noInventory;

    QueryRequest difference = sami;
    difference.inventoryFamily = 3;
    difference.samiInventory.reset();
    difference.firstInventory = 12;
    difference.secondInventory = 19;
    QTest::newRow("a difference") << Bytes(Parameters(" 7 ", " 1 ", " 8 ", " 23 ")) << QByteArray()
                                  << difference;

    // Query 10 is report kind 11, which reads its categories from Mt2select: box 0 is code 0101
    // and box 47 is 0902, each closed by a full stop. The title is UTF-8 in the request and one
    // byte per character in the file, so C3 A9 pairs with E9 and E2 82 AC with 80.
    QueryRequest tier2 = sami;
    tier2.reportKind = 11;
    tier2.tier2Categories[0] = tier2.tier2Categories[47] = true;
    tier2.stateBoxes[1] = tier2.stateBoxes[56] = true;
    tier2.reportTitle = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC";
    QTest::newRow("tier 2 codes, states and a title in Windows-1252")
        << Bytes(Parameters(" 10 ", " 1 ", " 1 ", " 0 ", nullptr, "\"0101.0902.\"", "\xE9t\xE9 \x80"))
        << QByteArray(" 1 \r\n 56 \r\n") << tier2;
}

void EngineFileRequestTest::theRequestHoldsOnlyWhatTheFilesNeed()
{
    QFETCH(QByteArray, parameterFile);
    QFETCH(QByteArray, stateListFile);
    QFETCH(QueryRequest, expected);
    const EngineFileResult<QueryRequest> back
        = RequestOf({ parameterFile.toStdString(), stateListFile.toStdString() });
    QVERIFY2(back, back.error.describe("the pair").c_str());
    // Compares the request itself, so a needless choice that would write no bytes, and so pass the
    // round-trip tests, fails here.
    QVERIFY(*back.value == expected);
}

void EngineFileRequestTest::pairsTheWindowCannotMakeAreRefused_data()
{
    // Lines count from 1 in the parameter file: Query is 1, Mode 2, Calc 3 and CalcDiff 4.
    QTest::addColumn<QByteArray>("parameterFile");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no report kind") << Bytes(Parameters("", " 1 ", " 16 ", " 0 ", "\"\"")) << 1
                                    << "no report kind";
    QTest::newRow("no geographic area")
        << Bytes(Parameters(" 7 ", "", " 16 ", " 0 ")) << 2 << "no geographic area";
    QTest::newRow("a greyed VISTAS year")
        << Bytes(Parameters(" 7 ", " 1 ", " 17 ", " 0 ")) << 3 << "\"2008 Base Case\" cannot be chosen";
    QTest::newRow("a greyed year subtracted") << Bytes(Parameters(" 7 ", " 1 ", " 1 ", " 18 ")) << 4
                                              << "\"VISTAS 2009 Base Case\" cannot be chosen";
    QTest::newRow("a greyed year subtracted from") << Bytes(Parameters(" 7 ", " 1 ", " 17 ", " 1 ")) << 3
                                                   << "\"Vistas 2008 Base Case\" cannot be chosen";
    QTest::newRow("a second inventory without a first")
        << Bytes(Parameters(" 7 ", " 1 ", "", " 20 ")) << 3 << "without a first";
}

void EngineFileRequestTest::pairsTheWindowCannotMakeAreRefused()
{
    QFETCH(QByteArray, parameterFile);
    QFETCH(int, line);
    QFETCH(QString, reason);
    // The two steps are called separately instead of through RequestOf. Each row must pass the
    // reader first, so that the refusal is known to come from RequestOfEngineFiles.
    const EngineFileResult<ParameterFile> parameters = ReadParameterFile(parameterFile.toStdString());
    QVERIFY2(parameters, parameters.error.describe("variable.txt").c_str());
    const EngineFileResult<QueryRequest> back = RequestOfEngineFiles(*parameters.value, {});
    QVERIFY(!back);
    QCOMPARE(back.error.line, line);
    QVERIFY2(Q(back.error.message).contains(reason), back.error.message.c_str());
}

// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(EngineFileRequestTest)
#include "tst_enginefilerequest.moc"
