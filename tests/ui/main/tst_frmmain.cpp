// The main window as built: its controls, names, captions, colours and
// arrangement, the keyboard, the status bar, and its load and unload steps.

#include "query/CodeTables.h"
#include "query/EngineFiles.h"
#include "shell/OpenWindows.h"
#include "support/Rendering.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/ClockPanel.h"
#include "ui/main/frmMain.h"
#include "widgets/Captions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace test_support;

namespace {

// What a button, check box, option or frame title shows: "&&" is a plain
// ampersand there.
QString Shown(const QWidget* control)
{
    // A widget of any other kind, such as a plain panel, leaves the text null. A null QString
    // compares equal to an empty one, so the rows of namedControls_data with an empty caption also
    // hold for such widgets.
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    else if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        text = frame->title();
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    // Reached by buttons and frames alone. Labels and line edits have returned above with their
    // text as it stands, so a doubled ampersand in one of those would show up as a difference from
    // the expected caption.
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

// The tab strip's own scroll buttons are no controls of the window.
bool IsWindowControl(const QWidget* control)
{
    // Widgets without a name are left out too: Qt makes helper widgets of its own, and the checks
    // over all controls report by object name.
    return !control->objectName().isEmpty() && !qobject_cast<const QTabBar*>(control->parentWidget());
}

// The style may shade a frame's inside a little.
bool Near(const QColor& a, const QColor& b)
{
    // The limit holds for each channel by itself and includes its end: a red of 134 passes for
    // 128, 135 does not. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
        && std::abs(a.blue() - b.blue()) <= 6;
}

// The pixel colour a little inside the bottom right corner of a frame,
// where no control stands.
QColor InnerCorner(QWidget* frame)
{
    // The grab draws the frame from its own origin wherever it stands in the window. Eight pixels
    // in from the right and bottom edges keeps clear of the border line, so a control placed in
    // that corner would spoil the colour checks.
    const QImage image = frame->grab().toImage();
    return image.pixelColor(image.width() - 8, image.height() - 8);
}

} // namespace

// Qt Test finds the private slots by name through the meta-object and runs them in the order
// declared; a slot ending in _data supplies the rows for the one it is named after. init() and
// cleanup() run around each row, so a row starts with a newly built window in an empty folder and
// may click what it likes without leaving anything selected for the next.
class FrmMainTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndItsDialog();
    void arrayMembersFollowTheirTables_data();
    void arrayMembersFollowTheirTables();
    void namedControls_data();
    void namedControls();
    void ampersandIsShownNotAShortcut();
    void onlyTheLaterVistasCasesAreDisabled();
    void frameColours_data();
    void frameColours();
    void controlsTakeTheirFrameColours_data();
    void controlsTakeTheirFrameColours();
    void textIsReadableUnderADarkTheme_data();
    void textIsReadableUnderADarkTheme();
    void indicatorsStayVisible_data();
    void indicatorsStayVisible();
    void arrangementOfTheDesign();
    void everyCaptionFitsItsControl_data();
    void everyCaptionFitsItsControl();
    void tierTwoBoxesStandInATidyGrid();
    void wrappingTier2CaptionsTakeTwoLines_data();
    void wrappingTier2CaptionsTakeTwoLines();
    void tabReachesEveryControlOnTheSteps();
    void arrowKeysReachEveryMemberOfAGroup_data();
    void arrowKeysReachEveryMemberOfAGroup();
    void arrowKeysMoveWithinOneGroup_data();
    void arrowKeysMoveWithinOneGroup();
    void spaceChoosesTheFocusedOption_data();
    void spaceChoosesTheFocusedOption();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOnExecButHandsTheQueryOff_data();
    void enterOnExecButHandsTheQueryOff();
    void statusBarPanels();
    void clockPanelsWakeAtTheNextChange_data();
    void clockPanelsWakeAtTheNextChange();
    void timePanelShowsHoursAndMinutes_data();
    void timePanelShowsHoursAndMinutes();
    void closingClosesTheDialogAndSavesThePlacement();

private:
    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the window works in this folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

void FrmMainTest::initTestCase()
{
    // Done before the first window exists, since closing a window writes its placement to the
    // user's settings, as the last test here checks.
    IsolateSettings();
    // Times with seconds, so the clock is seen to move within a second.
    QLocale::setDefault(QLocale::c());
}

void FrmMainTest::init()
{
    // The folder comes first because its path is handed to the window. It starts empty, which
    // enterOnExecButHandsTheQueryOff counts on when it checks that no parameter file is there yet.
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<frmMain>(m_dir->path());
    // The window has to be shown before the tests look at it: positions, visibility and focus are
    // settled only for a shown window. A failed check here makes Qt Test skip the test function
    // for that row.
    QVERIFY(ShowWizard(*m_window));
    // What is looked at here is every control as made, on every panel.
    BuildPickerPanels(*m_window);
}

void FrmMainTest::cleanup()
{
    // The window goes before its folder, which QTemporaryDir deletes from the disk when it is
    // destroyed.
    m_window.reset();
    m_dir.reset();
    // The clock tests change the default locale from row to row. Setting it back here, not at
    // their end, also covers a row that leaves early at a failed check.
    QLocale::setDefault(QLocale::c());
}

void FrmMainTest::windowAndItsDialog()
{
    frmMain& w = *m_window;
    QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Ventorium Tool"));
    QCOMPARE(w.workingDirectory(), m_dir->path());
    QCOMPARE(w.statusBar()->objectName(), QStringLiteral("sbStatusBar"));
    // findChild searches the whole tree below the window, so the strip is found by its name
    // whichever widget holds it.
    auto* tabs = w.findChild<QTabBar*>("TabStrip1");
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Analysis Steps"));

    // The dialog waits until it is first needed; then it is made hidden,
    // and both windows are registered.
    QCOMPARE(OpenWindows(), QList<QWidget*>({ &w }));
    // The list of open windows could miss a dialog that was made but not registered. Going through
    // all top-level widgets, hidden ones included, shows that no such object exists yet.
    for (const QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<const frmDefault*>(window));
    // A QPointer turns null when the dialog is deleted. A plain pointer would dangle after the
    // close below, and the wait for its end could not be written.
    QPointer<frmDefault> dialog = w.defaultDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());
    // Without a parent the dialog is neither closed nor deleted along with the main window by Qt
    // itself, so the window has to see to that; closingClosesTheDialogAndSavesThePlacement checks
    // it.
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(OpenWindows(), QList<QWidget*>({ &w, dialog.data() }));
    // A second call while the dialog lives has to hand back the same one and not make another.
    QCOMPARE(w.defaultDialog(), dialog.data());

    // Closed by its close box it is gone; the next need makes a new one.
    dialog->show();
    dialog->close();
    // The deletion may wait for the event loop, so the check is repeated while events are handled
    // until it holds or its time runs out.
    QTRY_VERIFY(dialog.isNull());
    QPointer<frmDefault> fresh = w.defaultDialog();
    QVERIFY(fresh);
    // The closed dialog must have left the list as well: a stale entry would make it three long.
    QCOMPARE(OpenWindows(), QList<QWidget*>({ &w, fresh.data() }));
}

