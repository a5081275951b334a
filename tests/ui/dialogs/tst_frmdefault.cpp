// The "Default Values" window: its controls as laid out, the directory
// list moving through real folders, the preset, and its two ways to close.

#include "support/DirectoryLists.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "widgets/Captions.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/TwipsLayout.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using test_support::Native;
using test_support::Subfolders;
using widgets::DirectoryListBox;

// The two ways a user can open a row. The data table carries the value as an int, and the test
// casts it back.
enum class Opening { DoubleClick, EnterKey };

// Opens one row of the list as a user would. A failed check ends only this function, so the caller
// still runs on to its own comparison, with the test already marked as failed.
void Open(DirectoryListBox* list, QTreeWidgetItem* item, Opening how)
{
    QVERIFY(item);
    // Scroll before measuring: visualItemRect answers in viewport coordinates, and a row scrolled
    // out of sight would give a point that no click can reach. A row that is not laid out gives an
    // empty rectangle, caught below.
    list->scrollToItem(item);
    const QRect place = list->visualItemRect(item);
    QVERIFY(!place.isEmpty());
    if (how == Opening::DoubleClick) {
        // What the window system delivers for a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, place.center());
    } else {
        // Enter acts on the current row, so the row is made current first. The key goes to the
        // list itself, while the mouse events above go to its viewport, whose coordinates the
        // rectangle uses.
        list->setCurrentItem(item);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    }
}

} // namespace

// QTest calls init and cleanup around every test function and every data row, so each starts with
// a fresh folder tree, the original HOME and font, and no dialog until it calls makeDialog.
class FrmDefaultTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsStandWhereTheyBelong_data();
    void controlsStandWhereTheyBelong();
    void captionsFitInAWiderFont_data();
    void captionsFitInAWiderFont();
    void windowAsCreated();
    void movingTheListShowsEachPath_data();
    void movingTheListShowsEachPath();
    void pathThatIsNoDirectoryLeavesTheList_data();
    void pathThatIsNoDirectoryLeavesTheList();
    void tamsgrovePresetMovesTheListWhenPresent();
    void tamsgrovePresetMissingLeavesTheList();
    void closeHidesWithContentsKept();
    void closeBoxDestroysAndNextIsFresh();
    void keysCloseAsCloseDoes_data();
    void keysCloseAsCloseDoes();
    void showWithPresentDirectoryTakesTheListsPath();

private:
    // Read once before the first test; cleanup returns to it, so one test's folder does not become
    // the next one's start.
    QString m_startDirectory;
    QByteArray m_home;
    QFont m_font;
    // Held by pointer so that cleanup can remove the tree from disk at a chosen moment, after the
    // process has left it.
    std::unique_ptr<QTemporaryDir> m_tree;
    // Turns null by itself when the dialog is destroyed. The tests read destruction from it, and
    // cleanup can delete through it without a second delete.
    QPointer<frmDefault> m_dialog;

    // The list takes its first path from the current directory, so init must have run. A font or
    // HOME that a test needs is set before this call. An earlier dialog has to be gone already,
    // since the pointer is simply overwritten.
    frmDefault* makeDialog()
    {
        m_dialog = new frmDefault();
        return m_dialog;
    }
    // Finds a child by object name and type, and gives null if either does not match. The dialog
    // must be alive, because the pointer is used unchecked.
    template<class T> T* control(const char* name) const
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }
};

void FrmDefaultTest::initTestCase()
{
    test_support::IsolateSettings();
    m_startDirectory = QDir::currentPath();
    m_home = qgetenv("HOME");
    m_font = QApplication::font();
}

void FrmDefaultTest::init()
{
    // The list starts in the program's current directory: make that a
    // small tree of our own.
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    // mkpath makes missing parents too, so "alpha/inner" also creates "alpha". The capital in
    // "Beta" tests the sort order: compared by character code it would come before "alpha", while
    // the list is expected to show it second.
    for (const char* folder : { "alpha/inner", "alpha/second", "Beta", "gamma" })
        QVERIFY(QDir(m_tree->path()).mkpath(QLatin1String(folder)));
    QVERIFY(QDir::setCurrent(m_tree->path()));
}

