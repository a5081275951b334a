// The whole road: clicks (or keys) through the four steps, then "Execute
// Database Query" writes both engine files for exactly what was chosen and
// starts the engine, leaving the window as it was.

#include "query/EngineFiles.h"
#include "support/EngineFileFixtures.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/ReadQueryRequest.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace testsupport;

Q_DECLARE_METATYPE(QueryRequest)

namespace {

QueryRequest Request(const std::function<void(QueryRequest&)>& fill)
{
    QueryRequest request;
    fill(request);
    return request;
}

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void TypeTitle(frmMain& window, const QString& title)
{
    auto* text1 = window.findChild<QLineEdit*>("Text1");
    text1->setFocus(Qt::MouseFocusReason);
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Delete);
    // Key clicks carry only ASCII; other text comes in as a paste would.
    bool ascii = true;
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
    const QString group
        = name.startsWith(QLatin1String("Option")) ? name.section(QLatin1Char('_'), 0, 0) + '_' : name;
    for (int press = 0; press < 400; ++press) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus->objectName() == name || focus->objectName().startsWith(group)))
            break;
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Tab);
    }
    for (Qt::Key key : arrows)
        QTest::keyClick(QApplication::focusWidget(), key);
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->objectName() != name)
        return false;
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
    void exampleRequestGivesTheExpectedBytes();
    void executingLeavesTheWindowAsItWas();
    void keyboardAloneMakesARequest();

private:
    QString engineLog() const { return QDir(m_dir->path()).filePath("engine.log"); }
    QByteArray file(const char* name) const { return ReadAll(QDir(m_dir->path()).filePath(name)); }
    // Presses ExecBut and waits until the engine it started has run.
    void execute(int runsBefore);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

void FrmMainHandOffTest::initTestCase()
{
    IsolateSettings();
}

void FrmMainHandOffTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(!WriteScriptEngine(m_dir->path(), "echo ran >> \"$(dirname \"$0\")/engine.log\"").isEmpty());
    m_window = std::make_unique<frmMain>(m_dir->path());
    QVERIFY(ShowWizard(*m_window));
}

void FrmMainHandOffTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void FrmMainHandOffTest::execute(int runsBefore)
{
    QCOMPARE(Click(*m_window, "ExecBut"), QString());
    QTRY_COMPARE(ReadAll(engineLog()).count("ran"), runsBefore + 1);
}

void FrmMainHandOffTest::filesHoldWhatWasChosen_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("title"); // typed over the initial text unless null
    QTest::addColumn<QueryRequest>("expected");

    QTest::newRow("tier 1 by county, VISTAS 2002, three states")
        << "Option1_9 CheckT1_0 CheckT1_10 Command3 Option2_0 Option3_1 Option8_1 Check1_51 Check1_37 "
           "Check1_57 "
           "Command12"
        << "Sulfur dioxide by county" << testsupport::WorkedExampleRequest();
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
    QTest::newRow("SAMI without a SAMI year, VISTAS chosen before")
        << "Option1_4 Option2_0 Option3_4 Option2_1 tab Option8_0" << QString()
        << Request([](QueryRequest& r) {
               r.reportKind = 4;
               r.inventoryFamily = 1;
               r.vistasInventory = 4;
               r.geographyMode = 0;
           });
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
               for (int i = 1; i <= 57; ++i)
                   r.stateBoxes[i] = HasStateBox(i) && i != 19;
               r.reportTitle = "NOx, 2002 \"all\"";
           });
    QTest::newRow("no state, title beyond Latin-1")
        << "Option1_6 Option2_2 Option5_3 Option8_1 Command12" << QString::fromUtf8("Größe – CO₂")
        << Request([](QueryRequest& r) {
               r.reportKind = 6;
               r.inventoryFamily = 2;
               r.cairInventory = 3;
               r.geographyMode = 1;
               r.reportTitle = "Größe – CO₂";
           });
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
    QFETCH(QString, clicks);
    QFETCH(QString, title);
    QFETCH(QueryRequest, expected);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, clicks), QString());
    if (!title.isNull())
        TypeTitle(w, title);
    QCOMPARE(ReadQueryRequest(w), expected);
    execute(0);
    QCOMPARE(file(kParameterFileName), Bytes(ParameterFileBytes(expected)));
    QCOMPARE(file(kStateListFileName), Bytes(StateListFileBytes(expected)));
}

void FrmMainHandOffTest::exampleRequestGivesTheExpectedBytes()
{
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w,
                 "Option1_9 CheckT1_0 CheckT1_10 Command3 Option2_0 Option3_1 Option8_1 Check1_51 Check1_37 "
                 "Check1_57 Command12"),
        QString());
    TypeTitle(w, "Sulfur dioxide by county");
    execute(0);
    const QByteArray variables = testsupport::WorkedExampleParameterFile();
    QCOMPARE(variables.size(), 153);
    QCOMPARE(file(kParameterFileName), variables);
    QCOMPARE(file(kStateListFileName), testsupport::WorkedExampleStateListFile());
}

void FrmMainHandOffTest::executingLeavesTheWindowAsItWas()
{
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w,
                 "Option1_12 Check2_20 Command9 Option2_3 Option6_4 Option7_16 Option8_1 Check1_1 "
                 "Check1_56 Command12"),
        QString());
    const QStringList before = Snapshot(w);
    const QueryRequest request = ReadQueryRequest(w);
    QCOMPARE(Snapshot(w), before);
    execute(0);
    QCOMPARE(Snapshot(w), before);
    const QByteArray first = file(kParameterFileName);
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
    QVERIFY(file(kParameterFileName).startsWith("Query          8 \r\n"));
    QVERIFY(file(kParameterFileName).contains("Mt1select\r\nMt2select\r\n"));
}

void FrmMainHandOffTest::keyboardAloneMakesARequest()
{
    frmMain& w = *m_window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QWidget*>("TabStrip1")->setFocus(Qt::TabFocusReason);
    using K = Qt::Key;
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
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Keyed");
    QVERIFY(KeyTo("ExecBut"));
    QTRY_COMPARE(ReadAll(engineLog()).count("ran"), 1);

    const QueryRequest expected = Request([](QueryRequest& r) {
        r.reportKind = 10;
        r.tier1Categories[4] = true;
        r.inventoryFamily = 3;
        r.firstInventory = 13;
        r.secondInventory = 1;
        r.geographyMode = 1;
        for (int box : { 18, 26, 39, 55 })
            r.stateBoxes[box] = true;
        r.reportTitle = "Keyed";
    });
    QCOMPARE(file(kParameterFileName), Bytes(ParameterFileBytes(expected)));
    QCOMPARE(file(kStateListFileName), Bytes(StateListFileBytes(expected)));
}

QTEST_MAIN(FrmMainHandOffTest)
#include "tst_frmmain_handoff.moc"
