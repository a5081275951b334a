// The history window over a real history in a temporary folder: presses
// newest first and sortable, a filter over every word of a press (state
// names and codes included), the selected press in words with its files
// as written, and its commands: Load into the Wizard, Run Again, Save
// Engine Files... (asking before it replaces), Delete and Clear History...
// (each asking first), by buttons and by keys, every control named for a
// screen reader.

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "history/PressRecorder.h"
#include "query/CodeTables.h"
#include "query/EngineFiles.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/HistoryFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/history/PressTable.h"
#include "ui/history/frmHistory.h"
#include "ui/main/frmMain.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace history;
using namespace test_support;
using history_window::PressTable;

namespace {

// The minute goes straight into QTime, so it must stay within 0 to 59. Times are fixed in UTC,
// which keeps the order of presses independent of the machine's time zone.
QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 12, 18), QTime(9, minute), Qt::UTC);
}

// Serves both as the recorded press 2 and as the value the wizard and the engine files are
// compared with later, so a change here moves the expected results of several tests.
QueryRequest Sami()
{
    QueryRequest request;
    request.reportKind = 4;
    request.inventoryFamily = 1;
    request.samiInventory = 10;
    request.geographyMode = 1;
    // These are box numbers, not state codes. The two differ: the filter test below has Iowa at
    // box 57 with code 19.
    for (int box : { 1, 13, 21, 37, 45, 47, 51, 54 })
        request.stateBoxes[box] = true;
    request.reportTitle = "Ozone, SAMI states";
    return request;
}

// Takes the shared tier 2 request and overrides its geography mode alone. Press 3 is built from
// it.
QueryRequest Tier2()
{
    QueryRequest request = Tier2Request();
    request.geographyMode = 0;
    return request;
}

// The text of every row in a column, top to bottom.
QStringList Column(const QTableView* table, int column)
{
    // Reads through the model the view holds, so the rows come back as filtered and sorted on
    // screen, not as stored.
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

// The tests share nothing but m_scratch, which init() enters afresh before each test function and
// each data row. A test records its presses first and opens the window after that, because the
// window is expected to list them as soon as it is shown.
class FrmHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsPressesNewestFirst();
    void everyColumnIsWholeAtTheFirstSize();
    void theTitleTakesTheRoomTheUserLeaves();
    void sortsByTheColumnClicked_data();
    void sortsByTheColumnClicked();
    void filterMatchesEveryWordOfAPress_data();
    void filterMatchesEveryWordOfAPress();
    void selectedPressIsToldInWordsWithItsFiles();
    void enterLoadsThePressIntoTheWizard();
    void runAgainIsRecordedAndListed();
    void saveEngineFilesAsksBeforeReplacing();
    void deleteAndClearAskFirst_data();
    void deleteAndClearAskFirst();
    void ctrlFGoesToTheFilter();
    void everyControlIsNamedForAScreenReader();
    void aNewerHistoryIsShownButNotChanged();

private:
    QString workdir() const { return m_scratch.workdir(); }
    // The same path goes to SetHistoryFolder() and to the windows built directly, so the main
    // window's recorder and a history window work on one database.
    QString folder() const { return m_scratch.path() + QStringLiteral("/data"); }
    // Presses 1 to 3: the worked example, SAMI, tier 2, a minute apart.
    void recordThree();
    // Finds the grid by its object name. Callers use the result unchecked, so renaming the widget
    // would crash these tests rather than fail them.
    QTableView* table(frmHistory& window)
    {
        return window.findChild<QTableView*>(QStringLiteral("grdPresses"));
    }
    // The main window's history window, shown with that press selected.
    frmHistory* openOn(frmMain& main, qint64 number);

    EngineScratch m_scratch;
};

void FrmHistoryTest::initTestCase()
{
    IsolateSettings();
    // Each test destroys its windows at its end. With Qt's default, the last one to close could
    // ask the application to quit while later tests still need the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
}

void FrmHistoryTest::init()
{
    // The scratch folder has to be entered first, as the paths used in the next steps come from
    // it. The engine must be in the working directory before a test runs a press.
    m_scratch.enter();
    QVERIFY(QDir().mkpath(workdir()));
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    SetHistoryFolder(folder());
}

void FrmHistoryTest::cleanup()
{
    m_scratch.leave();
}

