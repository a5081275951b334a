// What the desktop learns about the program on a real X server (Xvfb):
// every window the program opens carries the program's own icon, and its
// window class is the one the desktop entry names, the browser process's
// windows included. The program is started by its own routine; the tests
// run once its main window is up.

#include "app/Module1.h"
#include "shell/BrowserProcess.h"
#include "shell/HelpViewerWindow.h"
#include "shell/LazyModules.h"
#include "support/TestSupport.h"
#include "support/X11Windows.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <memory>

namespace {

int g_argc = 0;
char** g_argv = nullptr;
int g_result = 1;

// _NET_WM_ICON: width, height, then width x height ARGB pixels, for each
// size the window offers.
QList<QImage> WindowIcons(xcb_window_t window)
{
    const QByteArray data
        = test_support::Property(window, test_support::Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL);
    const auto* words = reinterpret_cast<const quint32*>(data.constData());
    const qsizetype count = data.size() / 4;
    QList<QImage> icons;
    for (qsizetype at = 0; at + 2 <= count;) {
        const int width = int(words[at]);
        const int height = int(words[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > count)
            break;
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, words[at + qsizetype(y) * width + x]);
        }
        at += qsizetype(width) * height;
        icons.append(icon);
    }
    return icons;
}

// The key's value in the desktop entry shipped with the program.
QString DesktopEntryValue(const QString& key)
{
    QFile entry(QStringLiteral(VENTORIUM_TEST_SOURCE_DIR "/../packaging/ventorium.desktop"));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class X11DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void desktopFileNameIsTheEntrysName();
    void everyWindowCarriesTheProgramsIcon_data();
    void everyWindowCarriesTheProgramsIcon();
    void messageBoxesCarryTheProgramsIcon();

private:
    // The icon and window class of window, checked against the program's.
    void checkWindow(QWidget* window);
    void checkWindow(xcb_window_t id, const QString& name);
};

void X11DesktopTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(test_support::XConnection());
    QVERIFY(MainWindow());
    QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
}

void X11DesktopTest::desktopFileNameIsTheEntrysName()
{
    // Qt's X11 platform writes no property for it; the desktop entry is
    // found through the window class below and, elsewhere, by this name.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("ventorium"));
    QVERIFY(QFile::exists(QStringLiteral(VENTORIUM_TEST_SOURCE_DIR "/../packaging/ventorium.desktop")));
    QCOMPARE(DesktopEntryValue(QStringLiteral("Icon")), QStringLiteral("ventorium"));
}

void X11DesktopTest::everyWindowCarriesTheProgramsIcon_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QStringLiteral("frmMain");
    QTest::newRow("Default Values") << QStringLiteral("frmDefault");
    QTest::newRow("browser window") << QStringLiteral("frmBrowser");
    QTest::newRow("help viewer") << QStringLiteral("help viewer");
}

void X11DesktopTest::everyWindowCarriesTheProgramsIcon()
{
    QFETCH(QString, window);
    frmMain* main = MainWindow();
    QVERIFY(main);

    std::unique_ptr<QWidget> own;
    QWidget* shown = nullptr;
    if (window == QLatin1String("frmMain")) {
        shown = main;
    } else if (window == QLatin1String("frmDefault")) {
        shown = main->defaultDialog();
    } else if (window == QLatin1String("frmBrowser")) {
        // In the browser process, seen through the X server.
        BrowserProcess* browser = BrowserProcess::instance();
        QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);
        QPointer<QWidget> standIn = dialogs::OpenWebSite(main, QStringLiteral("about:blank"));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(test_support::MappedWindowsOf(browser->processId()).value(0) != 0, 30000);
        // The web view makes its native window anew; look at the one the
        // window has in the end.
        QTest::qWait(300);
        checkWindow(test_support::MappedWindowsOf(browser->processId()).value(0), window);
        QVERIFY(standIn && standIn->close());
        return;
    } else {
        QString error;
        HelpViewerWindow* viewer = CreateHelpViewer(
            QStringLiteral(VENTORIUM_TEST_SOURCE_DIR "/no-such-help.qhc"), LazyModuleFolders(), &error);
        QVERIFY2(viewer, qPrintable(error));
        own.reset(viewer->widget());
        viewer->showContents();
        shown = own.get();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    checkWindow(shown);
    if (shown != main)
        shown->hide();
}

void X11DesktopTest::messageBoxesCarryTheProgramsIcon()
{
    // About is modal: look at it from inside its own event loop.
    bool seen = false;
    bool checked = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || seen)
            return;
        seen = true;
        QTimer::singleShot(100, box, [&, box] {
            checkWindow(box);
            checked = true;
            box->close();
        });
    });
    poll.start();
    dialogs::ShowAbout(MainWindow());
    poll.stop();
    QVERIFY(seen);
    QVERIFY(checked);
}

void X11DesktopTest::checkWindow(QWidget* window)
{
    QVERIFY(window);
    checkWindow(static_cast<xcb_window_t>(window->winId()), window->objectName());
}

void X11DesktopTest::checkWindow(xcb_window_t id, const QString& name)
{
    QVERIFY2(id, qPrintable(name + QStringLiteral(": no window")));

    // The icon comes right after the main window's first paint.
    QTRY_VERIFY2(!WindowIcons(id).isEmpty(), qPrintable(name + QStringLiteral(": no _NET_WM_ICON")));
    const QList<QImage> icons = WindowIcons(id);
    QSet<int> sides;
    const QIcon program(QStringLiteral(":/ventorium/ventorium.svg"));
    for (const QImage& icon : icons) {
        QCOMPARE(icon.width(), icon.height());
        sides.insert(icon.width());
        // The program's own picture, not a blank or a stand-in of the
        // platform's.
        const QImage expected = program.pixmap(icon.size())
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32)
                                    .scaled(icon.size());
        QCOMPARE(icon, expected);
        QVERIFY(icon.pixelColor(icon.width() / 8, icon.height() / 2).alpha() == 255);
    }
    // A task bar at a small size and a switcher at a larger one both find
    // a size of their own.
    QVERIFY2(sides.contains(16) && sides.contains(32) && sides.contains(64),
        qPrintable(name + QStringLiteral(": sizes %1").arg(sides.size())));

    // WM_CLASS is instance and class, each ended by NUL; the desktop entry
    // names the class.
    const QList<QByteArray> wmClass
        = test_support::Property(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    QVERIFY2(wmClass.size() >= 2, qPrintable(name));
    QCOMPARE(QString::fromLatin1(wmClass.at(1)), DesktopEntryValue(QStringLiteral("StartupWMClass")));
}

int main(int argc, char* argv[])
{
    test_support::IsolateSettings();
    g_argc = argc;
    g_argv = argv;
    const int exitCode = RunProgram(argc, argv, [] {
        X11DesktopTest test;
        g_result = QTest::qExec(&test, g_argc, g_argv);
        QTimer::singleShot(0, [] {
            if (MainWindow())
                MainWindow()->close();
        });
    });
    return g_result != 0 ? g_result : exitCode;
}

#include "tst_x11_desktop.moc"
