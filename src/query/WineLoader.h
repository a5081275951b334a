#pragma once

// The real query engine is a Windows program. Where the system cannot run
// one itself (no binfmt_misc handler for it), the hand-off starts it
// through Wine as Windows starts it: `start /max c:\ventorium\vistas_query.exe`,
// so that a console engine gets its console window, maximized, and the
// engine is told the show state 3 (STARTF_USESHOWWINDOW). An engine
// written for Windows reads c:\ventorium\variable.txt by that literal
// path, so Wine's c:\ventorium (drive_c/ventorium in the prefix Wine will
// use) is made a link to the working directory first.

#include "query/HandOff.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The working directory as the engine sees it inside Wine.
inline constexpr char kWineWorkingDirectory[] = "c:\\ventorium";

// What a file the system refused to run is, by its first bytes.
enum class WindowsMark {
    None, // no "MZ": not a Windows file at all
    Program, // a Windows program (a PE image that is no library)
    NotAProgram, // "MZ", but no such program
};
// Read from an open regular file with pread, so that nothing waits.
WindowsMark ReadWindowsMark(int descriptor);

// Debian's loader /usr/lib/wine/wine64 (not on PATH), then wine64 and
// wine on PATH.
std::vector<std::string> DefaultWineLoaderCandidates();

// Where FindWineLoader looks: absolute paths, or names searched on PATH.
// For the tests, which need a machine without Wine.
void SetWineLoaderCandidates(std::vector<std::string> candidates);

// The full path of the first candidate that is an executable file, or
// empty when there is none.
std::string FindWineLoader();

// A variable of the engine's environment, or none where it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The prefix Wine will use for an engine with that environment, as Wine
// finds it: WINEPREFIX when set, else HOME's .wine, else the account's
// home folder's .wine. Wine refuses to run where the value it takes is no
// absolute path. An empty WINEPREFIX counts as unset, as it does for the
// shell's ${WINEPREFIX:-...} and most tools around Wine; Wine itself
// refuses one, so the start leaves it out of the engine's environment.
struct WinePrefix
{
    std::string path;
    bool absolute = false;
};
WinePrefix WinePrefixFor(const EnvironmentLookup& environment);

// Whether Wine has still to prepare the prefix before it runs anything
// there: a prefix it never ran in, which it marks with .update-timestamp
// once it starts to make it. Wine then shows its own window for some
// seconds, and the engine starts after that.
bool WineHasYetToPrepare(const WinePrefix& prefix);

// Makes <prefix>/drive_c/ventorium a link to workingDirectory where
// nothing stands there (making the prefix's folder and drive_c where they
// are missing, as Wine would), and keeps a link that already leads there.
// Anything else there is left alone and is the failure. Nothing is opened.
std::optional<HandOffFailure> ShowWorkingDirectoryToWine(
    const WinePrefix& prefix, const std::string& workingDirectory);
