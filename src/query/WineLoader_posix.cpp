#include "query/WineLoader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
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
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    const std::string folders = path;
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

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool IsWindowsProgram(const std::string& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    char mark[2] = {};
    return file && std::fread(mark, 1, 2, file.get()) == 2 && mark[0] == 'M' && mark[1] == 'Z';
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
        if (candidate.starts_with('/')) {
            if (IsExecutableFile(candidate))
                return candidate;
        } else if (std::string found = OnPath(candidate); !found.empty()) {
            return found;
        }
    }
    return {};
}
