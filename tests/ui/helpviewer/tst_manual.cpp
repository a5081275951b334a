// The analysts' manual: what Help > Contents and Search open in the default
// build, its keyword index and its full-text search as a user uses them,
// every link and image of every page, its pictures as the viewer shows
// them, and its worked example against what a press really writes.
//
// Runs on two offscreen screens: A at ratio 1, where the windows open, and
// B, right of it, at ratio 2.

#include "query/EngineFiles.h"
#include "shell/BrowserProcess.h"
#include "shell/BuildConfig.h"
#include "support/ChildProcesses.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/HelpKey.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimeZone>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>

using dialogs::ResolveHelpFile;
using dialogs::ShowHelpPage;
using test_support::Rows;
using wizard::HelpPages;

namespace {

// Upper bound for one wait, not a delay: the polling checks go on as soon as their condition
// holds. It is long because the viewer, its index and its search fill in after the call that
// starts them has returned.
constexpr int kTimeoutMs = 30000;
// Serves twice: as the one documentation the collection must register, and as the host of each
// qthelp address, which is what unresolved() compares. QUrl turns hosts into lower case, so this
// has to stay lower case to match.
const QString kNamespace = QStringLiteral("org.ventorium.manual");
const QUrl kFirstPage(QStringLiteral("qthelp://org.ventorium.manual/doc/index.html"));
// A picture of two pixels a point declares 192 dots per inch.
constexpr int kDotsPerMetreAtRatio2 = 7559;
// Used both for the width of screen A and for the left edge of screen B, and again when a test
// moves the viewer onto B, so the three cannot drift apart.
constexpr int kScreenAWidth = 1280;

// Finds viewers by object name among the application's top-level widgets, hidden ones included, so
// a test can tell that a second one was made. The list returned is a copy, which lets cleanup()
// delete the viewers while it walks them.
QList<QWidget*> HelpViewers()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("HelpViewer"))
            found.append(widget);
    }
    return found;
}

// The tests of the menu need the help file a default build names.
bool BuiltWithTheDefaultHelpFile()
{
    // Builds configured with another help file, or with none, give false. Most callers then skip,
    // because their menu command or F1 would not lead to the manual under test.
    return QString::fromUtf8(build_config::kHelpFile) == QStringLiteral(VENTORIUM_TEST_DEFAULT_HELPFILE);
}

// The help engine stores files, not anchors, so addresses lose their fragment before file data is
// fetched: "engine-files.html#variable" becomes "engine-files.html". Addresses without a fragment
// come back unchanged.
QUrl WithoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// What one page links to and the anchors it offers.
struct PageOutline
{
    // Empty when the page was read to its end without an XML error. Otherwise the other fields
    // hold only what came before the error.
    QString parseError;
    // Holds the id of any element and the name of an <a>, since either can be the target of a
    // fragment.
    QSet<QString> anchors;
    // Kept in document order with the address just as written, so relative ones must still be
    // resolved against the page they come from. Both href and src end up here, which is why the
    // element name is stored: it tells a picture from a link.
    QList<QPair<QString, QString>> references; // (element, address)
    // Only <pre> elements with a non-empty id are kept. The text is untrimmed, as the worked
    // example is compared character by character.
    QMap<QString, QString> preformatted; // id of a <pre> -> its text
};

// The pages are XHTML, so a plain XML reader sees every attribute.
PageOutline Outline(const QByteArray& data)
{
    PageOutline outline;
    QXmlStreamReader reader(data);
    QString preId;
    QString preText;
    // The reader also reports its end after a parse error, so a malformed page ends the loop
    // instead of hanging it, and the error is picked up below.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString element = reader.name().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.hasAttribute(QLatin1String("id")))
                outline.anchors.insert(attributes.value(QLatin1String("id")).toString());
            if (element == QLatin1String("a") && attributes.hasAttribute(QLatin1String("name")))
                outline.anchors.insert(attributes.value(QLatin1String("name")).toString());
            // One element may carry both attributes; each one present is recorded as a reference
            // of its own.
            for (const char* attribute : { "href", "src" }) {
                if (attributes.hasAttribute(QLatin1String(attribute)))
                    outline.references.append(
                        { element, attributes.value(QLatin1String(attribute)).toString() });
            }
            if (element == QLatin1String("pre")) {
                // A <pre> without an id leaves this empty, and that switches off the two branches
                // below until the next <pre> with an id.
                preId = attributes.value(QLatin1String("id")).toString();
                preText.clear();
            }
        } else if (reader.isCharacters() && !preId.isEmpty()) {
            // Appended rather than assigned, because the reader may hand over the text of one
            // block in several pieces, for instance around a nested element. The tags of nested
            // elements are dropped and their text stays.
            preText += reader.text();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("pre") && !preId.isEmpty()) {
            outline.preformatted.insert(preId, preText);
            // Without this, text after the closing tag would still be collected as if it belonged
            // to the block.
            preId.clear();
        }
    }
    if (reader.hasError())
        outline.parseError = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return outline;
}

} // namespace

// Checks the manual along two paths. m_engine reads the collection directly and lives for the
// whole run, while the viewer is opened from a main window made anew for each test row and driven
// by clicks and keys. A failing QVERIFY in a void helper leaves only that helper, so a slot that
// goes on after calling one must ask QTest::currentTestFailed() first.
class ManualTest : public QObject
{
    Q_OBJECT

private:
    // The viewer Help opened, after the menu command name was triggered.
    QWidget* openFromTheMenu(const char* command);
    // Why url does not lead to a page (or its anchor) of the manual; empty
    // when it does.
    QString unresolved(const QUrl& url);
    // As a user does on the Index tab: types keyword, takes it from the
    // list; the page shown must be page (file and anchor) and show shown.
    void lookUpInTheIndex(const QString& keyword, const QString& page, const QString& shown);
    // As a user does on the Search tab: types words, presses Enter, clicks
    // the result that leads to page, which must show shown.
    void searchTheManual(const QString& words, const QString& page, const QString& shown);

    // A page of the manual (its file) as text, its blanks run together.
    QString pageText(const QString& file) const;

    // The main window, made and shown the first time.
    frmMain* mainWindow();
    // The viewer's page and contents after F1 on focus: why they are not at
    // page (file and anchor); empty when they are.
    QString shownAfterF1(QWidget* focus, const QString& page);

    // The working directory handed to m_window. Declared before it, so that the members' own
    // destruction, which runs in reverse order, also removes the window before its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made by mainWindow() on first need and dropped by cleanup(), so a test that needs no window
    // does not pay for one.
    std::unique_ptr<frmMain> m_window;
    // A second reader of the same collection, apart from the one behind the viewer: it tells what
    // the manual holds, against which the viewer's display is checked.
    std::unique_ptr<QHelpEngine> m_engine;
    // Path of the collection made by the build. It is kept so that the file the Help menu resolves
    // can be compared with it.
    QString m_collection;

private Q_SLOTS:
    void initTestCase();
    // QtTest calls this after each test function and after each row of a data-driven one, failed
    // ones included. One test also calls it by hand between its two halves.
    void cleanup();
    void cleanupTestCase();

