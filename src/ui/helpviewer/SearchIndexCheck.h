#pragma once

// Whether the full-text search's index of a help collection can be used.

#include <QString>

namespace help_viewer {

enum class IndexExpected {
    // Before indexing: an index not made yet (no file, no tables) is none
    // the worse.
    MadeOrToCome,
    // After indexing: it must hold the pages.
    Made,
};

// Why the index file (the SQLite database Qt's full-text search writes,
// "fts" in the index folder) cannot be used: it cannot be read, is no
// database, fails its own checks, or is not made where it should be. Empty
// when it is sound, and while another process holds it to write: that is
// no damage.
QString SearchIndexFault(const QString& indexFile, IndexExpected expected = IndexExpected::MadeOrToCome);

} // namespace help_viewer