// Runs after a failed test as well, so what a test changed in the process is undone even when a
// check returned early. The order matters: dialog, current directory, then the tree.
void FrmDefaultTest::cleanup()
{
    // The pointer is null if the test saw the dialog destroy itself, and deleting null does
    // nothing.
    delete m_dialog.data();
    // Leave the tree before it is removed below, or the process would be left with a current
    // directory that no longer exists.
    QVERIFY(QDir::setCurrent(m_startDirectory));
    qputenv("HOME", m_home);
    QApplication::setFont(m_font);
    m_tree.reset();
}

void FrmDefaultTest::controlsStandWhereTheyBelong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Pixels inside the dialog at 15 twips each: Label1's left edge at 24 stands for 360 twips,
    // its width of 273 for 4095.
    QTest::addColumn<QRect>("place"); // twips / 15
    QTest::newRow("Label1") << "Label1"
                            << "Default directory (path) for the software:" << QRect(24, 16, 273, 17);
    QTest::newRow("Text1") << "Text1"
                           << "Text1" << QRect(32, 40, 257, 19);
    // The list has no caption, so the empty string here is not compared with anything.
    QTest::newRow("Dir1") << "Dir1" << QString() << QRect(32, 72, 145, 126);
    QTest::newRow("Command1") << "Command1"
                              << "Default for Tamsgrove" << QRect(200, 88, 97, 33);
    QTest::newRow("Command2") << "Command2"
                              << "Close" << QRect(208, 152, 81, 33);
}

void FrmDefaultTest::controlsStandWhereTheyBelong()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    // In a font no wider than the design's, the design's own places.
    QFont narrow = m_font;
    narrow.setPixelSize(8);
    QApplication::setFont(narrow);
    // The table holds only at this scale, where 360 twips make exactly 24 pixels. If the font led
    // to another scale, the test stops here instead of reporting every place as wrong.
    QVERIFY(widgets::TwipsScale::forFont(narrow).across == 1.0 / 15);
    makeDialog();
    QCOMPARE(m_dialog->size(), QSize(312, 213));
    auto* widget = m_dialog->findChild<QWidget*>(name);
    QVERIFY(widget);
    // Geometry is relative to the parent, so the places can be compared only if each control sits
    // directly in the dialog.
    QCOMPARE(widget->parentWidget(), m_dialog.data());
    QCOMPARE(widget->geometry(), place);
    // The type of the control decides where its caption is read. Anything that is not a label,
    // edit or button has to be the directory list.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), caption);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), caption);
    else
        QVERIFY(qobject_cast<DirectoryListBox*>(widget));

    // Only the label has the window's colour and its own font; the rest
    // look as the toolkit draws them.
    if (name != QLatin1String("Label1")) {
        // Window is not among the roles compared, because a Qt child takes over from its parent
        // the roles set there, and the dialog sets that one to green.
        QCOMPARE(widget->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        QCOMPARE(widget->palette().color(QPalette::Button), QApplication::palette().color(QPalette::Button));
        QCOMPARE(widget->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
        QCOMPARE(widget->font(), QApplication::font());
    }
}

void FrmDefaultTest::captionsFitInAWiderFont_data()
{
    QTest::addColumn<int>("pointSize");
    // Zero means that the application's font is left as it is.
    QTest::newRow("the platform's font") << 0;
    QTest::newRow("a larger font") << 13;
}

void FrmDefaultTest::captionsFitInAWiderFont()
{
    QFETCH(int, pointSize);
    if (pointSize) {
        QFont larger = m_font;
        larger.setPointSize(pointSize);
        QApplication::setFont(larger);
    }
    makeDialog();
    auto* label = control<QLabel>("Label1");
    // Measured with the label's own font metrics, since its font differs from the application's.
    // On failure the message gives the text's width and the label's.
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
        qPrintable(QStringLiteral("%1 in %2")
                       .arg(label->fontMetrics().horizontalAdvance(label->text()))
                       .arg(label->width())));
    // A button's caption may take two lines, if its height holds them.
    for (const char* name : { "Command1", "Command2" }) {
        auto* button = control<QPushButton>(name);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // Wraps the caption at the width left between both margins, then splits the result to get
        // one entry per line.
        const QStringList lines
            = widgets::WrapCaption(button->text(), button->font(), button->width() - 2 * margin).split('\n');
        // Four pixels of the height stay free. In a button 33 high, two lines of 14 fit, as 28 is
        // within 29; two lines of 15 need 30 and fail.
        QVERIFY2(
            lines.size() <= 2 && lines.size() * button->fontMetrics().lineSpacing() <= button->height() - 4,
            name);
        // The number of lines does not show that each one fits across, so every line is measured
        // as well.
        for (const QString& line : lines)
            QVERIFY2(button->fontMetrics().horizontalAdvance(line) <= button->width() - 2 * margin, name);
    }
    // The arrangement holds, inside the window.
    for (const char* name : { "Label1", "Text1", "Dir1", "Command1", "Command2" })
        QVERIFY2(m_dialog->rect().contains(control<QWidget>(name)->geometry()), name);
    // Only the order of the controls is checked here, since their places change with the font.
    // QRect's bottom is the last row inside: at the design's scale Label1 covers 16 to 32 and
    // Text1 starts at 40, so a strict comparison rules out any overlap.
    const auto at = [&](const char* name) { return control<QWidget>(name)->geometry(); };
    QVERIFY(at("Label1").bottom() < at("Text1").top());
    QVERIFY(at("Text1").bottom() < at("Dir1").top());
    QVERIFY(at("Dir1").right() < at("Command1").left());
    QVERIFY(at("Command1").bottom() < at("Command2").top());
}