// A failing QVERIFY here returns from this helper only; the calling test goes on and fails at its
// own comparisons. The database object goes out of scope at the end, before the caller opens a
// window on the folder.
void FrmHistoryTest::recordThree()
{
    HistoryDatabase history(folder());
    QVERIFY(history.open(HistoryDatabase::Mode::Writing));
    // Only press 3 carries a failure. Its message is what the Outcome column shows after "Failed:
    // ", and it contains the word "started", which the filter test relies on.
    PressRecord failed = PressOf(Tier2(), At(3));
    failed.outcome.failure = AttemptFailure { QStringLiteral("StartEngine"),
        QStringLiteral(
            "The program \"/home/analyst/ventorium/vistas_query.exe\" could not be started: No such "
            "file or directory.") };
    // The order of this list decides the numbers: the tests expect the worked example as 1, SAMI
    // as 2 and the failed tier 2 press as 3.
    for (const PressRecord& record :
        { PressOf(WorkedExampleRequest(), At(1)), PressOf(Sami(), At(2)), failed })
        QVERIFY(history.insert(record));
}

void FrmHistoryTest::listsPressesNewestFirst()
{
    recordThree();
    frmHistory window(folder());
    window.show();
    QTableView* grid = table(window);
    QCOMPARE(Column(grid, PressTable::Number), QStringList({ "3", "2", "1" }));
    // One text for each column, in column order, since the loop below indexes this list by column.
    // The time is converted here because the window shows local time: 09:03 UTC reads 10:03 in a
    // zone one hour ahead.
    const QStringList newest = { "3",
        QDateTime(QDate(2026, 12, 18), QTime(9, 3), Qt::UTC).toLocalTime().toString("yyyy-MM-dd HH:mm:ss"),
        "Select One or more Tier 2 Categories: County", "SAMI, 2010 B1 (Bold with Constraint)",
        "ArcView or ArcMap list", "Tier 2, \"quoted\", with full stops.",
        "Failed: The program \"/home/analyst/ventorium/vistas_query.exe\" could not be started: No such file "
        "or directory." };
    for (int column = 0; column < PressTable::ColumnCount; ++column)
        QCOMPARE(grid->model()->index(0, column).data().toString(), newest[column]);
    // Row 2 is press 1, the oldest. The states stand in another order here than in the details of
    // the selected press, where the same three read Iowa, North Carolina, Virginia.
    QCOMPARE(grid->model()->index(2, PressTable::Area).data().toString(),
        QStringLiteral("North Carolina, Virginia, Iowa"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblCount"))->text(), QStringLiteral("3 presses"));
    // The newest is selected, and Enter would load it.
    QCOMPARE(window.selectedPress()->number, qint64(3));
}

void FrmHistoryTest::everyColumnIsWholeAtTheFirstSize()
{
    // A press of every report kind, the widest texts of the first columns.
    {
        // The inner block closes this connection before the window opens the same history.
        HistoryDatabase history(folder());
        QVERIFY(history.open(HistoryDatabase::Mode::Writing));
        for (const ReportKindRow& row : ReportKinds()) {
            QueryRequest request = WorkedExampleRequest();
            request.reportKind = row.index;
            // The kind's index doubles as the minute, which gives each press its own time as long
            // as the indexes stay below 60.
            QVERIFY(history.insert(PressOf(request, At(row.index))));
        }
    }
    frmHistory window(folder());
    window.show();
    // Column widths depend on the final size of the viewport, so nothing is measured before the
    // window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView* grid = table(window);
    QCOMPARE(grid->model()->rowCount(), int(ReportKinds().size()));
    // The wanted() helper below casts to the base class because QTableView makes
    // sizeHintForColumn() protected, while QAbstractItemView leaves it public.
    QHeaderView* header = grid->horizontalHeader();
    // The width a column's rows ask for, as when it is sized to them.
    const auto wanted
        = [grid](int column) { return static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column); };
    // Every column in sight, its heading whole, nothing to scroll to.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QVERIFY2(header->length() <= grid->viewport()->width(),
        qPrintable(QStringLiteral("%1 in %2").arg(header->length()).arg(grid->viewport()->width())));
    for (int column = 0; column < PressTable::ColumnCount; ++column) {
        // sectionSizeHint() is the room the heading itself needs, so this catches a cut heading
        // even where the cells below it are short.
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
            qPrintable(grid->model()->headerData(column, Qt::Horizontal).toString()));
    }
    // The number, the time and the report kind of every press whole.
    for (const int column : { PressTable::Number, PressTable::Time, PressTable::ReportKind }) {
        QVERIFY2(grid->columnWidth(column) >= wanted(column),
            qPrintable(QStringLiteral("%1: %2 for %3")
                           .arg(grid->model()->headerData(column, Qt::Horizontal).toString())
                           .arg(grid->columnWidth(column))
                           .arg(wanted(column))));
    }
    // The worked example's inventory, area, title and outcome as well.
    for (const int column :
        { PressTable::Inventory, PressTable::Area, PressTable::Title, PressTable::Outcome }) {
        // Only the report kind varies between these rows, so this covers the worked example's
        // texts and no longer ones. A longer title or list of states may still be cut, which is
        // why the tooltip is checked next.
        QVERIFY2(grid->columnWidth(column) >= wanted(column),
            qPrintable(grid->model()->index(0, column).data().toString()));
    }
    // Whatever a column may cut off is told whole when pointed at.
    QCOMPARE(grid->model()->index(0, PressTable::Inventory).data(Qt::ToolTipRole).toString(),
        grid->model()->index(0, PressTable::Inventory).data().toString());
}

