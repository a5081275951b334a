#pragma once

// Reasons of a failed hand-off that are the hand-off's own, not the
// system's, so that the warning can put them into words like the others.

#include <system_error>

enum class HandOffError {
    // The engine is a Windows program, this system cannot run it itself,
    // and no Wine is installed to run it.
    WindowsProgramWithoutWine = 1,
    // The engine starts with "MZ" but is no Windows program Wine can run.
    NotAWindowsProgram,
    // What stands where a file should, found without opening it.
    NamedPipe,
    Socket,
    Device,
    Link,
    // Another process has held the engine files' lock for too long.
    LockHeld,
    // What stands at c:\ventorium in Wine's prefix instead of a link to
    // the working directory; it is left alone.
    WineFolderIsAFolder,
    WineFolderIsALink,
    WineFolderIsNoFolder,
    // WINEPREFIX, or HOME without it, is no absolute path: Wine refuses it.
    WinePrefixNotAbsolute,
};

const std::error_category& HandOffCategory();
std::error_code make_error_code(HandOffError error);

template<> struct std::is_error_code_enum<HandOffError> : std::true_type
{
};
