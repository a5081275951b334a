// The Help menu: no-help message, the help viewer on a real help
// collection, Web Site and About.

#include "shell/BrowserProcess.h"
#include "shell/BuildConfig.h"
#include "shell/LazyModules.h"
#include "support/HttpServer.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "ui/dialogs/HelpMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

#include <memory>

using namespace dialogs;
using test_support::Rows;
using test_support::WriteFile;

namespace {

// An upper limit of 30 seconds for slow steps. The waits end as soon as their condition holds, so
// it costs time only on failure.
constexpr int kTimeoutMs = 30000;
const QString kNoHelpText
    = QStringLiteral("Unable to display Help Contents. There is no Help associated with this project.");

// Finds windows by object name, hidden ones included, because Qt lists every top-level widget
// whether shown or not. The result is a separate list, so a caller may delete its windows while
// going through it. Qt promises no order.
QList<QWidget*> TopLevels(const QString& objectName)
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName)
            found.append(widget);
    }
    return found;
}

} // namespace

// The help collection and the web server are made once and shared by all tests; the main window is
// new for each test and data row.
class HelpMenuTest : public QObject
{
    Q_OBJECT

private:
    // Kept out of the slots: QTest runs every private slot as a test, and this is a step of
    // initTestCase.
    void buildHelpCollection();

    // Holds the generated help files for the whole run and removes them with the test object.
    QTemporaryDir m_dir;
    // Full path of the generated collection, set at the end of buildHelpCollection. The tests pass
    // it on but expect the file to stay unchanged.
    QString m_collection;
    test_support::HttpServer m_server;
    std::unique_ptr<QWidget> m_mainWindow;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menu_entriesInOrder();
    void noHelpFile_messageAndNoViewer_data();
    void noHelpFile_messageAndNoViewer();
    void menuHelpCommands_withHelpFileEmpty();
    void menuHelpCommands_withAHelpFileBesideTheProgram();
    void resolveHelpFile_data();
    void resolveHelpFile();
    void contents_opensViewerOnItsContents();
    void search_opensFullTextSearchWithNothingFilledIn();
    void search_withNoRoomForItsIndex_saysWhyAndTheRestWorks();
    void viewer_servesBothCommandsUntilClosed();
    void unopenableHelpFile_reportedInTheViewer_data();
    void unopenableHelpFile_reportedInTheViewer();
    void viewerThatCannotStart_messageWithTheFailure_data();
    void viewerThatCannotStart_messageWithTheFailure();
    void webSite_eachChoiceOpensAnotherBrowser();
    void webSite_loadsThePageInTheBrowserProcess();
    void aboutText_data();
    void aboutText();
    void about_boxWithTheBuildsVersion();
};

void HelpMenuTest::initTestCase()
{
    test_support::IsolateSettings();
    QVERIFY(m_dir.isValid());
    // A failed check in there ends only that function, but it marks initTestCase as failed, and
    // QTest then runs none of the tests.
    buildHelpCollection();
    // The title given here is what the browser process must report later, as proof that the page
    // was really loaded.
    m_server.addPage(QStringLiteral("/why_monitor.htm"), QStringLiteral("Why monitor"));
    QVERIFY(m_server.start());
}