    void contents_opensTheManualOnItsFirstPage();
    void index_findsEachKeyword_data();
    void index_findsEachKeyword();
    void search_findsPagesByWordsTheIndexDoesNotLeadTo_data();
    void search_findsPagesByWordsTheIndexDoesNotLeadTo();
    void analystsWords_leadToTheAnswerBothWays_data();
    void analystsWords_leadToTheAnswerBothWays();
    void everyLinkImageContentsEntryKeywordAndF1PageResolves();
    void pictures_fitTheFirstSizeAndAreSharpAtRatio2();
    void pictures_showNeitherTheMachineNorTheMoment();
    void workedExample_isWhatAPressWrites();
    void relativeReports_landWhereTheManualSays();
    void browserPage_saysWhatTheBoxOfAStoppedBrowserSays_data();
    void browserPage_saysWhatTheBoxOfAStoppedBrowserSays();
    void f1_opensThePageForWhatHasTheFocus_data();
    void f1_opensThePageForWhatHasTheFocus();
    void f1_heldDown_opensThePageOnce();
    void helpPage_askedForByAnotherWindow();
};

// A failure here stops the run, since QtTest runs no test after a failed initTestCase(). The tests
// below can therefore use m_engine without checking it.
void ManualTest::initTestCase()
{
    test_support::IsolateSettings();
    m_collection = QStringLiteral(VENTORIUM_TEST_MANUAL);
    QVERIFY2(QFileInfo(m_collection).isFile(), qPrintable(m_collection));
    m_engine = std::make_unique<QHelpEngine>(m_collection);
    // Must come before setupData(), which opens the collection; the tests only read it, and the
    // build's file is left as it was made.
    m_engine->setReadOnly(true);
    // Both spies are connected before setupData() starts the models. Connected later, they could
    // miss the signals, and the wait at the end would time out.
    QSignalSpy contents(m_engine->contentModel(), &QHelpContentModel::contentsCreated);
    QSignalSpy index(m_engine->indexModel(), &QHelpIndexModel::indexCreated);
    QVERIFY2(m_engine->setupData(), qPrintable(m_engine->error()));
    // Compares the whole list, so a collection that registers a second documentation fails as well
    // as one that lacks the manual.
    QCOMPARE(m_engine->registeredDocumentations(), QStringList { kNamespace });
    // The contents and the index are filled in the background after setupData() returns. Tests
    // that walk these models would otherwise find them empty or half filled.
    QTRY_VERIFY_WITH_TIMEOUT(!contents.isEmpty() && !index.isEmpty(), kTimeoutMs);
}

// Works from the outside in: the help viewers, then the main window, then the folder the window
// was given. Leftover viewers would break openFromTheMenu(), which accepts exactly one.
void ManualTest::cleanup()
{
    for (QWidget* viewer : HelpViewers())
        delete viewer;
    m_window.reset();
    m_dir.reset();
}

void ManualTest::cleanupTestCase()
{
    m_engine.reset();
}

// Later calls in the same row return the same window with its state, so clicks made before opening
// the help are kept. Returns null when the wizard does not come up; callers have to check that.
frmMain* ManualTest::mainWindow()
{
    if (!m_window) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<frmMain>(m_dir->path());
        if (!test_support::ShowWizard(*m_window))
            return nullptr;
    }
    return m_window.get();
}

// Triggers the menu action by its object name and returns null for each way it can go wrong: no
// window, no such action, a message box, or a number of viewers other than one. The viewer has to
// exist when trigger() returns, as nothing here waits for it.
QWidget* ManualTest::openFromTheMenu(const char* command)
{
    if (!mainWindow())
        return nullptr;
    auto* action = m_window->findChild<QAction*>(QLatin1String(command));
    if (!action)
        return nullptr;
    // Has to exist before the trigger: a modal message box would otherwise wait for an answer and
    // hold up the test. Its list of boxes seen then shows whether one came up.
    test_support::MessageBoxAnswerer answerer;
    action->trigger();
    const QList<QWidget*> viewers = HelpViewers();
    if (!answerer.seen.isEmpty() || viewers.size() != 1)
        return nullptr;
    return viewers.first();
}

// Covers three kinds of build. Without a help file the menu must answer with a message box and
// open nothing; with a file of its own the test is skipped; with the default one the window, its
// tabs, the first page and the top of the contents are checked.
void ManualTest::contents_opensTheManualOnItsFirstPage()
{
    if (qstrlen(build_config::kHelpFile) == 0) {
        // Configured with -DVENTORIUM_HELP_FILE=: no help, in the words of old.
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<frmMain>(m_dir->path());
        QVERIFY(test_support::ShowWizard(*m_window));
        test_support::MessageBoxAnswerer answerer;
        m_window->findChild<QAction*>(QStringLiteral("mnuHelpContents"))->trigger();
        // Exactly one box: a second one after the first was answered would fail here, before title
        // and text are compared.
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.first().title, QStringLiteral("Ventorium Tool"));
        QCOMPARE(answerer.seen.first().text,
            QStringLiteral(
                "Unable to display Help Contents. There is no Help associated with this project."));
        QVERIFY(HelpViewers().isEmpty());
        return;
    }
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a VENTORIUM_HELP_FILE of its own.");
    // The build's setting finds the collection this build made.
    QCOMPARE(QFileInfo(ResolveHelpFile(QString::fromUtf8(build_config::kHelpFile))).canonicalFilePath(),
        QFileInfo(m_collection).canonicalFilePath());

    QWidget* viewer = openFromTheMenu("mnuHelpContents");
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Ventorium Tool Manual"));
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* contents = viewer->findChild<QTreeView*>(QStringLiteral("helpContents"));
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(tabs && contents && page);
    QCOMPARE(tabs->currentWidget(), contents);
    // The page is set some time after the window appears, hence the wait. The title and text
    // checks below depend on it, as they read whatever page is loaded.
    QTRY_COMPARE_WITH_TIMEOUT(page->source(), kFirstPage, kTimeoutMs);
    QCOMPARE(page->documentTitle(), QStringLiteral("Ventorium Tool Manual"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("Execute Database Query")));
    // The contents have a single top entry, the manual itself; the chapters are its children and
    // are checked through that index below.
    QCOMPARE(Rows(contents->model()), QStringList { QStringLiteral("Ventorium Tool Manual") });
    // The chapters are in sight.
    const QModelIndex manual = contents->model()->index(0, 0);
    QVERIFY(contents->isExpanded(manual));
    QVERIFY(contents->model()->rowCount(manual) >= 10);
    QCOMPARE(contents->model()->index(0, 0, manual).data().toString(),
        QStringLiteral("The main window and its menus"));
    // The first screenshot is on the page, as a picture the viewer can show.
    const QVariant image = page->loadResource(QTextDocument::ImageResource,
        kFirstPage.resolved(QUrl(QStringLiteral("images/main-design-size.png"))));
    // Only a value that turns into a pixmap passes. Had the viewer handed back the raw bytes of
    // the file, the conversion would give a null pixmap.
    QVERIFY(!image.value<QPixmap>().isNull());
}