// One row stands for a whole control array: its name, the frame or frames holding it, and the
// captions and indices taken from the code tables. A category or inventory added to a table is
// thus checked without a change here, provided the window builds its controls from the same table.
void FrmMainTest::arrayMembersFollowTheirTables_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<QStringList>("parents"); // by index, or one for all
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("indices");

    // The rows parameter is generic because the tables have different row types; all that is asked
    // of a row is a caption and an index. Captions and indices are filled in the same pass, so
    // equal positions belong together.
    auto add = [](const char* array, const QStringList& parents, const auto& rows) {
        QStringList captions;
        QList<int> indices;
        for (const auto& row : rows) {
            captions << Q(row.caption);
            indices << row.index;
        }
        QTest::newRow(array) << QString::fromLatin1(array) << parents << captions << indices;
    };
    add("Option1", { "FrmStep1" }, ReportKinds());
    add("Option2", { "FrmStep2" }, InventoryFamilies());
    add("Option3", { "Frame7" }, Inventories(InventoryPicker::Vistas));
    add("Option4", { "Frame6" }, Inventories(InventoryPicker::Sami));
    add("Option5", { "Frame13" }, Inventories(InventoryPicker::Cair));
    add("Option6", { "Frame8" }, Inventories(InventoryPicker::First));
    add("Option7", { "Frame9" }, Inventories(InventoryPicker::Second));
    add("Option8", { "FrmStep3" }, GeographyModes());
    add("Option9", { "Frame11" }, Presets());
    add("CheckT1", { "fraTier1" }, Tier1Categories());
    add("Check1", { "Frame12" }, States());
    // The boxes of Check2 are spread over several frames, so their parents are listed one per box.
    // The list is built in the order of Tier2Categories(), the order in which add() takes captions
    // and indices; another order would pair boxes with the wrong frames.
    QStringList groupFrames;
    for (const Tier2Row& row : Tier2Categories())
        groupFrames << Q(Tier2GroupOf(row.index)->frameName);
    add("Check2", groupFrames, Tier2Categories());
}

void FrmMainTest::arrayMembersFollowTheirTables()
{
    QFETCH(QString, array);
    QFETCH(QStringList, parents);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, indices);
    frmMain& w = *m_window;
    // The kind of control follows from the array's name: Option arrays are radio buttons, CheckT1,
    // Check1 and Check2 are check boxes. A new array with another prefix would be held to be check
    // boxes.
    const bool options = array.startsWith(QLatin1String("Option"));
    for (int i = 0; i < indices.size(); ++i) {
        // Indices come from the table and need not run without gaps, so the name is built from the
        // index and not from the loop counter. For Option3 and index 4 it is Option3_4.
        const QString name = QStringLiteral("%1_%2").arg(array).arg(indices[i]);
        auto* control = w.findChild<QAbstractButton*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(options ? qobject_cast<QRadioButton*>(control) != nullptr
                         : qobject_cast<QCheckBox*>(control) != nullptr,
            qPrintable(name));
        // i is the position in the row's lists, while indices[i] is the number in the control's
        // name; the two differ as soon as an index is left out.
        QCOMPARE(Shown(control), captions[i]);
        // A single parent holds for the whole array; otherwise the list runs parallel to the
        // indices.
        QCOMPARE(control->parentWidget()->objectName(), parents.size() == 1 ? parents[0] : parents[i]);
    }
    // One control per row and no more.
    const QRegularExpression member(QStringLiteral("^%1_\\d+$").arg(array));
    QCOMPARE(w.findChildren<QAbstractButton*>(member).size(), indices.size());
}

// Holds the controls whose name, parent and caption stand outside the tables, and a few array
// members with remarkable captions. Captions are compared character by character, so the double
// blanks in some of them count.
void FrmMainTest::namedControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    const QList<QStringList> rows = {
        { "Frame1", "clientArea", "" },
        { "FrmStep1", "Frame1", "Step 1:  Choose Emisssion Query" },
        { "FrmStep2", "Frame1", "Step 2:  Select The Emissions Inventory" },
        { "FrmStep3", "Frame1", "Step 3:  Choose Geographic Area" },
        { "FrmStep4", "Frame1", "Step 4:  Execute the Database Query" },
        { "Label8", "FrmStep1", "Tabular  Report Only" },
        { "Label9", "FrmStep1", "Tabular  Report and Spatial Database" },
        { "Label1", "FrmStep1", "Report for every Tier 1 Category" },
        { "Label2", "FrmStep1", "Report for every Tier 2 Category" },
        { "Label3", "FrmStep1", "Total for All Categories" },
        { "Label4", "FrmStep1", "Select One or more Tier 1 Categories" },
        { "Label5", "FrmStep1", "Select One or more Tier 2 Categories" },
        { "Tier1But", "FrmStep1", "View Tier 1 Categories Selected" },
        { "Tier2But", "FrmStep1", "View Tier 2 Categories Selected" },
        { "EmissBut", "FrmStep2", "" },
        { "StatesBut", "FrmStep3", "View Selected States" },
        { "Text1", "FrmStep4", "Enter a title for the reports" },
        { "ExecBut", "FrmStep4", "Execute Database Query" },
        { "Frame4", "clientArea", "" },
        { "Frame7", "Frame4", "VISTAS Inventory Years and Scenario" },
        { "Frame6", "Frame4", "SAMI Inventory Years and Scenarios" },
        { "Frame13", "Frame4", "Clean Air Interstate Rule (CAIR)" },
        { "Frame8", "Frame4", "Select First Inventory To Substract Emissions From (choose one):" },
        { "Frame9", "Frame4", "Select The Second Inventory To Subtract (choose one):" },
        { "Command1", "Frame9", "Return to First Inventory" },
        { "fraTier1", "clientArea", "Select At Least One Tier 1 Category" },
        { "Command3", "fraTier1", "Return to Analysis Steps" },
        { "Command4", "fraTier1", "Clear Selections" },
        { "fraTier2a", "clientArea", "Select At Least One Tier 2 Category" },
        { "Command9", "fraTier2a", "Return to Analysis Steps" },
        { "Command7", "fraTier2a", "Clear selections above" },
        { "Command5", "fraTier2a", "View Remaining Categories" },
        { "fraTier2b", "clientArea", "Other Tier 2 Categories To Choose Among" },
        { "Command10", "fraTier2b", "Return to Analysis Steps" },
        { "Command8", "fraTier2b", "Clear selections above" },
        { "Command6", "fraTier2b", "View First Categories" },
        { "fraT2Elec", "fraTier2a", "Fuel Combustion Electrical Utility" },
        { "fraT2Sol", "fraTier2a", "Solvent Utilization" },
        { "fraT2Stor", "fraTier2b", "Storage and Transport" },
        { "fraT2Misc", "fraTier2b", "Miscellaneous" },
        { "Frame10", "clientArea", "" },
        { "Frame11", "Frame10", "Select A Group Of States" },
        { "Frame12", "Frame10", "States With A Check Will Be Included In The Analysis" },
        { "Command12", "Frame10", "Return to Analysis Steps" },
        { "Command2", "Frame12", "Clear Selections" },
        { "Label6", "Frame11", "Regional Haze Planning Organizaions" },
        { "Label7", "Frame11", "Other Planning Organizations" },
        { "Picture1", "Frame11", "" },
    };
    // The control's name doubles as the row's name, so a failure report says at once which control
    // is wrong.
    for (const QStringList& row : rows)
        QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2];
    // Captions with blanks at their ends keep them.
    QTest::newRow("Option8_0") << "Option8_0"
                               << "FrmStep3"
                               << "Use the list of counties and states selected with ArcView or ArcMap. ";
    QTest::newRow("Check2_23") << "Check2_23"
                               << "fraT2Metal"
                               << "Non-ferous ";
    QTest::newRow("Check1_38") << "Check1_38"
                               << "Frame12"
                               << "Norh Dakota";
}

void FrmMainTest::namedControls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    auto* control = m_window->findChild<QWidget*>(name);
    QVERIFY(control);
    // The direct parent is meant: a control that ends up in a frame nested inside the right one
    // fails here.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(Shown(control), caption);
}

