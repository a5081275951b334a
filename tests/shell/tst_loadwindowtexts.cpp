// The string table, and LoadWindowTexts over each kind of control: texts
// replaced by number, the failures it skips, and the window's font on every
// control.

#include "app/Module1.h"
#include "shell/StringTable.h"
#include "shell/WindowTexts.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window holding one control of the kind under test, deep enough to
// show that nesting does not matter.
struct Fixture
{
    // The window owns whatever Build adds to it, directly or through a chain of parents. The plain
    // pointers held by Build's readers are therefore good for as long as the fixture lives.
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QWidget* inner = nullptr;

    // Nests window, client, group box and inner by parent, so a control put in inner sits four
    // levels below the window. Code that looked at the window's direct children alone would miss
    // it.
    Fixture()
    {
        auto* client = new QWidget(window.get());
        window->setCentralWidget(client);
        auto* frame = new QGroupBox(QStringLiteral("Outer"), client);
        inner = new QWidget(frame);
    }
};

// Builds the control of `kind` in the fixture with the given tag, caption
// and tooltip; returns a reader of its caption and tooltip afterwards.
using Reader = std::function<QPair<QString, QString>()>;

// Each branch puts the tag where that kind of control keeps it: the "Tag" property for most, the
// tab's data for tabs, the user role of the header for columns. Menu kinds ignore the tag and the
// tooltip, because there the caption itself is the number. A kind without a caption or tooltip to
// read gives an empty string in its place.
Reader Build(Fixture& f, const QString& kind, const QString& tag, const QString& caption, const QString& tip)
{
    QMainWindow* window = f.window.get();
    if (kind == QLatin1String("window")) {
        window->setWindowTitle(caption);
        window->setProperty("Tag", tag);
        return [window] { return qMakePair(window->windowTitle(), QString()); };
    }
    if (kind == QLatin1String("label")) {
        auto* label = new QLabel(caption, f.inner);
        label->setProperty("Tag", tag);
        label->setToolTip(tip);
        return [label] { return qMakePair(label->text(), label->toolTip()); };
    }
    if (kind == QLatin1String("menu item")) {
        QMenu* menu = window->menuBar()->addMenu(QStringLiteral("File"));
        QAction* item = menu->addAction(caption);
        return [item] { return qMakePair(item->text(), QString()); };
    }
    if (kind == QLatin1String("drop-down")) {
        QMenu* menu = window->menuBar()->addMenu(caption);
        return [menu] { return qMakePair(menu->title(), QString()); };
    }
    if (kind == QLatin1String("submenu item")) {
        QMenu* menu = window->menuBar()->addMenu(QStringLiteral("Help"));
        QMenu* sub = menu->addMenu(QStringLiteral("More"));
        QAction* item = sub->addAction(caption);
        return [item] { return qMakePair(item->text(), QString()); };
    }
    if (kind == QLatin1String("bar command")) {
        QAction* item = window->menuBar()->addAction(caption);
        return [item] { return qMakePair(item->text(), QString()); };
    }
    // The tab under test comes second, at index 1, so handling just the first tab of a strip would
    // fail the row.
    if (kind == QLatin1String("tab")) {
        auto* strip = new QTabBar(f.inner);
        strip->addTab(QStringLiteral("First"));
        const int tab = strip->addTab(caption);
        strip->setTabData(tab, tag);
        strip->setTabToolTip(tab, tip);
        return [strip, tab] { return qMakePair(strip->tabText(tab), strip->tabToolTip(tab)); };
    }
    // QTabWidget has no tag for a page, so the tag goes on its inner tab bar. The caption and
    // tooltip are read back through the tab widget, which shows that a change made on the bar
    // reaches it.
    if (kind == QLatin1String("tab page")) {
        auto* pages = new QTabWidget(f.inner);
        const int tab = pages->addTab(new QWidget, caption);
        pages->tabBar()->setTabData(tab, tag);
        pages->setTabToolTip(tab, tip);
        return [pages, tab] { return qMakePair(pages->tabText(tab), pages->tabToolTip(tab)); };
    }
    if (kind == QLatin1String("toolbar")) {
        auto* toolbar = new QToolBar(window);
        window->addToolBar(toolbar);
        QAction* button = toolbar->addAction(QString());
        button->setToolTip(tip);
        auto* shown = qobject_cast<QToolButton*>(toolbar->widgetForAction(button));
        return [button, shown] {
            // The button the toolbar shows must say what its action says.
            const QString seen = shown ? shown->toolTip() : QStringLiteral("<no button>");
            // When the two tooltips agree, one value stands for both. When they differ, or the
            // toolbar made no button, the marker text matches no expected tooltip and the row
            // fails.
            return qMakePair(QString(), button->toolTip() == seen ? seen : QStringLiteral("<out of step>"));
        };
    }
    // The second column carries the tag, under Qt::UserRole of the header item, so the first
    // header cannot pass the test on its own.
    if (kind == QLatin1String("list view")) {
        auto* list = new QTreeWidget(f.inner);
        list->setColumnCount(2);
        list->headerItem()->setText(1, caption);
        list->headerItem()->setData(1, Qt::UserRole, tag);
        return [list] { return qMakePair(list->headerItem()->text(1), QString()); };
    }
    if (kind == QLatin1String("button")) {
        auto* button = new QPushButton(caption, f.inner);
        button->setProperty("Tag", tag);
        button->setToolTip(tip);
        return [button] { return qMakePair(button->text(), button->toolTip()); };
    }
    if (kind == QLatin1String("check box")) {
        // Two more plain widgets lie between inner and the box, which makes this the deepest
        // control of all the kinds.
        auto* deeper = new QWidget(new QWidget(f.inner));
        auto* box = new QCheckBox(caption, deeper);
        box->setProperty("Tag", tag);
        box->setToolTip(tip);
        return [box] { return qMakePair(box->text(), box->toolTip()); };
    }
    if (kind == QLatin1String("frame")) {
        auto* frame = new QGroupBox(caption, f.inner);
        frame->setProperty("Tag", tag);
        frame->setToolTip(tip);
        return [frame] { return qMakePair(frame->title(), frame->toolTip()); };
    }
    if (kind == QLatin1String("text box")) {
        auto* box = new QLineEdit(caption, f.inner);
        box->setProperty("Tag", tag);
        box->setToolTip(tip);
        return [box] { return qMakePair(box->text(), box->toolTip()); };
    }
    // The dialog is a child object of the window, so a search through the children finds its
    // button too. It is told apart by window(), which for the button returns the dialog.
    if (kind == QLatin1String("own window")) {
        auto* dialog = new QDialog(window);
        auto* button = new QPushButton(caption, dialog);
        button->setProperty("Tag", tag);
        button->setToolTip(tip);
        return [button] { return qMakePair(button->text(), button->toolTip()); };
    }
    // A kind without a branch gives an empty function. textsByKind checks for that before calling
    // it, so a misspelt kind in a row fails with its name instead of throwing.
    return {};
}