void FrmHistoryTest::theTitleTakesTheRoomTheUserLeaves()
{
    recordThree();
    frmHistory window(folder());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView* grid = table(window);
    QHeaderView* header = grid->horizontalHeader();
    // Returns a fresh copy of the section sizes at each call, so that a later state can be
    // compared with an earlier one.
    const auto widths = [&] {
        QList<int> sizes;
        for (int column = 0; column < PressTable::ColumnCount; ++column)
            sizes << header->sectionSize(column);
        return sizes;
    };
    // The user widens the inventory and narrows the report kind.
    header->resizeSection(PressTable::Inventory, header->sectionSize(PressTable::Inventory) + 60);
    // The two changes add up to 60 - 40 = 20 more pixels. The columns must still fill the viewport
    // exactly afterwards, so the title has to make up the difference.
    header->resizeSection(PressTable::ReportKind, header->sectionSize(PressTable::ReportKind) - 40);
    const QList<int> chosen = widths();
    QCOMPARE(header->length(), grid->viewport()->width());

    // A wider window widens the title alone.
    window.resize(window.width() + 120, window.height());
    // The viewport and the header follow the resize through events, so the comparison is retried
    // while the event loop runs.
    QTRY_COMPARE(header->length(), grid->viewport()->width());
    QList<int> expected = chosen;
    // The whole 120 pixels go to the title; the comparison below fails if another column takes
    // even one of them.
    expected[PressTable::Title] += 120;
    QCOMPARE(widths(), expected);

    // What the rows go through keeps the user's widths: a filter, a sort,
    // the history read again.
    auto* filter = window.findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    // Only press 3 has this word. With a single row left, columns fitted to their contents again
    // would change width and be caught at the end.
    QTest::keyClicks(filter, QStringLiteral("quoted"));
    QCOMPARE(grid->model()->rowCount(), 1);
    filter->clear();
    grid->sortByColumn(PressTable::Title, Qt::AscendingOrder);
    // Comes last, with the filter cleared and a sort in place, so the final comparison covers the
    // three operations together.
    window.reload();
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(widths(), expected);
}

void FrmHistoryTest::sortsByTheColumnClicked_data()
{
    // The column is stored as a plain int, and the rows cast the enum values to match, because
    // QFETCH insists on the exact type declared here.
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("numbers");
    // What each gives in rising order.
    QTest::newRow("time") << int(PressTable::Time) << QStringList { "1", "2", "3" };
    QTest::newRow("report kind") << int(PressTable::ReportKind) << QStringList { "2", "1", "3" };
    QTest::newRow("inventory") << int(PressTable::Inventory) << QStringList { "3", "2", "1" };
    // The titles begin with Ozone (2), Sulfur (1) and Tier 2 (3), which gives 2, 1, 3 in
    // alphabetical order.
    QTest::newRow("title") << int(PressTable::Title) << QStringList { "2", "1", "3" };
}