void FrmMainTest::ampersandIsShownNotAShortcut()
{
    auto* box = m_window->findChild<QCheckBox*>("CheckT1_8");
    // The caption on screen has one ampersand and the stored text has two. Qt would take a single
    // one as a mark for an Alt shortcut and would not draw it.
    QCOMPARE(Shown(box), QStringLiteral("Storage & Transport"));
    // Two sides of the same rule: the button has registered no shortcut, and its text, read by
    // Qt's own parser, would give none. The second still fails if the text asks for a shortcut
    // that was cleared from the button afterwards.
    QVERIFY(box->shortcut().isEmpty());
    QCOMPARE(QKeySequence::mnemonic(box->text()), QKeySequence());
}

void FrmMainTest::onlyTheLaterVistasCasesAreDisabled()
{
    QStringList disabled;
    for (const QWidget* control : m_window->findChildren<QAbstractButton*>()) {
        // isEnabled() is also false for a control inside a disabled frame, so this proves the
        // frames enabled too. Hidden panels are covered because being hidden does not disable a
        // control. The tab strip's scroll buttons are passed over, as they can be disabled by the
        // strip itself.
        if (IsWindowControl(control) && !control->isEnabled())
            disabled << control->objectName();
    }
    // findChildren returns the controls in tree order, which depends on how the window is put
    // together. Sorting makes the comparison independent of that.
    disabled.sort();
    QCOMPARE(disabled,
        QStringList({ "Option3_2", "Option3_3", "Option6_2", "Option6_3", "Option7_2", "Option7_3" }));
}

// The open column lists the controls to click, parted by blanks, until the frame can be seen.
// Option1_0 brings up step 2, Option2_0 to Option2_3 lead to the four ways of choosing an
// inventory, and Option6_0 moves on to the second inventory of a difference.
void FrmMainTest::frameColours_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QColor>("background");
    // Read from the running application and not written as a number, because it differs from
    // desktop to desktop.
    const QColor system = QApplication::palette().color(QPalette::Window);
    QTest::newRow("FrmStep1") << ""
                              << "FrmStep1" << QColor(128, 255, 128);
    QTest::newRow("FrmStep2") << "Option1_0"
                              << "FrmStep2" << QColor(128, 255, 255);
    QTest::newRow("FrmStep3") << "Option1_0 Option2_0 Option3_0"
                              << "FrmStep3" << QColor(192, 192, 0);
    QTest::newRow("FrmStep4") << "Option1_0 Option2_0 Option3_0 Option8_0"
                              << "FrmStep4" << QColor(255, 192, 128);
    QTest::newRow("Frame4") << "Option1_0 Option2_0"
                            << "Frame4" << QColor(0, 192, 192);
    QTest::newRow("Frame7 keeps the system's") << "Option1_0 Option2_0"
                                               << "Frame7" << system;
    QTest::newRow("Frame6 keeps the system's") << "Option1_0 Option2_1"
                                               << "Frame6" << system;
    QTest::newRow("Frame13 keeps the system's") << "Option1_0 Option2_2"
                                                << "Frame13" << system;
    QTest::newRow("Frame8") << "Option1_0 Option2_3"
                            << "Frame8" << QColor(192, 255, 255);
    QTest::newRow("Frame9") << "Option1_0 Option2_3 Option6_0"
                            << "Frame9" << QColor(0, 128, 128);
    QTest::newRow("Frame1") << ""
                            << "Frame1" << system;
}

void FrmMainTest::frameColours()
{
    QFETCH(QString, open);
    QFETCH(QString, frame);
    QFETCH(QColor, background);
    // ClickAll has to come back with an empty text before the colours are worth looking at;
    // otherwise the frame may not be on show.
    QCOMPARE(ClickAll(*m_window, open), QString());
    auto* control = m_window->findChild<QWidget*>(frame);
    QVERIFY(IsReachable(control));
    // The colour is taken from the drawn pixels, so a style that ignores the palette's background
    // is caught here, while controlsTakeTheirFrameColours looks at the palette alone.
    const QColor seen = InnerCorner(control);
    QVERIFY2(Near(seen, background), qPrintable(seen.name()));
}

// No clicks are needed here: init() has built all panels, and a palette can be read from a control
// that is hidden.
void FrmMainTest::controlsTakeTheirFrameColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor black(0, 0, 0);
    const QColor systemText = QApplication::palette().color(QPalette::WindowText);
    QTest::newRow("Option1_0") << "Option1_0" << QColor(128, 255, 128) << systemText;
    QTest::newRow("Label8") << "Label8" << QColor(128, 255, 128) << systemText;
    QTest::newRow("Label4") << "Label4" << QColor(128, 255, 128) << systemText;
    QTest::newRow("Option2_3, black text") << "Option2_3" << QColor(128, 255, 255) << black;
    QTest::newRow("Option8_1") << "Option8_1" << QColor(192, 192, 0) << systemText;
    QTest::newRow("Option6_19") << "Option6_19" << QColor(192, 255, 255) << systemText;
    QTest::newRow("Option7_0, light text") << "Option7_0" << QColor(0, 128, 128) << QColor(255, 255, 192);
}

void FrmMainTest::controlsTakeTheirFrameColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    const QWidget* control = m_window->findChild<QWidget*>(name);
    QVERIFY(control);
    // The Active group is named outright, so the result does not depend on whether the test window
    // happens to be the active one.
    QCOMPARE(control->palette().color(QPalette::Active, QPalette::Window), background);
    QCOMPARE(control->palette().color(QPalette::Active, QPalette::WindowText), text);
}

// The background column is the colour that the caption is expected to stand on, against which the
// contrast is worked out. It is the fixed colour of the step or frame, white for the title field,
// and the dark palette's own window colour where nothing is fixed.
void FrmMainTest::textIsReadableUnderADarkTheme_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    const QColor step1(128, 255, 128);
    const QColor step2(128, 255, 255);
    const QColor step3(192, 192, 0);
    const QColor step4(255, 192, 128);
    const QColor first(192, 255, 255);
    const QColor second(0, 128, 128);
    const QColor darkSystem = DarkPalette().color(QPalette::Window);
    const QString difference = QStringLiteral("Option1_0 Option2_3");
    QTest::newRow("FrmStep1 title") << ""
                                    << "FrmStep1" << step1;
    QTest::newRow("Label8") << ""
                            << "Label8" << step1;
    QTest::newRow("Label1") << ""
                            << "Label1" << step1;
    QTest::newRow("Label5") << ""
                            << "Label5" << step1;
    QTest::newRow("Option1_0") << ""
                               << "Option1_0" << step1;
    QTest::newRow("Option1_12") << ""
                                << "Option1_12" << step1;
    QTest::newRow("FrmStep2 title") << "Option1_0"
                                    << "FrmStep2" << step2;
    QTest::newRow("Option2_3") << "Option1_0"
                               << "Option2_3" << step2;
    QTest::newRow("FrmStep3 title") << "Option1_0 Option2_0 Option3_0"
                                    << "FrmStep3" << step3;
    QTest::newRow("Option8_0") << "Option1_0 Option2_0 Option3_0"
                               << "Option8_0" << step3;
    QTest::newRow("FrmStep4 title") << "Option1_0 Option2_0 Option3_0 Option8_0"
                                    << "FrmStep4" << step4;
    QTest::newRow("Text1") << "Option1_0 Option2_0 Option3_0 Option8_0"
                           << "Text1" << QColor(Qt::white);
    QTest::newRow("Frame7 keeps the system's") << "Option1_0 Option2_0"
                                               << "Option3_0" << darkSystem;
    QTest::newRow("Frame8 title") << difference << "Frame8" << first;
    QTest::newRow("Option6_19") << difference << "Option6_19" << first;
    // A disabled option is held to the same contrast as the others, so greying must not bring the
    // text too close to the frame's colour.
    QTest::newRow("Option6_2, greyed") << difference << "Option6_2" << first;
    QTest::newRow("Frame9 title") << difference + " Option6_0"
                                  << "Frame9" << second;
    QTest::newRow("Option7_0") << difference + " Option6_0"
                               << "Option7_0" << second;
    // The part before the slash sends the lookup to the dialog. The main window has a Label1 of
    // its own, so the bare name would find the wrong one.
    QTest::newRow("Default Values label") << ""
                                          << "frmDefault/Label1" << step1;
}

