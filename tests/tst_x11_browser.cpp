// The browser window on a real X server (Xvfb): it asks to be left out of
// the task bar, whichever native window Qt ends up giving it.
#include "app/WebEnginePreparation.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmBrowser.h"

#include <QApplication>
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
        xcb_get_property(connection, 0, window, Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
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

class TestX11Browser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testsupport::IsolateSettings();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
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
    TestX11Browser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_browser.moc"