// Every widget and menu item under root that is part of its window.
QList<QObject*> Controls(QWidget* root)
{
    QList<QObject*> controls;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // A QMenu is a popup and so its own window(), which is why it needs the second test to be
        // let in. Widgets inside a child dialog fail both tests and stay out. The root itself is
        // not in the list, so callers check it separately.
        if (widget->window() == root || qobject_cast<QMenu*>(widget))
            controls.append(widget);
        // Menu items are actions, not widgets, and findChildren<QWidget*> does not return them.
        // Toolbar actions need no such step, since the buttons that show them are widgets and
        // already counted.
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)) {
            for (QAction* item : widget->actions())
                controls.append(item);
        }
    }
    return controls;
}

// Takes what Controls returns, which is either an action or a widget. Any other object would make
// the second cast null, so a new kind added to Controls needs a branch here as well.
QFont FontOf(QObject* control)
{
    if (auto* item = qobject_cast<QAction*>(control))
        return item->font();
    return qobject_cast<QWidget*>(control)->font();
}

// Used in failure messages alone. A label without an object name reads as QLabel "".
QString NameOf(QObject* control)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(control->metaObject()->className()), control->objectName());
}

} // namespace

// QTest runs the slots in the order declared here and calls the function named with _data first to
// get the rows. Each test builds its own windows. What could leak from one to the next is the
// application's class fonts, which the test that sets them puts back.
class LoadWindowTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void stringTable_data();
    void stringTable();

    void textsByKind_data();
    void textsByKind();

    void everyControlTakesTheWindowsFont_data();
    void everyControlTakesTheWindowsFont();
    void fontFromTheTable_data();
    void fontFromTheTable();
    void controlShowingTheWindowsFontFollowsItLater();
    void aFailingControlDoesNotStopTheNext();
    void mainWindowKeepsItsTexts();
};

