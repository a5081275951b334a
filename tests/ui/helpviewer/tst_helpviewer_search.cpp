// The manual's full-text search and its index in the user's cache: an
// index damaged on disk is noticed and made again, the user is told only
// when that fails, and two instances that open the search at the same
// moment both search the manual.
//
// Run with --search-child, the program is one such instance: it opens
// Help > Search when a line comes on its input, searches and says what it
// found.

#include "shell/HelpViewerWindow.h"
#include "shell/LazyModules.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/helpviewer/SearchIndexCheck.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>

using help_viewer::IndexExpected;
using help_viewer::SearchIndexFault;

namespace {

constexpr int kTimeoutMs = 60000;
const QString kWord = QStringLiteral("pollutant");
// The title of the page that tells of pollutants, as the results list it.
const QString kFound = QStringLiteral("The working directory and the engine");

QString Manual()
{
    return QStringLiteral(VENTORIUM_TEST_MANUAL);
}

QWidget* Viewer()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("HelpViewer"))
            return widget;
    }
    return nullptr;
}

// What Help > Search shows after kWord was typed and Enter pressed: the
// results, or the note that says why there are none.
struct SearchOutcome
{
    bool found = false;
    QString note;
    QString results;
};

SearchOutcome SearchTheManual(QWidget* mainWindow)
{
    SearchOutcome outcome;
    dialogs::RunHelpCommand(mainWindow, Manual(), dialogs::HelpCommand::Search, LazyModuleFolders());
    QWidget* viewer = Viewer();
    if (!viewer) {
        outcome.note = QStringLiteral("no viewer");
        return outcome;
    }
    auto* note = viewer->findChild<QLabel*>(QStringLiteral("helpSearchNote"));
    auto* query = viewer->findChild<QWidget*>(QStringLiteral("helpSearchQuery"));
    auto* results = viewer->findChild<QWidget*>(QStringLiteral("helpSearchResults"));
    auto* input = query ? query->findChild<QLineEdit*>() : nullptr;
    auto* list = results ? results->findChild<QTextBrowser*>() : nullptr;
    const auto noted
        = [note] { return note && note->isVisibleTo(note->window()) ? note->text() : QString(); };
    if (!input || !list) {
        outcome.note = noted();
        return outcome;
    }
    QTest::keyClicks(input, kWord);
    QTest::keyClick(input, Qt::Key_Return);
    // Searched again once the index is done; told when it cannot be.
    const QDeadlineTimer deadline(kTimeoutMs);
    while (!deadline.hasExpired() && !list->toPlainText().contains(kFound)
        && !noted().contains(QLatin1String("cannot be searched")))
        QTest::qWait(50);
    outcome.found = list->toPlainText().contains(kFound);
    outcome.note = noted();
    outcome.results = list->toPlainText().simplified();
    return outcome;
}

// The search's copy of the manual and its index, in the user's cache.
QString SearchFolder()
{
    const QDir cache(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/manual-search"));
    const QStringList copies = cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return copies.size() == 1 ? cache.filePath(copies.first()) : QString();
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(29);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Runs statement on the SQLite database file; the error, if any.
QString Execute(const QString& file, const QString& statement)
{
    QString error;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        database.setDatabaseName(file);
        if (!database.open())
            error = database.lastError().text();
        QSqlQuery query(database);
        if (error.isEmpty() && !query.exec(statement))
            error = query.lastError().text();
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    return error;
}

int SearchChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ventorium Tool"));
    window.show();
    // The help viewer's library loaded beforehand, so that what follows
    // the go is the same work in both instances.
    QString error;
    if (HelpViewerWindow* empty = CreateHelpViewer(QString(), LazyModuleFolders(), &error))
        delete empty->widget();
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const SearchOutcome outcome = SearchTheManual(&window);
    std::cout << (outcome.found ? "found" : "not found") << "; note: " << outcome.note.toStdString()
              << "; results: " << outcome.results.toStdString() << std::endl;
    return outcome.found ? 0 : 1;
}

} // namespace

// Damages what lies in the search's folder; the failure, if any.
using Damage = std::function<QString(const QString& searchFolder)>;
Q_DECLARE_METATYPE(Damage)

class HelpViewerSearchTest : public QObject
{
    Q_OBJECT

private:
    void closeViewer();