void FrmDefaultTest::windowAsCreated()
{
    makeDialog();
    QCOMPARE(m_dialog->objectName(), QStringLiteral("frmDefault"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Default Values"));
    QVERIFY(m_dialog->isWindow());
    // Making the dialog does not show it; that is left to showAsItIs and showWithPresentDirectory.
    QVERIFY(!m_dialog->isVisible());

    const QColor lightGreen(128, 255, 128);
    QVERIFY(m_dialog->autoFillBackground());
    QCOMPARE(m_dialog->palette().color(QPalette::Window), lightGreen);
    auto* label = control<QLabel>("Label1");
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), lightGreen);
    // QFont gives back the family that was asked for, so this holds on a machine without that
    // font.
    QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(label->font().pointSizeF(), 9.75);
    QVERIFY(label->font().bold());

    QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("Text1"));
    auto* list = control<DirectoryListBox>("Dir1");
    QCOMPARE(list->path(), Native(m_tree->path()));
    // The row of the directory the list stands in is also the selected one from the start.
    QCOMPARE(list->currentItem(), list->presentItem());
    QCOMPARE(Subfolders(list), (QStringList { "alpha", "Beta", "gamma" }));

    m_dialog->showAsItIs();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    QVERIFY(!m_dialog->isModal());
    const QPoint middle = m_dialog->screen()->geometry().center();
    // QRect rounds its centre to whole pixels, so a window centred exactly may still be off by one
    // each way; the two distances together may reach 2.
    QVERIFY2((m_dialog->geometry().center() - middle).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2 %3,%4")
                       .arg(m_dialog->geometry().center().x())
                       .arg(m_dialog->geometry().center().y())
                       .arg(middle.x())
                       .arg(middle.y())));
    // It does not take the main window's texts and fonts.
    QCOMPARE(control<QPushButton>("Command1")->text(), QStringLiteral("Default for Tamsgrove"));
}

void FrmDefaultTest::movingTheListShowsEachPath_data()
{
    QTest::addColumn<int>("opening");
    QTest::newRow("double click") << int(Opening::DoubleClick);
    QTest::newRow("Enter") << int(Opening::EnterKey);
}