// Runs once, before the first test, so the settings are isolated by the time the last test
// constructs a real main window.
void LoadWindowTextsTest::initTestCase()
{
    test_support::IsolateSettings();
}

void LoadWindowTextsTest::stringTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");

    // The place in this array gives the number: the first text is 1000 and the thirteenth,
    // "&Address:", is 1012. The blank at the end of "&About " belongs to the text and is compared.
    const char* texts[] = { "&File", "E&xit", "&Help", "&Contents", "&Search For Help On...", "&About ",
        "Back", "Forward", "Stop", "Refresh", "Home", "Search", "&Address:" };
    // The bound is the length of the array above, so a text added there needs this count raised as
    // well.
    for (int i = 0; i < 13; ++i)
        QTest::addRow("%d", 1000 + i) << 1000 + i << true << QString::fromLatin1(texts[i]);
    // 999 and 1013 lie just outside the run of texts. 20 and 21 are the numbers fontFromTheTable
    // answers with a face and a size; their absence here is what lets the real table leave a
    // window's font alone.
    for (int absent : { 20, 21, 0, -1, 999, 1013, 32767 })
        QTest::addRow("absent %d", absent) << absent << false << QString();
}

void LoadWindowTextsTest::stringTable()
{
    QFETCH(int, number);
    QFETCH(bool, present);
    QFETCH(QString, text);

    const std::optional<QString> found = LoadResString(number);
    // Presence is compared first, and a mismatch leaves the test at once, so the value is read
    // only when there is one.
    QCOMPARE(found.has_value(), present);
    if (present)
        QCOMPARE(*found, text);
}