    std::unique_ptr<QWidget> m_mainWindow;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void indexCheck_tellsDamageFromAnIndexToCome_data();
    void indexCheck_tellsDamageFromAnIndexToCome();
    void damagedIndex_isMadeAgainAndSearched_data();
    void damagedIndex_isMadeAgainAndSearched();
    void indexHeldByAnotherWriter_isLeftAsItIs();
    void indexThatCannotBeMadeAgain_isTold();
    void twoInstancesAtOnce_bothSearchTheManual();
};

void HelpViewerSearchTest::initTestCase()
{
    test_support::IsolateSettings();
    QVERIFY2(QFileInfo(Manual()).isFile(), qPrintable(Manual()));
}

void HelpViewerSearchTest::init()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->setWindowTitle(QStringLiteral("Ventorium Tool"));
    m_mainWindow->show();
}

void HelpViewerSearchTest::closeViewer()
{
    delete Viewer();
}

void HelpViewerSearchTest::cleanup()
{
    closeViewer();
    m_mainWindow.reset();
}

void HelpViewerSearchTest::indexCheck_tellsDamageFromAnIndexToCome_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<bool>("damagedBeforeIndexing");
    QTest::addColumn<bool>("damagedAfterIndexing");

    QTest::newRow("no file") << QByteArray() << false << true;
    QTest::newRow("an empty file") << QByteArray("") << false << true;
    QTest::newRow("random bytes") << RandomBytes(65536) << true << true;
    QTest::newRow("text") << QByteArray("an index\n") << true << true;
}

// The check on files of every kind; the real index, whole and broken,
// follows in the viewer's tests.
void HelpViewerSearchTest::indexCheck_tellsDamageFromAnIndexToCome()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, damagedBeforeIndexing);
    QFETCH(bool, damagedAfterIndexing);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("fts"));
    if (!content.isNull())
        QVERIFY(test_support::WriteFile(file, content));
    QCOMPARE(!SearchIndexFault(file, IndexExpected::MadeOrToCome).isEmpty(), damagedBeforeIndexing);
    QCOMPARE(!SearchIndexFault(file, IndexExpected::Made).isEmpty(), damagedAfterIndexing);
    // The check reads; it leaves what it found as it was.
    QCOMPARE(QFileInfo::exists(file), !content.isNull());
    if (!content.isNull())
        QCOMPARE(test_support::ReadAll(file), content);
}

void HelpViewerSearchTest::damagedIndex_isMadeAgainAndSearched_data()
{
    QTest::addColumn<Damage>("damage");
    const auto index = [](const QString& folder) { return folder + QStringLiteral("/.ventorium/fts"); };

    QTest::newRow("random bytes in the index") << Damage([index](const QString& folder) {
        return test_support::WriteFile(index(folder), RandomBytes(65536)) ? QString()
                                                                          : QStringLiteral("write");
    });
    QTest::newRow("half an index") << Damage([index](const QString& folder) {
        QFile file(index(folder));
        return file.resize(file.size() / 2) ? QString() : file.errorString();
    });
    // A sound database whose full-text tables lost their terms: only their
    // own check sees it.
    QTest::newRow("the full-text index's blocks gone") << Damage([index](const QString& folder) {
        return Execute(index(folder), QStringLiteral("DELETE FROM contents_data WHERE id > 10"));
    });
    QTest::newRow("a file where the index's folder goes") << Damage([](const QString& folder) {
        const QString indexFolder = folder + QStringLiteral("/.ventorium");
        QDir(indexFolder).removeRecursively();
        return test_support::WriteFile(indexFolder, "not a folder") ? QString() : QStringLiteral("write");
    });
    QTest::newRow("random bytes in the search's copy") << Damage([](const QString& folder) {
        return test_support::WriteFile(folder + QStringLiteral("/ventorium.qhc"), RandomBytes(94208))
            ? QString()
            : QStringLiteral("write");
    });
}

void HelpViewerSearchTest::damagedIndex_isMadeAgainAndSearched()
{
    QFETCH(Damage, damage);
    const SearchOutcome first = SearchTheManual(m_mainWindow.get());
    QVERIFY2(first.found, qPrintable(first.note + first.results));
    const QString folder = SearchFolder();
    QVERIFY(!folder.isEmpty());
    closeViewer();

    const QString failure = damage(folder);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Every later opening, as after a restart, finds the page again, and
    // the user hears nothing of it.
    for (int opening = 0; opening < 2; ++opening) {
        const SearchOutcome again = SearchTheManual(m_mainWindow.get());
        QVERIFY2(again.found,
            qPrintable(QStringLiteral("opening %1: %2 %3").arg(opening).arg(again.note, again.results)));
        QCOMPARE(again.note, QString());
        closeViewer();
    }
    const QString index = folder + QStringLiteral("/.ventorium/fts");
    QCOMPARE(SearchIndexFault(index, IndexExpected::Made), QString());
}