// A help collection of two pages and two keywords, made by Qt's own help
// generator.
void HelpMenuTest::buildHelpCollection()
{
    const QDir dir(m_dir.path());
    // The nested section puts "Queries" below "Ventorium help" in the contents tree, and the tests
    // look for exactly these two rows. Neither keyword is "welcome", which lets the search test
    // tell full text from keywords.
    QVERIFY(WriteFile(dir.filePath("doc.qhp"), R"(<?xml version="1.0" encoding="UTF-8"?>
<QtHelpProject version="1.0">
  <namespace>org.ventorium.test</namespace>
  <virtualFolder>doc</virtualFolder>
  <filterSection>
    <toc>
      <section title="Ventorium help" ref="index.html">
        <section title="Queries" ref="queries.html"/>
      </section>
    </toc>
    <keywords>
      <keyword name="inventory" ref="index.html"/>
      <keyword name="query" ref="queries.html"/>
    </keywords>
    <files>
      <file>index.html</file>
      <file>queries.html</file>
    </files>
  </filterSection>
</QtHelpProject>
)"));
    // The word "Welcome" stands in this page only, so a search for it has to leave the other page
    // out.
    QVERIFY(WriteFile(dir.filePath("index.html"),
        "<html><head><title>Welcome</title></head><body><p>Welcome to the test help.</p></body></html>"));
    QVERIFY(WriteFile(dir.filePath("queries.html"),
        "<html><head><title>Queries</title></head><body><p>How to run a query.</p></body></html>"));
    // The documentation file is generated first and then registered in the collection under a
    // relative name. The title set here is the window title that the viewer tests expect.
    QVERIFY(WriteFile(dir.filePath("help.qhcp"), R"(<?xml version="1.0" encoding="UTF-8"?>
<QHelpCollectionProject version="1.0">
  <assistant><title>Test help</title></assistant>
  <docFiles>
    <generate><file><input>doc.qhp</input><output>doc.qch</output></file></generate>
    <register><file>doc.qch</file></register>
  </docFiles>
</QHelpCollectionProject>
)"));
    const QString generator = QStringLiteral("/usr/lib/qt6/libexec/qhelpgenerator");
    // Without the generator the run fails with the name of the package to install; it is not
    // skipped.
    QVERIFY2(QFile::exists(generator), "Qt's help generator is missing (package qt6-tools-dev-tools)");
    QProcess process;
    // The arguments and the names inside the project files are relative, so they resolve against
    // this folder.
    process.setWorkingDirectory(dir.path());
    process.start(
        generator, { QStringLiteral("help.qhcp"), QStringLiteral("-o"), QStringLiteral("help.qhc") });
    // Also false when the program could not be started, not only when the time runs out.
    QVERIFY(process.waitForFinished(kTimeoutMs));
    // An exit code means something only after a normal exit, so a crash has to be ruled out along
    // with it. The generator's error output becomes the failure message.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        process.readAllStandardError().constData());
    m_collection = dir.filePath("help.qhc");
    QVERIFY(QFile::exists(m_collection));
}

void HelpMenuTest::init()
{
    // The window stands in for the program's main window. Its title matters: the no-help message
    // is expected to carry it.
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->setWindowTitle(QStringLiteral("Ventorium Tool"));
    m_mainWindow->show();
}

void HelpMenuTest::cleanup()
{
    // A test may leave windows open, above all after a failed check. They are deleted directly,
    // without waiting for a close to take effect, so that the next test counts only its own.
    for (const QString& name : { QStringLiteral("HelpViewer"), QStringLiteral("frmBrowser") }) {
        for (QWidget* window : TopLevels(name))
            delete window;
    }
    // Last, so that any of those windows that belonged to it is already gone.
    m_mainWindow.reset();
}

void HelpMenuTest::menu_entriesInOrder()
{
    QMenu menu(QStringLiteral("Help"), m_mainWindow.get());
    BuildHelpMenu(&menu, m_mainWindow.get());
    struct Entry
    {
        const char* name;
        const char* caption;
        bool separator;
    };
    const Entry expected[] = {
        { "mnuHelpContents", "Contents", false },
        { "mnuHelpSearchForHelpOn", "Search ...", false },
        { "mnuHelpBar0", "", true },
        { "mnuHelpWeb", "Web Site ...", false },
        { "mnuHelpBar1", "", true },
        { "mnuHelpAbout", "About", false },
    };
    const QList<QAction*> actions = menu.actions();
    // Must come before the loop, since it keeps the index within the expected table.
    QCOMPARE(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        QAction* action = actions.at(i);
        QCOMPARE(action->objectName(), QString::fromLatin1(expected[i].name));
        QCOMPARE(action->isSeparator(), expected[i].separator);
        // A separator shows no text, so its caption is left out of the comparison.
        if (!expected[i].separator)
            QCOMPARE(action->text(), QString::fromLatin1(expected[i].caption));
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
        // No entry may claim a key, even one that would be handy.
        QVERIFY(action->shortcut().isEmpty());
    }
}

void HelpMenuTest::noHelpFile_messageAndNoViewer_data()
{
    QTest::addColumn<HelpCommand>("command");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Contents") << HelpCommand::Contents << QStringLiteral("Ventorium Tool");
    QTest::newRow("Search") << HelpCommand::Search << QStringLiteral("Ventorium Tool");
    // With the title changed after start, the box must show the new one, so the caption has to be
    // read when the command runs.
    QTest::newRow("Contents, caption changed") << HelpCommand::Contents << QStringLiteral("Another caption");
    QTest::newRow("Search, caption changed") << HelpCommand::Search << QStringLiteral("Another caption");
}

void HelpMenuTest::noHelpFile_messageAndNoViewer()
{
    QFETCH(HelpCommand, command);
    QFETCH(QString, caption);
    m_mainWindow->setWindowTitle(caption);
    // Even a folder that holds no help library: the viewer is not asked for.
    QTemporaryDir noLibraries;

    // Has to be in place before the command runs, since a modal message box would otherwise hold
    // the test until somebody answered it.
    test_support::MessageBoxAnswerer answerer;
    // The empty file name stands for a program without help. If the viewer were asked for all the
    // same, this empty folder would lead to the message about a library that cannot start, with
    // another title and text.
    RunHelpCommand(m_mainWindow.get(), QString(), command, { noLibraries.path() });
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, caption);
    QCOMPARE(answerer.seen.first().text, kNoHelpText);
    QCOMPARE(answerer.seen.first().icon, QMessageBox::Information);
    QCOMPARE(answerer.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.seen.first().buttonCount, 1);
    QVERIFY(TopLevels(QStringLiteral("HelpViewer")).isEmpty());
}

// What a build configured with -DVENTORIUM_HELP_FILE= (empty) shows, through the menu.
void HelpMenuTest::menuHelpCommands_withHelpFileEmpty()
{
    QMenu menu(m_mainWindow.get());
    // The third argument names the help file for this menu; empty means that there is none.
    BuildHelpMenu(&menu, m_mainWindow.get(), QString());
    for (const QString& name :
        { QStringLiteral("mnuHelpContents"), QStringLiteral("mnuHelpSearchForHelpOn") }) {
        auto* action = menu.findChild<QAction*>(name);
        QVERIFY(action);
        // A new answerer for each round, so the count of one box holds for each command
        // separately.
        test_support::MessageBoxAnswerer answerer;
        action->trigger();
        QVERIFY2(answerer.seen.size() == 1, qPrintable(name));
        QCOMPARE(answerer.seen.first().title, QStringLiteral("Ventorium Tool"));
        QCOMPARE(answerer.seen.first().text, kNoHelpText);
        QCOMPARE(answerer.seen.first().icon, QMessageBox::Information);
    }
    QVERIFY(TopLevels(QStringLiteral("HelpViewer")).isEmpty());
}

// A relative help file is looked for below the program's folder.
void HelpMenuTest::menuHelpCommands_withAHelpFileBesideTheProgram()
{
    // Gives the way from the program's folder to the collection: from /build/tests to
    // /tmp/x/help.qhc it is ../../tmp/x/help.qhc. The menu has to turn it back into the full path.
    const QString relative = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(m_collection);
    QVERIFY(QDir::isRelativePath(relative));
    QMenu menu(m_mainWindow.get());
    BuildHelpMenu(&menu, m_mainWindow.get(), relative);
    test_support::MessageBoxAnswerer answerer;
    menu.findChild<QAction*>(QStringLiteral("mnuHelpContents"))->trigger();
    QVERIFY(answerer.seen.isEmpty());
    const QList<QWidget*> viewers = TopLevels(QStringLiteral("HelpViewer"));
    QCOMPARE(viewers.size(), 1);
    // The viewer must hold the path with its ".." steps resolved, or it would not equal the
    // collection's own path.
    QCOMPARE(viewers.first()->property("collectionFile").toString(), m_collection);
    QCOMPARE(viewers.first()->windowTitle(), QStringLiteral("Test help"));
}

void HelpMenuTest::resolveHelpFile_data()
{
    const QString program = QCoreApplication::applicationDirPath();
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("resolved");
    // Empty has to stay empty. Joined to the program's folder it would name that folder, and the
    // no-help message would not appear.
    QTest::newRow("empty: no help") << QString() << QString();
    // An absolute path comes back unchanged, and the file need not exist.
    QTest::newRow("absolute") << QStringLiteral("/opt/help/manual.qhc")
                              << QStringLiteral("/opt/help/manual.qhc");
    QTest::newRow("beside the program")
        << QStringLiteral("manual.qhc") << program + QStringLiteral("/manual.qhc");
    // The ".." is taken out of the result: for a program in /usr/bin this gives
    // /usr/share/ventorium/help/ventorium.qhc.
    QTest::newRow("the default's form")
        << QStringLiteral("../share/ventorium/help/ventorium.qhc")
        << QDir::cleanPath(program + QStringLiteral("/../share/ventorium/help/ventorium.qhc"));
}

void HelpMenuTest::resolveHelpFile()
{
    QFETCH(QString, configured);
    QFETCH(QString, resolved);
    QCOMPARE(ResolveHelpFile(configured), resolved);
}

void HelpMenuTest::contents_opensViewerOnItsContents()
{
    test_support::MessageBoxAnswerer answerer;
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Contents, LazyModuleFolders());
    QVERIFY(answerer.seen.isEmpty());

    const QList<QWidget*> viewers = TopLevels(QStringLiteral("HelpViewer"));
    QCOMPARE(viewers.size(), 1);
    QWidget* viewer = viewers.first();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Test help"));
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* contents = viewer->findChild<QTreeView*>(QStringLiteral("helpContents"));
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(tabs && contents && page);
    QCOMPARE(tabs->currentWidget(), contents);
    // Qt's help engine fills the contents after the window is up, so the first row is waited for.
    // The row below it is then compared at once.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(contents->model()), QStringList { "Ventorium help" }, kTimeoutMs);
    QCOMPARE(Rows(contents->model(), contents->model()->index(0, 0)), QStringList { "Queries" });
    QTRY_VERIFY_WITH_TIMEOUT(page->toPlainText().contains("Welcome to the test help."), kTimeoutMs);
}