// A row whose wanted caption or tooltip equals the given one says that the text must stay as it
// was. QTest stores the plain literals streamed here as QString, which is why the columns can have
// that type.
void LoadWindowTextsTest::textsByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("wantCaption");
    QTest::addColumn<QString>("wantTip");

    // Serves as an empty tag, caption or tooltip, and as the expected value where a reader returns
    // nothing. Build still sets the property with it, so the tag is then present but empty rather
    // than missing.
    const QString none;
    // The window's own caption, by its tag as a whole number.
    QTest::newRow("window tag") << "window"
                                << "1001"
                                << "Old" << none << "E&xit" << none;
    QTest::newRow("window without tag") << "window" << none << "Old" << none << "Old" << none;
    // A window's tag must be a number from end to end. The same form on a button, "1012abc"
    // further down, does count, because there the leading number is enough.
    QTest::newRow("window tag with letters") << "window"
                                             << "1001abc"
                                             << "Old" << none << "Old" << none;

    // Labels: the tag read as a whole number; their tooltips are left alone.
    QTest::newRow("label tag") << "label"
                               << "1012"
                               << "Caption"
                               << "1006"
                               << "&Address:"
                               << "1006";
    QTest::newRow("label tag not whole number") << "label"
                                                << "1012abc"
                                                << "Caption" << none << "Caption" << none;
    QTest::newRow("label tag blanks around") << "label"
                                             << " 1001 "
                                             << "Caption" << none << "E&xit" << none;
    QTest::newRow("label tag signed") << "label"
                                      << "+1001"
                                      << "Caption" << none << "E&xit" << none;
    QTest::newRow("label fraction down") << "label"
                                         << "1012.4"
                                         << "Caption" << none << "&Address:" << none;
    // Rounded to the nearest, 1011.6 is 1012. Cutting off the fraction would give 1011 and the
    // text "Search" instead.
    QTest::newRow("label fraction up") << "label"
                                       << "1011.6"
                                       << "Caption" << none << "&Address:" << none;
    QTest::newRow("label half to even, up") << "label"
                                            << "1011.5"
                                            << "Caption" << none << "&Address:" << none;
    // This row tells the two ways of rounding a half apart. To even, 1012.5 becomes 1012 and finds
    // "&Address:"; always upwards, it would become 1013, which has no text. The row before it,
    // 1011.5, gives 1012 either way.
    QTest::newRow("label half to even, down") << "label"
                                              << "1012.5"
                                              << "Caption" << none << "&Address:" << none;
    // The number must be read in double precision. In single precision the last digit is lost, the
    // value becomes exactly 1000.5, and rounding to even gives 1000, "&File".
    QTest::newRow("label just over half") << "label"
                                          << "1000.5000000000001"
                                          << "Caption" << none << "E&xit" << none;
    // The counterpart from below: in single precision this would become 1001.5 and round to 1002,
    // "&Help".
    QTest::newRow("label just under half") << "label"
                                           << "1001.4999999999999"
                                           << "Caption" << none << "E&xit" << none;
    QTest::newRow("label no text for number") << "label"
                                              << "999"
                                              << "Caption" << none << "Caption" << none;
    QTest::newRow("label empty tag") << "label" << none << "Caption" << none << "Caption" << none;
    QTest::newRow("label only a sign") << "label"
                                       << "-"
                                       << "Caption" << none << "Caption" << none;
    // 66537 and -64535 are 1001 once cut to 16 bits.
    QTest::newRow("label beyond 16 bits") << "label"
                                          << "66537"
                                          << "Caption" << none << "Caption" << none;
    QTest::newRow("label below 16 bits") << "label"
                                         << "-64535"
                                         << "Caption" << none << "Caption" << none;
    // The digits end in 1001, so a reader that dropped the high ones would wrongly find "E&xit".
    QTest::newRow("label many digits") << "label"
                                       << "100000000000000000001001"
                                       << "Caption" << none << "Caption" << none;

    // Menu items: the present caption read as a whole number.
    QTest::newRow("menu item 1001") << "menu item" << none << "1001" << none << "E&xit" << none;
    QTest::newRow("menu item word") << "menu item" << none << "Open" << none << "Open" << none;
    QTest::newRow("menu item number and letters")
        << "menu item" << none << "1001x" << none << "1001x" << none;
    QTest::newRow("drop-down title") << "drop-down" << none << "1000" << none << "&File" << none;
    QTest::newRow("submenu item") << "submenu item" << none << "1003" << none << "&Contents" << none;
    QTest::newRow("command on the bar") << "bar command" << none << "1001" << none << "E&xit" << none;

    // Tab strips: each tab's caption by its tag, its tooltip by its tooltip.
    QTest::newRow("tab tag and tip") << "tab"
                                     << "1006"
                                     << "Tab"
                                     << "1007"
                                     << "Back"
                                     << "Forward";
    // Caption and tooltip are looked up apart from each other: an empty tag does not keep the
    // tooltip from being replaced.
    QTest::newRow("tab tip only") << "tab" << none << "Tab"
                                  << "1007"
                                  << "Tab"
                                  << "Forward";
    QTest::newRow("tab not whole numbers") << "tab"
                                           << "1006x"
                                           << "Tab"
                                           << "1007 more"
                                           << "Tab"
                                           << "1007 more";
    QTest::newRow("tab of a tab widget") << "tab page"
                                         << "1010"
                                         << "Page"
                                         << "1011"
                                         << "Home"
                                         << "Search";

    // Toolbars: each button's tooltip read as a whole number.
    QTest::newRow("toolbar button") << "toolbar" << none << none << "1006" << none << "Back";
    QTest::newRow("toolbar button not whole") << "toolbar" << none << none << "1006abc" << none << "1006abc";
    // 2000 is a proper whole number with no text in the table, so this tooltip stays for another
    // reason than the one in the row above.
    QTest::newRow("toolbar button no text") << "toolbar" << none << none << "2000" << none << "2000";

    // List views: each column header's text by the header's tag.
    QTest::newRow("column header") << "list view"
                                   << "1008"
                                   << "Name" << none << "Stop" << none;
    QTest::newRow("column header bad tag") << "list view"
                                           << "x1008"
                                           << "Name" << none << "Name" << none;

    // Any other kind: the leading number of the tag and of the tooltip.
    QTest::newRow("button tag 1012 and letters") << "button"
                                                 << "1012abc"
                                                 << "Old" << none << "&Address:" << none;
    // Here "1011 more" counts as 1011, while the tab's tooltip "1007 more" above is left alone.
    // The two rules differ by kind of control, not by caption and tooltip.
    QTest::newRow("button tag and tip") << "button"
                                        << "1012"
                                        << "Old"
                                        << "1011 more"
                                        << "&Address:"
                                        << "Search";
    QTest::newRow("button tip only") << "button" << none << "Old"
                                     << "1009"
                                     << "Old"
                                     << "Refresh";
    QTest::newRow("button words") << "button"
                                  << "abc1012"
                                  << "Old"
                                  << "tip 1009"
                                  << "Old"
                                  << "tip 1009";
    QTest::newRow("button tag 0") << "button"
                                  << "0"
                                  << "Old" << none << "Old" << none;
    // The sign is part of the number. Were it skipped, 1012 would match and the caption would
    // become "&Address:".
    QTest::newRow("button tag negative") << "button"
                                         << "-1012"
                                         << "Old" << none << "Old" << none;
    // The leading number takes its fraction along and is then rounded: 1011.7 gives 1012, not
    // 1011, "Search".
    QTest::newRow("button leading fraction rounds") << "button"
                                                    << "1011.7 px"
                                                    << "Old" << none << "&Address:" << none;
    QTest::newRow("button leading number no text") << "button"
                                                   << "1013abc"
                                                   << "Old" << none << "Old" << none;
    // 66548 is 65536 + 1012, so cutting it to 16 bits would find "&Address:". A number out of
    // range must count as no number.
    QTest::newRow("button leading beyond 16 bits") << "button"
                                                   << "66548abc"
                                                   << "Old" << none << "Old" << none;
    QTest::newRow("check box deep down") << "check box"
                                         << "1004"
                                         << "Old" << none << "&Search For Help On..." << none;
    QTest::newRow("frame title") << "frame"
                                 << "1002 x"
                                 << "Old"
                                 << "1005"
                                 << "&Help"
                                 << "&About ";
    // A text box has no caption: only its tooltip can change.
    QTest::newRow("text box") << "text box"
                              << "1012"
                              << "typed"
                              << "1009"
                              << "typed"
                              << "Refresh";
    // A window parented to this one is a window of its own.
    QTest::newRow("window of its own") << "own window"
                                       << "1012"
                                       << "Old"
                                       << "1009"
                                       << "Old"
                                       << "1009";
}