// Wherever a background colour is fixed, so is the colour of the text on
// it: at least 4.5:1 (WCAG AA) whatever the desktop's palette.
void FrmMainTest::textIsReadableUnderADarkTheme()
{
    QFETCH(QString, open);
    QFETCH(QString, name);
    QFETCH(QColor, background);
    // Set before the window is made, so that the window is built under the dark palette. As the
    // first local it is also destroyed last, after the window and its folder.
    PaletteForTheTest dark(DarkPalette());
    QTemporaryDir dir;
    // The window from init() was built under the ordinary palette, so this row makes its own. The
    // picker panels are not built ahead here; the clicks have to bring up what is looked at, as
    // they would for a user.
    frmMain w(dir.path());
    QVERIFY(ShowWizard(w));
    QCOMPARE(ClickAll(w, open), QString());
    // section('/', 1) returns what follows the first slash: "frmDefault/Label1" gives "Label1",
    // looked up in the dialog, which defaultDialog() makes on this call.
    QWidget* control = name.startsWith(QLatin1String("frmDefault/"))
        ? w.defaultDialog()->findChild<QWidget*>(name.section(QLatin1Char('/'), 1))
        : w.findChild<QWidget*>(name);
    QVERIFY(control);
    const QImage image = OwnDrawing(control);
    // Measured inside the caption's rectangle alone; a frame's border or an option's indicator
    // would otherwise be taken for text.
    const double contrast = InkContrast(image, CaptionRect(control), background);
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1:1").arg(contrast, 0, 'f', 2)));
}

void FrmMainTest::indicatorsStayVisible_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("name");
    // Each case runs under both themes, which makes ten rows, the theme's name leading the row's
    // name.
    for (bool dark : { false, true }) {
        const char* theme = dark ? "dark" : "light";
        QTest::addRow("%s: report kind", theme) << dark << "Option1_3"
                                                << "Option1_3";
        QTest::addRow("%s: family", theme) << dark << "Option1_3 Option2_0 Option3_0"
                                           << "Option2_0";
        QTest::addRow("%s: geography mode", theme) << dark << "Option1_3 Option2_0 Option3_0 Option8_0"
                                                   << "Option8_0";
        // Choosing Option6_0 moves on to the second inventory and hides the first list. Command1
        // goes back, so that the chosen option is on show when it is looked at.
        QTest::addRow("%s: first inventory", theme) << dark << "Option1_3 Option2_3 Option6_0 Command1"
                                                    << "Option6_0";
        // Choosing Option7_0 ends the selection, so the list has to be opened again: EmissBut
        // brings back the inventories and Option6_0 leads once more to the second list, where
        // Option7_0 is still chosen.
        QTest::addRow("%s: second inventory", theme)
            << dark << "Option1_3 Option2_3 Option6_0 Option7_0 EmissBut Option6_0"
            << "Option7_0";
    }
}

// A chosen option's mark stands out from the indicator it is drawn in.
void FrmMainTest::indicatorsStayVisible()
{
    QFETCH(bool, dark);
    QFETCH(QString, clicks);
    QFETCH(QString, name);
    // Both themes take the same path: the light rows set the application's present palette again,
    // so they differ from the dark ones in nothing but the colours.
    PaletteForTheTest theme(dark ? DarkPalette() : QApplication::palette());
    QTemporaryDir dir;
    frmMain w(dir.path());
    QVERIFY(ShowWizard(w));
    QCOMPARE(ClickAll(w, clicks), QString());
    auto* option = w.findChild<QAbstractButton*>(name);
    // A mark can be judged only on an option that is both chosen and on show. This also catches a
    // click list that no longer leads where the row expects.
    QVERIFY(option && option->isChecked() && option->isVisible());
    const QImage image = OwnDrawing(option);
    const QRect indicator = IndicatorRect(option);
    // The fill: the colour just inside the indicator's left edge, halfway down.
    const QColor fill = image.pixelColor(indicator.left() + 3, indicator.center().y());
    // Four pixels are taken off each side to leave out the indicator's outline, which could supply
    // contrast even with no mark drawn. An indicator 14 pixels wide leaves 6 pixels in the middle.
    const QRect mark = indicator.adjusted(4, 4, -4, -4);
    const double contrast = InkContrast(image, mark, fill);
    // 3:1 is the WCAG AA level for graphic parts of a control, lower than the 4.5:1 that the
    // captions need.
    QVERIFY2(
        contrast >= 3.0, qPrintable(QStringLiteral("%1:1 on %2").arg(contrast, 0, 'f', 2).arg(fill.name())));
}

