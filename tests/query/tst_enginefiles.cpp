// The two engine files, byte for byte, written through real stdio streams,
// and what the writers report when the stream fails.

#include "query/EngineFiles.h"
#include "support/EngineFileFixtures.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

// Sends requests through WriteParameterFile and WriteStateListFile into real files and compares
// the result with literal bytes and with the in-memory ParameterFileBytes and StateListFileBytes.
// The last tests make the stream fail, through /dev/full or a file-size limit, and check at which
// call the error appears. The tests share one temporary folder and use the names variable.txt and
// getstate.txt again and again. The full-disk tests leave links to /dev/full under those names, so
// they have to run after the tests that need real files there; Qt Test runs slots in the order
// they are declared.
Q_DECLARE_METATYPE(QueryRequest)

using test_support::Bytes;

namespace {

using Writer = std::error_code (*)(std::FILE*, const QueryRequest&);

// Writes through a stream opened the way the hand-off opens it, closes it,
// and returns what landed on disk.
QByteArray WriteThroughFile(const QString& path, Writer writer, const QueryRequest& request)
{
    // Opening with "wb" empties an earlier file of that name and keeps line ends untranslated. The
    // encoded name is a temporary that lives until the end of this statement, long enough for
    // fopen.
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return "fopen failed";
    const std::error_code error = writer(out, request);
    // The stream is closed even if the writer failed, so it does not leak. The result of fclose
    // counts as well, because buffered bytes may reach the disk only there.
    const bool closed = std::fclose(out) == 0;
    // Failures come back as text in place of the file's content, so the caller's comparison fails
    // and shows the reason.
    if (error || !closed)
        return "write failed";
    return test_support::ReadAll(path);
}

QList<QByteArray> Lines(const QByteArray& bytes)
{
    // Splitting at the line feed leaves the carriage return on each piece: "a\r\n" gives "a\r" and
    // an empty piece, which is then dropped. If the last line had no line end, that line would be
    // dropped instead and the count would come out one short.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    return lines;
}

} // namespace

class EngineFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void parameterFileExample();
    void stateListFileExample();
    void nothingChosen();
    void parameterLines_data();
    void parameterLines();
    void stateLists_data();
    void stateLists();
    void rewriteLeavesNothingOfTheEarlierFile();
    void titleEncoding_data();
    void titleEncoding();
    void fullDiskShowsAtCloseWhenBuffered_data();
    void fullDiskShowsAtCloseWhenBuffered();
    void fullDiskShowsAtTheWriteWhenUnbuffered_data();
    void fullDiskShowsAtTheWriteWhenUnbuffered();
    void writerStopsAtTheFailingLine();

private:
    // Removed with its contents when the test object is destroyed. File names are reused between
    // tests, so a new test that needs a real variable.txt or getstate.txt belongs before the
    // full-disk ones.
    QTemporaryDir m_dir;
};

void EngineFilesTest::parameterFileExample()
{
    QVERIFY(m_dir.isValid());
    const QByteArray expected = test_support::WorkedExampleParameterFile();
    // Checks the fixture itself first, so a slip in the expected bytes is not taken for a fault of
    // the writer.
    QCOMPARE(expected.size(), 153);
    const QByteArray written = WriteThroughFile(
        m_dir.filePath("variable.txt"), WriteParameterFile, test_support::WorkedExampleRequest());
    QCOMPARE(written, expected);
    QCOMPARE(Bytes(ParameterFileBytes(test_support::WorkedExampleRequest())), expected);
}

void EngineFilesTest::stateListFileExample()
{
    const QueryRequest request = test_support::WorkedExampleRequest();
    const QByteArray expected = test_support::WorkedExampleStateListFile();
    // Three states at six bytes each: a blank, two digits, a blank, and the CR LF.
    QCOMPARE(expected.size(), 18);
    QCOMPARE(WriteThroughFile(m_dir.filePath("getstate.txt"), WriteStateListFile, request), expected);
    QCOMPARE(Bytes(StateListFileBytes(request)), expected);
}

