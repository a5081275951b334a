#pragma once

// A real full disk: a tmpfs of a few pages mounted on a folder, filled up
// to a given number of free pages. Mounting needs root (as CI runs); where
// it is refused, mounted() is false and reason() says why.

#include <QString>

namespace test_support {

class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString& folder, int kibibytes = 64);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }

    // Writes the file filler until the disk is full, then gives back
    // pagesLeft pages of it.
    bool fill(int pagesLeft);
    // Removes the filler again.
    bool makeRoom();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace test_support