// The keyword must stand in the index exactly as spelled here, case included. The page column is
// compared with its anchor, so a row such as "difference.html" demands an address without any
// fragment, and "step3-area.html#iowa" demands that very anchor.
void ManualTest::index_findsEachKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("page"); // file and anchor the keyword leads to
    QTest::addColumn<QString>("shown"); // a text on that page

    QTest::newRow("getstate.txt") << "getstate.txt"
                                  << "engine-files.html#getstate"
                                  << "getstate.txt";
    QTest::newRow("variable.txt") << "variable.txt"
                                  << "engine-files.html#variable"
                                  << "variable.txt";
    QTest::newRow("VISTAS") << "VISTAS"
                            << "step2-inventory.html#vistas"
                            << "2002 Base Case";
    QTest::newRow("SAMI") << "SAMI"
                          << "step2-inventory.html#sami"
                          << "Southern Appalachian Mountains Initiative";
    QTest::newRow("CAIR") << "CAIR"
                          << "step2-inventory.html#cair"
                          << "CAIR 2020";
    QTest::newRow("Iowa") << "Iowa"
                          << "step3-area.html#iowa"
                          << "Iowa";
    QTest::newRow("working directory") << "working directory"
                                       << "working-directory.html#working-directory"
                                       << "~/ventorium";
    QTest::newRow("difference") << "difference"
                                << "difference.html"
                                << "Return to First Inventory";
    QTest::newRow("Default Values") << "Default Values"
                                    << "failures.html#default-values"
                                    << "Default Values";
    QTest::newRow("CENRAP") << "CENRAP"
                            << "step3-area.html#preset-cenrap"
                            << "CENRAP";
    QTest::newRow("Facility") << "Facility"
                              << "step1-report.html"
                              << "Facility";
    QTest::newRow("Mt1select") << "Mt1select"
                               << "engine-files.html#mt1select"
                               << "Mt1select";
    QTest::newRow("Wine") << "Wine"
                          << "working-directory.html#windows-engine"
                          << "Wine";
    QTest::newRow("browser") << "browser"
                             << "browser.html"
                             << "Address";
    QTest::newRow("browser stopped") << "browser stopped"
                                     << "browser.html#ended"
                                     << "Help > Web Site ... starts a fresh browser";
    QTest::newRow("keyboard") << "keyboard"
                              << "keyboard.html"
                              << "Shift+Tab";
    QTest::newRow("title") << "title"
                           << "step4-title.html#title"
                           << "Enter a title for the reports";
    QTest::newRow("history") << "history"
                             << "history.html#history"
                             << "Requests > History...";
    QTest::newRow("again") << "again"
                           << "history.html#again"
                           << "byte for byte";
    QTest::newRow("command line") << "command line"
                                  << "history.html#command-line"
                                  << "ventorium --run NUMBER";
    // The words analysts type.
    QTest::newRow("pollutants") << "pollutants"
                                << "working-directory.html#pollutants"
                                << "No step asks for pollutants";
    QTest::newRow("years") << "years"
                           << "step2-inventory.html"
                           << "then its year and scenario";
    QTest::newRow("2018") << "2018"
                          << "step2-inventory.html#vistas"
                          << "2018 Base Case";
    QTest::newRow("scenarios") << "scenarios"
                               << "step2-inventory.html#sami"
                               << "B3 (Beyond Bold)";
    QTest::newRow("base case") << "base case"
                               << "step2-inventory.html#vistas"
                               << "1999 Base Case";
    QTest::newRow("outputs") << "outputs"
                             << "working-directory.html#results"
                             << "makes no output of its own";
    QTest::newRow("where the results go") << "where the results go"
                                          << "working-directory.html#results"
                                          << "its own instructions come first";
}

void ManualTest::index_findsEachKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(QString, page);
    QFETCH(QString, shown);
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a VENTORIUM_HELP_FILE of its own.");
    lookUpInTheIndex(keyword, page, shown);
}

// Drives a freshly opened viewer: it switches to the Index tab, types, picks the row and confirms.
// Failures are recorded here but do not stop the calling test function.
void ManualTest::lookUpInTheIndex(const QString& keyword, const QString& page, const QString& shown)
{
    // The index is a tab of the manual's window.
    QWidget* viewer = openFromTheMenu("mnuHelpContents");
    QVERIFY(viewer);
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* lookFor = viewer->findChild<QLineEdit*>(QStringLiteral("helpLookFor"));
    auto* index = viewer->findChild<QListView*>(QStringLiteral("helpIndex"));
    auto* pageView = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(tabs && lookFor && index && pageView);
    QTabBar* bar = tabs->tabBar();
    // Tab 1 is the index, counted from 0. The check that the tab now holds the input field fails
    // if the tabs are put in another order.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(tabs->currentWidget()->isAncestorOf(lookFor));
    QVERIFY(lookFor->text().isEmpty());
    // The viewer builds its own index in the background. Typing into the field before there are
    // rows would test a filter over nothing.
    QTRY_VERIFY_WITH_TIMEOUT(index->model()->rowCount() > 0, kTimeoutMs);

    // As a user does: type the word, see it offered, take it.
    QTest::keyClicks(lookFor, keyword);
    QTRY_VERIFY2_WITH_TIMEOUT(
        Rows(index->model()).contains(keyword), qPrintable(Rows(index->model()).join(", ")), kTimeoutMs);
    // Typing one keyword can leave longer ones in the list, as "browser" and "browser stopped" are
    // both keywords. The exact row is therefore looked up and selected instead of taking the
    // first.
    const int row = int(Rows(index->model()).indexOf(keyword));
    index->setCurrentIndex(index->model()->index(row, 0));
    // The key goes to the input field, where a user's focus still is after typing, and not to the
    // list that holds the selection.
    QTest::keyClick(lookFor, Qt::Key_Return);

    const QUrl expected = kFirstPage.resolved(QUrl(page));
    // Compared with the fragment included: for "Iowa" the page has to be
    // .../doc/step3-area.html#iowa, and step3-area.html alone would not do.
    QTRY_COMPARE_WITH_TIMEOUT(pageView->source(), expected, kTimeoutMs);
    QVERIFY2(pageView->toPlainText().contains(shown), qPrintable(pageView->toPlainText().left(300)));
}

// Pages are named without an anchor here, since a search result leads to a page as a whole. The
// words are mostly singular or combined forms that the index either lacks or leads to another
// page.
void ManualTest::search_findsPagesByWordsTheIndexDoesNotLeadTo_data()
{
    QTest::addColumn<QString>("words"); // as typed
    QTest::addColumn<QString>("page"); // a page the results list
    QTest::addColumn<QString>("shown"); // a text on that page

    QTest::newRow("pollutant") << "pollutant"
                               << "working-directory.html"
                               << "No step asks for pollutants";
    QTest::newRow("year") << "year"
                          << "step2-inventory.html"
                          << "1990 Base Year";
    QTest::newRow("scenario") << "scenario"
                              << "difference.html"
                              << "a base case and a future scenario";
    QTest::newRow("base case") << "base case"
                               << "difference.html"
                               << "2009 base cases greyed";
    QTest::newRow("output") << "output"
                            << "working-directory.html"
                            << "makes no output of its own";
    QTest::newRow("results") << "relative reports"
                             << "working-directory.html"
                             << "The engine makes the results";
    QTest::newRow("two words far apart") << "facility spatial"
                                         << "step1-report.html"
                                         << "reports each facility";
}