void EngineFilesTest::nothingChosen()
{
    // A request as constructed already carries the title seen below. Blank choices keep their
    // padding, CalcDiff still writes 0, and of the two category lines Mt1select gets an empty list
    // while Mt2select is bare.
    const QueryRequest request;
    QCOMPARE(WriteThroughFile(m_dir.filePath("variable.txt"), WriteParameterFile, request),
        QByteArray("Query         \r\n"
                   "Mode          \r\n"
                   "Calc          \r\n"
                   "CalcDiff       0 \r\n"
                   "Mt1select     \"\"\r\n"
                   "Mt2select\r\n"
                   "Text1         Enter a title for the reports\r\n"));
    // The state list file exists and is empty.
    const QString states = m_dir.filePath("getstate.txt");
    QCOMPARE(WriteThroughFile(states, WriteStateListFile, request), QByteArray(""));
    // Empty content alone would not prove that the file was created.
    QVERIFY(QFile::exists(states));
}

void EngineFilesTest::parameterLines_data()
{
    QTest::addColumn<QueryRequest>("request");
    QTest::addColumn<int>("line"); // 1-based
    QTest::addColumn<QByteArray>("expected");

    // One request is reused for all rows. Each row takes its own copy, and the assignment of {}
    // between groups clears earlier choices so that none leak into the next group.
    QueryRequest r;
    r.inventoryFamily = 1;
    // The VISTAS inventory is set but family 1 is chosen. Calc takes only the inventory of the
    // chosen family, so the line stays blank.
    r.vistasInventory = 1;
    QTest::newRow("family without its inventory") << r << 3 << QByteArray("Calc          \r");

    r = {};
    r.inventoryFamily = 3;
    // In a difference, Calc carries the first inventory and CalcDiff the second: index 0 is
    // written as 15 and index 19 as 23.
    r.firstInventory = 0;
    r.secondInventory = 19;
    QTest::newRow("difference: Calc") << r << 3 << QByteArray("Calc           15 \r");
    QTest::newRow("difference: CalcDiff") << r << 4 << QByteArray("CalcDiff       23 \r");

    r = {};
    r.reportKind = 6;
    // Boxes are ticked in both tiers, yet report kind 6 uses neither, so both lines are bare keys.
    r.tier1Categories[2] = r.tier2Categories[5] = true;
    QTest::newRow("total: Mt1select bare") << r << 5 << QByteArray("Mt1select\r");
    QTest::newRow("total: Mt2select bare") << r << 6 << QByteArray("Mt2select\r");
    QTest::newRow("total: Query") << r << 1 << QByteArray("Query          7 \r");

    r = {};
    r.reportKind = 11;
    // The ticked tier 1 box must not show under a tier 2 kind. A list the kind uses but that has
    // no box ticked is written as a pair of quotes, which differs from the bare key of an unused
    // list.
    r.tier1Categories[0] = true;
    QTest::newRow("tier 2 kind, no box: Mt1select bare") << r << 5 << QByteArray("Mt1select\r");
    QTest::newRow("tier 2 kind, no box: empty list") << r << 6 << QByteArray("Mt2select     \"\"\r");

    r = {};
    r.reportKind = 12;
    r.tier2Categories[0] = r.tier2Categories[47] = true;
    r.tier1Categories[3] = true;
    QTest::newRow("tier 2 list") << r << 6 << QByteArray("Mt2select     \"0101.0902.\"\r");
    QTest::newRow("tier 2 list: Mt1select bare") << r << 5 << QByteArray("Mt1select\r");

    r = {};
    r.reportKind = 10;
    // Each code ends with a full stop, the last one too, so the list closes with "14." before the
    // quote.
    r.tier1Categories.fill(true);
    QTest::newRow("all tier 1") << r << 5
                                << QByteArray(
                                       "Mt1select     \"01.02.03.04.05.06.07.08.09.10.11.12.13.14.\"\r");
    QTest::newRow("Query 13") << r << 1 << QByteArray("Query          13 \r");

    r = {};
    r.geographyMode = 0;
    QTest::newRow("Mode 1") << r << 2 << QByteArray("Mode           1 \r");

    r = {};
    r.reportTitle = "";
    QTest::newRow("empty title") << r << 7 << QByteArray("Text1         \r");

    // The title is the only free text in the file. It goes out without quotes around it, with its
    // own quotes and commas unchanged, and is not cut at any length tried here.
    const std::string awkward = "\"NOx\", SO2. and more... " + std::string(90, 'x');
    r.reportTitle = awkward;
    QTest::newRow("quotes, commas, stops, long")
        << r << 7 << "Text1         " + QByteArray::fromStdString(awkward) + "\r";

    r.reportTitle = "  padded  ";
    QTest::newRow("blanks kept") << r << 7 << QByteArray("Text1           padded  \r");

    // Each CR and each LF becomes one blank, so CR LF gives two. This keeps a title from adding an
    // eighth line to the file.
    r.reportTitle = "first line\r\nsecond\rthird\nend";
    QTest::newRow("line breaks become spaces")
        << r << 7 << QByteArray("Text1         first line  second third end\r");
}

