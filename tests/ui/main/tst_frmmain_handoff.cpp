// "Execute Database Query" pressed on the real main window, its working
// directory a temporary folder and its engine a script that copies what
// it finds: clicks (or keys) through the four steps write both engine
// files for exactly what was chosen and start the engine, leaving the
// window as it was; a failure shows "Default Values", closing it tries
// once more, and closing the window drops the waiting attempt.

#include "query/EngineFiles.h"
#include "shell/HeldKeys.h"
#include "support/ChildProcesses.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/HeldKey.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace test_support;

// Lets a QueryRequest travel as a column of the data table, since addColumn and QFETCH both go
// through Qt's meta type system.
Q_DECLARE_METATYPE(QueryRequest)

namespace {

// The request starts from its defaults, so a row spells out just the fields its clicks change. A
// field the callback leaves alone is expected to still have its default value.
QueryRequest Request(const std::function<void(QueryRequest&)>& fill)
{
    QueryRequest request;
    fill(request);
    return request;
}

// Replaces the field's whole text. For an empty title the loop leaves ascii true and keyClicks
// types nothing, so the Delete press alone leaves the field empty.
void TypeTitle(frmMain& window, const QString& title)
{
    auto* text1 = window.findChild<QLineEdit*>("Text1");
    text1->setFocus(Qt::MouseFocusReason);
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Delete);
    // Key clicks carry only ASCII; other text comes in as a paste would.
    bool ascii = true;
    // One character at 128 or above sends the whole title through insert(). In "Größe – CO₂" the
    // first such character is "ö", which is 246.
    for (QChar c : title)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(text1, title);
    else
        text1->insert(title);
}

// Moves the focus with Tab alone until the named control has it.
bool TabTo(const QString& name)
{
    // The limit ends the search when the tab order never reaches the control. The focus is tested
    // before each press, so a control that already has it needs no press.
    for (int press = 0; press < 400; ++press) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->objectName() == name)
            return true;
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Tab);
    }
    return false;
}

// Tab into the control's option group (one stop per group), then the
// arrow keys to the option; Space chooses it.
bool KeyTo(const QString& name, const QList<Qt::Key>& arrows = {})
{
    // For "Option1_10" the group is "Option1_", and the underscore keeps a name such as
    // "Option10_0" out of it. For anything but an option the group is the full name.
    const QString group
        = name.startsWith(QLatin1String("Option")) ? name.section(QLatin1Char('_'), 0, 0) + '_' : name;
    for (int press = 0; press < 400; ++press) {
        QWidget* focus = QApplication::focusWidget();
        // Any member of the group ends the search, because Tab may land on a different option from
        // the wanted one. The arrow keys cover the rest of the way.
        if (focus && (focus->objectName() == name || focus->objectName().startsWith(group)))
            break;
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Tab);
    }
    // The focused widget is looked up anew for each key, since the previous arrow may have moved
    // the focus to another option.
    for (Qt::Key key : arrows)
        QTest::keyClick(QApplication::focusWidget(), key);
    QWidget* focus = QApplication::focusWidget();
    // The prefix match above is looser than the name, so the exact name is checked before Space is
    // sent. A wrong landing, or a search that ran out of presses, fails here without pressing
    // anything.
    if (!focus || focus->objectName() != name)
        return false;
    // Space acts according to the control: it chooses a radio button, toggles a check box and
    // presses a push button.
    QTest::keyClick(focus, Qt::Key_Space);
    return true;
}

} // namespace

class FrmMainHandOffTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filesHoldWhatWasChosen_data();
    void filesHoldWhatWasChosen();
    void workedExampleGivesItsBytesAndStartsTheEngine();
    void executingLeavesTheWindowAsItWas();
    void keyboardAloneMakesARequest();
    void heldKeyStartsOneEngine_data();
    void heldKeyStartsOneEngine();
    void failureShowsDefaultValuesAndClosingItRetries();
    void failureTwiceIsWarnedByPath();
    void closingTheMainWindowDropsTheWaitingAttempt();