void HelpMenuTest::search_opensFullTextSearchWithNothingFilledIn()
{
    const QDir folder = QFileInfo(m_collection).dir();
    // Hidden entries count too, so that a lock or index file with a leading dot would be noticed.
    const auto entries
        = [&folder] { return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    // Taken before the command runs, as the state that the folder and the collection must still
    // have at the end.
    const QStringList entriesBefore = entries();
    const QByteArray collectionBefore = test_support::ReadAll(m_collection);
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Search, LazyModuleFolders());
    const QList<QWidget*> viewers = TopLevels(QStringLiteral("HelpViewer"));
    QCOMPARE(viewers.size(), 1);
    QWidget* viewer = viewers.first();
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* query = viewer->findChild<QWidget*>(QStringLiteral("helpSearchQuery"));
    auto* results = viewer->findChild<QWidget*>(QStringLiteral("helpSearchResults"));
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(tabs && query && results && page);
    // The query field is nested inside the search tab, so the test asks whether the current tab
    // contains it, not whether it is the tab.
    QVERIFY(tabs->currentWidget()->isAncestorOf(query));
    auto* input = query->findChild<QLineEdit*>();
    auto* list = results->findChild<QTextBrowser*>();
    QVERIFY(input && list);
    QVERIFY(input->text().isEmpty());

    // A word of a page's text that no keyword names.
    QTest::keyClicks(input, QStringLiteral("welcome"));
    QTest::keyClick(input, Qt::Key_Return);
    // The index may have to be built before the first answer, hence the long limit. The lower-case
    // word also has to find "Welcome" with its capital.
    QTRY_VERIFY_WITH_TIMEOUT(list->toPlainText().contains(QStringLiteral("Welcome")), kTimeoutMs);
    QVERIFY(!list->toPlainText().contains(QStringLiteral("Queries")));
    // The index is the user's, in the cache: beside the collection nothing
    // is made or changed.
    QCOMPARE(entries(), entriesBefore);
    QCOMPARE(test_support::ReadAll(m_collection), collectionBefore);
    QVERIFY(QDir(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/manual-search"))
                .exists());
}

void HelpMenuTest::search_withNoRoomForItsIndex_saysWhyAndTheRestWorks()
{
    // A file where the cache's folder for the index should be.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString blocked = cache + QStringLiteral("/manual-search");
    // An earlier search may have left a real folder here, and a file cannot be written in its
    // place until that is gone.
    QDir(blocked).removeRecursively();
    // The cache folder itself may not exist yet when this test is run alone.
    QVERIFY(QDir().mkpath(cache));
    QVERIFY(WriteFile(blocked, "not a folder"));
    // Takes the blocking file away on every way out, including a failed check; left in place it
    // would stop later searches from making their index.
    const auto unblock = qScopeGuard([&blocked] { QFile::remove(blocked); });

    test_support::MessageBoxAnswerer answerer;
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Search, LazyModuleFolders());
    // The trouble is told inside the viewer, not in a message box.
    QVERIFY(answerer.seen.isEmpty());
    const QList<QWidget*> viewers = TopLevels(QStringLiteral("HelpViewer"));
    QCOMPARE(viewers.size(), 1);
    QWidget* viewer = viewers.first();
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* note = viewer->findChild<QLabel*>(QStringLiteral("helpSearchNote"));
    QVERIFY(tabs && note);
    QCOMPARE(tabs->currentWidget(), viewer->findChild<QWidget*>(QStringLiteral("helpSearch")));
    QVERIFY(note->isVisible());
    // The note must give both the fact and the path in the way, so that the user can do something
    // about it.
    QVERIFY2(note->text().contains(QStringLiteral("cannot be searched")) && note->text().contains(blocked),
        qPrintable(note->text()));
    // The query field must not exist at all; merely hiding it would not pass.
    QVERIFY(!viewer->findChild<QWidget*>(QStringLiteral("helpSearchQuery")));

    // The contents and the pages still work.
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Contents, LazyModuleFolders());
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->toPlainText().contains("Welcome to the test help."), kTimeoutMs);
}