void ManualTest::search_findsPagesByWordsTheIndexDoesNotLeadTo()
{
    QFETCH(QString, words);
    QFETCH(QString, page);
    QFETCH(QString, shown);
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a HelpFile of its own.");
    // Carries no fragment, so keyword links are stripped before they are compared. For "base case"
    // the index leads to step2-inventory.html#vistas, which differs from the difference.html
    // expected here, so the row proves something the index cannot. Words that are no keyword give
    // an empty list and pass.
    const QUrl expected = kFirstPage.resolved(QUrl(page));
    // What the keyword index offers for these words leads elsewhere.
    for (const QHelpLink& link : m_engine->documentsForKeyword(words))
        QVERIFY2(WithoutFragment(link.url) != expected, qPrintable(link.url.toString()));
    searchTheManual(words, page, shown);
}

void ManualTest::analystsWords_leadToTheAnswerBothWays_data()
{
    QTest::addColumn<QString>("words"); // as typed, into either tab
    QTest::addColumn<QString>("page"); // file and anchor the index leads to
    QTest::addColumn<QString>("shown"); // a text on that page

    const QString pollutants = QStringLiteral("working-directory.html#pollutants");
    const QString answer = QStringLiteral("No step asks for pollutants");
    // Five rows with one answer: each of these names must lead to the same section, so a name
    // dropped from the manual's keywords or text fails under its own row name.
    for (const char* pollutant : { "NOx", "SO2", "PM2.5", "PM10", "VOC" })
        QTest::newRow(pollutant) << pollutant << pollutants << answer;
    QTest::newRow("sulfur dioxide") << "sulfur dioxide" << pollutants << answer;
    QTest::newRow("where are my results") << "where are my results"
                                          << "working-directory.html#results"
                                          << "the folder Ventorium Tool was started from";
}

void ManualTest::analystsWords_leadToTheAnswerBothWays()
{
    QFETCH(QString, words);
    QFETCH(QString, page);
    QFETCH(QString, shown);
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a HelpFile of its own.");
    lookUpInTheIndex(words, page, shown);
    // A failed check inside lookUpInTheIndex() returned only from that function. Stopping here
    // keeps the search half from adding failures that merely follow from the first.
    if (QTest::currentTestFailed())
        return;
    // The second half needs a viewer whose fields are empty and whose open tab comes from the
    // Search command. This drops the viewer, the main window and its folder, and openFromTheMenu()
    // then makes new ones.
    cleanup();
    // Search results are compared without an anchor, so "working-directory.html#pollutants" is
    // passed on as "working-directory.html".
    searchTheManual(words, WithoutFragment(QUrl(page)).toString(), shown);
}

// Types into the search field, waits for a result that links to the page, and clicks it with the
// mouse. The page argument must have no anchor, because the final comparison strips the one of the
// page shown.
void ManualTest::searchTheManual(const QString& words, const QString& page, const QString& shown)
{
    const QUrl expected = kFirstPage.resolved(QUrl(page));
    // Opened empty on its own tab, as a user finds it.
    QWidget* viewer = openFromTheMenu("mnuHelpSearchForHelpOn");
    QVERIFY(viewer);
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* query = viewer->findChild<QHelpSearchQueryWidget*>(QStringLiteral("helpSearchQuery"));
    auto* results = viewer->findChild<QHelpSearchResultWidget*>(QStringLiteral("helpSearchResults"));
    auto* pageView = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(tabs && query && results && pageView);
    // The Search command must open the window on the search tab by itself; unlike in the index
    // test, no tab is clicked here.
    QCOMPARE(tabs->currentWidget(), viewer->findChild<QWidget*>(QStringLiteral("helpSearch")));
    QVERIFY(tabs->currentWidget()->isAncestorOf(query));
    // The field and the result list are inner parts of Qt's own help widgets and are found by
    // type. Should Qt rearrange these widgets, the check below fails with a clear cause.
    auto* input = query->findChild<QLineEdit*>();
    auto* list = results->findChild<QTextBrowser*>();
    QVERIFY(input && list);
    QVERIFY(input->text().isEmpty());

    QTest::keyClicks(input, words);
    QTest::keyClick(input, Qt::Key_Return);
    // The results link to the page.
    QTextCursor link;
    // The condition is a lambda called at once, so each poll walks the result document afresh.
    // That matters because the search runs in the background and its results replace the
    // document's content when they arrive.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next()) {
                // Looks at each run of equally formatted text, as a link is a character format and
                // not an object of its own. The first run whose address equals the page wins.
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    if (QUrl(fragment.charFormat().anchorHref()) == expected) {
                        link = QTextCursor(list->document());
                        // One character past the start of the link. A cursor at the very start
                        // sits on the left edge of the first letter, where a click could miss the
                        // link; between the first two letters it hits.
                        link.setPosition(fragment.position() + 1);
                        return true;
                    }
                }
            }
            return false;
        }(),
        kTimeoutMs);

    // A click on the result opens the page.
    list->setTextCursor(link);
    // A result further down would lie outside the viewport and the click would go nowhere. The
    // scrolling has to come before cursorRect(), whose result is in viewport coordinates and
    // changes with it.
    list->ensureCursorVisible();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cursorRect(link).center());
    // A result may open its page at some anchor, which is of no concern here, so only the file is
    // compared.
    QTRY_COMPARE_WITH_TIMEOUT(WithoutFragment(pageView->source()), expected, kTimeoutMs);
    QVERIFY2(pageView->toPlainText().contains(shown), qPrintable(pageView->toPlainText().left(300)));
}

// Tests, in order, that the address belongs to the manual, that its file is there, and that its
// anchor exists. The first failed test gives the reason. Pictures pass through the same way as
// pages, as they have no fragment.
QString ManualTest::unresolved(const QUrl& url)
{
    // Links to the outside, such as web addresses, are reported too: a page of the manual may
    // refer only to the manual itself.
    if (url.scheme() != QLatin1String("qthelp") || url.host() != kNamespace)
        return QStringLiteral("not a page of the manual");
    const QByteArray data = m_engine->fileData(WithoutFragment(url));
    // The engine returns no data for an unknown file, so an empty file counts as missing as well.
    if (data.isEmpty())
        return QStringLiteral("no such file in the manual");
    // The page is parsed only when there is a fragment to look for. An address that ends in a bare
    // # has an empty fragment, which matches an anchor only if the page declares an empty one.
    if (url.hasFragment() && !Outline(data).anchors.contains(url.fragment()))
        return QStringLiteral("no anchor \"%1\" on that page").arg(url.fragment());
    return {};
}

