// The browser window on a real X server (Xvfb) with a window manager
// (openbox): it asks to be left out of the task bar and is maximized,
// whichever native window Qt ends up giving it.
#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "ui/browser/frmBrowser.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QList<xcb_atom_t> States(xcb_connection_t* connection, xcb_window_t window)
{
    auto* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr);
    QList<xcb_atom_t> states;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            states.append(atoms[i]);
    }
    std::free(reply);
    return states;
}

} // namespace

class X11BrowserTest : public QObject
{
    Q_OBJECT

    testsupport::WindowManager m_windowManager;
    testsupport::HttpServer m_server;

    xcb_connection_t* connection() const
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

private slots:
    void initTestCase()
    {
        testsupport::IsolateSettings();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(connection());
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
        xcb_connection_t* c = connection();
        const xcb_atom_t vertical = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
        const xcb_atom_t horizontal = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");

        auto* browser = new frmBrowser();
        browser->setStartingAddress(m_server.url(QStringLiteral("/page.htm")));
        browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("A page"), 30000);
        // Long enough for the web view's own window to come and settle.
        QTest::qWait(1000);

        const QRect available = browser->screen()->availableGeometry();
        const auto id = static_cast<xcb_window_t>(browser->winId());
        const QList<xcb_atom_t> states = States(c, id);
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
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY(x11 && x11->connection());
        xcb_connection_t* connection = x11->connection();
        const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
        QVERIFY(skip != XCB_ATOM_NONE);

        frmBrowser browser;
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // Give the web view the time to make the window anew, then look at
        // the window the widget has at the end.
        QTest::qWait(500);
        const auto id = static_cast<xcb_window_t>(browser.winId());
        const QList<xcb_atom_t> states = States(connection, id);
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