void LoadWindowTextsTest::textsByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, tag);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(QString, wantCaption);
    QFETCH(QString, wantTip);

    Fixture f;
    const Reader read = Build(f, kind, tag, caption, tip);
    // Calling an empty std::function throws, so the reader is checked before the texts are loaded
    // and read() is called.
    QVERIFY2(read, qPrintable(kind));

    LoadWindowTexts(f.window.get());

    const auto [gotCaption, gotTip] = read();
    QCOMPARE(gotCaption, wantCaption);
    QCOMPARE(gotTip, wantTip);
}

void LoadWindowTextsTest::everyControlTakesTheWindowsFont_data()
{
    QTest::addColumn<bool>("ownFont");
    QTest::newRow("window with a font of its own") << true;
    // Menus and labels have fonts of their own on some desktops.
    QTest::newRow("window with the platform's font") << false;
}

void LoadWindowTextsTest::everyControlTakesTheWindowsFont()
{
    QFETCH(bool, ownFont);

    const QFont applicationFont = QApplication::font();
    // Giving two classes a font of their own makes menus and labels differ from the window on
    // whatever desktop the test runs, so the row with the platform's font has something to change.
    QFont classFont(QStringLiteral("Monospace"));
    classFont.setPointSize(17);
    QApplication::setFont(classFont, "QMenu");
    QApplication::setFont(classFont, "QLabel");
    // A failed check returns from the function early, so the fonts are put back by a guard rather
    // than by lines at the end. They belong to the whole application and would otherwise reach the
    // windows of later tests.
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(applicationFont, "QMenu");
        QApplication::setFont(applicationFont, "QLabel");
    });

    QMainWindow window;
    if (ownFont) {
        QFont chosen(QStringLiteral("Serif"));
        chosen.setPointSize(13);
        window.setFont(chosen);
    }
    // Taken before the texts are loaded, so the comparison afterwards also shows that the window's
    // font did not change.
    const QFont own = window.font();

    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    auto* frame = new QGroupBox(QStringLiteral("Frame"), client);
    QFont bold = frame->font();
    bold.setBold(true);
    bold.setPointSize(18);
    frame->setFont(bold);
    auto* label = new QLabel(QStringLiteral("Label"), frame);
    const QFont big(QStringLiteral("DejaVu Sans"), 24, QFont::Normal, true);
    label->setFont(big);
    // This box sets no font itself but inherits the bold 18 points of the frame above it, so it
    // too must come back to the window's font. Its parents own it, and Controls finds it again.
    new QCheckBox(QStringLiteral("Check"), new QWidget(frame));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("File"));
    QAction* item = menu->addAction(QStringLiteral("Open"));
    item->setFont(big);
    menu->addMenu(QStringLiteral("More"))->addAction(QStringLiteral("Deeper"));
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Tool"));

    // A dialog of its own keeps its fonts.
    auto* dialog = new QDialog(&window);
    auto* dialogLabel = new QLabel(QStringLiteral("Dialog"), dialog);
    dialogLabel->setFont(big);

    LoadWindowTexts(&window);

    QCOMPARE(window.font(), own);
    const QList<QObject*> controls = Controls(&window);
    // Makes sure that the list really holds menus and their items. Without this, a gap in Controls
    // would let the loop below pass without looking at them.
    QVERIFY(controls.contains(item));
    QVERIFY(controls.contains(menu));
    for (QObject* control : controls)
        QVERIFY2(FontOf(control) == own,
            qPrintable(NameOf(control) + QStringLiteral(" has ") + FontOf(control).toString()));
    QCOMPARE(dialogLabel->font(), big);
}