void HelpMenuTest::viewer_servesBothCommandsUntilClosed()
{
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Contents, LazyModuleFolders());
    QCOMPARE(TopLevels(QStringLiteral("HelpViewer")).size(), 1);
    // Closing destroys the viewer, and this pointer then turns null, which the end of the test
    // waits for.
    QPointer<QWidget> viewer = TopLevels(QStringLiteral("HelpViewer")).first();
    auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("helpTabs"));
    auto* contents = viewer->findChild<QTreeView*>(QStringLiteral("helpContents"));
    auto* query = viewer->findChild<QWidget*>(QStringLiteral("helpSearchQuery"));
    QVERIFY(query);
    auto* input = query->findChild<QLineEdit*>();
    QVERIFY(input);

    // Left in the field so that the Search command has something to clear.
    input->setText(QStringLiteral("inv"));
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Search, LazyModuleFolders());
    // Compares the window itself, not just the count: a viewer replaced by another would also be
    // one window.
    QCOMPARE(TopLevels(QStringLiteral("HelpViewer")), QList<QWidget*> { viewer.data() });
    QVERIFY(tabs->currentWidget()->isAncestorOf(input));
    QVERIFY(input->text().isEmpty());

    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Contents, LazyModuleFolders());
    QCOMPARE(TopLevels(QStringLiteral("HelpViewer")), QList<QWidget*> { viewer.data() });
    QCOMPARE(tabs->currentWidget(), contents);

    viewer->close();
    QTRY_VERIFY(viewer.isNull());
    // With the old viewer gone the command has to make a new one, not reach for the destroyed
    // window.
    RunHelpCommand(m_mainWindow.get(), m_collection, HelpCommand::Contents, LazyModuleFolders());
    QCOMPARE(TopLevels(QStringLiteral("HelpViewer")).size(), 1);
}