private:
    // Looks the button up in the current window on each call, so it may be used only while
    // m_window is alive. init() checks once that the button exists.
    QAbstractButton* execBut() const { return m_window->findChild<QPushButton*>(QStringLiteral("ExecBut")); }
    QByteArray file(const char* name) const { return ReadAll(QDir(m_dir->path()).filePath(name)); }
    // Presses ExecBut and waits until the engine it started has run.
    void execute(int runsBefore);

    // The window's working directory, where both engine files and the traces of engine runs are
    // found. It has to outlive the window and the engines started from it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The window has no parent and is deleted in cleanup(). The QPointer turns null if the window
    // is destroyed before that, so the delete there cannot hit it twice.
    QPointer<frmMain> m_window;
};

void FrmMainHandOffTest::initTestCase()
{
    IsolateSettings();
    // As the program does at its start.
    InstallOnePressPerHeldKey(*qApp);
}

void FrmMainHandOffTest::init()
{
    // A new folder per test makes the count from EngineRuns() start at zero, which the execute(0)
    // calls rely on.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = new frmMain(m_dir->path());
    QVERIFY(ShowWizard(*m_window));
    QVERIFY(execBut());
}

// The order matters: the window goes first so that it can start nothing more, then the engines
// must finish, and only then is the folder they work in removed.
void FrmMainHandOffTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window.data();
    // An engine is a separate process and can outlast both the test body and the window. Up to ten
    // seconds are allowed for the last one to end.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 10000);
    m_dir.reset();
}

// runsBefore is the number of engine runs the test has already had, so successive presses in one
// folder pass 0, 1 and 2. A failed check in here returns from this helper only; the calling test
// is marked failed but carries on.
void FrmMainHandOffTest::execute(int runsBefore)
{
    QCOMPARE(Click(*m_window, "ExecBut"), QString());
    // The engine leaves its trace some time after the press, so the count is polled. It has to
    // equal runsBefore + 1, not merely reach it.
    QTRY_COMPARE(EngineRuns(m_dir->path()).size(), runsBefore + 1);
}

// Clicks are control names separated by spaces, with the word "tab" for a click on the tab strip.
// Each row pairs them with the request they must add up to.
void FrmMainHandOffTest::filesHoldWhatWasChosen_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("title"); // typed over the initial text unless null
    QTest::addColumn<QueryRequest>("expected");

    QTest::newRow("tier 1 by county, VISTAS 2002, three states")
        << "Option1_9 CheckT1_0 CheckT1_10 Command3 Option2_0 Option3_1 Option8_1 Check1_51 Check1_37 "
           "Check1_57 "
           "Command12"
        << "Sulfur dioxide by county" << WorkedExampleRequest();
    // The ticks span both tier 2 pages: 0 and 45 come before Command5 and 47 after it. The null
    // title leaves the field untouched, so the default reportTitle of a QueryRequest must match
    // the window's initial text.
    QTest::newRow("tier 2 difference, ArcView list")
        << "Option1_11 Check2_0 Check2_45 Command5 Check2_47 Command10 Option2_3 Option6_12 Option7_19 "
           "Option8_0"
        << QString() << Request([](QueryRequest& r) {
               r.reportKind = 11;
               r.tier2Categories[0] = r.tier2Categories[45] = r.tier2Categories[47] = true;
               r.inventoryFamily = 3;
               r.firstInventory = 12;
               r.secondInventory = 19;
               r.geographyMode = 0;
           });
    // The VISTAS choice made first stays in the request: family 1 is expected together with
    // vistasInventory 4. The tab click leaves the inventories panel without choosing an Option4
    // entry.
    QTest::newRow("SAMI without a SAMI year, VISTAS chosen before")
        << "Option1_4 Option2_0 Option3_4 Option2_1 tab Option8_0" << QString()
        << Request([](QueryRequest& r) {
               r.reportKind = 4;
               r.inventoryFamily = 1;
               r.vistasInventory = 4;
               r.geographyMode = 0;
           });
    // The difference pair 0 and 5 is chosen before the family changes to VISTAS, and both numbers
    // are still expected. Option9_6 ticks the states in one click.
    QTest::newRow("VISTAS after a difference, every state")
        << "Option1_10 Command3 Option2_3 Option6_0 Option7_5 Option2_0 Option3_0 Option8_1 Option9_6 "
           "Command12"
        << "NOx, 2002 \"all\"" << Request([](QueryRequest& r) {
               r.reportKind = 10;
               r.inventoryFamily = 0;
               r.vistasInventory = 0;
               r.firstInventory = 0;
               r.secondInventory = 5;
               r.geographyMode = 1;
               // Indices that have no box stay false, and so does 19. The remaining boxes from 1
               // to 57 are expected ticked.
               for (int i = 1; i <= 57; ++i)
                   r.stateBoxes[i] = HasStateBox(i) && i != 19;
               r.reportTitle = "NOx, 2002 \"all\"";
           });
    // Command12 follows Option8_1 directly, so by-county geography is asked for with an empty
    // state list. The subscript two in the title lies outside Latin-1, which the expected file
    // bytes have to cope with.
    QTest::newRow("no state, title beyond Latin-1")
        << "Option1_6 Option2_2 Option5_3 Option8_1 Command12" << QString::fromUtf8("Größe – CO₂")
        << Request([](QueryRequest& r) {
               r.reportKind = 6;
               r.inventoryFamily = 2;
               r.cairInventory = 3;
               r.geographyMode = 1;
               r.reportTitle = "Größe – CO₂";
           });
    // QString("") is empty but not null, so the test does call TypeTitle and clears the field. The
    // expected title is a cleared string, which QString compares equal to an empty one.
    QTest::newRow("empty title") << "Option1_0 Option2_0 tab Option8_0" << QString("")
                                 << Request([](QueryRequest& r) {
                                        r.reportKind = 0;
                                        r.inventoryFamily = 0;
                                        r.geographyMode = 0;
                                        r.reportTitle.clear();
                                    });
}

