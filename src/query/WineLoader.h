#pragma once

// The real query engine is a Windows program. Where the system cannot run
// one itself (no binfmt_misc handler for it), the hand-off starts it
// through Wine's loader, which takes the program's path as its argument.

#include <string>
#include <vector>

// Whether the file starts with "MZ", the mark of a Windows program.
bool IsWindowsProgram(const std::string& path);

// Debian's loader /usr/lib/wine/wine64 (not on PATH), then wine64 and
// wine on PATH.
std::vector<std::string> DefaultWineLoaderCandidates();

// Where FindWineLoader looks: absolute paths, or names searched on PATH.
// For the tests, which need a machine without Wine.
void SetWineLoaderCandidates(std::vector<std::string> candidates);

// The full path of the first candidate that is an executable file, or
// empty when there is none.
std::string FindWineLoader();