void LoadWindowTextsTest::fontFromTheTable_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("faceApplied");
    QTest::addColumn<int>("wantSize");

    // An empty text stands for an absent entry.
    QTest::newRow("neither") << QString() << QString() << false << 11;
    QTest::newRow("face and size") << "Monospace"
                                   << "15" << true << 15;
    QTest::newRow("face only") << "Monospace" << QString() << true << 11;
    // The size is rounded like the tags are: 14.6 gives 15 points.
    QTest::newRow("size only, fraction") << QString() << "14.6" << false << 15;
    // Face and size are applied independently: the unreadable size leaves 11 points, yet the face
    // still changes.
    QTest::newRow("size not a number") << "Monospace"
                                       << "big" << true << 11;
    QTest::newRow("size zero") << QString() << "0" << false << 11;
    QTest::newRow("size negative") << QString() << "-3" << false << 11;
    QTest::newRow("size beyond 16 bits") << QString() << "70000" << false << 11;
}

void LoadWindowTextsTest::fontFromTheTable()
{
    QFETCH(QString, face);
    QFETCH(QString, size);
    QFETCH(bool, faceApplied);
    QFETCH(int, wantSize);

    QWidget window;
    QFont start(QStringLiteral("Serif"));
    start.setPointSize(11);
    window.setFont(start);
    auto* button = new QPushButton(QStringLiteral("Button"), &window);
    button->setProperty("Tag", QStringLiteral("1001"));

    // Stands in front of the real table for the two font numbers, 20 for the face and 21 for the
    // size. When a row leaves one empty, the call falls through to LoadResString, which has no
    // text for either, so the entry really is absent.
    const TextTable table = [&](int number) -> std::optional<QString> {
        if (number == 20 && !face.isEmpty())
            return face;
        if (number == 21 && !size.isEmpty())
            return size;
        return LoadResString(number);
    };
    ApplyWindowTexts(&window, table);

    // families() gives the names asked for, not the font the system finds for them, so the check
    // does not depend on which fonts are installed.
    QCOMPARE(window.font().families().value(0), faceApplied ? face : QStringLiteral("Serif"));
    QCOMPARE(window.font().pointSize(), wantSize);
    QCOMPARE(button->font(), window.font());
    // The texts still follow the table after the font steps.
    QCOMPARE(button->text(), QStringLiteral("E&xit"));
}