void FrmHistoryTest::sortsByTheColumnClicked()
{
    QFETCH(int, column);
    QFETCH(QStringList, numbers);
    recordThree();
    frmHistory window(folder());
    window.show();
    QTableView* grid = table(window);
    QHeaderView* header = grid->horizontalHeader();
    const auto clickHeading = [&] {
        // Aims at the middle of the section in viewport coordinates. A press near its edge would
        // take hold of the resize handle instead of sorting.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                header->height() / 2));
    };
    // One click on a heading sorts one way, the next the other.
    clickHeading();
    QCOMPARE(header->sortIndicatorSection(), column);
    QStringList ascending = Column(grid, PressTable::Number);
    clickHeading();
    QStringList descending = Column(grid, PressTable::Number);
    // Which way the first click sorts is left open. If the indicator is ascending after the second
    // click, the list read second is the rising one, so the two are swapped before comparing.
    if (header->sortIndicatorOrder() == Qt::AscendingOrder)
        std::swap(ascending, descending);
    QCOMPARE(ascending, numbers);
    // The falling order is the exact reverse only because no two presses tie in the columns
    // tested; a row with equal values would need its own expectation.
    std::reverse(numbers.begin(), numbers.end());
    QCOMPARE(descending, numbers);
}

void FrmHistoryTest::filterMatchesEveryWordOfAPress_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("numbers");
    // Typing an empty text sends no key at all, so this row checks the list and the count as they
    // stand before filtering.
    QTest::newRow("nothing typed") << "" << QStringList { "3", "2", "1" };
    QTest::newRow("a state's name") << "north carolina" << QStringList { "2", "1" };
    QTest::newRow("a state's code") << "54" << QStringList { "2" };
    // The code 19 must find Iowa although its box number is 57, so the filter has to search codes
    // and not box numbers.
    QTest::newRow("Iowa, whose box is 57, by its code") << "19" << QStringList { "1" };
    QTest::newRow("a tier 2 code") << "0902" << QStringList { "3" };
    QTest::newRow("a tier 1 caption") << "Highway Vehicles" << QStringList { "1" };
    QTest::newRow("an inventory") << "2040 B3" << QStringList { "2" };
    // Matches a success and a failure alike: "Engine started" for press 1 and "could not be
    // started" for press 3.
    QTest::newRow("a word of the outcome") << "started" << QStringList { "3", "2", "1" };
    // Both words must be found, though not in the same column: "Ozone" stands in the title of
    // press 2 and "SAMI" in its inventory. Press 3 has a SAMI inventory too but no ozone, so it
    // drops out.
    QTest::newRow("every word, in any order, any case") << "OZONE sami" << QStringList { "2" };
    QTest::newRow("a word of the title only") << "quoted" << QStringList { "3" };
    QTest::newRow("a word no press has") << "nitrogen" << QStringList {};
}

void FrmHistoryTest::filterMatchesEveryWordOfAPress()
{
    QFETCH(QString, words);
    QFETCH(QStringList, numbers);
    recordThree();
    frmHistory window(folder());
    window.show();
    auto* filter = window.findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    // Typed as a user types, one key at a time.
    QTest::keyClicks(filter, words);
    QCOMPARE(Column(table(window), PressTable::Number), numbers);
    // The count names the total only while something is hidden: one match reads "1 of 3 presses",
    // no match "0 of 3 presses".
    const QString count = numbers.size() == 3 ? QStringLiteral("3 presses")
                                              : QStringLiteral("%1 of 3 presses").arg(numbers.size());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblCount"))->text(), count);
    // With no row left there is no press to load, so the button has to go grey.
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdLoad"))->isEnabled(), !numbers.isEmpty());
    // Taken back, every press is there again.
    filter->clear();
    QCOMPARE(Column(table(window), PressTable::Number), QStringList({ "3", "2", "1" }));
}