void HelpViewerSearchTest::indexHeldByAnotherWriter_isLeftAsItIs()
{
    const SearchOutcome first = SearchTheManual(m_mainWindow.get());
    QVERIFY2(first.found, qPrintable(first.note + first.results));
    const QString index = SearchFolder() + QStringLiteral("/.ventorium/fts");
    closeViewer();
    const QByteArray before = test_support::ReadAll(index);
    // The same file, not one made anew.
    const auto inode = [&index] {
        struct stat status = {};
        return ::stat(QFile::encodeName(index).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const auto madeAt = inode();

    // Another instance in the middle of writing it: its check cannot take
    // the lock, which is no damage.
    QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    writer.setDatabaseName(index);
    QVERIFY(writer.open());
    QSqlQuery hold(writer);
    QVERIFY2(hold.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(hold.lastError().text()));
    dialogs::RunHelpCommand(m_mainWindow.get(), Manual(), dialogs::HelpCommand::Search, LazyModuleFolders());
    QVERIFY(Viewer());
    QCOMPARE(inode(), madeAt);
    QVERIFY(hold.exec(QStringLiteral("COMMIT")));
    hold.finish();
    writer.close();
    writer = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    closeViewer();

    const SearchOutcome again = SearchTheManual(m_mainWindow.get());
    QVERIFY2(again.found, qPrintable(again.note + again.results));
    QCOMPARE(inode(), madeAt);
    QCOMPARE(test_support::ReadAll(index), before);
}

void HelpViewerSearchTest::indexThatCannotBeMadeAgain_isTold()
{
    // The cache on a small disk of its own: room for the copy and its
    // index, then filled up once the index is damaged.
    const QString cache
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/manual-search");
    QVERIFY(QDir().mkpath(cache));
    test_support::SmallFileSystem disk(cache, 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    const SearchOutcome first = SearchTheManual(m_mainWindow.get());
    QVERIFY2(first.found, qPrintable(first.note + first.results));
    const QString folder = SearchFolder();
    closeViewer();
    const QString index = folder + QStringLiteral("/.ventorium/fts");
    QVERIFY(test_support::WriteFile(index, RandomBytes(4096)));
    QVERIFY(disk.fill(2));

    const SearchOutcome again = SearchTheManual(m_mainWindow.get());
    QVERIFY(!again.found);
    QVERIFY2(again.note.startsWith(QLatin1String("The manual cannot be searched: its index "))
            && again.note.contains(index),
        qPrintable(again.note));
    closeViewer();
    QVERIFY(disk.makeRoom());
}

void HelpViewerSearchTest::twoInstancesAtOnce_bothSearchTheManual()
{
    // A few rounds, each on an empty cache, each pair let go at once.
    for (int round = 0; round < 6; ++round) {
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        QProcess instances[2];
        for (QProcess& instance : instances) {
            instance.setProcessEnvironment(environment);
            instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            instance.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--search-child") });
        }
        for (QProcess& instance : instances) {
            QVERIFY(instance.waitForStarted(kTimeoutMs));
            while (!instance.canReadLine() && instance.waitForReadyRead(kTimeoutMs)) { }
            QCOMPARE(instance.readLine(), QByteArray("ready\n"));
        }
        // Written through at once: QProcess sends a write when its loop runs.
        for (QProcess& instance : instances)
            instance.write("go\n");
        for (QProcess& instance : instances)
            QVERIFY(instance.waitForBytesWritten(kTimeoutMs));
        for (QProcess& instance : instances) {
            QVERIFY(instance.waitForFinished(2 * kTimeoutMs));
            const QByteArray said = instance.readAll();
            QVERIFY2(instance.exitStatus() == QProcess::NormalExit && instance.exitCode() == 0,
                qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(said))));
        }
    }
}

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--search-child") == 0)
        return SearchChild(argc, argv);
    QApplication app(argc, argv);
    HelpViewerSearchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpviewer_search.moc"