void ManualTest::everyLinkImageContentsEntryKeywordAndF1PageResolves()
{
    const QList<QUrl> pages = m_engine->files(kNamespace, QString(), QStringLiteral("html"));
    // Guards against passing for nothing: with no pages found, the loops below would have nothing
    // to fault.
    QVERIFY2(pages.size() >= 10, qPrintable(QString::number(pages.size())));
    // Faults are gathered and reported together at the end, so one run names all broken links
    // instead of the first one only.
    QStringList faults;
    int images = 0;
    for (const QUrl& pageUrl : pages) {
        const PageOutline outline = Outline(m_engine->fileData(pageUrl));
        if (!outline.parseError.isEmpty())
            faults.append(pageUrl.fileName() + QStringLiteral(": ") + outline.parseError);
        for (const auto& [element, address] : outline.references) {
            // Resolved against the page it stands on, so "#iowa" on step3-area.html becomes that
            // page with the anchor iowa, and "images/x.png" a file beside it.
            const QUrl target = pageUrl.resolved(QUrl(address));
            const QString why = unresolved(target);
            if (!why.isEmpty()) {
                faults.append(
                    QStringLiteral("%1: <%2> %3: %4").arg(pageUrl.fileName(), element, address, why));
            } else if (element == QLatin1String("img")) {
                ++images;
                // A file can exist and still not be a picture, which unresolved() does not notice.
                // Decoding it does.
                if (QImage::fromData(m_engine->fileData(target)).isNull())
                    faults.append(QStringLiteral("%1: %2 is not an image").arg(pageUrl.fileName(), address));
            }
        }
    }
    QVERIFY(images > 0);

    // Every entry of the contents, and every page is one of them.
    QSet<QString> inContents;
    QHelpContentModel* contents = m_engine->contentModel();
    // A walk level by level: entries are taken from the front and their children added at the back
    // until none is left. An empty contents gives an invalid index, which is skipped, and the
    // pages are then all reported as missing from the contents.
    QList<QModelIndex> toWalk { contents->index(0, 0) };
    while (!toWalk.isEmpty()) {
        const QModelIndex entry = toWalk.takeFirst();
        if (!entry.isValid())
            continue;
        const QUrl url = contents->contentItemAt(entry)->url();
        // Stored by file name, so an entry with an anchor also counts for its page:
        // "step2-inventory.html#vistas" covers step2-inventory.html.
        inContents.insert(url.fileName());
        if (const QString why = unresolved(url); !why.isEmpty())
            faults.append(
                QStringLiteral("contents \"%1\" %2: %3").arg(entry.data().toString(), url.toString(), why));
        for (int i = 0; i < contents->rowCount(entry); ++i)
            toWalk.append(contents->index(i, 0, entry));
    }
    for (const QUrl& pageUrl : pages) {
        if (!inContents.contains(pageUrl.fileName()))
            faults.append(pageUrl.fileName() + QStringLiteral(" is in no entry of the contents"));
    }

    // Every page F1 opens.
    for (const QString& page : HelpPages()) {
        // The names come from the program's own list of help pages, so a page renamed in the
        // manual but not in the program shows up here without any F1 being pressed.
        if (const QString why = unresolved(kFirstPage.resolved(QUrl(page))); !why.isEmpty())
            faults.append(QStringLiteral("F1's page %1: %2").arg(page, why));
    }

    // Every keyword of the index.
    const QStringList keywords = m_engine->indexModel()->stringList();
    // These few must be present by name, because the loop after this one looks only at keywords
    // that exist and would not miss a lost one.
    for (const char* keyword :
        { "getstate.txt", "variable.txt", "VISTAS", "SAMI", "CAIR", "Iowa", "working directory" }) {
        if (!keywords.contains(QLatin1String(keyword)))
            faults.append(QStringLiteral("no keyword \"%1\"").arg(QLatin1String(keyword)));
    }
    for (const QString& keyword : keywords) {
        const QList<QHelpLink> links = m_engine->documentsForKeyword(keyword);
        if (links.isEmpty())
            faults.append(QStringLiteral("keyword \"%1\" leads nowhere").arg(keyword));
        // A keyword may lead to several places, and a single broken one among them is a fault.
        for (const QHelpLink& link : links) {
            if (const QString why = unresolved(link.url); !why.isEmpty())
                faults.append(QStringLiteral("keyword \"%1\" %2: %3").arg(keyword, link.url.toString(), why));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void ManualTest::pictures_fitTheFirstSizeAndAreSharpAtRatio2()
{
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a HelpFile of its own.");
    QWidget* viewer = openFromTheMenu("mnuHelpContents");
    QVERIFY(viewer);
    // Scroll ranges and the viewport's width mean little until the window is on the screen and
    // laid out.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->source(), kFirstPage, kTimeoutMs);

    // Every page with a picture, and the pictures on it.
    QList<QPair<QUrl, QList<QUrl>>> pictured;
    for (const QUrl& pageUrl : m_engine->files(kNamespace, QString(), QStringLiteral("html"))) {
        QList<QUrl> pictures;
        for (const auto& [element, address] : Outline(m_engine->fileData(pageUrl)).references) {
            if (element == QLatin1String("img"))
                pictures.append(pageUrl.resolved(QUrl(address)));
        }
        if (!pictures.isEmpty())
            pictured.append({ pageUrl, pictures });
    }
    QVERIFY(pictured.size() >= 5);

    // Visits each page with pictures and compares what the viewer draws with the file in the
    // manual. It takes the ratio expected of the screen the viewer is on; moving the viewer there
    // first is up to the caller.
    const auto check = [&](qreal ratio) {
        QStringList faults;
        for (const auto& [pageUrl, pictures] : pictured) {
            // Loading the page makes the viewer fetch its pictures for the current screen. The
            // events handled next let the layout and the scroll bar settle before they are
            // measured.
            page->setSource(pageUrl);
            QCoreApplication::processEvents();
            // At the first size the page needs no sideways scrolling.
            if (page->horizontalScrollBar()->maximum() > 0)
                faults.append(QStringLiteral("%1 scrolls sideways at %2 by %3 points")
                                  .arg(pageUrl.fileName())
                                  .arg(ratio)
                                  .arg(page->horizontalScrollBar()->maximum()));
            for (const QUrl& url : pictures) {
                const QImage file = QImage::fromData(m_engine->fileData(url));
                const QString name = url.fileName();
                // 192 dots per inch are 192 / 0.0254 = 7559.06 dots per metre, stored as the whole
                // number 7559. Both directions are checked, as a picture could declare them
                // differently.
                if (file.dotsPerMeterX() != kDotsPerMetreAtRatio2
                    || file.dotsPerMeterY() != kDotsPerMetreAtRatio2)
                    faults.append(QStringLiteral("%1 is not made at two pixels a point").arg(name));
                // What the page draws: pixels of this screen's ratio, no
                // wider than the page, never more pixels than the file has.
                const QPixmap shown
                    = page->document()->resource(QTextDocument::ImageResource, url).value<QPixmap>();
                // The measurements below need a pixmap. This picture is reported and left, and the
                // loop goes on with the next.
                if (shown.isNull()) {
                    faults.append(QStringLiteral("%1 is not drawn as a picture of its own ratio").arg(name));
                    continue;
                }
                if (shown.devicePixelRatio() != ratio)
                    faults.append(QStringLiteral("%1 drawn at ratio %2 on a screen of %3")
                                      .arg(name)
                                      .arg(shown.devicePixelRatio())
                                      .arg(ratio));
                // The width in points is the pixel width divided by the ratio: 1200 pixels at
                // ratio 2 take 600 points. The viewport is measured in points too, so the two can
                // be compared on either screen.
                if (shown.deviceIndependentSize().width() > page->viewport()->width())
                    faults.append(QStringLiteral("%1 is %2 points wide, the page %3")
                                      .arg(name)
                                      .arg(shown.deviceIndependentSize().width())
                                      .arg(page->viewport()->width()));
                // Counted in pixels, not points. Drawing more pixels than the file holds would
                // invent detail and blur the picture.
                if (shown.width() > file.width())
                    faults.append(QStringLiteral("%1 blown up from %2 to %3 pixels")
                                      .arg(name)
                                      .arg(file.width())
                                      .arg(shown.width()));
                // Shown at its own size, it is the file's own pixels.
                if (shown.size() == file.size()
                    && shown.toImage().convertToFormat(QImage::Format_RGB32)
                        != file.convertToFormat(QImage::Format_RGB32))
                    faults.append(QStringLiteral("%1 is not drawn from its own pixels").arg(name));
            }
        }
        return faults;
    };

    // The first round expects ratio 1, so the viewer has to start on A; anywhere else the faults
    // below would mislead.
    QCOMPARE(viewer->screen()->name(), QStringLiteral("A"));
    QStringList faults = check(1);
    // On the screen of ratio 2 the page shown is drawn anew for it.
    const QUrl last = pictured.last().first;
    // Set before the move, so that the page is already on show when the screen changes. This way
    // the redrawing is seen to come from the move and not from loading the page.
    page->setSource(last);
    // Gives x = 1280 + 40 = 1320, inside B, which spans 1280 to 3839.
    viewer->move(kScreenAWidth + 40, 40);
    QTRY_COMPARE(viewer->screen()->name(), QStringLiteral("B"));
    QTRY_COMPARE(page->devicePixelRatioF(), 2.0);
    // Waits for the picture the document holds to be replaced by one of ratio 2. The window's own
    // ratio, checked above, can change before that happens.
    QTRY_COMPARE(page->document()
                     ->resource(QTextDocument::ImageResource, pictured.last().second.first())
                     .value<QPixmap>()
                     .devicePixelRatio(),
        2.0);
    faults += check(2);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void ManualTest::pictures_showNeitherTheMachineNorTheMoment()
{
    // The pictures made anew at another time of day, in another time zone,
    // with other temporary folders, are the manual's own, pixel for pixel.
    const QList<QUrl> pictures = m_engine->files(kNamespace, QString(), QStringLiteral("png"));
    // Without pictures the comparison below would have nothing to do and would pass.
    QVERIFY(pictures.size() >= 10);
    QTemporaryDir out;
    QTemporaryDir temporary;
    QVERIFY(out.isValid() && temporary.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Half a day or more from here.
    const bool eastOfGreenwich = QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTime()) >= 0;
    // The sign in the Etc names is reversed: Etc/GMT+12 is 12 hours behind UTC, Kiritimati 14
    // hours ahead. A machine at UTC+1 gets a zone 13 hours away, one at UTC-5 a zone 19 hours
    // away. UTC itself counts as east and gets exactly 12.
    environment.insert(QStringLiteral("TZ"),
        eastOfGreenwich ? QStringLiteral("Etc/GMT+12") : QStringLiteral("Pacific/Kiritimati"));
    // Moves the tool's temporary files into a folder with a random name, so a picture that shows
    // such a path differs from the manual's.
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    // The tool loads QtWebEngine, whose own size mismatch and leaks the
    // screenshots test already keeps apart from ours.
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"), QStringLiteral("new_delete_type_mismatch=0:detect_leaks=0"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // Error output is merged into standard output, so the failure message below, which reads a
    // single channel, contains both.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium_screenshots"), { out.path() });
    // Allows five minutes. A tool that cannot be started also ends up here, as waiting for it
    // returns false.
    QVERIFY(tool.waitForFinished(300000));
    // A crash and an error code are told apart by Qt, and the exit code means something only after
    // a normal exit. Both are needed.
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, tool.readAll().constData());

    QStringList differing;
    for (const QUrl& url : pictures) {
        // Both pictures are brought to one pixel format first, since the same colours stored in
        // different formats would compare as unequal.
        const QImage manual = QImage::fromData(m_engine->fileData(url)).convertToFormat(QImage::Format_RGB32);
        const QImage fresh
            = QImage(QDir(out.path()).filePath(url.fileName())).convertToFormat(QImage::Format_RGB32);
        // A picture the tool did not write loads as a null image and is listed just like one that
        // differs.
        if (fresh.isNull() || manual != fresh)
            differing.append(url.fileName());
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral(", "))));
}

// Takes the example request, lets the program's own functions produce both engine files from it,
// and compares them with the blocks on the page. A change of file format thus fails here until the
// manual follows.
void ManualTest::workedExample_isWhatAPressWrites()
{
    const QUrl pageUrl = kFirstPage.resolved(QUrl(QStringLiteral("engine-files.html")));
    const QByteArray data = m_engine->fileData(pageUrl);
    const PageOutline outline = Outline(data);
    QVERIFY2(outline.parseError.isEmpty(), qPrintable(outline.parseError));

    const QueryRequest request = test_support::WorkedExampleRequest();
    // Each entry pairs the id of a <pre> on the page with the bytes the program makes. Both come
    // from the same request, as the page tells one example.
    const struct
    {
        const char* id;
        std::string bytes;
    } files[] = {
        { "example-variable", ParameterFileBytes(request) },
        { "example-getstate", StateListFileBytes(request) },
    };
    for (const auto& file : files) {
        QVERIFY2(outline.preformatted.contains(QLatin1String(file.id)), file.id);
        // The page shows each line end as one line break.
        QString written = QString::fromLatin1(file.bytes.data(), qsizetype(file.bytes.size()));
        // The program ends lines with a carriage return and a line feed, while the XML reader
        // delivers a single line feed. Only the copy for the comparison is changed; file.bytes
        // keeps its real length.
        written.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(outline.preformatted.value(QLatin1String(file.id)), written);
        // The size the page states counts line ends as two bytes: "ab" with its line end is 4
        // bytes though only 3 characters are compared above. It is looked for in the page's
        // source, so it must stand there unbroken, without tags inside.
        QVERIFY2(
            QString::fromUtf8(data).contains(QStringLiteral("(%1 bytes)").arg(file.bytes.size())), file.id);
    }
}

// First shows by experiment where a report with a bare name ends up, then checks that the manual
// sends the reader to that folder. If the program ever starts its engine elsewhere, the first half
// fails and the page has to change along with it.
void ManualTest::relativeReports_landWhereTheManualSays()
{
    // An engine that writes its report to a bare file name, started by a
    // press of a program whose current folder is not the working directory.
    QTemporaryDir workingDirectory;
    QTemporaryDir startedFrom;
    QVERIFY(workingDirectory.isValid() && startedFrom.isValid());
    test_support::WriteScriptEngine(workingDirectory.path(), "echo report > report.txt\n");
    // Remembered because the current folder belongs to the whole process. Left changed, it would
    // affect the tests that follow and point into a folder that is soon deleted.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(startedFrom.path()));
    {
        frmMain window(workingDirectory.path());
        QVERIFY(test_support::ShowWizard(window));
        const QString clicked
            = test_support::ClickAll(window, "Option1_4 Option2_0 Option3_1 Option8_0 ExecBut");
        // Put back before the clicks are checked, since a failing check would leave the function
        // at once. The engine started by the press keeps the folder it was started in.
        QDir::setCurrent(before);
        QCOMPARE(clicked, QString());
        // The engine runs as a process of its own and may not have written anything yet when the
        // press returns.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(QDir(startedFrom.path()).filePath("report.txt")), kTimeoutMs);
        // Waits for the engine to end before the window and the two temporary folders go, as it
        // might still be using them.
        QTRY_VERIFY_WITH_TIMEOUT(test_support::ChildProcesses().isEmpty(), kTimeoutMs);
    }
    QVERIFY(!QFileInfo::exists(QDir(workingDirectory.path()).filePath("report.txt")));

    // The manual sends the reader there, and not to the working directory.
    const QString text = pageText(QStringLiteral("working-directory.html"));
    const qsizetype from = text.indexOf(QLatin1String("Where are my results?"));
    // The search starts at the first heading, so an earlier mention of the second does not cut the
    // section short. If either is missing, the check below fails and prints the page.
    const qsizetype to = text.indexOf(QLatin1String("The stand-in engine"), from);
    QVERIFY2(from >= 0 && to > from, qPrintable(text));
    const QString results = text.mid(from, to - from);
    for (const char* said : { "the folder Ventorium Tool was started from, not the working directory",
             "Through Wine that folder is Z:\\ followed by its path" })
        QVERIFY2(results.contains(QLatin1String(said)), qPrintable(results));
    // Looks through the whole page and not just the section, because the wrong statement would
    // mislead the reader anywhere on it.
    QVERIFY2(!text.contains(QLatin1String("started in the working directory")), qPrintable(results));
}

// Turns the page into plain text through a text document and joins its blanks, so a sentence
// broken over several lines of the source is still found as one. A page that does not exist gives
// empty text, and the callers' searches in it then fail.
QString ManualTest::pageText(const QString& file) const
{
    QTextDocument page;
    page.setHtml(QString::fromUtf8(m_engine->fileData(kFirstPage.resolved(QUrl(file)))));
    return page.toPlainText().simplified();
}

void ManualTest::browserPage_saysWhatTheBoxOfAStoppedBrowserSays_data()
{
    QTest::addColumn<BrowserProcess::End>("why");
    QTest::newRow("crashed") << BrowserProcess::End::Crashed;
    QTest::newRow("hung") << BrowserProcess::End::Hung;
    QTest::newRow("cannot start") << BrowserProcess::End::CannotStart;
}

// The message is taken from the program instead of being repeated here, so a new wording there
// fails until the page has it too. Both texts are simplified alike, which keeps line breaks in the
// box from mattering.
void ManualTest::browserPage_saysWhatTheBoxOfAStoppedBrowserSays()
{
    QFETCH(BrowserProcess::End, why);
    // The box's words as the program has them, up to what it adds of its own.
    const QString box = dialogs::BrowserEndedText(why, QString()).simplified();
    const QString text = pageText(QStringLiteral("browser.html"));
    QVERIFY2(text.contains(box), qPrintable(box));
}

// The clicks run in the order given and lead the wizard to the step where the control is visible;
// a hidden control fails the row. In "second inventory of a difference", for example, Option6_12
// is clicked so that Option7_19 comes into view.
void ManualTest::f1_opensThePageForWhatHasTheFocus_data()
{
    QTest::addColumn<QString>("clicks"); // on the main window, to bring out the control
    QTest::addColumn<QString>("window"); // where the focus is: "frmMain", "frmDefault" or "HelpViewer"
    QTest::addColumn<QString>("focus"); // the control that has it
    QTest::addColumn<QString>("page"); // file and anchor the manual opens at

    const QString steps = QStringLiteral("frmMain");
    QTest::newRow("step 1") << "" << steps << "Option1_4"
                            << "step1-report.html";
    QTest::newRow("step 2") << "Option1_4" << steps << "Option2_0"
                            << "step2-inventory.html";
    QTest::newRow("VISTAS inventories") << "Option1_4 Option2_0" << steps << "Option3_1"
                                        << "step2-inventory.html#vistas";
    QTest::newRow("SAMI inventories") << "Option1_4 Option2_1" << steps << "Option4_0"
                                      << "step2-inventory.html#sami";
    QTest::newRow("CAIR inventories") << "Option1_4 Option2_2" << steps << "Option5_0"
                                      << "step2-inventory.html#cair";
    QTest::newRow("first inventory of a difference") << "Option1_4 Option2_3" << steps << "Option6_12"
                                                     << "difference.html";
    QTest::newRow("second inventory of a difference")
        << "Option1_4 Option2_3 Option6_12" << steps << "Option7_19"
        << "difference.html";
    QTest::newRow("tier 1 picker") << "Option1_9" << steps << "CheckT1_0"
                                   << "step1-report.html#tier1";
    QTest::newRow("tier 2 picker") << "Option1_11" << steps << "Check2_0"
                                   << "step1-report.html#tier2";
    QTest::newRow("tier 2 picker, second page") << "Option1_11 Command5" << steps << "Check2_47"
                                                << "step1-report.html#tier2";
    QTest::newRow("step 3") << "Option1_4 Option2_0 Option3_1" << steps << "Option8_0"
                            << "step3-area.html";
    QTest::newRow("states") << "Option1_4 Option2_0 Option3_1 Option8_1" << steps << "Check1_1"
                            << "step3-area.html#states";
    QTest::newRow("presets") << "Option1_4 Option2_0 Option3_1 Option8_1" << steps << "Option9_0"
                             << "step3-area.html#presets";
    QTest::newRow("step 4") << "Option1_4 Option2_0 Option3_1 Option8_0" << steps << "Text1"
                            << "step4-title.html";
    QTest::newRow("the tab strip") << "" << steps << "TabStrip1"
                                   << "main-window.html";
    // No engine in the working directory: the press shows Default Values.
    QTest::newRow("Default Values") << "Option1_4 Option2_0 Option3_1 Option8_0 ExecBut"
                                    << "frmDefault"
                                    << "Text1"
                                    << "failures.html#default-values";
    // The viewer is already open on its first page when F1 is pressed inside it. It has to move to
    // its own description and not open a second window.
    QTest::newRow("the help window") << ""
                                     << "HelpViewer"
                                     << "helpPage"
                                     << "main-window.html#help-window";
}

// Returns a reason instead of failing by itself, so its callers can stop at once with QVERIFY2. It
// checks the number of viewers, the page, the tab and the chosen contents entry, in that order.
QString ManualTest::shownAfterF1(QWidget* focus, const QString& page)
{
    // Focus takes effect only in the active window, so activation is requested and awaited before
    // the control gets the focus and the key.
    focus->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(focus->window()))
        return QStringLiteral("%1 does not become the active window").arg(focus->window()->objectName());
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
    // Read right after the key press, so the window must be opened while the key is handled. Only
    // its page may come later.
    const QList<QWidget*> viewers = HelpViewers();
    if (viewers.size() != 1)
        return QStringLiteral("%1 help windows").arg(viewers.size());
    auto* tabs = viewers.first()->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* contents = viewers.first()->findChild<QTreeView*>(QStringLiteral("helpContents"));
    auto* pageView = viewers.first()->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    if (!tabs || !contents || !pageView)
        return QStringLiteral("no contents or page");
    const QUrl expected = kFirstPage.resolved(QUrl(page));
    if (!QTest::qWaitFor([&] { return pageView->source() == expected; }, kTimeoutMs))
        return QStringLiteral("the page shown is %1").arg(pageView->source().toString());
    if (tabs->currentWidget() != contents)
        return QStringLiteral("the contents are not the tab shown");
    // Its entry in the contents is the one chosen.
    const auto chosen = [&] {
        // Read anew on each poll, as the selection follows the page with some delay. No selection,
        // or a model of another kind, gives an empty address, which matches no page.
        const QModelIndex entry = contents->currentIndex();
        auto* model = qobject_cast<QHelpContentModel*>(contents->model());
        QHelpContentItem* item = model && entry.isValid() ? model->contentItemAt(entry) : nullptr;
        return item ? item->url() : QUrl();
    };
    // Compared without fragments: for "step1-report.html#tier1" an entry for the page as a whole
    // is as good as one for the anchor.
    if (!QTest::qWaitFor([&] { return WithoutFragment(chosen()) == WithoutFragment(expected); }, kTimeoutMs))
        return QStringLiteral("the contents' entry chosen is %1").arg(chosen().toString());
    return {};
}