void FrmHistoryTest::selectedPressIsToldInWordsWithItsFiles()
{
    recordThree();
    frmHistory window(folder());
    window.show();
    QVERIFY(window.selectPress(1));
    const QString words = window.findChild<QPlainTextEdit*>(QStringLiteral("txtRequest"))->toPlainText();
    // Each line is looked for on its own, so their order in the text is not checked. On a failure
    // the full text is printed.
    for (const char* line : { "Report kind: Tabular  Report and Spatial Database / Select One or more Tier 1 "
                              "Categories / County (Query code 11)",
             "Inventory: VISTAS, 2002 Base Case (Calc code 16)", "States (3): Iowa, North Carolina, Virginia",
             "Title: Sulfur dioxide by county", "Outcome: Engine started",
             "Working directory: /home/analyst/ventorium", "Program version: 1.0.0" })
        QVERIFY2(words.contains(QLatin1String(line)), qPrintable(words));
    // The file has CRLF line ends, but a text edit hands its contents back with a bare LF, so the
    // expected bytes are converted before comparing.
    QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("txtVariable"))->toPlainText(),
        QString::fromLatin1(WorkedExampleParameterFile())
            .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // The spaces around each code belong to the file and must survive the display. The numbers are
    // state codes, so Iowa appears as 19 and not as box 57.
    QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("txtGetstate"))->toPlainText(),
        QStringLiteral(" 19 \n 37 \n 51 \n"));
    QVERIFY(window.selectPress(3));
    // Press 3 failed to start the engine, so its details must also say that the second attempt did
    // not take place.
    QVERIFY(window.findChild<QPlainTextEdit*>(QStringLiteral("txtRequest"))
                ->toPlainText()
                .contains(QStringLiteral("The further attempt after Default Values was not made.")));
}

// Returns null when the wizard cannot be shown or the press is not listed, so callers check the
// result before using it. The window comes from the main window; callers do not delete it and use
// it only while that main window lives.
frmHistory* FrmHistoryTest::openOn(frmMain& main, qint64 number)
{
    if (!ShowWizard(main))
        return nullptr;
    frmHistory* window = main.historyWindow();
    window->show();
    return window->selectPress(number) ? window : nullptr;
}

void FrmHistoryTest::enterLoadsThePressIntoTheWizard()
{
    recordThree();
    frmMain main(workdir());
    frmHistory* window = openOn(main, 2);
    QVERIFY(window);
    table(*window)->setFocus();
    QTest::keyClick(table(*window), Qt::Key_Return);
    // Compares the complete request read back from the wizard, so a field that fails to load shows
    // up even if it has no effect on the engine files.
    QVERIFY(ReadQueryRequest(main) == Sami());
    QCOMPARE(ShownPanels(main), QStringList({ "Frame1" }));
    // The load is the window's only change: nothing was pressed.
    QVERIFY(EngineRuns(workdir()).isEmpty());
    // A double click loads as well.
    QVERIFY(window->selectPress(1));
    const QRect cell
        = table(*window)->visualRect(table(*window)->model()->index(table(*window)->currentIndex().row(), 2));
    // An item view accepts a double click only on the cell that was pressed just before, so a
    // single click goes first. visualRect() is in viewport coordinates, hence the viewport as
    // target.
    QTest::mouseClick(table(*window)->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table(*window)->viewport(), Qt::LeftButton, {}, cell.center());
    const QueryRequest loaded = ReadQueryRequest(main);
    // The file contents are compared before the whole request because a mismatch here shows the
    // differing text, whereas the last check can only report false.
    QCOMPARE(Q(ParameterFileBytes(loaded)), Q(ParameterFileBytes(WorkedExampleRequest())));
    QCOMPARE(Q(StateListFileBytes(loaded)), Q(StateListFileBytes(WorkedExampleRequest())));
    QVERIFY(loaded == WorkedExampleRequest());
}

void FrmHistoryTest::runAgainIsRecordedAndListed()
{
    recordThree();
    frmMain main(workdir());
    frmHistory* window = openOn(main, 2);
    QVERIFY(window);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdRunAgain")), Qt::LeftButton);
    // The engine's run appears some time after the click, so this waits for it. Exactly one run is
    // expected.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    // The wizard has nothing chosen, so these bytes can only come from the recorded press 2.
    QCOMPARE(EngineRuns(workdir()).constFirst().parameterFile, Bytes(ParameterFileBytes(Sami())));
    // The new press comes into the list as it is recorded.
    main.pressRecorder()->flush();
    QTRY_COMPARE(Column(table(*window), PressTable::Number), QStringList({ "4", "3", "2", "1" }));
    QVERIFY(window->selectPress(4));
    QVERIFY(window->findChild<QPlainTextEdit*>(QStringLiteral("txtRequest"))
                ->toPlainText()
                .contains(QStringLiteral("Made again from press 2")));
    // Nothing of the wizard changed.
    QCOMPARE(ShownPanels(main), QStringList({ "Frame1" }));
    // -1 stands for no option chosen: running a press again must not load it into the wizard.
    QCOMPARE(Selected(main, "Option1"), -1);
}

