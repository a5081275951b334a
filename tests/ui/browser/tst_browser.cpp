// frmBrowser against real pages from a server on 127.0.0.1.

#include "shell/BuildConfig.h"
#include "shell/OpenWindows.h"
#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "ui/browser/BrowserLayout.h"
#include "ui/browser/WebBrowser.h"
#include "ui/browser/frmBrowser.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineHistory>
#include <QWebEngineProfile>

#include <memory>

using namespace browser;

namespace {

// Loads take a fraction of a second here; the limit only keeps a broken
// run from hanging.
constexpr int kLoadTimeoutMs = 30000;

// One browser window and its controls, found by name.
struct Browser
{
    // Guarded, because a closed window deletes itself; this then reads null, while the plain
    // pointers below must no longer be used.
    QPointer<frmBrowser> window;
    QComboBox* addressBox = nullptr;
    QTimer* busyTimer = nullptr;
    WebBrowser* webBrowser = nullptr;
    QToolBar* toolBar = nullptr;

    explicit Browser(frmBrowser* created)
        : window(created)
    {
        // A control that is not found stays null without a report; opening_controlsAndTexts is the
        // test that checks for that.
        addressBox = window->findChild<QComboBox*>(QStringLiteral("cboAddress"));
        busyTimer = window->findChild<QTimer*>(QStringLiteral("timTimer"));
        webBrowser = window->findChild<WebBrowser*>(QStringLiteral("brwWebBrowser"));
        toolBar = window->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    }
    ~Browser()
    {
        // After close() the window may already be gone, and deleting it again would free it twice.
        if (window)
            delete window.data();
    }
    // A copy would hold the same window, and the first of the two destroyed would leave the other
    // with dangling control pointers.
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // From the top of the drop-down list to its bottom, so the first element is the most recent
    // address.
    QStringList addresses() const
    {
        QStringList list;
        for (int i = 0; i < addressBox->count(); ++i)
            list.append(addressBox->itemText(i));
        return list;
    }
    // Compares the Key property with letter case, so "back" does not find "Back". Null when no
    // action has the key, which buttonWithoutEffect_onlyRunsIndicator uses to decide whether to
    // add one.
    QAction* button(const QString& key) const
    {
        for (QAction* action : toolBar->actions()) {
            if (action->property("Key").toString() == key)
                return action;
        }
        return nullptr;
    }
};

// The address is set before the window is first shown. The returned Browser owns the window and
// deletes it when the test ends, also when a failed check returns early.
std::unique_ptr<Browser> OpenBrowser(const QString& startingAddress)
{
    auto* window = new frmBrowser();
    window->setStartingAddress(startingAddress);
    window->show();
    return std::make_unique<Browser>(window);
}

} // namespace

// A helper's failed check ends the calling test as well.
#define WAIT_IDLE(browser, title)                                                                            \
    do {                                                                                                     \
        waitIdle(browser, title);                                                                            \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)
// Qt's check macros return only from the function they stand in, so a failure inside a helper
// would let the test run on. The return here belongs to the test itself, which must therefore be a
// void function.
#define CALL_HELPER(call)                                                                                    \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

// Tests open their own windows but share one server, so they compare request counts with a value
// taken shortly before and not with fixed numbers.
class BrowserTest : public QObject
{
    Q_OBJECT

private:
    QString url(const QString& path) const { return m_server.url(path); }
    // The indicator has stopped and the caption is the page name.
    void waitIdle(Browser& browser, const QString& title);
    void typeAndEnter(Browser& browser, const QString& text);
    void pickFromList(Browser& browser, int index);

    test_support::HttpServer m_server;

private Q_SLOTS:
    void initTestCase();
    void init();

    void opening_controlsAndTexts();
    void opening_maximizedNormalWindowSavingNothing();
    void emptyStartingAddress_loadsNothing();
    void startingLoad_listAndCaption_data();
    void startingLoad_listAndCaption();
    void addressList_mostRecentFirstEachOnce();
    void addressBox_pickOrEnterNavigatesOnce();
    void addressBox_leavingTheBoxDoesNotNavigate();
    void toolbarButtons_namedForScreenReaders();
    void busyIndicator_workingThenPageName();
    void stop_endsIndicatorAtOnce();
    void buttonWithoutEffect_onlyRunsIndicator_data();
    void buttonWithoutEffect_onlyRunsIndicator();
    void historyButtons_moveThroughPages();
    void homeAndSearch_loadTheBuildsPages();
    void resize_data();
    void resize();
    void resize_controlsInTheStrip();
    void windows_areIndependent();
};