void EngineFilesTest::parameterLines()
{
    QFETCH(QueryRequest, request);
    QFETCH(int, line);
    const QByteArray bytes = Bytes(ParameterFileBytes(request));
    const QList<QByteArray> lines = Lines(bytes);
    // The count has to hold before the list is indexed by line number below.
    QCOMPARE(lines.size(), 7);
    // Exactly one CR, at the end, shows that no carriage return from a title got into the line.
    for (const QByteArray& each : lines)
        QVERIFY2(each.endsWith('\r') && each.count('\r') == 1, each.constData());
    QTEST(lines[line - 1], "expected");
    QCOMPARE(WriteThroughFile(m_dir.filePath("variable.txt"), WriteParameterFile, request), bytes);
}

void EngineFilesTest::stateLists_data()
{
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QByteArray>("expected");

    // Boxes 57 and 19 both write state 19; the next row checks the other of the two.
    QTest::newRow("only 57") << QList<int> { 57 } << QByteArray(" 19 \r\n");
    QTest::newRow("only 19") << QList<int> { 19 } << QByteArray(" 19 \r\n");
    QTest::newRow("Alabama, 5 bytes") << QList<int> { 1 } << QByteArray("\x20\x31\x20\x0d\x0a");
    // The boxes are given in reverse, but they only set flags, and the file lists the states in
    // rising order.
    QTest::newRow("1 and 56") << QList<int> { 56, 1 } << QByteArray(" 1 \r\n 56 \r\n");
    QByteArray all;
    QList<int> visible;
    // Box 19 is left out because 57 stands in for it: 57 numbers less 6 make 51. The expected file
    // leaves out only 5 of 56, again 51, and has 19 in its numeric place and not at the end where
    // box 57 would fall.
    for (int i = 1; i <= 57; ++i)
        if (i != 3 && i != 7 && i != 14 && i != 19 && i != 43 && i != 52)
            visible << i;
    for (int i = 1; i <= 56; ++i)
        if (i != 3 && i != 7 && i != 14 && i != 43 && i != 52)
            all += " " + QByteArray::number(i) + " \r\n";
    QTest::newRow("all 50 and DC") << visible << all;
}

void EngineFilesTest::stateLists()
{
    QFETCH(QList<int>, boxes);
    QFETCH(QByteArray, expected);
    QueryRequest request;
    for (int box : boxes)
        request.stateBoxes[box] = true;
    // The geography mode does not matter to the state list.
    for (std::optional<int> mode : { std::optional<int>(), std::optional<int>(0), std::optional<int>(1) }) {
        request.geographyMode = mode;
        QCOMPARE(WriteThroughFile(m_dir.filePath("getstate.txt"), WriteStateListFile, request), expected);
    }
    // Checks the loop that built the long row, so a wrong skip list there cannot go unnoticed.
    if (boxes.size() > 10)
        QCOMPARE(expected.count('\n'), 51);
}

void EngineFilesTest::rewriteLeavesNothingOfTheEarlierFile()
{
    const QString path = m_dir.filePath("variable.txt");
    QueryRequest first = test_support::WorkedExampleRequest();
    // The long title makes the first file 153 - 24 + 300 = 429 bytes. The second file is far
    // shorter, so leftover bytes would show if the old content were not cut off.
    first.reportTitle = std::string(300, 'l');
    QVERIFY(WriteThroughFile(path, WriteParameterFile, first).size() > 400);
    QueryRequest second = test_support::WorkedExampleRequest();
    second.reportKind = 0;
    QCOMPARE(WriteThroughFile(path, WriteParameterFile, second), Bytes(ParameterFileBytes(second)));
    QVERIFY(test_support::ReadAll(path).startsWith("Query          2 \r\n"));
}