void FrmMainTest::arrangementOfTheDesign()
{
    frmMain& w = *m_window;
    // Geometry is relative to the parent, so only controls in the same frame may be compared with
    // each other. The name has to exist, for the pointer is used without a check.
    auto at = [&](const QString& name) { return w.findChild<QWidget*>(name)->geometry(); };

    // Families from left to right: 0, 2, 1, 3.
    QVERIFY(at("Option2_0").left() < at("Option2_2").left());
    QVERIFY(at("Option2_2").left() < at("Option2_1").left());
    QVERIFY(at("Option2_1").left() < at("Option2_3").left());

    // The six panels share the client area, the steps stacked in Frame1.
    for (const char* panel : { "Frame1", "Frame4", "fraTier1", "fraTier2a", "fraTier2b", "Frame10" })
        QCOMPARE(w.findChild<QWidget*>(panel)->parentWidget(), w.findChild<QWidget*>("clientArea"));
    // Starting from 0 asks for the first step to stand at least one pixel below the top of Frame1.
    int previousBottom = 0;
    for (const char* step : { "FrmStep1", "FrmStep2", "FrmStep3", "FrmStep4" }) {
        QCOMPARE(at(step).left(), at("FrmStep1").left());
        QCOMPARE(at(step).width(), at("FrmStep1").width());
        // bottom() of a QRect is its last pixel row, top + height - 1, so a step may begin
        // directly below the one before but may not share a row with it.
        QVERIFY(at(step).top() > previousBottom);
        previousBottom = at(step).bottom();
    }

    // Report kinds: five columns, each read downwards in index order.
    const QList<QList<int>> columns = { { 0, 1, 2 }, { 3, 4, 5 }, { 6, 7, 8 }, { 9, 10 }, { 11, 12 } };
    // -1 lets the first column begin at the very left edge, at 0. The columns after it must each
    // begin further right.
    int previousLeft = -1;
    for (const QList<int>& column : columns) {
        const QRect first = at(QStringLiteral("Option1_%1").arg(column[0]));
        // Only the left edges are compared from column to column, so this proves their order and
        // not that wide captions keep clear of the next column.
        QVERIFY(first.left() > previousLeft);
        previousLeft = first.left();
        for (int k = 1; k < column.size(); ++k) {
            const QRect next = at(QStringLiteral("Option1_%1").arg(column[k]));
            QCOMPARE(next.left(), first.left());
            QVERIFY(next.top() > at(QStringLiteral("Option1_%1").arg(column[k - 1])).top());
        }
    }

    // Tier 1 categories in two columns of seven.
    for (int i = 0; i < 14; ++i) {
        const QRect box = at(QStringLiteral("CheckT1_%1").arg(i));
        // Boxes 0 to 6 line up with box 0, boxes 7 to 13 with box 7.
        QCOMPARE(box.left(), at(QStringLiteral("CheckT1_%1").arg(i < 7 ? 0 : 7)).left());
        // Skips the top box of each column, 0 and 7, which has none above it. Box 9 is compared
        // with box 8; comparing box 7 with box 6 would fail, as that stands at the foot of the
        // other column.
        if (i % 7)
            QVERIFY(box.top() > at(QStringLiteral("CheckT1_%1").arg(i - 1)).top());
    }
    QVERIFY(at("CheckT1_7").left() > at("CheckT1_0").right());

    // States in three columns, read downwards.
    const QList<QList<int>> stateColumns = {
        { 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 57, 20 },
        { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37 },
        { 38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54, 55, 56 },
    };
    // The columns above hold 17 boxes each, 51 in all. The numbers have gaps, and box 57 stands
    // between 18 and 20, so a box's position cannot be worked out from its index.
    previousLeft = -1;
    const QRect frame12 = at("Frame12");
    for (const QList<int>& column : stateColumns) {
        const QRect first = at(QStringLiteral("Check1_%1").arg(column[0]));
        QVERIFY(first.left() > previousLeft);
        previousLeft = first.left();
        for (int k = 0; k < column.size(); ++k) {
            const QRect box = at(QStringLiteral("Check1_%1").arg(column[k]));
            QCOMPARE(box.left(), first.left());
            // The boxes are placed in Frame12's own coordinates, so its height is the limit.
            // frame12.bottom() would be wrong here, as it is measured in Frame10.
            QVERIFY(box.bottom() < frame12.height());
            if (k)
                QVERIFY(box.top() >= at(QStringLiteral("Check1_%1").arg(column[k - 1])).bottom());
        }
    }
    // District of Columbia is twice as high, for its two lines.
    QVERIFY(at("Check1_11").height() > at("Check1_10").height() * 3 / 2);

    // Every control lies inside the frame that holds it, but box 19.
    for (const QWidget* control : w.centralWidget()->findChildren<QWidget*>()) {
        // Unnamed helpers and the tab strip's buttons are not part of the design. A widget that is
        // a window gives its geometry in screen coordinates, which cannot be compared with its
        // parent's size.
        if (!IsWindowControl(control) || control->objectName() == QLatin1String("Check1_19")
            || control->isWindow())
            continue;
        // A child's geometry is measured from its parent's top left corner, so the parent's
        // rectangle is put at 0, 0 and not where the parent itself stands.
        const QRect inside(QPoint(0, 0), control->parentWidget()->size());
        QVERIFY2(inside.contains(control->geometry()), qPrintable(control->objectName()));
    }
}

void FrmMainTest::everyCaptionFitsItsControl_data()
{
    // 0 stands for leaving the window's font alone; any other value builds a window of its own
    // with that size.
    QTest::addColumn<int>("pointSize");
    QTest::newRow("the platform's font") << 0;
    QTest::newRow("a larger window font") << 13;
}

void FrmMainTest::everyCaptionFitsItsControl()
{
    QFETCH(int, pointSize);
    if (pointSize > 0) {
        // The font is set before the window is shown, so that the first layout already uses it.
        // The window from init() has been laid out with the platform's font and is replaced; its
        // folder is used again.
        m_window = std::make_unique<frmMain>(m_dir->path());
        QFont font = m_window->font();
        font.setPointSize(pointSize);
        m_window->setFont(font);
        QVERIFY(ShowWizard(*m_window));
        BuildPickerPanels(*m_window);
    }
    // A caption that does not fit on one line must fit on the lines it
    // breaks onto.
    for (QAbstractButton* control : m_window->findChildren<QAbstractButton*>()) {
        // The two kinds keep different room for their indicators, so each needs its own style
        // element below. Push buttons are not measured here.
        const bool box = qobject_cast<QCheckBox*>(control);
        if (!box && !qobject_cast<QRadioButton*>(control))
            continue;
        if (control->objectName().isEmpty())
            continue;
        QStyleOptionButton option;
        // initFrom() copies the control's rectangle, font metrics and state into the option. The
        // text is not among them and has to be set by hand.
        option.initFrom(control);
        option.text = control->text();
        // The part of the control left for the caption once the style has taken out the indicator
        // and its gap. Measuring against the full width would pass captions that are cut off.
        const QRect contents = control->style()->subElementRect(
            box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, control);
        QString text = control->text();
        // The doubled ampersand is drawn as one, so it has to be measured as one; otherwise the
        // line would come out wider than it is on screen.
        text.replace(QLatin1String("&&"), QLatin1String("&"));
        const QFontMetrics metrics = control->fontMetrics();
        // Wraps to the width of the caption area and returns the lines parted by line breaks; a
        // caption that fits stays one line. A line can still be too wide, as when a single word
        // does not fit, which is why the widest is checked next.
        const QStringList lines
            = widgets::WrapCaption(text, control->font(), contents.width()).split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        QVERIFY2(widest <= contents.width(), qPrintable(control->objectName()));
        // Three pixels of overlap are allowed, since a line's height includes room above and below
        // its letters. Two lines of 15 pixels need 30, so a box 27 high passes and one 26 high
        // does not.
        QVERIFY2(lines.size() * metrics.height() <= control->height() + 3,
            qPrintable(QStringLiteral("%1: %2 lines in %3 pixels")
                           .arg(control->objectName())
                           .arg(lines.size())
                           .arg(control->height())));
    }
}

void FrmMainTest::tierTwoBoxesStandInATidyGrid()
{
    for (const Tier2GroupRow& group : Tier2Groups()) {
        auto* frame = m_window->findChild<QGroupBox*>(Q(group.frameName));
        QVERIFY(frame);
        // The frame's rectangle without its margins, so a box that runs into the title or the
        // border fails, not just one that leaves the frame.
        const QRect inside = frame->contentsRect();
        QList<std::pair<const Tier2Row*, QRect>> boxes;
        for (const Tier2Row& row : Tier2Categories()) {
            // A group owns an unbroken run of indices, both ends included. The table holds the
            // boxes of all groups and is gone through once for each group.
            if (row.index < group.firstIndex || row.index > group.lastIndex)
                continue;
            // Searched inside the group's frame and not in the window, so a box that stands in
            // another group's frame is not found and fails.
            auto* box = frame->findChild<QCheckBox*>(QStringLiteral("Check2_%1").arg(row.index));
            QVERIFY(box);
            boxes.push_back({ &row, box->geometry() });
            QVERIFY2(inside.contains(box->geometry()), qPrintable(box->objectName()));
        }
        for (const auto& [a, rectA] : boxes) {
            for (const auto& [b, rectB] : boxes) {
                // Both loops run over the same list, so a row pointer equal to the other means the
                // same box, which of course overlaps itself.
                if (a == b)
                    continue;
                QVERIFY2(!rectA.intersects(rectB),
                    qPrintable(QStringLiteral("%1 %2").arg(a->index).arg(b->index)));
                // Pairs come up in both orders, so testing one direction is enough: when a is the
                // lower box, the pair is met again with the two exchanged.
                if (a->row < b->row)
                    QVERIFY(rectA.top() < rectB.top());
                if (a->row == b->row && a->column < b->column)
                    QVERIFY(rectA.right() < rectB.left());
                // Boxes of one row share their top edge even if one of them is taller for a
                // wrapped caption; the extra height goes downwards.
                if (a->row == b->row)
                    QCOMPARE(rectA.top(), rectB.top());
            }
        }
    }
}

