// The list of open windows, in the order they were opened, and closing
// every window but the first, newest first, as the main window's unload
// step does.

#include "shell/OpenWindows.h"
#include "support/TestSupport.h"
#include "support/WindowProbes.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

using namespace test_support;

class OpenWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openWindowsInOrderOfOpening();
    void closeOtherWindows_data();
    void closeOtherWindows();
};

void OpenWindowsTest::initTestCase()
{
    IsolateSettings();
    // The tests close the last window many times; the test run goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void OpenWindowsTest::init()
{
    QVERIFY2(OpenWindows().isEmpty(), qPrintable(ObjectNames(OpenWindows()).join(QLatin1Char(' '))));
}

void OpenWindowsTest::cleanup()
{
    // Windows closed with WA_DeleteOnClose go at the next deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OpenWindowsTest::openWindowsInOrderOfOpening()
{
    auto main = std::make_unique<ProbeWindow>(QStringLiteral("main"));
    auto first = std::make_unique<ProbeWindow>(QStringLiteral("first"));
    auto second = std::make_unique<ProbeWindow>(QStringLiteral("second"));
    RegisterOpenWindow(main.get());
    RegisterOpenWindow(first.get());
    RegisterOpenWindow(second.get());
    RegisterOpenWindow(first.get());
    QCOMPARE(ObjectNames(OpenWindows()), QStringList({ "main", "first", "second" }));

    first.reset();
    QCOMPARE(ObjectNames(OpenWindows()), QStringList({ "main", "second" }));
    auto third = std::make_unique<ProbeWindow>(QStringLiteral("third"));
    RegisterOpenWindow(third.get());
    QCOMPARE(ObjectNames(OpenWindows()), QStringList({ "main", "second", "third" }));
}

void OpenWindowsTest::closeOtherWindows_data()
{
    // Windows w1..w4 open after the main window w0. A behaviour, by window:
    // "refuse" keeps it open; "delete wN" destroys window N as it closes;
    // "open" opens one more window as it closes.
    QTest::addColumn<QStringList>("behaviour");
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QStringList>("stillOpen");

    QTest::newRow("only the main window") << QStringList { "" } << QStringList {} << QStringList { "w0" };
    QTest::newRow("newest first") << QStringList { "", "", "", "" } << QStringList { "w3", "w2", "w1" }
                                  << QStringList { "w0" };
    QTest::newRow("one refuses, the rest close") << QStringList { "", "", "refuse",
        "" } << QStringList { "w3", "w2", "w1" } << QStringList { "w0", "w2" };
    QTest::newRow("a window that is gone is skipped")
        << QStringList { "", "", "", "delete w2" } << QStringList { "w3", "w1" } << QStringList { "w0" };
    QTest::newRow("a window opened meanwhile is not counted")
        << QStringList { "", "", "open" } << QStringList { "w2", "w1" } << QStringList { "w0", "w3" };
}

void OpenWindowsTest::closeOtherWindows()
{
    QFETCH(QStringList, behaviour);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, stillOpen);

    CloseLog log;
    std::vector<std::unique_ptr<ProbeWindow>> windows;
    const auto open = [&] {
        windows.push_back(std::make_unique<ProbeWindow>(QStringLiteral("w%1").arg(windows.size())));
        log.watch(windows.back().get());
        RegisterOpenWindow(windows.back().get());
        windows.back()->show();
    };
    for (int i = 0; i < behaviour.size(); ++i)
        open();
    for (int i = 0; i < behaviour.size(); ++i) {
        ProbeWindow* window = windows[i].get();
        const QString what = behaviour[i];
        const int other = what.section(QLatin1String(" w"), 1).toInt();
        if (what == QLatin1String("refuse"))
            window->refuse = true;
        else if (what.startsWith(QLatin1String("delete")))
            window->whileClosing = [&windows, other] { windows[other].reset(); };
        else if (what == QLatin1String("open"))
            window->whileClosing = open;
    }

    // It says whether every window went.
    QCOMPARE(CloseOtherWindows(), !behaviour.contains(QStringLiteral("refuse")));

    QCOMPARE(log.closed, closed);
    QStringList listed;
    for (const auto& window : windows) {
        if (window && window->isVisible())
            listed.append(window->objectName());
    }
    QCOMPARE(listed, stillOpen);
}

QTEST_MAIN(OpenWindowsTest)
#include "tst_openwindows.moc"