void FrmDefaultTest::movingTheListShowsEachPath()
{
    QFETCH(int, opening);
    const Opening how = Opening(opening);
    makeDialog()->showAsItIs();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    auto* list = control<DirectoryListBox>("Dir1");
    auto* text1 = control<QLineEdit>("Text1");
    // Counts the moves over the whole test: down to alpha, down to second, and back up to the top
    // of the tree make three.
    QSignalSpy moved(list, &DirectoryListBox::pathChanged);

    const QString alpha = m_tree->path() + QStringLiteral("/alpha");
    Open(list, list->itemForPath(alpha), how);
    QTRY_COMPARE(list->path(), Native(alpha));
    // Compared without waiting: once the list reports its new path, the text must already have
    // followed.
    QCOMPARE(text1->text(), Native(alpha));
    QCOMPARE(Subfolders(list), (QStringList { "inner", "second" }));
    QCOMPARE(list->currentItem(), list->presentItem());

    Open(list, list->itemForPath(alpha + QStringLiteral("/second")), how);
    QTRY_COMPARE(text1->text(), Native(alpha + QStringLiteral("/second")));
    QVERIFY(Subfolders(list).isEmpty());

    // Up two levels by opening an ancestor shown above.
    Open(list, list->itemForPath(m_tree->path()), how);
    QTRY_COMPARE(text1->text(), Native(m_tree->path()));
    QCOMPARE(moved.size(), 3);

    // Opening the directory it already shows is no move.
    Open(list, list->presentItem(), how);
    // There is no event to wait for when nothing should happen, so a late move gets 50 ms to show
    // up before the count is compared again.
    QTest::qWait(50);
    QCOMPARE(moved.size(), 3);

    // Right up to the root.
    list->setPath(QStringLiteral("/"));
    QCOMPARE(text1->text(), QDir::toNativeSeparators(QDir::rootPath()));
    QVERIFY(!list->presentItem()->parent());
}

void FrmDefaultTest::pathThatIsNoDirectoryLeavesTheList_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing") << "alpha/missing";
    QTest::newRow("plain file") << "a-file";
    QTest::newRow("empty") << "";
}

void FrmDefaultTest::pathThatIsNoDirectoryLeavesTheList()
{
    QFETCH(QString, target);
    QFile file(m_tree->path() + QStringLiteral("/a-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    makeDialog();
    auto* list = control<DirectoryListBox>("Dir1");
    // The empty target is passed as it is. Joined to the tree's path it would name the tree
    // itself, which is a directory, and setPath would rightly succeed.
    QVERIFY(!list->setPath(target.isEmpty() ? target : m_tree->path() + QLatin1Char('/') + target));
    QCOMPARE(list->path(), Native(m_tree->path()));
    // Still the initial text, so a refused path does not reach the edit either.
    QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("Text1"));
}

void FrmDefaultTest::tamsgrovePresetMovesTheListWhenPresent()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // This chain of folders below HOME is what the preset button is expected to find; all of it
    // exists here.
    const QString preset = home.path() + QStringLiteral("/tgapps/tgprod/ecosystems/air/ventorium");
    QVERIFY(QDir().mkpath(preset));
    qputenv("HOME", QFile::encodeName(home.path()));
    makeDialog()->showAsItIs();
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(control<DirectoryListBox>("Dir1")->path(), Native(preset));
    QCOMPARE(control<QLineEdit>("Text1")->text(), Native(preset));
}

void FrmDefaultTest::tamsgrovePresetMissingLeavesTheList()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The list must not settle for the nearest folder that exists.
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/tgapps/tgprod"))); // only part of the way
    qputenv("HOME", QFile::encodeName(home.path()));
    makeDialog()->showAsItIs();
    auto* list = control<DirectoryListBox>("Dir1");
    const QString alpha = m_tree->path() + QStringLiteral("/alpha");
    // Moved away from the starting directory first, so that a reset to the start would be noticed
    // as well as a move to the preset.
    QVERIFY(list->setPath(alpha));
    // Differs from the list's path on purpose: writing that same path into the edit again would
    // otherwise go unseen.
    control<QLineEdit>("Text1")->setText(QStringLiteral("typed"));

    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(list->path(), Native(alpha));
    QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("typed"));
    QVERIFY(m_dialog && m_dialog->isVisible());
}