void BrowserTest::waitIdle(Browser& browser, const QString& title)
{
    // If the indicator has not started yet, this wait passes at once, and the wait for the title
    // is what holds the test. A caller whose title is already showing therefore needs another
    // proof that a load took place. Each wait has its own time limit.
    QTRY_VERIFY_WITH_TIMEOUT(!browser.busyTimer->isActive(), kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(browser.window->windowTitle(), title, kLoadTimeoutMs);
}

void BrowserTest::typeAndEnter(Browser& browser, const QString& text)
{
    QLineEdit* edit = browser.addressBox->lineEdit();
    // Selecting first makes the typed text replace the old address instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Catches completion inside the box before Return sends the text: "/START.htm" must not have
    // turned into a listed "/start.htm".
    QCOMPARE(edit->text(), text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The user opens the drop-down list and picks an entry with the keyboard.
void BrowserTest::pickFromList(Browser& browser, int index)
{
    browser.addressBox->showPopup();
    QAbstractItemView* view = browser.addressBox->view();
    QTRY_VERIFY(view->isVisible());
    // Moves only the highlight; Return is what makes the pick, so the box reacts as it does to a
    // user's choice.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Until the list has closed, further keys and focus changes could still end up in it.
    QTRY_VERIFY(!view->isVisible());
}

void BrowserTest::initTestCase()
{
    test_support::IsolateSettings();
    // The titles differ from page to page because waitIdle recognizes a page by its caption alone.
    m_server.addPage(QStringLiteral("/"), QStringLiteral("Root page"));
    m_server.addPage(QStringLiteral("/start.htm"), QStringLiteral("Start page"));
    m_server.addPage(QStringLiteral("/second.htm"), QStringLiteral("Second page"));
    m_server.addPage(QStringLiteral("/final.htm"), QStringLiteral("Final page"));
    m_server.addRedirect(QStringLiteral("/redirect"), QStringLiteral("/final.htm"));
    // Two paths that differ only in letter case, so that a list ignoring case would merge them and
    // be found out.
    m_server.addPage(QStringLiteral("/Case.htm"), QStringLiteral("Upper case page"));
    m_server.addPage(QStringLiteral("/case.htm"), QStringLiteral("Lower case page"));
    // Its answer waits for releaseHeld, which gives the tests a load that stays unfinished for as
    // long as they need.
    m_server.addHeldPage(QStringLiteral("/slow.htm"), QStringLiteral("Slow page"));
    QVERIFY(m_server.start());
}

void BrowserTest::init()
{
    // Runs before each test and each data row. A request left held by an earlier one would
    // otherwise be counted in heldCount, which two tests expect to be 1.
    m_server.releaseHeld();
}

void BrowserTest::opening_controlsAndTexts()
{
    auto browser = OpenBrowser(QString());
    QCOMPARE(browser->window->objectName(), QStringLiteral("frmBrowser"));
    QVERIFY(browser->addressBox);
    QVERIFY(browser->addressBox->isEditable());
    QVERIFY(browser->busyTimer);
    QCOMPARE(browser->busyTimer->interval(), 5);
    QVERIFY(browser->webBrowser);
    QVERIFY(browser->window->findChild<QWidget*>(QStringLiteral("picAddress")));

    // Texts from the string table, put in by LoadWindowTexts at load.
    auto* addressLabel = browser->window->findChild<QLabel*>(QStringLiteral("lblAddress"));
    QVERIFY(addressLabel);
    QCOMPARE(addressLabel->text(), QStringLiteral("&Address:"));
    QVERIFY(browser->toolBar);
    const QStringList keys = { "Back", "Forward", "Stop", "Refresh", "Home", "Search" };
    const QList<QAction*> actions = browser->toolBar->actions();
    // Compared first, so that the loop cannot index past the end and an extra action does not go
    // unnoticed.
    QCOMPARE(actions.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(actions.at(i)->property("Key").toString(), keys.at(i));
        QCOMPARE(actions.at(i)->toolTip(), keys.at(i));
        // The buttons show icons only; the word stands in the tool tip.
        QVERIFY(actions.at(i)->text().isEmpty());
        // An icon may return a smaller pixmap than asked for but does not scale one up, so the
        // size check shows that an image of at least 24 x 24 is there.
        const QPixmap image = actions.at(i)->icon().pixmap(QSize(24, 24));
        QVERIFY2(!image.isNull(), qPrintable(keys.at(i)));
        QCOMPARE(image.size(), QSize(24, 24));
    }
}

void BrowserTest::opening_maximizedNormalWindowSavingNothing()
{
    auto browser = OpenBrowser(QString());
    // The platform may maximize the window some time after show(), hence the retry.
    QTRY_VERIFY(browser->window->isMaximized());
    QCOMPARE(browser->window->windowType(), Qt::Window);
    QVERIFY(browser->window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(OpenWindows().contains(browser->window.data()));
    // No cookies, cache or history on disk.
    QVERIFY(browser->webBrowser->page()->profile()->isOffTheRecord());

    // Restored, it has its laid-out inner area and place.
    browser->window->showNormal();
    QTRY_VERIFY(!browser->window->isMaximized());
    // 673 x 528 pixels are 10095 x 7920 twips at 15 twips a pixel, the size that a row of
    // resize_data uses again.
    QTRY_COMPARE(browser->window->size(), QSize(673, 528));
    QCOMPARE(browser->window->geometry().topLeft(), QPoint(204, 223));

    browser->window->close();
    // Deletion on close is deferred to the event loop, which the retry keeps running; the guarded
    // pointer turning null is the proof.
    QTRY_VERIFY(browser->window.isNull());
}

void BrowserTest::emptyStartingAddress_loadsNothing()
{
    // Made by hand and not through OpenBrowser, so that the spy is in place before show() and
    // setStartingAddress is not called at all.
    auto* window = new frmBrowser();
    Browser browser(window);
    QSignalSpy loads(browser.webBrowser, &QWebEngineView::loadStarted);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A load that does not happen gives no signal to wait for, so a fixed time has to pass before
    // the count means anything.
    QTest::qWait(300);
    QCOMPARE(loads.count(), 0);
    QVERIFY(browser.webBrowser->url().isEmpty());
    QCOMPARE(browser.addressBox->count(), 0);
    QVERIFY(browser.addressBox->currentText().isEmpty());
    QVERIFY(window->windowTitle().isEmpty());
    QVERIFY(!browser.busyTimer->isActive());
}

void BrowserTest::startingLoad_listAndCaption_data()
{
    // The columns are the address given to the window, the whole list expected after the load, and
    // the caption that ends the wait.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain page") << url("/start.htm") << QStringList { url("/start.htm") }
                                << QStringLiteral("Start page");
    QTest::newRow("redirect: final address first, starting second")
        << url("/redirect") << QStringList { url("/final.htm"), url("/redirect") }
        << QStringLiteral("Final page");
    // An empty path gives the bare host address. The browser reports the root page with a slash,
    // so the two texts differ and both are listed.
    const QString withoutSlash = url(QString());
    QTest::newRow("trailing slash added")
        << withoutSlash << QStringList { url("/"), withoutSlash } << QStringLiteral("Root page");
}

void BrowserTest::startingLoad_listAndCaption()
{
    QFETCH(QString, start);
    QFETCH(QStringList, list);
    QFETCH(QString, title);

    auto browser = OpenBrowser(start);
    // The indicator starts with the load.
    QVERIFY(browser->busyTimer->isActive());
    WAIT_IDLE(*browser, title);
    QCOMPARE(browser->addresses(), list);
    // The top of the list, the text in the box and the browser's own location must agree once the
    // load is over.
    QCOMPARE(browser->addressBox->currentText(), list.first());
    QCOMPARE(browser->webBrowser->LocationURL(), list.first());
}

void BrowserTest::addressList_mostRecentFirstEachOnce()
{
    // One address typed, the whole list expected afterwards and the caption to wait for. The steps
    // run in one window and each list continues from the one before, with lengths 2, 3, 4, 4 and
    // 5, so their order cannot be changed without rewriting the lists.
    struct Step
    {
        const char* typed;
        QStringList list;
        const char* title;
    };
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));

    const Step steps[] = {
        { "/second.htm", { url("/second.htm"), url("/start.htm") }, "Second page" },
        { "/Case.htm", { url("/Case.htm"), url("/second.htm"), url("/start.htm") }, "Upper case page" },
        // Letter case makes another address.
        { "/case.htm", { url("/case.htm"), url("/Case.htm"), url("/second.htm"), url("/start.htm") },
            "Lower case page" },
        // One already listed moves to the top and stays there once.
        { "/second.htm", { url("/second.htm"), url("/case.htm"), url("/Case.htm"), url("/start.htm") },
            "Second page" },
        // The redirect's address is typed, never completed: only the final one is added.
        { "/redirect",
            { url("/final.htm"), url("/second.htm"), url("/case.htm"), url("/Case.htm"), url("/start.htm") },
            "Final page" },
    };
    for (const Step& step : steps) {
        CALL_HELPER(typeAndEnter(*browser, url(QString::fromLatin1(step.typed))));
        WAIT_IDLE(*browser, QString::fromLatin1(step.title));
        QCOMPARE(browser->addresses(), step.list);
        QCOMPARE(browser->addressBox->currentText(), step.list.first());
    }
}

void BrowserTest::addressBox_pickOrEnterNavigatesOnce()
{
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    CALL_HELPER(typeAndEnter(*browser, url("/second.htm")));
    WAIT_IDLE(*browser, QStringLiteral("Second page"));
    // Fixes the order the pick below depends on: index 1 is the start page, the older of the two.
    QCOMPARE(browser->addresses(), (QStringList { url("/second.htm"), url("/start.htm") }));

    // A pick from the list navigates to that entry, which then moves to the
    // top; moving it there selects it again, which must not navigate again.
    const int startRequests = m_server.requestCount(QStringLiteral("/start.htm"));
    CALL_HELPER(pickFromList(*browser, 1));
    QVERIFY(browser->busyTimer->isActive());
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    QCOMPARE(browser->addresses(), (QStringList { url("/start.htm"), url("/second.htm") }));
    QCOMPARE(browser->addressBox->currentText(), url("/start.htm"));
    // Gives a second, unwanted request time to reach the server; without the pause the count could
    // look right while one was still on its way.
    QTest::qWait(300);
    QCOMPARE(m_server.requestCount(QStringLiteral("/start.htm")), startRequests + 1);

    // Enter with the text unchanged loads the same page once more.
    QTest::keyClick(browser->addressBox->lineEdit(), Qt::Key_Return);
    QVERIFY(browser->busyTimer->isActive());
    // The caption reads "Start page" before and after, so only the server's count proves the
    // reload.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_server.requestCount(QStringLiteral("/start.htm")), startRequests + 2, kLoadTimeoutMs);
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    QTest::qWait(300);
    QCOMPARE(m_server.requestCount(QStringLiteral("/start.htm")), startRequests + 2);
    // Reloading the page at the top of the list changes neither the order nor the length.
    QCOMPARE(browser->addresses(), (QStringList { url("/start.htm"), url("/second.htm") }));

    // The text goes to the browser as typed: a listed address in other
    // letters is not completed to it.
    CALL_HELPER(typeAndEnter(*browser, url("/START.htm")));
    // No page is registered under these letters, so "Not found" shows that the address went out
    // unchanged; completed to the listed entry it would have brought the start page.
    WAIT_IDLE(*browser, QStringLiteral("Not found"));
    QCOMPARE(m_server.requests().last(), QStringLiteral("/START.htm"));
    QCOMPARE(browser->addresses().first(), url("/START.htm"));
    // Without a scheme it is a web address, as in any browser's address bar.
    const QString withoutScheme = url("/second.htm").mid(QStringLiteral("http://").size());
    const int secondRequests = m_server.requestCount(QStringLiteral("/second.htm"));
    CALL_HELPER(typeAndEnter(*browser, withoutScheme));
    WAIT_IDLE(*browser, QStringLiteral("Second page"));
    QCOMPARE(m_server.requestCount(QStringLiteral("/second.htm")), secondRequests + 1);
    // Listed is the address with its scheme, not the text that was typed, so the entry already
    // there moves up and no second one appears.
    QCOMPARE(browser->addresses().first(), url("/second.htm"));
    QVERIFY(!browser->addresses().contains(withoutScheme));
    // A bare host name gets the web's scheme too; it is out on the net, so
    // only the request is watched.
    CALL_HELPER(typeAndEnter(*browser, QStringLiteral("example.org")));
    // The requested address is known once the navigation begins, so this passes whether or not the
    // host answers.
    QTRY_COMPARE_WITH_TIMEOUT(browser->webBrowser->page()->requestedUrl(),
        QUrl(QStringLiteral("http://example.org/")), kLoadTimeoutMs);
    browser->button(QStringLiteral("Stop"))->trigger();
}

void BrowserTest::addressBox_leavingTheBoxDoesNotNavigate()
{
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    CALL_HELPER(typeAndEnter(*browser, url("/second.htm")));
    WAIT_IDLE(*browser, QStringLiteral("Second page"));
    // A widget has the keyboard focus only in an active window; without this the wait for
    // hasFocus() below could not succeed.
    browser->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(browser->window));

    // The older entry's text typed, then the focus goes into the page.
    QLineEdit* edit = browser->addressBox->lineEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, url("/start.htm"));
    const int startRequests = m_server.requestCount(QStringLiteral("/start.htm"));
    // editingFinished is sent when the box loses the focus as well as on Return. Created after the
    // typing, the spy counts just the focus change, and its 1 shows that the signal which must not
    // navigate was really sent.
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    browser->webBrowser->setFocus();
    QTRY_COMPARE(finished.count(), 1);
    QTest::qWait(300);
    QCOMPARE(m_server.requestCount(QStringLiteral("/start.htm")), startRequests);
    QVERIFY(!browser->busyTimer->isActive());
    // The box still holds the start page's address while the browser stays on the second page.
    QCOMPARE(browser->webBrowser->LocationURL(), url("/second.htm"));

    // Enter on the same text does navigate.
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_server.requestCount(QStringLiteral("/start.htm")), startRequests + 1, kLoadTimeoutMs);
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
}