// oneLine names a box with a caption of one line, against whose height a taller box is measured.
// Where taller is false the heights are not compared at all: the row then says just that two lines
// fit.
void FrmMainTest::wrappingTier2CaptionsTakeTwoLines_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oneLine");
    QTest::addColumn<bool>("taller");
    // Option1_11 opens the first page of tier 2 categories and Command5 turns to the second, where
    // these boxes stand. Check2_29 is on the first page and needs no turning.
    const QString second = QStringLiteral("Option1_11 Command5");
    QTest::newRow("Check2_57 reaches into the next row") << second << "Check2_57"
                                                         << "Check2_56" << true;
    QTest::newRow("Check2_65 in its row of one") << second << "Check2_65"
                                                 << "Check2_66" << false;
    QTest::newRow("Check2_60") << second << "Check2_60"
                               << "Check2_61" << false;
    QTest::newRow("Check2_62") << second << "Check2_62"
                               << "Check2_63" << false;
    QTest::newRow("Check2_29") << "Option1_11"
                               << "Check2_29"
                               << "Check2_33" << true;
}

// The captions marked as wrapping stand on two lines, whole, in a box that
// holds them; where a row below has room, the box reaches into it.
void FrmMainTest::wrappingTier2CaptionsTakeTwoLines()
{
    QFETCH(QString, open);
    QFETCH(QString, name);
    QFETCH(QString, oneLine);
    QFETCH(bool, taller);
    QCOMPARE(ClickAll(*m_window, open), QString());
    auto* box = m_window->findChild<QCheckBox*>(name);
    auto* neighbour = m_window->findChild<QCheckBox*>(oneLine);
    // Tested before anything is measured, so that a box on a page not yet opened fails here.
    QVERIFY(IsReachable(box));
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QFontMetrics metrics = box->fontMetrics();
    // The height of 10000 is there to let the text run down as far as it needs. The width alone
    // decides where it breaks, and the rectangle returned says how many lines came of it.
    const QRect wrapped
        = metrics.boundingRect(QRect(0, 0, caption.width(), 10000), Qt::TextWordWrap, Shown(box));
    // Exactly two lines: a caption that fits on one fails as well as one that needs three, so a
    // change of caption or font that undoes the wrapping is noticed.
    QCOMPARE(wrapped.height(), 2 * metrics.lineSpacing());
    QVERIFY2(wrapped.height() <= box->height(), qPrintable(QString::number(box->height())));
    // Word wrapping does not break inside a word, so a word wider than the caption area would
    // stretch the rectangle beyond it.
    QVERIFY(wrapped.width() <= caption.width());
    // More than one and a half times the height of the box with one line: beside one of 20 pixels
    // the tall one needs at least 31.
    if (taller)
        QVERIFY(box->height() > neighbour->height() * 3 / 2);
}

void FrmMainTest::tabReachesEveryControlOnTheSteps()
{
    frmMain& w = *m_window;
    // One choice in each of the first three steps, and the inventory with it, brings all four
    // steps into use, so the walk covers the whole page.
    QCOMPARE(ClickAll(w, "Option1_0 Option2_0 Option3_0 Option8_0"), QString());
    // Tab stops at every control, and at one option of every option group,
    // within which the arrow keys move.
    QSet<QString> expected { QStringLiteral("TabStrip1") };
    for (const QWidget* control : w.findChild<QWidget*>("Frame1")->findChildren<QWidget*>()) {
        // Labels and frames do not take the focus and controls out of reach cannot get it, so Tab
        // is not expected to stop at them.
        if (!IsReachable(control) || control->objectName().isEmpty() || control->focusPolicy() == Qt::NoFocus)
            continue;
        const QString name = control->objectName();
        // An option stands for its group: "Option1_0" is cut at the underscore to "Option1", and
        // the set keeps that once however many members there are.
        expected << (qobject_cast<const QRadioButton*>(control) ? name.section(QLatin1Char('_'), 0, 0)
                                                                : name);
    }
    // The set gathered from the window is itself checked against a written list. Without this, a
    // control that lost its focus policy would vanish from both sides of the last comparison and
    // go unnoticed.
    QCOMPARE(expected,
        QSet<QString>({ "TabStrip1", "Option1", "Option2", "EmissBut", "Option8", "Text1", "ExecBut" }));

    QSet<QString> reached;
    w.findChild<QWidget*>("TabStrip1")->setFocus(Qt::TabFocusReason);
    // Forty presses for seven stops go round more than five times, so all stops are met wherever
    // the round begins, and a stop met just on a later round is found too.
    for (int press = 0; press < 40; ++press) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        const QString name = focus->objectName();
        reached << (qobject_cast<const QRadioButton*>(focus) ? name.section(QLatin1Char('_'), 0, 0) : name);
        // Sent to the widget that has the focus at that moment, so each press starts from where
        // the last one led.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Equal in both directions: a stop that Tab misses fails, and so does one that was not
    // expected.
    QCOMPARE(reached, expected);
}

// The clicks bring the group on show but choose nothing in it, since the test begins by checking
// that none of its options is selected.
void FrmMainTest::arrowKeysReachEveryMemberOfAGroup_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("array");
    QTest::newRow("Option1") << ""
                             << "Option1";
    QTest::newRow("Option2") << "Option1_0"
                             << "Option2";
    QTest::newRow("Option3") << "Option1_0 Option2_0"
                             << "Option3";
    QTest::newRow("Option4") << "Option1_0 Option2_1"
                             << "Option4";
    QTest::newRow("Option5") << "Option1_0 Option2_2"
                             << "Option5";
    QTest::newRow("Option6") << "Option1_0 Option2_3"
                             << "Option6";
    QTest::newRow("Option7") << "Option1_0 Option2_3 Option6_0"
                             << "Option7";
    QTest::newRow("Option8") << "Option1_0 Option2_0 Option3_0"
                             << "Option8";
    QTest::newRow("Option9") << "Option1_0 Option2_0 Option3_0 Option8_1"
                             << "Option9";
}

void FrmMainTest::arrowKeysReachEveryMemberOfAGroup()
{
    QFETCH(QString, open);
    QFETCH(QString, array);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, open), QString());
    const QRegularExpression member(QStringLiteral("^%1_\\d+$").arg(array));
    QList<QRadioButton*> members = w.findChildren<QRadioButton*>(member);
    QVERIFY(!members.isEmpty());
    QSet<QString> enabled;
    for (const QRadioButton* option : members) {
        QVERIFY(!option->isChecked());
        if (option->isEnabled())
            enabled << option->objectName();
    }
    // Where each arrow key leads from each option; nothing is selected on
    // the way, as nothing of the group was selected.
    QSet<QString> seen { QStringLiteral("%1_0").arg(array) };
    // A search outwards from the option numbered 0: each option found is put in the queue once and
    // later tried with all four arrow keys. The search ends because the group has a finite number
    // of members and a known one is not queued again.
    QList<QString> queue { QStringLiteral("%1_0").arg(array) };
    while (!queue.isEmpty()) {
        const QString from = queue.takeFirst();
        for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right }) {
            auto* option = w.findChild<QRadioButton*>(from);
            // Set anew before each key, because the key before may have moved the focus to another
            // option.
            option->setFocus(Qt::TabFocusReason);
            QTest::keyClick(option, key);
            const QString to = QApplication::focusWidget()->objectName();
            // Leaving the group is a failure, as is landing on a disabled option in the next
            // check. A key that leads nowhere and leaves the focus where it was is allowed.
            QVERIFY2(member.match(to).hasMatch(), qPrintable(from + " -> " + to));
            QVERIFY2(enabled.contains(to), qPrintable(to));
            if (!seen.contains(to)) {
                seen << to;
                queue << to;
            }
        }
    }
    // All enabled members were reached from the first by some chain of arrow keys. The first is in
    // the set from the start, so it has to be enabled itself.
    QCOMPARE(seen, enabled);
    // -1 says that no member is selected: moving through the whole group has chosen nothing.
    QCOMPARE(Selected(w, array.toLatin1().constData()), -1);
}

