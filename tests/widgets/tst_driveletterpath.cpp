// Paths with a drive letter, as the design's presets spell them, and where
// they lie on this machine: drive C: is the home folder.

#include "support/TestSupport.h"
#include "widgets/DriveLetterPath.h"

#include <QDir>
#include <QTest>

using widgets::LocalPathForDrivePath;

// Feeds LocalPathForDrivePath one spelling per table row and compares the answer with a path built
// from the home folder at run time, so the rows hold whoever runs them.
class DriveLetterPathTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void drivePathsOnThisMachine_data();
    void drivePathsOnThisMachine();
};

void DriveLetterPathTest::drivePathsOnThisMachine_data()
{
    QTest::addColumn<QString>("drivePath");
    QTest::addColumn<QString>("underHome"); // null: no place here
    QTest::newRow("the preset") << R"(C:\tgapps\tgprod\ecosystems\air\ventorium)"
                                << "/tgapps/tgprod/ecosystems/air/ventorium";
    QTest::newRow("lower-case drive") << R"(c:\ventorium)"
                                      << "/ventorium";
    QTest::newRow("drive root") << R"(C:\)"
                                << "";
    QTest::newRow("forward slashes") << "C:/a/b"
                                     << "/a/b";
    // This row and the two after it expect no local path: the drive is not C:, is absent, or is a
    // digit.
    QTest::newRow("another drive") << R"(D:\data)" << QString();
    QTest::newRow("no drive") << R"(\tgapps\x)" << QString();
    QTest::newRow("not a letter") << R"(1:\x)" << QString();
}

void DriveLetterPathTest::drivePathsOnThisMachine()
{
    QFETCH(QString, drivePath);
    QFETCH(QString, underHome);
    // The check is for null, not empty: an empty underHome adds nothing and means the home folder
    // itself. With home /home/u, "/a/b" gives /home/u/a/b.
    const QString expected = underHome.isNull() ? QString() : QDir::cleanPath(QDir::homePath() + underHome);
    // QString compares null and empty as equal, so either passes where no path is expected.
    QCOMPARE(LocalPathForDrivePath(drivePath), expected);
}

QTEST_GUILESS_MAIN(DriveLetterPathTest)
#include "tst_driveletterpath.moc"