void BrowserTest::toolbarButtons_namedForScreenReaders()
{
    auto browser = OpenBrowser(QString());
    const QStringList names = { "Back", "Forward", "Stop", "Refresh", "Home", "Search" };
    const QList<QAction*> actions = browser->toolBar->actions();
    QCOMPARE(actions.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Assistive software meets the button widget the tool bar made for the action, not the
        // action. As the actions have no text, the name cannot come from a visible caption.
        QWidget* button = browser->toolBar->widgetForAction(actions.at(i));
        QVERIFY(button);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), names.at(i));
    }
}

void BrowserTest::busyIndicator_workingThenPageName()
{
    auto browser = OpenBrowser(url("/slow.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->window->windowTitle(), QStringLiteral("Working..."), kLoadTimeoutMs);
    // The request must have arrived before it is released, or there might be nothing to release
    // yet. Only then are the indicator and Busy() checked, at a moment when the load cannot have
    // finished.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kLoadTimeoutMs);
    QVERIFY(browser->busyTimer->isActive());
    QVERIFY(browser->webBrowser->Busy());

    m_server.releaseHeld();
    WAIT_IDLE(*browser, QStringLiteral("Slow page"));
    QVERIFY(!browser->webBrowser->Busy());
    QCOMPARE(browser->addresses(), QStringList { url("/slow.htm") });
}

void BrowserTest::stop_endsIndicatorAtOnce()
{
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    CALL_HELPER(typeAndEnter(*browser, url("/slow.htm")));
    // Both waits make sure the load is under way, with the request at the server and the caption
    // changed; a Stop before that would prove little.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(browser->window->windowTitle(), QStringLiteral("Working..."), kLoadTimeoutMs);

    browser->button(QStringLiteral("Stop"))->trigger();
    // Checked without a retry: trigger() runs its handlers before it returns, and by then the
    // indicator must be off and the old caption back.
    QVERIFY(!browser->busyTimer->isActive());
    QCOMPARE(browser->window->windowTitle(), QStringLiteral("Start page"));
    QVERIFY(!browser->webBrowser->Busy());

    // The page that was being loaded never arrives.
    m_server.releaseHeld();
    // Time for the released answer to do harm, if it still could: caption, location and list must
    // stay those of the start page.
    QTest::qWait(300);
    QCOMPARE(browser->window->windowTitle(), QStringLiteral("Start page"));
    QCOMPARE(browser->webBrowser->LocationURL(), url("/start.htm"));
    // The stopped address is missing from the list, since entries are added for completed loads
    // and not for typed text.
    QCOMPARE(browser->addresses(), QStringList { url("/start.htm") });
}

void BrowserTest::buttonWithoutEffect_onlyRunsIndicator_data()
{
    QTest::addColumn<QString>("key");
    // The first two rows use buttons the window has. The last two keys belong to no button, so the
    // test adds one for them.
    QTest::newRow("Back with no earlier page") << QStringLiteral("Back");
    QTest::newRow("Forward with no later page") << QStringLiteral("Forward");
    QTest::newRow("key in other letters") << QStringLiteral("back");
    QTest::newRow("key not in the table") << QStringLiteral("Print");
}

void BrowserTest::buttonWithoutEffect_onlyRunsIndicator()
{
    QFETCH(QString, key);
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    QAction* button = browser->button(key);
    if (!button) {
        // The new action gets its Key and is triggered like the others, so the test counts on the
        // window also reacting to actions added to the bar later on.
        button = browser->toolBar->addAction(QString());
        button->setProperty("Key", key);
    }
    // The whole log is kept, not the count for one path, so that a request for a different page
    // would show as well.
    const QStringList requests = m_server.requests();
    QSignalSpy loads(browser->webBrowser, &QWebEngineView::loadStarted);

    button->trigger();
    // The indicator starts although no load follows; it then has to stop by itself and put the
    // page name back.
    QVERIFY(browser->busyTimer->isActive());
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    QCOMPARE(loads.count(), 0);
    QCOMPARE(m_server.requests(), requests);
    QCOMPARE(browser->addresses(), QStringList { url("/start.htm") });
    QCOMPARE(browser->webBrowser->LocationURL(), url("/start.htm"));
}

void BrowserTest::historyButtons_moveThroughPages()
{
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    CALL_HELPER(typeAndEnter(*browser, url("/second.htm")));
    WAIT_IDLE(*browser, QStringLiteral("Second page"));

    browser->button(QStringLiteral("Back"))->trigger();
    QVERIFY(browser->busyTimer->isActive());
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    // Going back counts as a visit: the page reached moves to the top and nothing is added.
    // Forward below swaps the two again.
    QCOMPARE(browser->addresses(), (QStringList { url("/start.htm"), url("/second.htm") }));

    browser->button(QStringLiteral("Forward"))->trigger();
    WAIT_IDLE(*browser, QStringLiteral("Second page"));
    QCOMPARE(browser->addresses(), (QStringList { url("/second.htm"), url("/start.htm") }));

    const int requests = m_server.requestCount(QStringLiteral("/second.htm"));
    browser->button(QStringLiteral("Refresh"))->trigger();
    QVERIFY(browser->busyTimer->isActive());
    // Neither caption nor list differs after a refresh, so the count at the server is what shows
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_server.requestCount(QStringLiteral("/second.htm")), requests + 1, kLoadTimeoutMs);
    WAIT_IDLE(*browser, QStringLiteral("Second page"));
    QCOMPARE(browser->addresses(), (QStringList { url("/second.htm"), url("/start.htm") }));
}

void BrowserTest::homeAndSearch_loadTheBuildsPages()
{
    auto browser = OpenBrowser(url("/start.htm"));
    WAIT_IDLE(*browser, QStringLiteral("Start page"));
    // Read from the build's own constants, so the test holds for whichever pages a build is
    // configured with.
    const QUrl home(QString::fromUtf8(build_config::kBrowserHome));
    const QUrl search(QString::fromUtf8(build_config::kBrowserSearch));

    QSignalSpy requested(browser->webBrowser, &QWebEngineView::loadStarted);
    browser->button(QStringLiteral("Home"))->trigger();
    QVERIFY(browser->busyTimer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(browser->webBrowser->page()->requestedUrl(), home, kLoadTimeoutMs);
    // An about: page needs no network, so its load can be followed to the end. With another kind
    // of home page just the request is checked.
    if (home.scheme() == QLatin1String("about")) {
        QTRY_VERIFY_WITH_TIMEOUT(!browser->busyTimer->isActive(), kLoadTimeoutMs);
        QCOMPARE(browser->webBrowser->LocationURL(), home.toString());
        QCOMPARE(browser->addresses().first(), home.toString());
        // What such a page calls itself is left open; the caption only has to match the name the
        // browser reports.
        QCOMPARE(browser->window->windowTitle(), browser->webBrowser->LocationName());
    }

    // The search page is out on the net: only its start is watched here.
    browser->button(QStringLiteral("Search"))->trigger();
    QVERIFY(browser->busyTimer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(browser->webBrowser->page()->requestedUrl(), search, kLoadTimeoutMs);
    browser->button(QStringLiteral("Stop"))->trigger();
    QVERIFY(!browser->busyTimer->isActive());
}

void BrowserTest::resize_data()
{
    // Inner sizes in pixels (15 twips each), and what the resize step makes
    // of the address box and the browser; -1: keeps its size from 800 x 600
    // (793 wide, 512 high there).
    QTest::addColumn<QSize>("inner");
    // Expected pixels are the twips left over, divided by 15 with the fraction dropped: 11900 / 15
    // = 793.3 gives 793, and 7685 / 15 = 512.3 gives 512. An inner height of 400 is 6000 twips,
    // and 6000 - 1215 - 100 = 4685 gives 312.
    QTest::addColumn<int>("addressWidth");
    QTest::addColumn<int>("browserWidth");
    QTest::addColumn<int>("browserHeight");

    // 12000 x 9000 twips: 11900 wide, 9000 - 1215 - 100 = 7685 high.
    QTest::newRow("12000 x 9000 twips") << QSize(800, 600) << 793 << 793 << 512;
    // 10095 x 7920: 9995 wide, 6605 high.
    QTest::newRow("restored 10095 x 7920") << QSize(673, 528) << 666 << 666 << 440;
    // 90 wide: 90 - 100 is negative, so the widths stay; the height applies.
    QTest::newRow("narrower than 100 twips") << QSize(6, 400) << -1 << -1 << 312;
    // 105 wide: 5 twips, a third of a pixel.
    QTest::newRow("just wider than 100 twips") << QSize(7, 400) << 0 << 0 << 312;
    // 900 high: 900 - 1215 - 100 is negative, the height stays.
    QTest::newRow("lower than the strip") << QSize(400, 60) << 393 << 393 << -1;
    // 75 x 900 twips: 75 - 100 and 900 - 1315 are both negative, so nothing changes. The rows
    // above show that width and height are decided separately.
    QTest::newRow("both negative") << QSize(5, 60) << -1 << -1 << -1;
}

void BrowserTest::resize()
{
    QFETCH(QSize, inner);
    QFETCH(int, addressWidth);
    QFETCH(int, browserWidth);
    QFETCH(int, browserHeight);

    auto browser = OpenBrowser(QString());
    QVERIFY(QTest::qWaitForWindowExposed(browser->window));
    // The window opens maximized, so it is restored before sizes are set on it.
    browser->window->showNormal();
    browser->window->resize(800, 600);
    // The known starting point for each row: a dimension the step leaves alone must still have its
    // value from here, 793 or 512.
    QTRY_COMPARE(browser->window->size(), QSize(800, 600));
    QCOMPARE(browser->addressBox->width(), 793);
    QCOMPARE(browser->webBrowser->size(), QSize(793, 512));

    browser->window->resize(inner);
    QTRY_COMPARE(browser->window->size(), inner);
    // Only a negative number stands for "unchanged". 0 is a real result, expected for the window 7
    // pixels wide, so the comparison must not include it.
    QCOMPARE(browser->addressBox->width(), addressWidth < 0 ? 793 : addressWidth);
    QCOMPARE(browser->webBrowser->width(), browserWidth < 0 ? 793 : browserWidth);
    QCOMPARE(browser->webBrowser->height(), browserHeight < 0 ? 512 : browserHeight);
    // Left and top never change.
    QCOMPARE(browser->webBrowser->pos(), QPoint(0, 80));
    QCOMPARE(browser->addressBox->pos(), QPoint(3, 22));
}

void BrowserTest::resize_controlsInTheStrip()
{
    // The pieces the resize step and the load step read, in twips.
    auto browser = OpenBrowser(QString());
    auto* addressStrip = browser->window->findChild<QWidget*>(QStringLiteral("picAddress"));
    auto* addressLabel = browser->window->findChild<QLabel*>(QStringLiteral("lblAddress"));
    QCOMPARE(addressLabel->parentWidget(), addressStrip);
    QCOMPARE(browser->addressBox->parentWidget(), addressStrip);
    // 540 + 675 = 1215 twips is the lower edge of the strip, the number passed to ResizeControls
    // below and subtracted in the rows of resize_data. Moving or resizing the strip changes all of
    // these.
    QCOMPARE(PixelsToTwips(addressStrip->y()), 540);
    QCOMPARE(PixelsToTwips(addressStrip->height()), 675);
    // The label ends at 315 twips, or 21 pixels; one pixel of 15 twips more gives 330, which is
    // pixel 22, where the address box begins.
    QCOMPARE(PixelsToTwips(addressLabel->y() + addressLabel->height()) + 15, 330);
    QCOMPARE(browser->addressBox->y(), TwipsToPixels(330));
    // Strip and tool bar span the full width; the 100 twips are taken off the address box and the
    // browser only.
    QCOMPARE(addressStrip->width(), browser->window->width());
    QCOMPARE(browser->toolBar->width(), browser->window->width());

    // The arithmetic on its own, without a window and still in twips: 12000 - 100 = 11900 and 9000
    // - 1215 - 100 = 7685.
    const ControlSizes sizes = ResizeControls(12000, 9000, 1215);
    QCOMPARE(sizes.addressWidth, std::optional<int>(11900));
    QCOMPARE(sizes.browserWidth, std::optional<int>(11900));
    QCOMPARE(sizes.browserHeight, std::optional<int>(7685));
    // Exactly at the limit: 100 - 100 and 1315 - 1215 - 100 are both 0, which still counts as a
    // size to apply.
    const ControlSizes edge = ResizeControls(100, 1315, 1215);
    QCOMPARE(edge.addressWidth, std::optional<int>(0));
    QCOMPARE(edge.browserHeight, std::optional<int>(0));
    // One twip less makes both results -1, and the optional stays empty, which means that the
    // control keeps its size.
    QVERIFY(!ResizeControls(99, 1314, 1215).addressWidth);
    QVERIFY(!ResizeControls(99, 1314, 1215).browserHeight);
}

void BrowserTest::windows_areIndependent()
{
    // Both windows are open and loading at the same time, and afterwards only the second one moves
    // on, so anything they shared would show up in the first.
    auto first = OpenBrowser(url("/start.htm"));
    auto second = OpenBrowser(url("/second.htm"));
    WAIT_IDLE(*first, QStringLiteral("Start page"));
    WAIT_IDLE(*second, QStringLiteral("Second page"));
    CALL_HELPER(typeAndEnter(*second, url("/final.htm")));
    WAIT_IDLE(*second, QStringLiteral("Final page"));

    QCOMPARE(first->addresses(), QStringList { url("/start.htm") });
    QCOMPARE(first->window->windowTitle(), QStringLiteral("Start page"));
    QCOMPARE(second->addresses(), (QStringList { url("/final.htm"), url("/second.htm") }));
    // The first window has seen one page; a history shared with the second would offer a way back.
    QVERIFY(!first->webBrowser->history()->canGoBack());
}

int main(int argc, char* argv[])
{
    // Qt WebEngine needs its preparation done before the application object exists, so this line
    // has to stay ahead of the next.
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    // Fonts are laid out at 96 dots per inch whatever the screen says, which keeps the fixed pixel
    // positions valid. A twip is 1/1440 inch, so 96 dots per inch is also where 15 twips a pixel
    // comes from.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    BrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser.moc"