// A row gives the clicks that set the scene, the option holding the focus, the key, the option it
// leads to and the panel that must still be on show afterwards.
void FrmMainTest::arrowKeysMoveWithinOneGroup_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("panel");
    QTest::newRow("report kinds down") << "Option1_0"
                                       << "Option1_0" << int(Qt::Key_Down) << "Option1_1"
                                       << "Frame1";
    QTest::newRow("report kinds towards the tier 1 kinds") << "Option1_6"
                                                           << "Option1_6" << int(Qt::Key_Right) << "Option1_9"
                                                           << "Frame1";
    // Choosing Option1_9 opens the tier 1 panel, so Command3 goes back to the steps, where the
    // report kinds stand.
    QTest::newRow("report kinds towards the tier 2 kinds")
        << "Option1_9 Command3"
        << "Option1_9" << int(Qt::Key_Right) << "Option1_11"
        << "Frame1";
    // The families stand in the order 0, 2, 1, 3 from left to right, so the key to the right leads
    // from 0 to 2: the position counts, not the index.
    QTest::newRow("families across") << "Option1_0 Option2_0 Option3_0"
                                     << "Option2_0" << int(Qt::Key_Right) << "Option2_2"
                                     << "Frame1";
    // Options 2 and 3 are disabled, so the key down goes from 1 straight to 4. EmissBut opens the
    // list again after the choice of Option3_1 has closed it.
    QTest::newRow("inventories past the disabled years") << "Option1_0 Option2_0 Option3_1 EmissBut"
                                                         << "Option3_1" << int(Qt::Key_Down) << "Option3_4"
                                                         << "Frame4";
    QTest::newRow("first inventory of a difference") << "Option1_0 Option2_3 Option6_5 Command1"
                                                     << "Option6_5" << int(Qt::Key_Down) << "Option6_6"
                                                     << "Frame4";
    QTest::newRow("geography modes") << "Option1_0 Option2_0 Option3_0 Option8_0"
                                     << "Option8_0" << int(Qt::Key_Right) << "Option8_1"
                                     << "Frame1";
    // Command2 clears the boxes that Option9_0 ticked, so a preset chosen by mistake on the way
    // would show up as ticked states.
    QTest::newRow("presets across") << "Option1_0 Option2_0 Option3_0 Option8_1 Option9_0 Command2"
                                    << "Option9_0" << int(Qt::Key_Right) << "Option9_3"
                                    << "Frame10";
    QTest::newRow("presets up") << "Option1_0 Option2_0 Option3_0 Option8_1 Option9_2"
                                << "Option9_2" << int(Qt::Key_Up) << "Option9_1"
                                << "Frame10";
}

// An arrow key moves the focus to the next option and chooses nothing: no
// preset adds its states, no report kind opens its panel.
void FrmMainTest::arrowKeysMoveWithinOneGroup()
{
    QFETCH(QString, clicks);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QString, panel);
    frmMain& w = *m_window;
    w.activateWindow();
    // The focus widget asked for below exists only while one of the application's windows is
    // active, so the test waits for that before it sends keys.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(ClickAll(w, clicks), QString());
    // Taken after the clicks and before the key, so that both copies hold the scene as set and any
    // difference afterwards comes from the arrow key alone.
    const QStringList before = Snapshot(w);
    const QueryRequest request = ReadQueryRequest(w);
    auto* start = w.findChild<QAbstractButton*>(from);
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(ShownPanels(w), QStringList { panel });
    // The request holds what the query would be made of, the snapshot what the window shows;
    // either could change without the other.
    QVERIFY(ReadQueryRequest(w) == request);
    QCOMPARE(Snapshot(w), before);
}

// Space chooses the focused option, as a click does.
void FrmMainTest::spaceChoosesTheFocusedOption_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("states");
    // The key to the right moves from 6 to 9 without choosing it; Space then chooses it and opens
    // the tier 1 panel, as a click would. No states are involved, so none may be ticked.
    QTest::newRow("report kind with its panel")
        << "Option1_6"
        << "Option1_6" << QList<int> { Qt::Key_Right, Qt::Key_Space } << "Option1" << 9 << "fraTier1" << 0;
    // Down twice leads from 0 over 1 to 2, and Space chooses that preset. Command2 has cleared the
    // states of preset 0 first, so the five counted are those of preset 2 alone; states ticked in
    // passing preset 1 could raise the number.
    QTest::newRow("preset") << "Option1_0 Option2_0 Option3_0 Option8_1 Option9_0 Command2"
                            << "Option9_0" << QList<int> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Space }
                            << "Option9" << 2 << "Frame10" << 5;
}

void FrmMainTest::spaceChoosesTheFocusedOption()
{
    QFETCH(QString, clicks);
    QFETCH(QString, from);
    QFETCH(QList<int>, keys);
    QFETCH(QString, array);
    QFETCH(int, selected);
    QFETCH(QString, panel);
    QFETCH(int, states);
    frmMain& w = *m_window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(ClickAll(w, clicks), QString());
    w.findChild<QWidget*>(from)->setFocus(Qt::TabFocusReason);
    // The focus is asked for anew at each key, since an arrow key has moved it on to the option
    // that the next key is meant for.
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(Selected(w, array.toLatin1().constData()), selected);
    QCOMPARE(ShownPanels(w), QStringList { panel });
    const QueryRequest request = ReadQueryRequest(w);
    QCOMPARE(int(std::count(request.stateBoxes.begin(), request.stateBoxes.end(), true)), states);
}

// Return and the keypad's Enter press the focused push button.
void FrmMainTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Qt reports the keypad's Enter with the keypad modifier set. Code that compares the modifiers
    // with none would let that key fall through, so the rows send it as a keyboard does.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Return on a return button")
        << "Option1_9"
        << "Command3" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "Frame1";
    // Command3 first returns to the steps with a tier 1 report kind still chosen, so that Tier1But
    // is on show and can open the panel again.
    QTest::newRow("keypad Enter on a view button")
        << "Option1_9 Command3"
        << "Tier1But" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "fraTier1";
    QTest::newRow("Return on a page button")
        << "Option1_11"
        << "Command5" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "fraTier2b";
}

void FrmMainTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, clicks);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, panel);
    frmMain& w = *m_window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(ClickAll(w, clicks), QString());
    auto* target = w.findChild<QPushButton*>(button);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // The panel on show afterwards is the proof of the press: each of the three buttons leads to a
    // panel other than the one it stands on.
    QCOMPARE(ShownPanels(w), QStringList { panel });
}