void FrmMainHandOffTest::filesHoldWhatWasChosen()
{
    // The engine must be in the folder before ExecBut is pressed, or the press would count as a
    // failed attempt.
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    QFETCH(QString, clicks);
    QFETCH(QString, title);
    QFETCH(QueryRequest, expected);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, clicks), QString());
    // Null means "leave the initial title", while an empty string means "clear it", so isNull() is
    // needed here rather than isEmpty().
    if (!title.isNull())
        TypeTitle(w, title);
    // Comparing the request before the press separates the two halves: a mismatch here lies in the
    // clicks or in reading the window, a later one in writing the files.
    QCOMPARE(ReadQueryRequest(w), expected);
    execute(0);
    QCOMPARE(file(kParameterFileName), Bytes(ParameterFileBytes(expected)));
    QCOMPARE(file(kStateListFileName), Bytes(StateListFileBytes(expected)));
}

// Checks against the fixed bytes of the worked example, so that an error in ParameterFileBytes
// itself would show, which the table of rows above cannot reveal.
void FrmMainHandOffTest::workedExampleGivesItsBytesAndStartsTheEngine()
{
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w,
                 "Option1_9 CheckT1_0 CheckT1_10 Command3 Option2_0 Option3_1 Option8_1 Check1_51 Check1_37 "
                 "Check1_57 Command12"),
        QString());
    TypeTitle(w, "Sulfur dioxide by county");
    QueryRequest expected = WorkedExampleRequest();
    const QueryRequest before = ReadQueryRequest(w);
    execute(0);
    const QByteArray variables = WorkedExampleParameterFile();
    QCOMPARE(variables.size(), 153);
    QCOMPARE(file(kParameterFileName), variables);
    QCOMPARE(file(kStateListFileName), WorkedExampleStateListFile());
    // What the engine found the moment it started, and how it was started.
    const EngineRun run = EngineRuns(m_dir->path()).constFirst();
    // These are the copies the engine made of its input, so they show that both files were
    // complete before it was started, not just by the time the test looked.
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(expected)));
    QCOMPARE(run.parameterFile.size(), 153);
    QCOMPARE(run.stateListFile, WorkedExampleStateListFile());
    QCOMPARE(run.argumentCount, QByteArray("0"));
    // The press leaves the window as it was, the dialog unseen.
    QCOMPARE(ReadQueryRequest(w), before);
    QVERIFY(!w.defaultDialog()->isVisible());

    // A second press with another report kind, chosen in the control
    // directly, starts a second engine.
    auto* kind = w.findChild<QAbstractButton*>(QStringLiteral("Option1_10"));
    QVERIFY(kind);
    // setChecked() emits toggled but not clicked, so this choice does not arrive the way a user's
    // click would. The next press must write kind 10 all the same.
    kind->setChecked(true);
    execBut()->click();
    QTRY_COMPARE(EngineRuns(m_dir->path()).size(), 2);
    // Only the kind differs from the first request; the tier 1 ticks 0 and 10, the states and the
    // title carry over.
    expected.reportKind = 10;
    QCOMPARE(file(kParameterFileName), Bytes(ParameterFileBytes(expected)));
    QTRY_VERIFY(ChildProcesses().isEmpty());
}

