// The browser window as the browser program makes it, here in a process
// of its own as there, against pages served here on 127.0.0.1: what a
// page's pop-ups, its addresses and its boxes cost the window.
//   bench_browser_window PORT
// The platform is Qt's (QT_QPA_PLATFORM). Memory is counted over this
// process and every process under it (bench/BrowserPages.h).
// Prints
//   browser_popups_mib ONE SCRIPT N CLICKED M
//                                     memory with one window open; after its page's
//                                     script asked for 30 windows (N opened); after
//                                     30 clicks on a page whose click opens one (M)
//   browser_dropdown_ms FULL ATTACK   the address drop-down opened: a full list (100
//                                     addresses of 40,000 characters); after a page
//                                     made its address 2 MiB long 100 times
//   browser_box_hold_ms OWN FRAMED    while a page's box is up, another window's page
//                                     loads after this long: the page's own box; a box
//                                     of a frame of another site, which is not shown
//                                     (timed from the window's notice that says so)
#include "bench/BrowserPages.h"

#include "shell/WebEnginePreparation.h"
#include "support/TestSupport.h"
#include "ui/browser/WebBrowser.h"
#include "ui/browser/frmBrowser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace bench;

namespace {

using Clock = std::chrono::steady_clock;
quint16 g_port = 0;

QString Address(const QString& path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(g_port).arg(path);
}

browser::WebBrowser* View(QWidget* window)
{
    return window->findChild<browser::WebBrowser*>(QStringLiteral("brwWebBrowser"));
}

QList<QWidget*> BrowserWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmBrowser*>(widget) && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

// A window at the local page, loaded.
QPointer<QWidget> Open()
{
    auto* window = new frmBrowser();
    window->setStartingAddress(Address(QStringLiteral("/why_monitor.htm")));
    bool loaded = false;
    QObject::connect(
        View(window), &QWebEngineView::loadFinished, window, [&loaded](bool ok) { loaded = ok; });
    window->show();
    if (!WaitFor([&] { return loaded; }, 30000))
        Fail("the page did not load");
    return window;
}

void CloseAll()
{
    for (QWidget* window : BrowserWindows()) {
        QPointer<QWidget> closing(window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!WaitFor([&] { return closing.isNull(); }, 10000))
            Fail("a closed browser window stayed");
    }
}

// As the user does: the address typed into the box, and Enter.
void Navigate(QWidget* window, const QString& path)
{
    QLineEdit* edit = window->findChild<QComboBox*>(QStringLiteral("cboAddress"))->lineEdit();
    edit->setText(Address(path));
    QTest::keyClick(edit, Qt::Key_Return);
}

// Memory once the windows a page opened (opened of them) are all there.
double MemoryAfterPopups(const QString& path, int clicks, int* opened)
{
    QPointer<QWidget> window = Open();
    Navigate(window, path);
    if (!WaitFor([&] { return View(window)->title() == QLatin1String("Pop-ups"); }, 30000))
        Fail("the pop-up page did not load");
    if (clicks > 0) {
        // Input reaches a page a moment after it has loaded.
        Wait(1000);
        QWidget* input = View(window)->focusProxy();
        const QPoint middle = input->rect().center();
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseClick(input, Qt::LeftButton, {}, middle);
            Wait(100);
        }
    }
    // Settled: no new window for two seconds.
    qsizetype count = -1;
    for (int rounds = 0; rounds < 30 && count != BrowserWindows().size(); ++rounds) {
        count = BrowserWindows().size();
        Wait(2000);
    }
    *opened = int(BrowserWindows().size()) - 1;
    const double mib = SettledMiB();
    CloseAll();
    return mib;
}

// From the click on the drop-down's arrow to its rows painted.
double DropDownMs(int addresses, int length)
{
    QPointer<QWidget> window = Open();
    auto* box = window->findChild<QComboBox*>(QStringLiteral("cboAddress"));
    Navigate(window, QStringLiteral("/hash-fill.htm?n=%1&length=%2").arg(addresses).arg(length));
    if (!WaitFor([&] { return View(window)->title() == QLatin1String("filled"); }, 300000))
        Fail("the address list was not filled");
    int entries = -1;
    while (entries != box->count()) {
        entries = box->count();
        Wait(500);
    }
    const auto start = Clock::now();
    box->showPopup();
    QCoreApplication::processEvents();
    box->view()->grab();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    box->hidePopup();
    CloseAll();
    return ms;
}

// While a page's box is up, how long another window's page takes. The
// box is answered once that page has loaded, or after a second; a box not
// shown is timed from the notice that says so. Should a box have a loop
// of its own, this still runs, on a timer.
double OtherWindowDuringBoxMs(const QString& path)
{
    QPointer<QWidget> window = Open();
    bool boxSeen = false;
    bool otherLoaded = false;
    double loadedAfter = -1;
    QElapsedTimer sinceBox;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("javaScriptDialog") && widget->isVisible())
                box = widget;
        }
        const auto* notice = window->findChild<QWidget*>(QStringLiteral("noticeBar"));
        if ((box || (notice && notice->isVisible())) && !boxSeen) {
            boxSeen = true;
            sinceBox.start();
            auto* other = new frmBrowser();
            other->setStartingAddress(Address(QStringLiteral("/why_monitor.htm")));
            QObject::connect(View(other), &QWebEngineView::loadFinished, other,
                [&otherLoaded](bool) { otherLoaded = true; });
            other->show();
        }
        if (boxSeen && otherLoaded && loadedAfter < 0)
            loadedAfter = double(sinceBox.elapsed());
        if (box && (loadedAfter >= 0 || sinceBox.elapsed() > 1000))
            QMetaObject::invokeMethod(box, "accept");
    });
    poll.start(5);
    Navigate(window, path);
    if (!WaitFor([&] { return loadedAfter >= 0; }, 30000))
        Fail("the other window did not load");
    poll.stop();
    CloseAll();
    return loadedAfter;
}

} // namespace

int main(int argc, char* argv[])
{
    g_port = argc > 1 ? quint16(std::atoi(argv[1])) : 18473;
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    test_support::IsolateSettings();
    PageServer server;
    if (!server.listen(g_port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", g_port);
        return 1;
    }

    QPointer<QWidget> one = Open();
    const double oneWindow = SettledMiB();
    CloseAll();
    int byScript = 0;
    int byClicks = 0;
    const double afterScript = MemoryAfterPopups(QStringLiteral("/popups-script.htm"), 0, &byScript);
    const double afterClicks = MemoryAfterPopups(QStringLiteral("/popups-click.htm"), 30, &byClicks);
    const double fullList = DropDownMs(100, 40000);
    const double attackedList = DropDownMs(100, 2097000);
    const double ownBox = OtherWindowDuringBoxMs(QStringLiteral("/box-own.htm"));
    const double framedBox = OtherWindowDuringBoxMs(QStringLiteral("/box-framed.htm"));

    std::printf(
        "browser_popups_mib %.0f %.0f %d %.0f %d\n", oneWindow, afterScript, byScript, afterClicks, byClicks);
    std::printf("browser_dropdown_ms %.1f %.1f\n", fullList, attackedList);
    std::printf("browser_box_hold_ms %.0f %.0f\n", ownBox, framedBox);
    return 0;
}