void FrmDefaultTest::closeHidesWithContentsKept()
{
    makeDialog()->showAsItIs();
    auto* list = control<DirectoryListBox>("Dir1");
    const QString gamma = m_tree->path() + QStringLiteral("/gamma");
    QVERIFY(list->setPath(gamma));
    control<QLineEdit>("Text1")->setText(QStringLiteral("typed by the user"));
    QSignalSpy closed(m_dialog.data(), &frmDefault::closedByUser);

    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(m_dialog);
    QVERIFY(m_dialog->isHidden());
    QCOMPARE(closed.size(), 1);
    // Runs deletions that were only postponed. A dialog that had called deleteLater on closing
    // would vanish here, and the next check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog);

    m_dialog->showAsItIs();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("typed by the user"));
    QCOMPARE(list->path(), Native(gamma));
    QCOMPARE(QDir::currentPath(), m_tree->path()); // the program's own directory is not the list's
}

void FrmDefaultTest::closeBoxDestroysAndNextIsFresh()
{
    makeDialog()->showAsItIs();
    QVERIFY(control<DirectoryListBox>("Dir1")->setPath(m_tree->path() + QStringLiteral("/Beta")));
    QSignalSpy closed(m_dialog.data(), &frmDefault::closedByUser);
    QVERIFY(m_dialog->close());
    QCOMPARE(closed.size(), 1);
    // The window's own close ends in destruction, which may come only with the event loop, so the
    // test waits for the pointer to turn null.
    QTRY_VERIFY(!m_dialog);

    makeDialog();
    QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("Text1"));
    QCOMPARE(control<DirectoryListBox>("Dir1")->path(), Native(m_tree->path()));
}

void FrmDefaultTest::keysCloseAsCloseDoes_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    // Escape has to work from all four controls, so each gets a row of its own, named after the
    // control that holds the focus.
    for (const char* focus : { "Text1", "Dir1", "Command1", "Command2" })
        QTest::addRow("Escape in %s", focus) << focus << int(Qt::Key_Escape) << true;
    QTest::newRow("Return on Close") << "Command2" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on Close") << "Command2" << int(Qt::Key_Enter) << true;
    QTest::newRow("Space on Close") << "Command2" << int(Qt::Key_Space) << true;
    // Return presses the focused button only; elsewhere it closes nothing.
    QTest::newRow("Return in the path") << "Text1" << int(Qt::Key_Return) << false;
    QTest::newRow("Return on the preset") << "Command1" << int(Qt::Key_Return) << false;
}

// As on every dialog: Escape closes it from anywhere, and the keys that
// press the focused "Close" close it, each as "Close" does: hidden, with
// its contents, and said once.
void FrmDefaultTest::keysCloseAsCloseDoes()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, closes);
    makeDialog()->showAsItIs();
    // A widget reports hasFocus only in the active window, so the focus check further down depends
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    auto* list = control<DirectoryListBox>("Dir1");
    const QString gamma = m_tree->path() + QStringLiteral("/gamma");
    QVERIFY(list->setPath(gamma));
    control<QLineEdit>("Text1")->setText(QStringLiteral("typed by the user"));
    QWidget* focused = m_dialog->findChild<QWidget*>(focus);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    QVERIFY(focused->hasFocus());
    QSignalSpy closed(m_dialog.data(), &frmDefault::closedByUser);

    // Qt tells the keypad's Enter from Return by its key code and marks it with the keypad
    // modifier, so the simulated key carries both.
    QTest::keyClick(focused, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->isHidden(), closes);
    // One report for each closing and none otherwise. A key handled by both the button and the
    // dialog would count as two.
    QCOMPARE(closed.size(), closes ? 1 : 0);
    QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("typed by the user"));
    QCOMPARE(list->path(), Native(gamma));
}

void FrmDefaultTest::showWithPresentDirectoryTakesTheListsPath()
{
    makeDialog();
    auto* text1 = control<QLineEdit>("Text1");
    // Unlike showAsItIs, this replaces the edit's text with the list's path, though the list has
    // not moved since it was made.
    m_dialog->showWithPresentDirectory();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(text1->text(), Native(m_tree->path()));

    // The plain show leaves what the user typed.
    text1->setText(QStringLiteral("typed"));
    m_dialog->showAsItIs();
    QCOMPARE(text1->text(), QStringLiteral("typed"));
}

QTEST_MAIN(FrmDefaultTest)
#include "tst_frmdefault.moc"
