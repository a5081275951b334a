#pragma once

// An engine that is a Windows program, and a stand-in for Wine's loader,
// for the tests of the start through Wine, and how things look where Wine
// finds the working directory.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace test_support {

inline constexpr QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;

// The headers of a Windows file: "MZ", the offset of the PE header at
// 0x3C, "PE\0\0" and the file header's characteristics (0x0022: an
// executable image; with 0x2000 it is a library).
QByteArray WindowsFile(quint16 characteristics);

// What a Windows program's file starts with, and nothing this system runs.
QByteArray WindowsProgram();

// A stand-in for Wine's loader, written as dir/wine-loader, that notes, one
// per line in loader-run.txt beside itself: its argument count and
// arguments, its current directory, its process and session, WINEDEBUG,
// where its standard input, output and error lead, and WINEPREFIX. Then
// it ends, as Wine's start does once the engine runs; while a file
// dir/hold-loader is there it waits first, as Wine's start does while
// Wine prepares a prefix. Its path, or empty when it could not be written.
QString WriteLoaderScript(const QString& dir);

// Whether binfmt_misc already hands Windows programs to an interpreter:
// then the system runs them itself and the hand-off leaves them to it.
bool SystemRunsWindowsPrograms();

// The text of a link, as it stands.
QString LinkText(const QString& path);

// How a thing at a path looks without following it: kind, link text and,
// for a folder, what it holds.
QString Look(const QString& path);

// A folder of the test's own that holds the working directory, Wine's
// prefix and the loader stand-in's notes. While a test runs, WINEPREFIX
// names that prefix; the one CTest gave (the windows_setup test's) comes
// back after it.
class WineScratch
{
public:
    // Once per test case: settings isolated, and no X server for Wine's
    // desktop process to reach.
    void enterCase();
    // Before each test; fails the test where the folder cannot be made.
    void enter();
    // After each test: the loader candidates and WINEPREFIX as they were.
    void leave();

    QByteArray buildPrefix() const { return m_buildPrefix; }
    QString path() const { return m_base->path(); }
    QString filePath(const QString& name) const { return m_base->filePath(name); }
    QString workdir() const { return filePath(QStringLiteral("ventorium")); }
    QString engine() const;
    QString prefix() const { return filePath(QStringLiteral("wine-prefix")); }
    QString cVentorium() const { return prefix() + QStringLiteral("/drive_c/ventorium"); }
    QString loaderRun() const { return filePath(QStringLiteral("loader-run.txt")); }
    QString holdLoader() const { return filePath(QStringLiteral("hold-loader")); }
    // The Windows program as the engine, the loader stand-in as Wine.
    void useLoaderScript();

private:
    QByteArray m_buildPrefix;
    std::unique_ptr<QTemporaryDir> m_base;
};

} // namespace test_support
