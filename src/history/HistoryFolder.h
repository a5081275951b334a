#pragma once

// Where the history of presses lives: history.sqlite in the per-user data
// folder, ~/.local/share/Ventorium/Ventorium on Linux.

#include <QString>

namespace history {

inline constexpr char kHistoryFileName[] = "history.sqlite";

// The per-user data folder, or the folder set below.
QString HistoryFolder();
QString HistoryFile(const QString& folder);

// For the tests, the screenshot program and the benchmarks: a folder of
// their own in place of the user's. An empty folder gives the user's
// back.
void SetHistoryFolder(const QString& folder);

} // namespace history
