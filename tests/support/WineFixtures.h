#pragma once

// An engine that is a Windows program, and a stand-in for Wine's loader,
// for the tests of the start through Wine, and how things look where Wine
// finds the working directory.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace testsupport {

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
// and where its standard input, output and error lead. Its path, or
// empty when it could not be written.
QString WriteLoaderScript(const QString& dir);

// Whether binfmt_misc already hands Windows programs to an interpreter:
// then the system runs them itself and the hand-off leaves them to it.
bool SystemRunsWindowsPrograms();

// The text of a link, as it stands.
QString LinkText(const QString& path);

// How a thing at a path looks without following it: kind, link text and,
// for a folder, what it holds.
QString Look(const QString& path);

} // namespace testsupport