void ManualTest::f1_opensThePageForWhatHasTheFocus()
{
    QFETCH(QString, clicks);
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(QString, page);
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a VENTORIUM_HELP_FILE of its own.");
    frmMain* main = mainWindow();
    QVERIFY(main);
    // ClickAll() returns an empty text when it went through, so a failure prints what it reported.
    // An empty list of clicks leaves the wizard on its first step.
    QCOMPARE(test_support::ClickAll(*main, clicks), QString());
    // The control is looked up inside the window the row names. The same control name can occur in
    // two windows: Text1 is used both in the wizard and in frmDefault.
    QWidget* holder = main;
    if (window == QLatin1String("frmDefault")) {
        holder = main->defaultDialog();
    } else if (window == QLatin1String("HelpViewer")) {
        holder = openFromTheMenu("mnuHelpContents");
    }
    QVERIFY(holder && holder->isVisible());
    auto* control = holder->findChild<QWidget*>(focus);
    QVERIFY2(control && control->isVisible(), qPrintable(focus));
    const QString shown = shownAfterF1(control, page);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
}

void ManualTest::f1_heldDown_opensThePageOnce()
{
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a VENTORIUM_HELP_FILE of its own.");
    frmMain* main = mainWindow();
    QVERIFY(main);
    auto* kind = main->findChild<QWidget*>(QStringLiteral("Option1_4"));
    QVERIFY(kind);
    // One real press opens the viewer at a known page, the state that the repeats below must leave
    // untouched.
    const QString shown = shownAfterF1(kind, QStringLiteral("step1-report.html"));
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    // The key's repeats reach whatever has the focus now, the help window
    // among them; none opens another page.
    QWidget* viewer = HelpViewers().first();
    auto* pageView = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    for (QWidget* receiver : { static_cast<QWidget*>(pageView), kind }) {
        receiver->setFocus();
        // Three repeats for each of two receivers, six in all. The last argument marks them as
        // auto-repeat, which is what sets them apart from new presses.
        for (int repeat = 0; repeat < 3; ++repeat)
            QTest::simulateEvent(receiver, true, Qt::Key_F1, Qt::NoModifier, QString(), true);
    }
    // Ends the held key with a real release, not a repeat.
    QTest::simulateEvent(kind, false, Qt::Key_F1, Qt::NoModifier, QString(), false);
    // An opening that was only queued by one of the repeats would happen here, before the checks.
    QCoreApplication::processEvents();
    // Compares the pointer as well as the number, so closing the viewer and opening another would
    // also fail.
    QCOMPARE(HelpViewers(), QList<QWidget*> { viewer });
    // A repeat taken for a new press inside the viewer would have moved it to
    // main-window.html#help-window, as the F1 row for the help window shows.
    QCOMPARE(pageView->source(), kFirstPage.resolved(QUrl(QStringLiteral("step1-report.html"))));
}

