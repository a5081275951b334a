/*
 * Finds a Wine loader, tells from a file's headers whether it is a Windows program, and links
 * Wine's drive_c/ventorium to the working directory. WinePrefixFor gives the prefix that the later
 * steps take. WineHasYetToPrepare looks only for Wine's marker, so the folders made for the link
 * don't change its answer. The candidate list is the one piece of shared state:
 * SetWineLoaderCandidates replaces it and FindWineLoader walks it in order.
 */
#include "query/WineLoader.h"

#include "query/HandOffError.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string>& Candidates()
{
    static std::vector<std::string> candidates = DefaultWineLoaderCandidates();
    return candidates;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info = {};
    // Folders usually carry the execute bit too, so access alone would accept them.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    const std::string folders = path;
    // For "/usr/bin:/bin", 13 characters long, start goes 0, 9, 14 and the loop ends. An empty
    // entry fails the slash test below.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // Relative entries would depend on the current directory.
        if (folder.starts_with('/') && IsExecutableFile(folder + "/" + name))
            return folder + "/" + name;
        start = end + 1;
    }
    return {};
}

bool ReadAt(int descriptor, off_t offset, unsigned char* bytes, std::size_t size)
{
    // A short read, as past the end of the file, counts as failure. pread leaves the descriptor's
    // own position alone.
    return ::pread(descriptor, bytes, size, offset) == static_cast<ssize_t>(size);
}

std::uint32_t LittleEndian(const unsigned char* bytes, int size)
{
    std::uint32_t value = 0;
    // Starts from the last, most significant byte: 02 20 gives 0x20, then 0x2002.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

std::string AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 where the system names no size.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    // An account without an entry returns 0 with found null, so both are tested. pw_dir points
    // into buffer, and the returned string copies it before buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_dir)
        return {};
    return found->pw_dir;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // Stops at one character so that the root stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Absolute(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    std::vector<char> current(4096);
    while (!::getcwd(current.data(), current.size())) {
        if (errno != ERANGE)
            return path;
        current.resize(current.size() * 2);
    }
    return std::string(current.data()) + "/" + path;
}

// The link leads to the working directory: by its text, or to the same
// folder by another way.
bool LeadsTo(const std::string& link, const std::string& folder)
{
    std::string text(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    // readlink adds no terminator, and a result that fills the buffer may be cut short, so only a
    // shorter one is compared as text.
    if (length >= 0 && static_cast<std::size_t>(length) < text.size()) {
        text.resize(static_cast<std::size_t>(length));
        if (WithoutTrailingSlashes(text) == WithoutTrailingSlashes(folder))
            return true;
    }
    struct stat there = {};
    struct stat wanted = {};
    // stat follows the link, and device plus inode identify the folder whatever path leads to it.
    // A dangling link can match only by its text above.
    return ::stat(link.c_str(), &there) == 0 && ::stat(folder.c_str(), &wanted) == 0 && S_ISDIR(there.st_mode)
        && there.st_dev == wanted.st_dev && there.st_ino == wanted.st_ino;
}

} // namespace

WindowsMark ReadWindowsMark(int descriptor)
{
    // The DOS header: "MZ", and at 0x3C where the PE header starts.
    unsigned char dos[64] = {};
    // Two bytes are read first so that a file shorter than the DOS header but starting with "MZ"
    // is NotAProgram, not None.
    if (!ReadAt(descriptor, 0, dos, 2) || dos[0] != 'M' || dos[1] != 'Z')
        return WindowsMark::None;
    if (!ReadAt(descriptor, 0, dos, sizeof dos))
        return WindowsMark::NotAProgram;
    // "PE\0\0", then the file header, whose characteristics end it.
    unsigned char pe[24] = {};
    if (!ReadAt(descriptor, static_cast<off_t>(LittleEndian(dos + 0x3C, 4)), pe, sizeof pe)
        || std::memcmp(pe, "PE\0\0", 4) != 0)
        return WindowsMark::NotAProgram;
    constexpr std::uint32_t kExecutableImage = 0x0002;
    constexpr std::uint32_t kLibrary = 0x2000;
    // The 4-byte signature is followed by a 20-byte file header whose last two bytes are these,
    // hence offset 22. A value of 0x2002 has both bits set and is a library.
    const std::uint32_t characteristics = LittleEndian(pe + 22, 2);
    return (characteristics & kExecutableImage) && !(characteristics & kLibrary) ? WindowsMark::Program
                                                                                 : WindowsMark::NotAProgram;
}