void EngineFilesTest::titleEncoding_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ASCII") << QByteArray("Sulfur dioxide, 2002") << QByteArray("Sulfur dioxide, 2002");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // The literals are split before "ber" because b and e are hexadecimal digits and would
    // otherwise be read as part of the \xBC escape. The truncated three-byte row splits before its
    // A for the same reason.
    QTest::newRow("Latin-1 letters one byte each") << QByteArray("\xC3\x89missions \xC3\xBC"
                                                                 "ber")
                                                   << QByteArray("\xC9missions \xFC"
                                                                 "ber");
    QTest::newRow("U+00FF, U+00A0 kept") << QByteArray("\xC3\xBF\xC2\xA0") << QByteArray("\xFF\xA0");
    QTest::newRow("euro sign in 0x80") << QByteArray("5 \xE2\x82\xAC") << QByteArray("5 \x80");
    QTest::newRow("curly quotes and dashes") << QByteArray(
        "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99 "
        "\xE2\x80\x93 \xE2\x80\x94") << QByteArray("\x93q\x94 \x91s\x92 \x96 \x97");
    QTest::newRow("ellipsis, trade mark, OE, Z caron, Y diaeresis") << QByteArray(
        "\xE2\x80\xA6\xE2\x84\xA2\xC5\x92\xC5\xBD\xC5\xB8") << QByteArray("\x85\x99\x8C\x8E\x9F");
    // Byte 0x80 already means the euro sign, so the control character with that number has no byte
    // of its own and becomes a question mark. The controls at 0x81 and 0x9D in the next row clash
    // with nothing and keep their value.
    QTest::newRow("control U+0080 where the euro sign is") << QByteArray("\xC2\x80") << QByteArray("?");
    QTest::newRow("unassigned 0x81, 0x9D as their controls")
        << QByteArray("\xC2\x81\xC2\x9D") << QByteArray("\x81\x9D");
    // U+0101 is not replaced by a plain a, nor cut down to its low byte 01. The next row does the
    // same for U+0100, whose low byte would be a zero.
    QTest::newRow("look-alike a macron") << QByteArray("\xC4\x81") << QByteArray("?");
    QTest::newRow("U+0100 just outside") << QByteArray("\xC4\x80") << QByteArray("?");
    // One question mark stands for a whole character, not for each of its four UTF-8 bytes.
    QTest::newRow("emoji one question mark") << QByteArray("a\xF0\x9F\x98\x80z") << QByteArray("a?z");
    QTest::newRow("CR LF two spaces") << QByteArray("a\r\nb") << QByteArray("a  b");
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a b");
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << QByteArray("a ");
    QTest::newRow("tab kept") << QByteArray("a\tb") << QByteArray("a\tb");
    // From here on the input is malformed. Bytes that begin a valid sequence which then breaks off
    // give one question mark together, so E2 82 before A becomes "?A". Bytes that can never begin
    // one count singly: E0 80 AF gives three marks, since 80 may not follow E0.
    QTest::newRow("truncated at the end") << QByteArray("ab\xC3") << QByteArray("ab?");
    QTest::newRow("truncated three-byte") << QByteArray("\xE2\x82"
                                                        "A")
                                          << QByteArray("?A");
    QTest::newRow("stray continuation") << QByteArray("\x80x") << QByteArray("?x");
    QTest::newRow("Latin-1 byte, not UTF-8") << QByteArray("caf\xE9!") << QByteArray("caf?!");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("??");
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << QByteArray("???");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("???");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QByteArray("????");
    QTest::newRow("invalid lead bytes") << QByteArray("\xF8\xFF") << QByteArray("??");
    // The broken sequence must not swallow the line feed, which still becomes a blank of its own.
    QTest::newRow("malformed next to a break") << QByteArray("\xC3\n") << QByteArray("? ");
}

void EngineFilesTest::titleEncoding()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, expected);
    QCOMPARE(Bytes(EncodeTitle(utf8.toStdString())), expected);

    QueryRequest request;
    request.reportTitle = utf8.toStdString();
    // The same title is checked again inside the file, where it is the seventh line, index 6.
    // Reading it with value() gives an empty line instead of an assertion if there are fewer.
    QCOMPARE(Lines(Bytes(ParameterFileBytes(request))).value(6), "Text1         " + expected + "\r");
}