void HelpMenuTest::unopenableHelpFile_reportedInTheViewer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reported");
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("does not exist");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is not a file");
    QTest::newRow("not a help collection") << QStringLiteral("garbage") << QStringLiteral("cannot be opened");
    QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("cannot be opened");
    // The collection names a documentation file beside it that is gone.
    QTest::newRow("its pages gone") << QStringLiteral("pages gone") << QStringLiteral("doc.qch");
}

// Each fault is laid at the same path before the command runs. The viewer must open all the same
// and tell the trouble on its page, with no message box.
void HelpMenuTest::unopenableHelpFile_reportedInTheViewer()
{
    QFETCH(QString, fault);
    QFETCH(QString, reported);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("help.qhc"));
    // "missing" matches no branch, so nothing is put at the path.
    if (fault == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (fault == QLatin1String("garbage"))
        QVERIFY(WriteFile(path, QByteArray(4096, 'x')));
    else if (fault == QLatin1String("empty"))
        QVERIFY(WriteFile(path, QByteArray()));
    else if (fault == QLatin1String("pages gone"))
        QVERIFY(QFile::copy(m_collection, path));
    // Read the same way before and after, so the comparison also serves for the rows where there
    // is no ordinary file to read.
    const QByteArray before = test_support::ReadAll(path);

    test_support::MessageBoxAnswerer answerer;
    RunHelpCommand(m_mainWindow.get(), path, HelpCommand::Contents, LazyModuleFolders());
    QVERIFY(answerer.seen.isEmpty());

    const QList<QWidget*> viewers = TopLevels(QStringLiteral("HelpViewer"));
    QCOMPARE(viewers.size(), 1);
    QVERIFY(viewers.first()->isVisible());
    auto* page = viewers.first()->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(page);
    // On failure the message shows at most the first 500 characters of the page.
    QVERIFY2(page->toPlainText().contains(reported), qPrintable(page->toPlainText().left(500)));
    QVERIFY(page->toPlainText().contains(path));
    // The viewer only reads: nothing is made or changed where the file should be.
    QCOMPARE(QFile::exists(path), fault != QLatin1String("missing"));
    QCOMPARE(test_support::ReadAll(path), before);

    // Search on the same file shows the same report without a second window.
    RunHelpCommand(m_mainWindow.get(), path, HelpCommand::Search, LazyModuleFolders());
    // Equal lists mean the same window, not merely one window again.
    QCOMPARE(TopLevels(QStringLiteral("HelpViewer")), viewers);
}

