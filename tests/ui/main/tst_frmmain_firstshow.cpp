// The picker panels are made the first time the wizard shows each: until
// then none of their controls exists, the request reads them as nothing
// chosen, and a press writes what untouched panels give.

#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "support/WizardRules.h"
#include "ui/main/frmMain.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;
using namespace wizard;

namespace {

// A few controls of each panel, its frames, first and last members, buttons.
const QStringList kInventoryControls = { "Frame4", "Frame6", "Frame7", "Frame8", "Frame9", "Frame13",
    "Option3_0", "Option4_10", "Option5_3", "Option6_19", "Option7_0", "Command1" };
const QStringList kTier1Controls = { "fraTier1", "CheckT1_0", "CheckT1_13", "Command3", "Command4" };
const QStringList kTier2Controls
    = { "fraTier2a", "fraTier2b", "fraT2Elec", "fraT2Misc", "Check2_0", "Check2_45", "Check2_46", "Check2_83",
          "Command5", "Command6", "Command7", "Command8", "Command9", "Command10" };
const QStringList kStatesControls = { "Frame10", "Frame11", "Frame12", "Picture1", "Label6", "Label7",
    "Option9_0", "Option9_6", "Check1_1", "Check1_19", "Check1_57", "Command2", "Command12" };

QStringList Existing(const frmMain& window, const QStringList& names)
{
    QStringList found;
    for (const QString& name : names) {
        if (window.findChild<QWidget*>(name))
            found << name;
    }
    return found;
}

} // namespace

class FrmMainFirstShowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void panelIsMadeWhenFirstShown_data();
    void panelIsMadeWhenFirstShown();
    void pressWithPanelsNeverOpenedWritesWhatUntouchedPanelsGive();
    void panelMadeByItsBuilderTakesTheTablesFlags_data();
    void panelMadeByItsBuilderTakesTheTablesFlags();
};

void FrmMainFirstShowTest::initTestCase()
{
    IsolateSettings();
}

void FrmMainFirstShowTest::panelIsMadeWhenFirstShown_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QStringList>("notYet");

    QTest::newRow("inventories") << "Option1_0 Option2_3"
                                 << "Frame4" << kInventoryControls
                                 << kTier1Controls + kTier2Controls + kStatesControls;
    QTest::newRow("tier 1") << "Option1_9"
                            << "fraTier1" << kTier1Controls
                            << kInventoryControls + kTier2Controls + kStatesControls;
    QTest::newRow("tier 2, both pages at once")
        << "Option1_11"
        << "fraTier2a" << kTier2Controls << kInventoryControls + kTier1Controls + kStatesControls;
    QTest::newRow("states") << "Option1_0 Option2_0 Option3_0 Option8_1"
                            << "Frame10" << kInventoryControls + kStatesControls
                            << kTier1Controls + kTier2Controls;
    // The ArcView mode hides the states panel's frames without showing it.
    QTest::newRow("the ArcView mode makes no states panel")
        << "Option1_0 Option2_0 Option3_0 Option8_0"
        << "Frame1" << kInventoryControls << kTier1Controls + kTier2Controls + kStatesControls;
}

void FrmMainFirstShowTest::panelIsMadeWhenFirstShown()
{
    QFETCH(QString, clicks);
    QFETCH(QString, panel);
    QFETCH(QStringList, made);
    QFETCH(QStringList, notYet);
    QTemporaryDir dir;
    frmMain window(dir.path());
    QVERIFY(ShowWizard(window));
    QCOMPARE(Existing(window, made + notYet), QStringList());

    QCOMPARE(ClickAll(window, clicks), QString());
    QCOMPARE(ShownPanels(window), QStringList { panel });
    QCOMPARE(Existing(window, made), made);
    QCOMPARE(Existing(window, notYet), QStringList());

    // Shown again, the panel is the one made the first time.
    QCOMPARE(ClickTab(window), QString());
    QCOMPARE(ClickAll(window, clicks), QString());
    for (const QString& name : made)
        QVERIFY2(window.findChildren<QWidget*>(name).size() == 1, qPrintable(name));
}

void FrmMainFirstShowTest::pressWithPanelsNeverOpenedWritesWhatUntouchedPanelsGive()
{
    // The same choices in two windows: in one the states and category
    // panels were never opened, in the other every panel was made and left
    // untouched.
    const QString clicks = QStringLiteral("Option1_3 Option2_1 Option4_7 Option8_0");
    QList<QByteArray> written[2];
    QueryRequest requests[2];
    for (const bool made : { false, true }) {
        QTemporaryDir dir;
        QVERIFY(!WriteScriptEngine(dir.path(), "touch \"$(dirname \"$0\")/ran\"").isEmpty());
        frmMain window(dir.path());
        QVERIFY(ShowWizard(window));
        if (made)
            BuildPickerPanels(window);
        QCOMPARE(ClickAll(window, clicks), QString());
        QCOMPARE(Existing(window, kTier1Controls + kTier2Controls + kStatesControls).isEmpty(), !made);
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Untouched panels"));
        requests[made] = ReadQueryRequest(window);
        QCOMPARE(Click(window, "ExecBut"), QString());
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("ran"))));
        written[made] = { ReadAll(dir.filePath(QStringLiteral("variable.txt"))),
            ReadAll(dir.filePath(QStringLiteral("getstate.txt"))) };
        QVERIFY(!written[made].value(0).isEmpty());
    }
    QVERIFY(requests[false] == requests[true]);
    QCOMPARE(written[false], written[true]);
    QVERIFY(requests[false].tier1Categories == QueryRequest().tier1Categories);
    QVERIFY(requests[false].tier2Categories == QueryRequest().tier2Categories);
    QVERIFY(requests[false].stateBoxes == QueryRequest().stateBoxes);
}

void FrmMainFirstShowTest::panelMadeByItsBuilderTakesTheTablesFlags_data()
{
    QTest::addColumn<bool>("beforeTheLoadStep");
    QTest::newRow("made before the window is first shown") << true;
    QTest::newRow("made after the load step") << false;
}

void FrmMainFirstShowTest::panelMadeByItsBuilderTakesTheTablesFlags()
{
    QFETCH(bool, beforeTheLoadStep);
    QTemporaryDir dir;
    frmMain window(dir.path());
    if (beforeTheLoadStep)
        BuildPickerPanels(window);
    QVERIFY(ShowWizard(window));
    if (!beforeTheLoadStep) {
        BuildPickerPanels(window);
        // Shown again, a window shows the children it never hid itself.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Every control the table names, whenever made, stands as the table has
    // left it after the load step.
    const WizardFlags expected = InitialFlags();
    for (int f = 0; f < kWizardFlagCount; ++f) {
        const auto flag = static_cast<WizardFlag>(f);
        const QString name = WizardFlagName(flag);
        const auto* control = window.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(!control->isHidden() == expected.isShown(flag), qPrintable(name));
    }
    // And the table goes on from there.
    QCOMPARE(ClickAll(window, "Option1_0 Option2_1"), QString());
    QCOMPARE(ShownInventoryFrames(window), QStringList { "Frame6" });
}

QTEST_MAIN(FrmMainFirstShowTest)
#include "tst_frmmain_firstshow.moc"