void FrmMainTest::enterOnExecButHandsTheQueryOff_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void FrmMainTest::enterOnExecButHandsTheQueryOff()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    frmMain& w = *m_window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A complete query, one choice for each of the first three steps, as the execute button is
    // part of the last.
    QCOMPARE(ClickAll(w, "Option1_7 Option2_0 Option3_1 Option8_0"), QString());
    const QString written = m_dir->filePath(QStringLiteral("variable.txt"));
    // Checked beforehand, so that the file found after the key press can have come from nothing
    // else.
    QVERIFY(!QFile::exists(written));
    auto* exec = w.findChild<QPushButton*>("ExecBut");
    exec->setFocus(Qt::TabFocusReason);
    QTest::keyClick(exec, Qt::Key(key), modifiers);
    // No engine stands in the folder: the files are written all the same.
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Worked out from the window's controls after the press and not written down here, so this
    // checks that the file matches what the window shows; whether the format itself is right is
    // not tested here.
    const std::string expected = ParameterFileBytes(ReadQueryRequest(w));
    // The file is opened without the text flag, so line ends are compared byte for byte too.
    QCOMPARE(file.readAll(), QByteArray::fromStdString(expected));
}

void FrmMainTest::statusBarPanels()
{
    QStatusBar* bar = m_window->statusBar();
    QVERIFY(IsReachable(bar) || bar->isVisible());
    auto* status = bar->findChild<QLabel*>("statusPanel");
    auto* date = bar->findChild<QLabel*>("datePanel");
    auto* time = bar->findChild<QLabel*>("timePanel");
    QVERIFY(status && date && time);
    QCOMPARE(status->text(), QStringLiteral("Status"));
    // Midnight may pass between the making of the panel and this line. The panel may then still
    // show the day before, which is why yesterday's date is accepted as well.
    const QDate today = QDate::currentDate();
    QVERIFY(date->text() == QLocale().toString(today, QLocale::ShortFormat)
        || date->text() == QLocale().toString(today.addDays(-1), QLocale::ShortFormat));
    QVERIFY(!time->text().isEmpty());
    // Each panel sleeps until its text changes: one single-shot timer, due
    // no later than the next change.
    for (QLabel* panel : { date, time }) {
        const QList<QTimer*> timers = panel->findChildren<QTimer*>();
        // More than one timer in a panel would mean that a new one is made at each waking instead
        // of the old one being started again.
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers[0]->isSingleShot());
        QVERIFY(timers[0]->isActive());
    }
    // One day or one minute in milliseconds, with a second to spare, as the panel waits a few
    // milliseconds beyond the change itself.
    QVERIFY(date->findChild<QTimer*>()->remainingTime() <= 24 * 3600 * 1000 + 1000);
    QVERIFY(time->findChild<QTimer*>()->remainingTime() <= 60 * 1000 + 1000);
    // It wakes (here made due at once), shows the time and sleeps again
    // until the next change.
    QTimer* wake = time->findChild<QTimer*>();
    // Emptied first, so that the text which appears can come only from the timer's waking and not
    // from the making of the panel.
    time->clear();
    wake->start(0);
    QTRY_VERIFY(!time->text().isEmpty());
    QCOMPARE(time->text(), wizard::ClockText(wizard::ClockShows::Time, QDateTime::currentDateTime()));
    // A single-shot timer stops once it has fired, so being active again with time left shows that
    // the panel has started it for the next change. Without that the clock would stand still after
    // one update.
    QVERIFY(wake->isActive());
    QVERIFY(wake->remainingTime() > 0);
}

void FrmMainTest::clockPanelsWakeAtTheNextChange_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("wait");
    const QDate day(2024, 3, 5);
    // From 12:34:56.789 to 12:35 there are 60000 - 56789 = 3211 milliseconds; the 5 added make the
    // timer fire shortly after the change and not just before it, when the old text would still
    // hold.
    QTest::newRow("minutes") << "en_US" << false << QDateTime(day, QTime(12, 34, 56, 789))
                             << qint64(3211 + 5);
    // On the minute itself the wait is a whole minute and not nothing; a wait of 0 would wake the
    // panel over and over.
    QTest::newRow("on the minute") << "en_US" << false << QDateTime(day, QTime(12, 34, 0, 0))
                                   << qint64(60000 + 5);
    QTest::newRow("C locale") << "C" << false << QDateTime(day, QTime(12, 34, 56, 789)) << qint64(3211 + 5);
    QTest::newRow("date before midnight")
        << "en_US" << true << QDateTime(day, QTime(23, 59, 59, 0)) << qint64(1000 + 5);
    // At midnight the wait is a full day of 86400000 milliseconds, so the row counts on a local
    // day of 24 hours.
    QTest::newRow("date at midnight")
        << "en_US" << true << QDateTime(day, QTime(0, 0)) << qint64(86400000 + 5);
}

void FrmMainTest::clockPanelsWakeAtTheNextChange()
{
    QFETCH(QString, locale);
    QFETCH(bool, date);
    QFETCH(QDateTime, now);
    QFETCH(qint64, wait);
    // The default locale is what ClockText formats by; cleanup() puts the C locale back after the
    // row.
    QLocale::setDefault(QLocale(locale));
    const auto shows = date ? wizard::ClockShows::Date : wizard::ClockShows::Time;
    QCOMPARE(wizard::MsecsToNextChange(shows, now), wait);
    // Just before the wait ends the text is the same; just after, not.
    QCOMPARE(wizard::ClockText(shows, now.addMSecs(wait - 10)), wizard::ClockText(shows, now));
    QVERIFY(wizard::ClockText(shows, now.addMSecs(wait)) != wizard::ClockText(shows, now));
}

// Each row gives a locale and its text for the same moment, so the 12-hour and 24-hour forms and
// the leading zero are checked side by side.
void FrmMainTest::timePanelShowsHoursAndMinutes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("C, whose short format has seconds") << "C"
                                                       << "09:07";
    QTest::newRow("en_US") << "en_US"
                           << "9:07 AM";
    QTest::newRow("de_DE") << "de_DE"
                           << "09:07";
}

void FrmMainTest::timePanelShowsHoursAndMinutes()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    // The 42 seconds and 5 milliseconds are there to be left out: a format with seconds would add
    // them to the text.
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 42, 5));
    QCOMPARE(wizard::ClockText(wizard::ClockShows::Time, now), text);
}

void FrmMainTest::closingClosesTheDialogAndSavesThePlacement()
{
    frmMain& w = *m_window;
    QPointer<frmDefault> dialog = w.defaultDialog();
    dialog->show();
    // Earlier tests have closed windows too. With their entries removed, the keys found below must
    // have been written by this close. The temporary object writes the removal out when it is
    // destroyed at the end of the statement.
    QSettings(QSettings::UserScope, "Ventorium", "Ventorium").remove("Settings");
    w.move(40, 50);
    w.close();
    // The dialog is open and has no parent, so its end has to come from the main window's closing.
    QTRY_VERIFY(dialog.isNull());
    QSettings store(QSettings::UserScope, "Ventorium", "Ventorium");
    store.beginGroup("Settings");
    // All four values are asked for, since a placement with one missing could not be restored as
    // it was.
    for (const char* key : { "MainLeft", "MainTop", "MainWidth", "MainHeight" })
        QVERIFY2(store.contains(key), key);
    // The frame: 1100 pixels inside, as ShowWizard made it, and its
    // edges; in twips.
    QCOMPARE(w.frameGeometry().width(), 1104);
    // At 96 pixels to the inch a pixel is 1440 / 96 = 15 twips, so 1104 pixels give 16560.
    // Compared as text because a settings file may give numbers back as strings.
    QCOMPARE(store.value("MainWidth").toString(), QStringLiteral("16560"));
}

// Makes the main function that creates the QApplication and runs the class. The include after it
// is needed because the class with Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(FrmMainTest)
#include "tst_frmmain.moc"
