// The directory list on its own, over a small tree of real folders: the
// folders from the root down to the present one, its subfolders under it,
// moves by path, and the folders read when the list is shown.

#include "support/DirectoryLists.h"
#include "support/TestSupport.h"
#include "widgets/DirectoryListBox.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using test_support::Native;
using test_support::Subfolders;
using widgets::DirectoryListBox;

} // namespace

class DirectoryListBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void foldersFromTheRootDownThenTheSubfolders();
    void movesByPathAndTellsOnlyAMove_data();
    void movesByPathAndTellsOnlyAMove();
    void foldersAreReadWhenTheListIsShown_data();
    void foldersAreReadWhenTheListIsShown();

private:
    QString m_startDirectory;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<DirectoryListBox> m_list;
};

void DirectoryListBoxTest::initTestCase()
{
    test_support::IsolateSettings();
    m_startDirectory = QDir::currentPath();
}

void DirectoryListBoxTest::init()
{
    // The list starts in the program's current directory: make that a
    // small tree of our own.
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    for (const char* folder : { "alpha/inner", "alpha/second", "Beta", "gamma" })
        QVERIFY(QDir(m_tree->path()).mkpath(QLatin1String(folder)));
    QVERIFY(test_support::WriteFile(m_tree->path() + QStringLiteral("/a-file"), "no folder\n"));
    QVERIFY(QDir::setCurrent(m_tree->path()));
    m_list = std::make_unique<DirectoryListBox>();
}

void DirectoryListBoxTest::cleanup()
{
    m_list.reset();
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_tree.reset();
}

void DirectoryListBoxTest::foldersFromTheRootDownThenTheSubfolders()
{
    const QString alpha = m_tree->path() + QStringLiteral("/alpha");
    QVERIFY(m_list->setPath(alpha));
    QCOMPARE(m_list->path(), Native(alpha));

    // Each folder on the way down is the one item under the one above it,
    // the root at the top, shown by its own path.
    QTreeWidgetItem* present = m_list->presentItem();
    QVERIFY(present);
    QCOMPARE(present->text(0), QStringLiteral("alpha"));
    QStringList above;
    for (QTreeWidgetItem* item = present->parent(); item; item = item->parent()) {
        QCOMPARE(item->childCount(), 1);
        above.prepend(item->text(0));
    }
    QCOMPARE(m_list->topLevelItemCount(), 1);
    QCOMPARE(above.value(0), QDir::toNativeSeparators(QDir::rootPath()));
    QCOMPARE(
        above.mid(1).join(QLatin1Char('/')) + QStringLiteral("/alpha"), QDir(alpha).absolutePath().mid(1));
    QCOMPARE(m_list->itemForPath(m_tree->path()), present->parent());
    QCOMPARE(m_list->itemForPath(QDir::rootPath()), m_list->topLevelItem(0));

    // Under it its subfolders, by name, and no file.
    QCOMPARE(Subfolders(m_list.get()), (QStringList { "inner", "second" }));
    QCOMPARE(m_list->itemForPath(alpha + QStringLiteral("/second")), present->child(1));
    QCOMPARE(m_list->currentItem(), present);

    QVERIFY(m_list->setPath(m_tree->path()));
    // Upper and lower case alike in one order.
    QCOMPARE(Subfolders(m_list.get()), (QStringList { "alpha", "Beta", "gamma" }));
    QCOMPARE(m_list->itemForPath(m_tree->path() + QStringLiteral("/a-file")), nullptr);
}

void DirectoryListBoxTest::movesByPathAndTellsOnlyAMove_data()
{
    QTest::addColumn<QString>("target"); // relative to the tree
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("arrives"); // under the tree; null: stays
    QTest::newRow("a subfolder") << "alpha" << true << "/alpha";
    QTest::newRow("two down, with dots") << "./alpha/../alpha/inner/" << true << "/alpha/inner";
    QTest::newRow("where it is") << "." << true << QString();
    QTest::newRow("missing") << "alpha/missing" << false << QString();
    QTest::newRow("a file") << "a-file" << false << QString();
    QTest::newRow("empty") << "" << false << QString();
}

// A relative path is taken from the current directory; the signal comes
// with each move, and only then.
void DirectoryListBoxTest::movesByPathAndTellsOnlyAMove()
{
    QFETCH(QString, target);
    QFETCH(bool, moves);
    QFETCH(QString, arrives);
    QSignalSpy moved(m_list.get(), &DirectoryListBox::pathChanged);
    QCOMPARE(m_list->setPath(target), moves);
    const QString expected = Native(m_tree->path() + arrives);
    QCOMPARE(m_list->path(), expected);
    if (arrives.isNull()) {
        QCOMPARE(moved.size(), 0);
        return;
    }
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first().first().toString(), expected);
    QCOMPARE(m_list->presentItem()->text(0), QDir(expected).dirName());
}

void DirectoryListBoxTest::foldersAreReadWhenTheListIsShown_data()
{
    QTest::addColumn<QString>("movedTo"); // under the tree; empty: not moved
    QTest::newRow("as made") << QString();
    QTest::newRow("moved while hidden") << "alpha";
}

void DirectoryListBoxTest::foldersAreReadWhenTheListIsShown()
{
    QFETCH(QString, movedTo);
    DirectoryListBox* list = m_list.get();
    const QString shown = movedTo.isEmpty() ? m_tree->path() : m_tree->path() + QLatin1Char('/') + movedTo;
    if (!movedTo.isEmpty())
        QVERIFY(list->setPath(shown));
    // A folder that comes after the list was made and before it is seen.
    QVERIFY(QDir(shown).mkdir(QStringLiteral("later")));
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY2(Subfolders(list).contains(QStringLiteral("later")), qPrintable(Subfolders(list).join(' ')));
    QCOMPARE(list->path(), Native(shown));
    QCOMPARE(list->currentItem(), list->presentItem());
}

QTEST_MAIN(DirectoryListBoxTest)
#include "tst_directorylistbox.moc"