std::vector<std::string> DefaultWineLoaderCandidates()
{
    return { "/usr/lib/wine/wine64", "wine64", "wine" };
}

void SetWineLoaderCandidates(std::vector<std::string> candidates)
{
    Candidates() = std::move(candidates);
}

std::string FindWineLoader()
{
    for (const std::string& candidate : Candidates()) {
        // An absolute candidate that can't be run is passed over, not looked for on PATH.
        if (candidate.starts_with('/')) {
            if (IsExecutableFile(candidate))
                return candidate;
        } else if (std::string found = OnPath(candidate); !found.empty()) {
            return found;
        }
    }
    return {};
}

WinePrefix WinePrefixFor(const EnvironmentLookup& environment)
{
    if (const std::optional<std::string> prefix = environment("WINEPREFIX"); prefix && !prefix->empty())
        return { WithoutTrailingSlashes(*prefix), prefix->starts_with('/') };
    // Only an unset HOME falls back to the account. An empty one gives the path "/.wine" with
    // absolute false, so callers must go by the flag, not the path's first character.
    const std::optional<std::string> home = environment("HOME");
    const std::string folder = home ? *home : AccountHome();
    return { WithoutTrailingSlashes(folder) + "/.wine", folder.starts_with('/') };
}

bool WineHasYetToPrepare(const WinePrefix& prefix)
{
    struct stat status = {};
    return ::lstat((prefix.path + "/.update-timestamp").c_str(), &status) != 0;
}

std::optional<HandOffFailure> ShowWorkingDirectoryToWine(
    const WinePrefix& prefix, const std::string& workingDirectory)
{
    const std::string driveC = prefix.path + "/drive_c";
    const std::string link = driveC + "/ventorium";
    // A relative target would be resolved from drive_c, where the link stands, not from the
    // current directory.
    const std::string target = WithoutTrailingSlashes(Absolute(workingDirectory));
    const auto failure = [&](std::error_code error) {
        return HandOffFailure { HandOffStep::ShowWorkingDirectoryToWine, link, error, target };
    };
    // Checked before anything is made, so a relative prefix leaves no folders behind.
    if (!prefix.absolute)
        return failure(HandOffError::WinePrefixNotAbsolute);
    // Twice: another press may make the same link between our look and
    // our making it.
    for (int look = 0; look < 2; ++look) {
        struct stat there = {};
        // lstat sees the link itself, so a dangling one is found here too and not taken for a free
        // name.
        if (::lstat(link.c_str(), &there) == 0) {
            if (S_ISLNK(there.st_mode))
                return LeadsTo(link, target) ? std::nullopt
                                             : std::optional(failure(HandOffError::WineFolderIsALink));
            return failure(S_ISDIR(there.st_mode) ? HandOffError::WineFolderIsAFolder
                                                  : HandOffError::WineFolderIsNoFolder);
        }
        // ENOENT covers a missing link, drive_c or prefix alike; the steps below make what is
        // missing.
        if (errno != ENOENT)
            return failure({ errno, std::generic_category() });
        // A prefix Wine has not made yet: Wine makes the rest around it.
        for (const std::string& folder : { prefix.path, driveC }) {
            // mkdir makes one level only, so the prefix comes before drive_c, and the prefix's own
            // parent must already exist. EEXIST is the usual case for a prefix in use.
            if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
                return failure({ errno, std::generic_category() });
        }
        if (::symlink(target.c_str(), link.c_str()) == 0)
            return std::nullopt;
        // Something took the name since the lstat above. The second look judges it like any other
        // entry, so another press's link to the same folder counts as success.
        if (errno != EEXIST)
            return failure({ errno, std::generic_category() });
    }
    // Reached only if both looks found the name free and both symlink calls found it taken.
    return failure(HandOffError::WineFolderIsNoFolder);
}