void HelpMenuTest::viewerThatCannotStart_messageWithTheFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<HelpCommand>("command");
    QTest::newRow("no library, Contents") << QStringLiteral("missing") << HelpCommand::Contents;
    QTest::newRow("no library, Search") << QStringLiteral("missing") << HelpCommand::Search;
    QTest::newRow("damaged library") << QStringLiteral("damaged") << HelpCommand::Contents;
}

void HelpMenuTest::viewerThatCannotStart_messageWithTheFailure()
{
    QFETCH(QString, fault);
    QFETCH(HelpCommand, command);
    QTemporaryDir folder;
    // The file name under which the viewer is looked for. Only the "damaged" row puts a file
    // there; the other rows leave the folder empty.
    const QString library = QDir(folder.path()).filePath(QStringLiteral("libventorium_helpviewer.so"));
    if (fault == QLatin1String("damaged"))
        QVERIFY(WriteFile(library, "not a shared library"));

    test_support::MessageBoxAnswerer answerer;
    // This folder is the only one given, so a working library elsewhere is not offered to the
    // command. The collection is a good one, which leaves the library as the only cause of
    // failure.
    RunHelpCommand(m_mainWindow.get(), m_collection, command, { folder.path() });
    QCOMPARE(answerer.seen.size(), 1);
    // Title and icon set this box apart from the no-help one, which carries the main window's
    // title and the information icon.
    QCOMPARE(answerer.seen.first().title, QStringLiteral("Ventorium"));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::NoIcon);
    QCOMPARE(answerer.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.seen.first().buttonCount, 1);
    // The name is checked without its ending, so the message may give it with or without ".so".
    QVERIFY2(answerer.seen.first().text.contains(
                 QDir(folder.path()).filePath(QStringLiteral("libventorium_helpviewer"))),
        qPrintable(answerer.seen.first().text));
    QVERIFY(TopLevels(QStringLiteral("HelpViewer")).isEmpty());
}