void LoadWindowTextsTest::controlShowingTheWindowsFontFollowsItLater()
{
    QMainWindow window;
    // This button never gets a font of its own. If loading the texts set one on it explicitly, Qt
    // would stop passing the window's later fonts down, and the last comparison would fail.
    auto* plain = new QPushButton(QStringLiteral("Plain"), &window);
    auto* own = new QLabel(QStringLiteral("Own"), &window);
    QFont big(QStringLiteral("DejaVu Sans"), 24);
    own->setFont(big);

    LoadWindowTexts(&window);
    QCOMPARE(plain->font(), window.font());
    QCOMPARE(own->font(), window.font());

    // Left to take the window's font, the plain control shows a later one.
    QFont later = window.font();
    // The later size has to differ from the present one, or the button would pass without having
    // followed the window.
    later.setPointSize(later.pointSize() + 5);
    window.setFont(later);
    QCOMPARE(plain->font(), later);
}

void LoadWindowTextsTest::aFailingControlDoesNotStopTheNext()
{
    // The browser window's case, with broken controls before and between.
    QMainWindow window;
    window.setProperty("Tag", QStringLiteral("not a number"));
    window.setWindowTitle(QStringLiteral("Browser"));
    auto* toolbar = window.addToolBar(QStringLiteral("tbToolBar"));
    QList<QAction*> buttons;
    // Six usable numbers with two failures among them: "x" is no number, and 99999 is beyond 16
    // bits. Buttons on both sides of each failure must still get their texts.
    for (const char* tip : { "1006", "1007", "x", "1008", "1009", "99999", "1010", "1011" }) {
        buttons.append(toolbar->addAction(QString()));
        buttons.last()->setToolTip(QLatin1String(tip));
    }
    auto* strip = new QWidget(&window);
    window.setCentralWidget(strip);
    auto* broken = new QLabel(QStringLiteral("Broken"), strip);
    // Two decimal points make this no number. The label is created before the address label, so
    // its failure comes ahead of the one that has to succeed.
    broken->setProperty("Tag", QStringLiteral("12.5.6"));
    auto* address = new QLabel(QStringLiteral("Address"), strip);
    address->setProperty("Tag", QStringLiteral("1012"));

    LoadWindowTexts(&window);

    QStringList tips;
    for (QAction* button : buttons)
        tips.append(button->toolTip());
    QCOMPARE(tips, QStringList({ "Back", "Forward", "x", "Stop", "Refresh", "99999", "Home", "Search" }));
    QCOMPARE(broken->text(), QStringLiteral("Broken"));
    QCOMPARE(address->text(), QStringLiteral("&Address:"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Browser"));
}

void LoadWindowTextsTest::mainWindowKeepsItsTexts()
{
    // The main window carries no tags and no numbered texts: only fonts
    // change, every control taking the window's own.
    frmMain window(QDir::tempPath());
    // Collects the texts afresh at each call, walking the controls in the same order, so two lists
    // can be compared as a whole. A control that appeared or vanished in between would show as
    // well. Kinds without a branch add nothing, and a tab bar adds its first caption if it has a
    // tab.
    const auto texts = [&] {
        QStringList all;
        for (QObject* control : Controls(&window)) {
            if (auto* item = qobject_cast<QAction*>(control))
                all << item->text() << item->toolTip();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                all << button->text() << button->toolTip();
            else if (auto* label = qobject_cast<QLabel*>(control))
                all << label->text();
            else if (auto* frame = qobject_cast<QGroupBox*>(control))
                all << frame->title() << frame->toolTip();
            else if (auto* tabs = qobject_cast<QTabBar*>(control); tabs && tabs->count() > 0)
                all << tabs->tabText(0);
        }
        return all;
    };
    const QStringList before = texts();
    // Two empty lists would compare equal, so the test first makes sure that there are texts to
    // keep.
    QVERIFY(!before.isEmpty());

    LoadWindowTexts(&window);

    QCOMPARE(texts(), before);
    // Controls leaves out the window itself, so its title is not among the collected texts and
    // needs a check of its own.
    QCOMPARE(window.windowTitle(), QStringLiteral("Ventorium Tool"));
    for (QObject* control : Controls(&window))
        QVERIFY2(FontOf(control) == window.font(), qPrintable(NameOf(control)));
}

// Widgets, menus and fonts need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(LoadWindowTextsTest)
#include "tst_loadwindowtexts.moc"
