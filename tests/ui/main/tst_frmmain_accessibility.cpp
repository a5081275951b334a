// What a screen reader is told of the main window: the thirteen report
// kinds by their column heading and caption, the menu bar without its
// blank entries, and no trace of the Iowa box below its frame's edge.

#include "query/CodeTables.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace testsupport;

namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every interface below root, each once, by walking child() as a screen
// reader does.
QList<QAccessibleInterface*> Tree(QAccessibleInterface* root)
{
    QList<QAccessibleInterface*> all;
    QSet<QAccessibleInterface*> seen;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || seen.contains(node) || depth > 40)
            return;
        seen.insert(node);
        all << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return all;
}

QString NameOf(const QObject* object)
{
    return object ? object->objectName() : QString();
}

} // namespace

class FrmMainAccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }
    void init();
    void cleanup();

    void reportKindsAreToldApart();
    void menuBarReadsWithoutItsBlankEntries();
    void hiddenIowaBoxIsNotRead();
    void childrenOfTheFilteredPartsLeadBackToTheirParent();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

void FrmMainAccessibilityTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<frmMain>(m_dir->path());
    QVERIFY(ShowWizard(*m_window));
}

void FrmMainAccessibilityTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void FrmMainAccessibilityTest::reportKindsAreToldApart()
{
    QSet<QString> names;
    int found = 0;
    for (QAccessibleInterface* node : Tree(QAccessible::queryAccessibleInterface(m_window.get()))) {
        auto* option = qobject_cast<QRadioButton*>(node->object());
        if (!option || !option->objectName().startsWith(QLatin1String("Option1_")))
            continue;
        ++found;
        const int index = option->objectName().section(QLatin1Char('_'), 1).toInt();
        const QString name = node->text(QAccessible::Name);
        for (const ReportKindRow& row : ReportKinds()) {
            if (row.index != index)
                continue;
            QCOMPARE(name, Q(row.columnHeading) + QStringLiteral(": ") + Q(row.caption));
        }
        names.insert(name);
    }
    QCOMPARE(found, 13);
    QCOMPARE(names.size(), 13);
}

void FrmMainAccessibilityTest::menuBarReadsWithoutItsBlankEntries()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_window->menuBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QStringList read;
    QStringList shown;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* entry = bar->child(i);
        QVERIFY(entry);
        QCOMPARE(entry->role(), QAccessible::MenuItem);
        QCOMPARE(entry->parent(), bar);
        QCOMPARE(bar->indexOfChild(entry), i);
        QVERIFY2(!entry->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(NameOf(entry->object())));
        read << NameOf(entry->object());
        if (!entry->state().invisible)
            shown << entry->text(QAccessible::Name);
    }
    // "Defaults" is there, hidden, as the window has it.
    QCOMPARE(read, QStringList({ "blk16", "mnuFileExit_1", "mnuHelp" }));
    QCOMPARE(shown, QStringList({ "Exit", "Help" }));
    // The blank entries still take their room in the bar.
    for (QAction* action : m_window->menuBar()->actions()) {
        if (action->text().isEmpty() && action->isVisible())
            QVERIFY(m_window->menuBar()->actionGeometry(action).width() > 0);
    }

    // The entries still work: Help opens its menu, with its entries read.
    QAccessibleInterface* help = bar->child(2);
    QCOMPARE(help->childCount(), 1);
    QVERIFY(help->child(0)->childCount() > 0);
    QAccessibleInterface* exit = bar->child(1);
    QVERIFY(exit->actionInterface());
    QCOMPARE(
        exit->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    QVERIFY(bar->child(0)->state().disabled);
    QVERIFY(bar->child(0)->actionInterface()->actionNames().isEmpty());
}

void FrmMainAccessibilityTest::hiddenIowaBoxIsNotRead()
{
    QCOMPARE(ClickAll(*m_window, "Option1_0 Option2_0 Option3_0 Option8_1"), QString());
    QSet<QString> boxes;
    for (QAccessibleInterface* node : Tree(QAccessible::queryAccessibleInterface(m_window.get()))) {
        if (qobject_cast<QCheckBox*>(node->object())
            && NameOf(node->object()).startsWith(QLatin1String("Check1_")))
            boxes << NameOf(node->object());
    }
    QVERIFY(!boxes.contains(QStringLiteral("Check1_19")));
    QCOMPARE(boxes.size(), 51);
    QVERIFY(boxes.contains(QStringLiteral("Check1_57")));
    // The box itself is still in the window, as the request reads it.
    QVERIFY(m_window->findChild<QCheckBox*>(QStringLiteral("Check1_19")));
}

void FrmMainAccessibilityTest::childrenOfTheFilteredPartsLeadBackToTheirParent()
{
    // The states panel as made, before anyone opened it.
    m_window->buildPickerPanel(WizardFlag::Frame10);
    QAccessibleInterface* frame12
        = QAccessible::queryAccessibleInterface(m_window->findChild<QWidget*>("Frame12"));
    QVERIFY(frame12);
    QCOMPARE(frame12->role(), QAccessible::Grouping);
    QCOMPARE(frame12->text(QAccessible::Name),
        QStringLiteral("States With A Check Will Be Included In The Analysis"));
    for (int i = 0; i < frame12->childCount(); ++i) {
        QAccessibleInterface* child = frame12->child(i);
        QVERIFY(child);
        QCOMPARE(frame12->indexOfChild(child), i);
        QCOMPARE(child->parent(), frame12);
    }
    // The window knows where each read control stands.
    QCOMPARE(ClickAll(*m_window, "Option1_0 Option2_0 Option3_0 Option8_1"), QString());
    QWidget* alabama = m_window->findChild<QWidget*>("Check1_1");
    const QPoint centre = alabama->mapToGlobal(alabama->rect().center());
    QAccessibleInterface* hit = frame12->childAt(centre.x(), centre.y());
    QVERIFY(hit);
    QCOMPARE(hit->object(), alabama);
}

QTEST_MAIN(FrmMainAccessibilityTest)
#include "tst_frmmain_accessibility.moc"