namespace {

void AddFullDiskRows()
{
    QTest::addColumn<bool>("parameters");
    QTest::newRow("variable.txt") << true;
    QTest::newRow("getstate.txt") << false;
}

// A file name in the temporary folder that leads to a full disk.
QString FullDiskFile(const QTemporaryDir& dir, bool parameters)
{
    const QString path = dir.filePath(parameters ? "variable.txt" : "getstate.txt");
    // The link cannot be made while the name exists, whether as a file from an earlier test or as
    // an earlier link. Removing a link leaves /dev/full itself alone.
    QFile::remove(path);
    // Linux lets /dev/full be opened for writing but fails each write with ENOSPC. An empty path
    // tells the caller that the link could not be made.
    return QFile::link("/dev/full", path) ? path : QString();
}

} // namespace

void EngineFilesTest::fullDiskShowsAtCloseWhenBuffered_data()
{
    AddFullDiskRows();
}

// With stdio's buffer the few bytes all fit and the writer hands every one
// over; the full disk shows only when the caller closes the file.
void EngineFilesTest::fullDiskShowsAtCloseWhenBuffered()
{
    QFETCH(bool, parameters);
    const QString path = FullDiskFile(m_dir, parameters);
    QVERIFY(!path.isEmpty());
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(out);
    const std::error_code error
        = (parameters ? WriteParameterFile : WriteStateListFile)(out, test_support::WorkedExampleRequest());
    QVERIFY2(!error, error.message().c_str());
    // Cleared so that the value checked below was set by fclose and is not left over from an
    // earlier call.
    errno = 0;
    // The flush inside fclose is the first real write to the device. The stream is gone afterwards
    // even though the call failed, so it must not be closed again.
    QCOMPARE(std::fclose(out), EOF);
    QCOMPARE(errno, ENOSPC);
}

void EngineFilesTest::fullDiskShowsAtTheWriteWhenUnbuffered_data()
{
    AddFullDiskRows();
}

void EngineFilesTest::fullDiskShowsAtTheWriteWhenUnbuffered()
{
    QFETCH(bool, parameters);
    const QString path = FullDiskFile(m_dir, parameters);
    QVERIFY(!path.isEmpty());
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(out);
    // Has to come after the open and before any other use of the stream. Without a buffer each
    // write goes straight to the device, so the writer itself sees the error.
    QCOMPARE(std::setvbuf(out, nullptr, _IONBF, 0), 0);
    const std::error_code error
        = (parameters ? WriteParameterFile : WriteStateListFile)(out, test_support::WorkedExampleRequest());
    // Closed before the check, because a failing QVERIFY2 returns from the test at once and would
    // leave the stream open.
    std::fclose(out);
    QVERIFY2(error == std::errc::no_space_on_device, error.message().c_str());
}

// A file-size limit lets the first lines through and refuses the rest: the
// writer returns that error and the file holds the lines before it.
void EngineFilesTest::writerStopsAtTheFailingLine()
{
    const QString path = m_dir.filePath("limited.txt");
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(out);
    QCOMPARE(std::setvbuf(out, nullptr, _IONBF, 0), 0);

    // Built in memory before the limit is set, to compare with what reached the disk.
    const QByteArray whole = Bytes(ParameterFileBytes(test_support::WorkedExampleRequest()));
    // Each line is 14 columns, the value and CR LF: a two-digit value with its blanks makes 14 + 4
    // + 2 = 20, a one-digit one 19. The limit of 59 bytes therefore falls exactly on a line end,
    // and the fourth line cannot get even one byte in.
    const int firstThreeLines = 20 + 19 + 20;
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the writer can return.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    limited.rlim_cur = firstThreeLines;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::error_code error = WriteParameterFile(out, test_support::WorkedExampleRequest());
    // The limit applies to every file the process writes, the test's own log included, so it is
    // lifted right after the call and before any check that could return early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    std::fclose(out);

    QVERIFY2(error == std::errc::file_too_large, error.message().c_str());
    // The three whole lines are there and nothing of the fourth, so the writer's earlier output
    // stays in place after an error.
    QCOMPARE(test_support::ReadAll(path), whole.left(firstThreeLines));
}

// Runs with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(EngineFilesTest)
#include "tst_enginefiles.moc"
