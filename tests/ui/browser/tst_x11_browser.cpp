// The browser window on a real X server (Xvfb) with a window manager
// (openbox): it asks to be left out of the task bar and is maximized,
// whichever native window Qt ends up giving it.
#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "support/X11Windows.h"
#include "ui/browser/frmBrowser.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

class X11BrowserTest : public QObject
{
    Q_OBJECT

    test_support::WindowManager m_windowManager;
    test_support::HttpServer m_server;

private slots:
    void initTestCase()
    {
        test_support::IsolateSettings();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(test_support::XConnection());
        m_windowManager.start();
        if (QTest::currentTestFailed())
            return;
        m_server.addPage(QStringLiteral("/page.htm"), QStringLiteral("A page"));
        QVERIFY(m_server.start());
    }

    void cleanupTestCase() { m_windowManager.stop(); }

    // Maximized once the page is there, and it stays so: the web view
    // making its native window must not bring back the restored size.
    void opensMaximizedAndStaysSo()
    {
        const xcb_atom_t vertical = test_support::Atom("_NET_WM_STATE_MAXIMIZED_VERT");
        const xcb_atom_t horizontal = test_support::Atom("_NET_WM_STATE_MAXIMIZED_HORZ");

        auto* browser = new frmBrowser();
        browser->setStartingAddress(m_server.url(QStringLiteral("/page.htm")));
        browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("A page"), 30000);
        // Long enough for the web view's own window to come and settle.
        QTest::qWait(1000);

        const QRect available = browser->screen()->availableGeometry();
        const auto id = static_cast<xcb_window_t>(browser->winId());
        const QList<xcb_atom_t> states = test_support::States(id);
        QVERIFY2(
            states.contains(vertical) && states.contains(horizontal), "not maximized by the window manager");
        QVERIFY(browser->isMaximized());
        // The frame fills the work area, give or take the frame's edges.
        const QRect frame = browser->frameGeometry();
        QVERIFY2(frame.width() >= available.width() - 16 && frame.height() >= available.height() - 40,
            qPrintable(QStringLiteral("%1 x %2 in a work area of %3 x %4")
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(available.width())
                           .arg(available.height())));
        browser->close();
        QTRY_VERIFY(!browser->isVisible());
        delete browser;
    }

    void staysOutOfTheTaskBar()
    {
        const xcb_atom_t skip = test_support::Atom("_NET_WM_STATE_SKIP_TASKBAR");
        QVERIFY(skip != XCB_ATOM_NONE);

        frmBrowser browser;
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // Give the web view the time to make the window anew, then look at
        // the window the widget has at the end.
        QTest::qWait(500);
        const auto id = static_cast<xcb_window_t>(browser.winId());
        const QList<xcb_atom_t> states = test_support::States(id);
        QCOMPARE(states.count(skip), 1);
    }
};

int main(int argc, char* argv[])
{
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    X11BrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_browser.moc"