void FrmHistoryTest::saveEngineFilesAsksBeforeReplacing()
{
    recordThree();
    frmHistory window(folder());
    window.show();
    QVERIFY(window.selectPress(1));
    // The spaces in the folder name are part of the test, as paths must work unquoted and
    // unescaped.
    const QString there = m_scratch.path() + QStringLiteral("/for a colleague");
    QVERIFY(QDir().mkpath(there));
    const QString variable = QDir(there).filePath(QStringLiteral("variable.txt"));
    const QString getstate = QDir(there).filePath(QStringLiteral("getstate.txt"));
    {
        // The folder is still empty, so there is nothing to replace and no message box may appear.
        MessageBoxAnswerer noQuestions;
        QVERIFY(window.saveEngineFilesTo(there));
        QVERIFY(noQuestions.seen.isEmpty());
    }
    QCOMPARE(ReadAll(variable), WorkedExampleParameterFile());
    QCOMPARE(ReadAll(getstate), WorkedExampleStateListFile());

    // A different press is selected, so its files differ from those on disk and it can be told
    // whether a replacement happened.
    QVERIFY(window.selectPress(2));
    {
        MessageBoxAnswerer no(QMessageBox::No);
        QVERIFY(!window.saveEngineFilesTo(there));
        QCOMPARE(no.seen.size(), 1);
        // One question covers both files and names them; asking once for each would make the count
        // above 2.
        QVERIFY2(no.seen.front().text.contains(QStringLiteral("variable.txt and getstate.txt")),
            qPrintable(no.seen.front().text));
    }
    // After No the file must still be that of press 1, and the call reports false like any other
    // save that did not happen.
    QCOMPARE(ReadAll(variable), WorkedExampleParameterFile());
    {
        MessageBoxAnswerer yes(QMessageBox::Yes);
        QVERIFY(window.saveEngineFilesTo(there));
        QCOMPARE(yes.seen.size(), 1);
    }
    QCOMPARE(ReadAll(variable), Bytes(ParameterFileBytes(Sami())));
    QCOMPARE(ReadAll(getstate), Bytes(StateListFileBytes(Sami())));

    // A folder where a file belongs: told, and neither file is replaced.
    QVERIFY(QFile::remove(getstate));
    QVERIFY(QDir().mkpath(getstate));
    QVERIFY(window.selectPress(1));
    MessageBoxAnswerer answers(QMessageBox::Yes);
    QVERIFY(!window.saveEngineFilesTo(there));
    // Two boxes are expected: the question about replacing, answered Yes, and then the message
    // that a folder is in the way.
    QCOMPARE(answers.seen.size(), 2);
    QVERIFY2(answers.seen.last().text.contains(QStringLiteral("is a folder")),
        qPrintable(answers.seen.last().text));
    // Still the contents of press 2, although press 1 was selected and Yes was answered. A save
    // that cannot write both files must leave the first one alone, or the folder would hold a
    // mismatched pair.
    QCOMPARE(ReadAll(variable), Bytes(ParameterFileBytes(Sami())));
}

void FrmHistoryTest::deleteAndClearAskFirst_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("the Delete key") << false << true;
    QTest::newRow("Delete") << false << false;
    QTest::newRow("Clear History...") << true << false;
}