void HelpMenuTest::webSite_eachChoiceOpensAnotherBrowser()
{
    QMenu menu(m_mainWindow.get());
    BuildHelpMenu(&menu, m_mainWindow.get());
    auto* web = menu.findChild<QAction*>(QStringLiteral("mnuHelpWeb"));
    QVERIFY(web);
    const QString address = QString::fromUtf8(build_config::kWebSiteAddress);
    QVERIFY(address.endsWith(QLatin1String("/why_monitor.htm")));
    BrowserProcess* browser = BrowserProcess::instance();
    // Connected before the first page is asked for, so that no report is missed.
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);

    web->trigger();
    web->trigger();
    // Each stands here for a window of the browser process, which is never
    // shown in this one.
    const QList<QWidget*> windows = browser->windows();
    QCOMPARE(windows.size(), 2);
    const QList<QWidget*> named = TopLevels(QStringLiteral("frmBrowser"));
    // Compared as sets, because the two lists may hold the same windows in a different order.
    QCOMPARE(QSet<QWidget*>(windows.begin(), windows.end()), QSet<QWidget*>(named.begin(), named.end()));
    for (QWidget* window : windows) {
        QVERIFY(!window->isVisible());
        QVERIFY(!window->parentWidget());
    }
    QVERIFY(browser->processId() > 0);
    // Both windows there went to the web site (which the tests' proxy keeps
    // from loading).
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, kTimeoutMs);
    QStringList names;
    for (const QList<QVariant>& report : loaded) {
        // A report holds the window's name first, then whether the page loaded, its address and
        // its title.
        names.append(report.at(0).toString());
        QCOMPARE(report.at(2).toString(), address);
    }
    // The two pages may finish in either order, so both lists of names are sorted before they are
    // compared.
    names.sort();
    QStringList expected { BrowserProcess::windowName(windows.at(0)),
        BrowserProcess::windowName(windows.at(1)) };
    expected.sort();
    QCOMPARE(names, expected);
    // Two choices must lead to two windows in the browser process, not to the same one loaded
    // twice.
    QVERIFY(names.at(0) != names.at(1));
    // The main window stays usable beside them.
    QVERIFY(!QApplication::activeModalWidget());
}

void HelpMenuTest::webSite_loadsThePageInTheBrowserProcess()
{
    BrowserProcess* browser = BrowserProcess::instance();
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);
    QPointer<QWidget> window
        = OpenWebSite(m_mainWindow.get(), m_server.url(QStringLiteral("/why_monitor.htm")));
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    QCOMPARE(loaded.first().at(0).toString(), BrowserProcess::windowName(window));
    // Here the page comes from the test's own server, so the load has to succeed, unlike in the
    // test before.
    QVERIFY(loaded.first().at(1).toBool());
    QCOMPARE(loaded.first().at(3).toString(), QStringLiteral("Why monitor"));
    // One choice means one request; a page loaded a second time would show up here.
    QCOMPARE(m_server.requestCount(QStringLiteral("/why_monitor.htm")), 1);
    // Closed here, it goes there.
    QVERIFY(window->close());
    // Closing destroys the window only once events are handled, and after that the browser must no
    // longer list it.
    QTRY_VERIFY(window.isNull());
    QVERIFY(browser->windows().isEmpty());
}

void HelpMenuTest::aboutText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("text");
    QTest::newRow("this release") << 1 << 0 << 0 << QStringLiteral("Version 1.0.0");
    QTest::newRow("numbers of two digits") << 2 << 10 << 3 << QStringLiteral("Version 2.10.3");
    // Each number is written plainly, with no padding and no limit of two digits: 0, 7 and 100
    // give "0.7.100".
    QTest::newRow("no leading zeros") << 0 << 7 << 100 << QStringLiteral("Version 0.7.100");
}

void HelpMenuTest::aboutText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, text);
    QCOMPARE(AboutText(major, minor, patch), text);
}

void HelpMenuTest::about_boxWithTheBuildsVersion()
{
    QMenu menu(m_mainWindow.get());
    BuildHelpMenu(&menu, m_mainWindow.get());
    auto* about = menu.findChild<QAction*>(QStringLiteral("mnuHelpAbout"));
    QVERIFY(about);
    test_support::MessageBoxAnswerer answerer;
    about->trigger();
    // Checked first, because the lines below read the first entry, which must exist.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("Ventorium"));
    // The project's version in this release.
    QCOMPARE(answerer.seen.first().text, QStringLiteral("Version 1.0.0"));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::NoIcon);
    QCOMPARE(answerer.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.seen.first().buttonCount, 1);
}

// The application has to exist before any widget is made. The test object is declared after it and
// so destroyed before it, together with its server and folder.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Fonts given in points are sized as on a 96 DPI screen, whatever screen the test runs on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    HelpMenuTest test;
    // The result is the number of failed tests, so zero tells the caller that all went well.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpmenu.moc"