void FrmMainHandOffTest::executingLeavesTheWindowAsItWas()
{
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w,
                 "Option1_12 Check2_20 Command9 Option2_3 Option6_4 Option7_16 Option8_1 Check1_1 "
                 "Check1_56 Command12"),
        QString());
    // The snapshot covers the window's controls, the request only what was chosen. Taking the
    // snapshot again after ReadQueryRequest shows that reading changes nothing, so a later
    // difference must come from the press.
    const QStringList before = Snapshot(w);
    const QueryRequest request = ReadQueryRequest(w);
    QCOMPARE(Snapshot(w), before);
    execute(0);
    QCOMPARE(Snapshot(w), before);
    const QByteArray first = file(kParameterFileName);
    // Each ticked box gives one line, its number between two spaces and ended by CR LF, in rising
    // order: 1, then 56.
    QCOMPARE(file(kStateListFileName), QByteArray(" 1 \r\n 56 \r\n"));
    // Pressed again at once, the same request is written again and one
    // more engine started.
    execute(1);
    QCOMPARE(Snapshot(w), before);
    QCOMPARE(file(kParameterFileName), first);
    QCOMPARE(first, Bytes(ParameterFileBytes(request)));
    // A change in between: the files hold the second request only.
    QCOMPARE(Click(w, "Option1_7"), QString());
    execute(2);
    // The file counts report kinds from one, so Option1_7 is written as 8.
    QVERIFY(file(kParameterFileName).startsWith("Query          8 \r\n"));
    // The second heading follows the first directly, so no category is listed under Mt1select for
    // this kind.
    QVERIFY(file(kParameterFileName).contains("Mt1select\r\nMt2select\r\n"));
}

void FrmMainHandOffTest::keyboardAloneMakesARequest()
{
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    frmMain& w = *m_window;
    w.activateWindow();
    // Key events are aimed at the application's focus widget, which exists only while one of its
    // windows is active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QWidget*>("TabStrip1")->setFocus(Qt::TabFocusReason);
    using K = Qt::Key;
    // Each stop names a control and the arrows that lead to it from where Tab enters its group.
    // The arrows follow the layout of the options, so moving options around in a frame means
    // changing these lists.
    const QList<std::pair<const char*, QList<Qt::Key>>> road = {
        { "Option1_10", { K::Key_Right, K::Key_Right, K::Key_Right, K::Key_Down } },
        { "CheckT1_4", {} },
        { "Command3", {} },
        { "Option2_3", { K::Key_Right, K::Key_Right, K::Key_Right } },
        { "Option6_13",
            { K::Key_Right, K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Down,
                K::Key_Down, K::Key_Down } },
        { "Option7_1", { K::Key_Down } },
        { "Option8_1", { K::Key_Right } },
        { "Option9_2", { K::Key_Down, K::Key_Down, K::Key_Down } },
        // Ticked by the preset already, so Space unticks it.
        { "Check1_17", {} },
        { "Command12", {} },
    };
    for (const auto& [name, arrows] : road)
        QVERIFY2(KeyTo(QLatin1String(name), arrows), name);
    QVERIFY(TabTo("Text1"));
    // Ctrl+A selects the initial title, so that the typed text replaces it instead of being added
    // to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Keyed");
    QVERIFY(KeyTo("ExecBut"));
    QTRY_COMPARE(EngineRuns(m_dir->path()).size(), 1);

    const QueryRequest expected = Request([](QueryRequest& r) {
        r.reportKind = 10;
        r.tier1Categories[4] = true;
        r.inventoryFamily = 3;
        r.firstInventory = 13;
        r.secondInventory = 1;
        r.geographyMode = 1;
        // The Option9_2 preset ticks 17 as well as these four; the Space press on Check1_17 takes
        // it out again.
        for (int box : { 18, 26, 39, 55 })
            r.stateBoxes[box] = true;
        r.reportTitle = "Keyed";
    });
    QCOMPARE(file(kParameterFileName), Bytes(ParameterFileBytes(expected)));
    QCOMPARE(file(kStateListFileName), Bytes(StateListFileBytes(expected)));
}