void ManualTest::helpPage_askedForByAnotherWindow()
{
    if (!BuiltWithTheDefaultHelpFile())
        QSKIP("This build was configured with a VENTORIUM_HELP_FILE of its own.");
    frmMain* main = mainWindow();
    QVERIFY(main);
    // What a browser window's F1 asks of the main window.
    test_support::MessageBoxAnswerer answerer;
    // Called directly, without a menu or a key, and with no viewer open yet, so the call has to
    // create one and bring it to the page.
    ShowHelpPage(main, QStringLiteral("browser.html"));
    QVERIFY(answerer.seen.isEmpty());
    QCOMPARE(HelpViewers().size(), 1);
    auto* pageView = HelpViewers().first()->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(pageView);
    QTRY_COMPARE_WITH_TIMEOUT(
        pageView->source(), kFirstPage.resolved(QUrl(QStringLiteral("browser.html"))), kTimeoutMs);
    QVERIFY(pageView->toPlainText().contains(QStringLiteral("Address")));
    // A page the manual lacks shows its contents, from the first page.
    ShowHelpPage(main, QStringLiteral("no-such-page.html#nowhere"));
    // The second request must reuse the open viewer. That viewer stands on browser.html by now, so
    // reaching the first page below proves that it moved.
    QCOMPARE(HelpViewers().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(pageView->source(), kFirstPage, kTimeoutMs);
}

int main(int argc, char* argv[])
{
    // Has to be set before the QApplication is made, because Qt reads it when the platform starts.
    // The factors are given by screen name and must match the names in the configuration below.
    qputenv("QT_SCREEN_SCALE_FACTORS", "A=1;B=2");
    // Each %1 is replaced by the same number, 1280: as the width of A and as the x of B, so B
    // begins where A ends. The application is made inside the callback, when the screens have been
    // described.
    return test_support::RunOnOffscreenScreens(
        QStringLiteral(R"({"screens": [)"
                       R"({"name": "A", "x": 0, "y": 0, "width": %1, "height": 1024},)"
                       R"({"name": "B", "x": %1, "y": 0, "width": 2560, "height": 2048}]})")
            .arg(kScreenAWidth)
            .toUtf8(),
        [&] {
            QApplication app(argc, argv);
            // Fixes the resolution used for fonts at 96 dots per inch, so text widths and page
            // layout do not depend on what the screens report.
            app.setAttribute(Qt::AA_Use96Dpi, true);
            // Declared after the application and so destroyed before it; the widgets and the help
            // engine it may still hold need a living application.
            ManualTest test;
            // The number of failed tests becomes the exit code of the program, so 0 means that all
            // passed.
            return QTest::qExec(&test, argc, argv);
        });
}

#include "tst_manual.moc"
