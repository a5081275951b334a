// A press with a Windows engine through real Wine on a real X server
// (Xvfb) with a window manager (openbox), as a new user meets it: no
// WINEPREFIX and no prefix yet, so Wine makes one under the home folder
// (the test's own) at the first press. The console stand-in engine finds
// the press's files at c:\ventorium and reports the window Windows would
// give it: STARTF_USESHOWWINDOW with show state 3, and its console window
// shown and maximized.

#include "query/EngineFiles.h"
#include "query/WineLoader.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;

class X11WineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pressOpensTheEnginesWindowMaximizedInANewPrefix();

private:
    QString home() const { return m_base.filePath(QStringLiteral("home")); }
    QString workdir() const { return m_base.filePath(QStringLiteral("ventorium")); }
    QString defaultPrefix() const { return home() + QStringLiteral("/.wine"); }

    QTemporaryDir m_base;
    WindowManager m_windowManager;
};

void X11WineTest::initTestCase()
{
    IsolateSettings();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
#ifndef VENTORIUM_WINDOWS_STANDIN
    QSKIP("no Windows stand-in engine in this build");
#else
    if (!QFileInfo::exists(QStringLiteral(VENTORIUM_WINDOWS_STANDIN)) || FindWineLoader().empty())
        QSKIP("mingw-w64 or Wine is not installed (see windows_setup)");
#endif
    QVERIFY(m_base.isValid());
    m_windowManager.start();
}

void X11WineTest::cleanupTestCase()
{
    // The prefix's server and desktop go before their folder does.
    if (QFileInfo::exists(defaultPrefix())) {
        QProcess server;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WINEPREFIX"), defaultPrefix());
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral("/usr/lib/wine/wineserver"), { QStringLiteral("-k") });
        server.waitForFinished(30000);
        server.start(QStringLiteral("/usr/lib/wine/wineserver"), { QStringLiteral("-w") });
        server.waitForFinished(30000);
    }
    m_windowManager.stop();
}

void X11WineTest::pressOpensTheEnginesWindowMaximizedInANewPrefix()
{
#ifdef VENTORIUM_WINDOWS_STANDIN
    // A new user: a home folder without .wine, no WINEPREFIX, no WINEDEBUG.
    QVERIFY(QDir().mkpath(home()));
    qputenv("HOME", QFile::encodeName(home()));
    qunsetenv("WINEPREFIX");
    qunsetenv("WINEDEBUG");
    QVERIFY(QDir().mkpath(workdir()));
    const QString engine = workdir() + QLatin1Char('/') + QLatin1String(kEngineFileName);
    QVERIFY(QFile::copy(QStringLiteral(VENTORIUM_WINDOWS_STANDIN), engine));

    frmMain window(workdir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Seen through Wine"));
    const QueryRequest request = ReadQueryRequest(window);
    MessageBoxAnswerer answerer;
    window.findChild<QPushButton*>(QStringLiteral("ExecBut"))->click();
    QVERIFY(!window.defaultDialog()->isVisible());
    // The status bar says what the user waits for.
    const auto status = [&] { return window.findChild<QLabel*>(QStringLiteral("statusPanel"))->text(); };
    QVERIFY2(status().contains(QStringLiteral("Wine is preparing its folder %1 ").arg(defaultPrefix())),
        qPrintable(status()));

    // Wine makes the prefix first (a few seconds), then runs the engine.
    const QString run = workdir() + QStringLiteral("/engine-run");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(run).isDir(), 180000);
    // Once it has, the notice goes.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Status"), 30000);
    QCOMPARE(ReadAll(run + QStringLiteral("/variable.txt")),
        QByteArray::fromStdString(ParameterFileBytes(request)));
    QCOMPARE(ReadAll(run + QStringLiteral("/getstate.txt")),
        QByteArray::fromStdString(StateListFileBytes(request)));
    QCOMPARE(ReadAll(run + QStringLiteral("/show-window.txt")), QByteArray("3"));
    QCOMPARE(ReadAll(run + QStringLiteral("/console-window.txt")), QByteArray("visible maximized"));
    // In this program's current directory, as Wine's drive Z: has it.
    const QString current
        = QStringLiteral("Z:") + QDir::currentPath().replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(QString::fromUtf8(ReadAll(run + QStringLiteral("/current-directory.txt"))).toLower(),
        current.toLower());
    QCOMPARE(QFileInfo(defaultPrefix() + QStringLiteral("/drive_c/ventorium")).symLinkTarget(), workdir());
    QVERIFY(QFileInfo(defaultPrefix() + QStringLiteral("/dosdevices/c:")).isSymLink());
    QVERIFY(answerer.seen.isEmpty());
    window.close();
#endif
}

QTEST_MAIN(X11WineTest)
#include "tst_x11_wine.moc"