void FrmMainHandOffTest::heldKeyStartsOneEngine_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// A key held on "Execute Database Query" is one press, however often the
// keyboard repeats it: one engine.
void FrmMainHandOffTest::heldKeyStartsOneEngine()
{
    QFETCH(int, key);
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    QCOMPARE(ClickAll(*m_window, QStringLiteral("Option1_0 Option2_0 Option3_0 Option8_0")), QString());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    execBut()->setFocus(Qt::TabFocusReason);
    QVERIFY(execBut()->hasFocus());

    HeldKey held(Qt::Key(key), 10);
    QTRY_VERIFY(held.released());
    // Every engine a repeat could have started has ended.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 10000);
    QCOMPARE(EngineRuns(m_dir->path()).size(), 1);
    QVERIFY(!m_window->defaultDialog()->isVisible());
}

void FrmMainHandOffTest::failureShowsDefaultValuesAndClosingItRetries()
{
    // No engine yet.
    execBut()->click();
    // A QPointer, because the dialog is destroyed after it is closed and the test later waits for
    // exactly that.
    QPointer<frmDefault> dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("Text1"));
    // The dialog must not be modal: the main window stays usable while a failed attempt is
    // waiting.
    QVERIFY(m_window->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Written between the failure and the closing, so the first attempt had to fail and the second
    // can succeed.
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    QVERIFY(dialog->close()); // the close box
    QTRY_COMPARE(EngineRuns(m_dir->path()).size(), 1);
    const EngineRun run = EngineRuns(m_dir->path()).constFirst();
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(ReadQueryRequest(*m_window))));

    // The close box destroyed it; the next need has a fresh one.
    QTRY_VERIFY(!dialog);
    // Asking for the dialog again creates a new, hidden one, so no caller may keep the old pointer
    // across a close.
    QVERIFY(m_window->defaultDialog());
    QVERIFY(!m_window->defaultDialog()->isVisible());
}

void FrmMainHandOffTest::failureTwiceIsWarnedByPath()
{
    const QString getstate = m_dir->filePath(QLatin1String(kStateListFileName));
    // A directory under the state list's name makes writing that file fail on both attempts,
    // although the engine itself is present.
    QVERIFY(QDir().mkdir(getstate));
    const QString variable = m_dir->filePath(QLatin1String(kParameterFileName));
    // Contents no request would produce, so any write to the parameter file by a failed attempt
    // would be noticed.
    const QByteArray earlier = "from an earlier press\r\n";
    {
        QFile file(variable);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());
    execBut()->click();
    frmDefault* dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());

    // Created before the click, so that it is already watching when the second failure brings up
    // its message box.
    MessageBoxAnswerer answerer;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QVERIFY2(answerer.seen.first().text.contains(getstate), qPrintable(answerer.seen.first().text));
    // This is the system's own English error text on Unix-like platforms, so the check depends on
    // platform and language.
    QVERIFY2(answerer.seen.first().text.contains(QLatin1String("Is a directory")),
        qPrintable(answerer.seen.first().text));
    // Gives a third attempt or a second warning time to appear; the count must still be one
    // afterwards.
    QTest::qWait(300);
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(EngineRuns(m_dir->path()).isEmpty());
    // Neither attempt touched the earlier variable.txt or left a file
    // behind but the lock file, which stays.
    QCOMPARE(ReadAll(variable), earlier);
    // QDir::Hidden is needed to see the lock file, whose name starts with a dot. The getstate.txt
    // in the list is the directory made above, and any leftover temporary file would add an entry.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ ".engine-files.lock", "getstate.txt", "variable.txt", "vistas_query.exe" }));
}

void FrmMainHandOffTest::closingTheMainWindowDropsTheWaitingAttempt()
{
    execBut()->click();
    QPointer<frmDefault> dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());
    // With the engine now in place, an attempt made during closing would succeed and leave a run,
    // so the empty list below really shows that none was made.
    QVERIFY(!WriteCopyingEngine(m_dir->path()).isEmpty());

    // Closing the main window closes the dialog as well: that is no
    // answer to the failure, and nothing is started on the way out.
    QVERIFY(m_window->close());
    // Hidden or already destroyed are both accepted, since the test does not depend on when the
    // dialog is deleted.
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // engine time to show itself.
    QTest::qWait(300);
    QVERIFY(EngineRuns(m_dir->path()).isEmpty());
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots. The moc
// file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FrmMainHandOffTest)
#include "tst_frmmain_handoff.moc"