void FrmHistoryTest::deleteAndClearAskFirst()
{
    QFETCH(bool, clear);
    QFETCH(bool, byKey);
    recordThree();
    frmHistory window(folder());
    window.show();
    QVERIFY(window.selectPress(2));
    // byKey is looked at first, so it always means the Delete key; a data row with both flags set
    // would not clear the history.
    const auto command = [&] {
        if (byKey) {
            table(window)->setFocus();
            QTest::keyClick(table(window), Qt::Key_Delete);
        } else {
            QTest::mouseClick(window.findChild<QPushButton*>(
                                  clear ? QStringLiteral("cmdClear") : QStringLiteral("cmdDelete")),
                Qt::LeftButton);
        }
    };
    {
        // Each answerer lives only in its own block, so the No is gone before the Yes takes over
        // and each count covers a single command.
        MessageBoxAnswerer no(QMessageBox::No);
        command();
        QCOMPARE(no.seen.size(), 1);
    }
    QCOMPARE(Column(table(window), PressTable::Number), QStringList({ "3", "2", "1" }));
    {
        MessageBoxAnswerer yes(QMessageBox::Yes);
        command();
        QCOMPARE(yes.seen.size(), 1);
    }
    const QStringList left = clear ? QStringList() : QStringList { "3", "1" };
    QCOMPARE(Column(table(window), PressTable::Number), left);
    // Reads the folder through a second connection, which shows that the presses are gone from the
    // database and not merely from the list.
    HistoryDatabase history(folder());
    QVERIFY(history.open(HistoryDatabase::Mode::Existing));
    QCOMPARE(history.count(), qint64(left.size()));
    // Clear is offered only while presses remain: still enabled after one of three is deleted,
    // disabled once the history is empty.
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdClear"))->isEnabled(), !clear);
}

void FrmHistoryTest::ctrlFGoesToTheFilter()
{
    recordThree();
    frmHistory window(folder());
    window.show();
    window.activateWindow();
    // Keyboard focus and shortcuts work only in an active window, so the test waits before it
    // sends keys.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    table(window)->setFocus();
    // The focus starts in the grid and the key goes to the window, so the shortcut has to work
    // from outside the filter.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), window.findChild<QLineEdit*>(QStringLiteral("txtFilter")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ozone"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), table(window));
    // Enter in the filter moves to the list with its match selected: "ozone" is found in the title
    // of press 2 alone.
    QCOMPARE(window.selectedPress()->number, qint64(2));
}

void FrmHistoryTest::everyControlIsNamedForAScreenReader()
{
    recordThree();
    frmHistory window(folder());
    window.show();
    QStringList unnamed;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Looks only at controls reachable by Tab. isVisibleTo() leaves out those hidden on
        // purpose within the window, without depending on whether the window itself is on screen.
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(&window))
            continue;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
        // Names are gathered over the whole loop, so one failure lists the offending controls
        // together. A name made of spaces counts as missing.
        if (!read || read->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << control->objectName() + QLatin1Char(' ')
                    + QLatin1String(control->metaObject()->className());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
}

void FrmHistoryTest::aNewerHistoryIsShownButNotChanged()
{
    recordThree();
    // Has to follow recordThree(), which needs a history it can write to, and precede the window,
    // which judges the schema when it opens the file.
    QVERIFY(MarkNewerSchema(HistoryFile(folder()), 2));
    frmHistory window(folder());
    window.show();
    QCOMPARE(Column(table(window), PressTable::Number), QStringList({ "3", "2", "1" }));
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdDelete"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdClear"))->isEnabled());
    // Loading changes the wizard and not the history, so it stays available while Delete and Clear
    // are off.
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdLoad"))->isEnabled());
    auto* note = window.findChild<QLabel*>(QStringLiteral("lblStatus"));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("newer version")), qPrintable(note->text()));
    // Would answer Yes if the Delete key still asked, so a missing guard on the key would show as
    // a question seen and a press lost.
    MessageBoxAnswerer yes(QMessageBox::Yes);
    table(window)->setFocus();
    QTest::keyClick(table(window), Qt::Key_Delete);
    QVERIFY(yes.seen.isEmpty());
    QCOMPARE(Column(table(window), PressTable::Number), QStringList({ "3", "2", "1" }));
}

int main(int argc, char* argv[])
{
    // A screen wider than the window wants: it opens at its own first size.
    return RunOnOffscreenScreens(
        R"({"screens": [{"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1080}]})", [&] {
            // The application is created inside the callback, once the screens are set up, because
            // Qt reads its platform's screens when the application starts. The test object is
            // declared after it and is therefore destroyed first.
            QApplication application(argc, argv);
            FrmHistoryTest test;
            QTEST_SET_MAIN_SOURCE_PATH
            return QTest::qExec(&test, argc, argv);
        });
}

#include "tst_frmhistory.moc"
