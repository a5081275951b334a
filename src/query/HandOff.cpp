#include "query/HandOff.h"

#include "query/EngineFiles.h"
#include "query/HandOffError.h"
#include "query/HandOffPlatform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using handoff_platform::kPathSeparator;
using handoff_platform::LastError;

// Six letters or digits, different at every call and in every process.
std::string UniqueSuffix()
{
    static std::atomic<std::uint64_t> counter { 0 };
    std::uint64_t x = counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL
        ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ (handoff_platform::ProcessId() << 40);
    // splitmix64's finaliser spreads every input bit over the result.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kLetters[x % (sizeof kLetters - 1)];
        x /= sizeof kLetters - 1;
    }
    return suffix;
}

// A file made new beside its fixed name, under a name no one else uses:
// created exclusively (so never through a link someone planted), written,
// closed, and only then renamed over the fixed name. Until it has been
// renamed it is removed when this goes, whatever failed.
class NewFile
{
public:
    NewFile(const std::string& workingDirectory, const char* fixedName)
        : m_prefix(workingDirectory + kPathSeparator + '.' + fixedName + '.')
        , m_fixedPath(workingDirectory + kPathSeparator + fixedName)
    { }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    ~NewFile()
    {
        if (m_stream)
            std::fclose(m_stream);
        if (!m_path.empty())
            handoff_platform::RemoveFile(m_path);
    }

    std::error_code create()
    {
        for (int tries = 0; tries < 100; ++tries) {
            const std::string path = m_prefix + UniqueSuffix();
            const handoff_platform::CreatedFile file = handoff_platform::CreateNewFile(path);
            if (!file.created) {
                if (file.error == std::errc::file_exists)
                    continue;
                return file.error;
            }
            m_path = path;
            if (!file.stream)
                return file.error;
            m_stream = file.stream;
            return {};
        }
        return std::make_error_code(std::errc::file_exists);
    }

    std::FILE* stream() const { return m_stream; }

    // A full disk may show only here, when stdio hands over its buffer.
    std::error_code close()
    {
        errno = 0;
        std::FILE* stream = m_stream;
        m_stream = nullptr;
        if (std::fclose(stream) != 0)
            return LastError();
        return {};
    }

    // Refused before anything is renamed: a rename over a folder fails,
    // and it must not fail after the other file has been replaced.
    std::error_code checkFixedName() const { return handoff_platform::FixedNameFault(m_fixedPath); }

    // A link at the fixed name is replaced like any file.
    std::error_code replaceFixedName()
    {
        if (const std::error_code error = handoff_platform::RenameOver(m_path, m_fixedPath))
            return error;
        m_path.clear();
        return {};
    }

private:
    std::string m_prefix;
    std::string m_fixedPath;
    std::string m_path; // while it is ours to remove
    std::FILE* m_stream = nullptr;
};

// Held around the two renames of one press, so that another instance's
// pair of renames cannot fall between them. A lock another process keeps
// is waited for only briefly; where the file system has no locks, the
// renames go unordered as they would without this.
class EngineFilesLock
{
public:
    explicit EngineFilesLock(const std::string& workingDirectory)
        : m_path(workingDirectory + kPathSeparator + kEngineFilesLockName)
    { }
    EngineFilesLock(const EngineFilesLock&) = delete;
    EngineFilesLock& operator=(const EngineFilesLock&) = delete;

    ~EngineFilesLock()
    {
        if (m_handle >= 0)
            handoff_platform::CloseLockFile(m_handle);
    }

    std::optional<HandOffFailure> take()
    {
        const handoff_platform::LockFile file = handoff_platform::OpenLockFile(m_path);
        if (file.error)
            return failure(file.error);
        m_handle = file.handle;
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEngineFilesLockWaitMs);
        std::chrono::microseconds pause(100);
        for (;;) {
            std::error_code error;
            switch (handoff_platform::TryLock(m_handle, error)) {
            case handoff_platform::LockTry::Held:
            case handoff_platform::LockTry::NoLocks:
                return std::nullopt;
            case handoff_platform::LockTry::Failed:
                return failure(error);
            case handoff_platform::LockTry::HeldElsewhere:
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return failure(HandOffError::LockHeld);
            // Another press holds it for a few microseconds; a stuck one
            // for ever, which only the deadline ends.
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(2000));
        }
    }

private:
    HandOffFailure failure(std::error_code error) const
    {
        return { HandOffStep::LockEngineFiles, m_path, error };
    }

    std::string m_path;
    long long m_handle = -1;
};

} // namespace

bool IsFileStep(HandOffStep step)
{
    return step != HandOffStep::StartEngine && step != HandOffStep::ShowWorkingDirectoryToWine;
}

HandOffPaths PathsIn(const std::string& workingDirectory)
{
    const std::string prefix = workingDirectory + kPathSeparator;
    return { prefix + kParameterFileName, prefix + kStateListFileName, prefix + kEngineFileName };
}

namespace {

// What goes into the two new files of one attempt, chosen once both are
// open.
struct FileWriters
{
    std::function<std::error_code(std::FILE*)> parameterFile;
    std::function<std::error_code(std::FILE*)> stateListFile;
};

std::optional<HandOffFailure> WriteNewFiles(
    const std::string& workingDirectory, const std::function<FileWriters()>& contents)
{
    const HandOffPaths paths = PathsIn(workingDirectory);

    NewFile parameterFile(workingDirectory, kParameterFileName);
    if (const std::error_code error = parameterFile.create())
        return HandOffFailure { HandOffStep::OpenParameterFile, paths.parameterFile, error };
    NewFile stateListFile(workingDirectory, kStateListFileName);
    if (const std::error_code error = stateListFile.create())
        return HandOffFailure { HandOffStep::OpenStateListFile, paths.stateListFile, error };

    const FileWriters writers = contents();

    if (const std::error_code error = writers.parameterFile(parameterFile.stream()))
        return HandOffFailure { HandOffStep::WriteParameterFile, paths.parameterFile, error };
    if (const std::error_code error = parameterFile.close())
        return HandOffFailure { HandOffStep::CloseParameterFile, paths.parameterFile, error };

    if (const std::error_code error = writers.stateListFile(stateListFile.stream()))
        return HandOffFailure { HandOffStep::WriteStateListFile, paths.stateListFile, error };
    if (const std::error_code error = stateListFile.close())
        return HandOffFailure { HandOffStep::CloseStateListFile, paths.stateListFile, error };

    // Released before the engine starts, and before the new files that a
    // failure leaves are removed.
    EngineFilesLock lock(workingDirectory);
    if (std::optional<HandOffFailure> failure = lock.take())
        return failure;
    if (const std::error_code error = parameterFile.checkFixedName())
        return HandOffFailure { HandOffStep::ReplaceParameterFile, paths.parameterFile, error };
    if (const std::error_code error = stateListFile.checkFixedName())
        return HandOffFailure { HandOffStep::ReplaceStateListFile, paths.stateListFile, error };
    // Between these two renames a reader that does not take the lock (the
    // engine of an earlier press) may find the new variable.txt beside the
    // earlier getstate.txt; the engine of this press starts after both.
    if (const std::error_code error = parameterFile.replaceFixedName())
        return HandOffFailure { HandOffStep::ReplaceParameterFile, paths.parameterFile, error };
    if (const std::error_code error = stateListFile.replaceFixedName())
        return HandOffFailure { HandOffStep::ReplaceStateListFile, paths.stateListFile, error };
    return std::nullopt;
}

} // namespace

std::optional<HandOffFailure> WriteEngineFiles(
    const std::string& workingDirectory, const QueryRequestSource& readRequest)
{
    return WriteNewFiles(workingDirectory, [&] {
        // The request is read once both files are open, and read once.
        auto request = std::make_shared<const QueryRequest>(readRequest());
        return FileWriters { [request](std::FILE* out) { return WriteParameterFile(out, *request); },
            [request](std::FILE* out) { return WriteStateListFile(out, *request); } };
    });
}

std::optional<HandOffFailure> WriteEngineFiles(
    const std::string& workingDirectory, const EngineFileBytes& files)
{
    return WriteNewFiles(workingDirectory, [&] {
        return FileWriters { [&](std::FILE* out) { return WriteBytes(out, files.parameterFile); },
            [&](std::FILE* out) { return WriteBytes(out, files.stateListFile); } };
    });
}

EngineStart StartEngine(const std::string& workingDirectory, const std::vector<EngineVariable>& variables)
{
    const std::string engine = PathsIn(workingDirectory).engine;
    const handoff_platform::ProgramStart start
        = handoff_platform::StartProgram(workingDirectory, engine, variables);
    if (!start.wineFolder.empty())
        return { HandOffFailure { HandOffStep::ShowWorkingDirectoryToWine, start.wineFolder, start.error,
                     start.wineFolderTarget },
            0 };
    if (start.error)
        return { HandOffFailure { HandOffStep::StartEngine, engine, start.error }, 0 };
    return { std::nullopt, start.processId, start.wine };
}

namespace {

// The engine starts once both files are in place.
template<class Files>
EngineStart FilesThenEngine(
    const std::string& workingDirectory, const Files& files, const std::vector<EngineVariable>& variables)
{
    if (std::optional<HandOffFailure> failure = WriteEngineFiles(workingDirectory, files))
        return { std::move(failure), 0 };
    return StartEngine(workingDirectory, variables);
}

} // namespace

EngineStart RunHandOffSteps(const std::string& workingDirectory, const QueryRequestSource& readRequest,
    const std::vector<EngineVariable>& variables)
{
    return FilesThenEngine(workingDirectory, readRequest, variables);
}

EngineStart RunHandOffSteps(const std::string& workingDirectory, const EngineFileBytes& files,
    const std::vector<EngineVariable>& variables)
{
    return FilesThenEngine(workingDirectory, files, variables);
}

std::string DescribeHandOffFailure(const HandOffFailure& failure)
{
    std::string what;
    switch (failure.step) {
    case HandOffStep::OpenParameterFile:
    case HandOffStep::OpenStateListFile:
        what = "The file \"" + failure.path + "\" could not be created";
        break;
    case HandOffStep::WriteParameterFile:
    case HandOffStep::CloseParameterFile:
    case HandOffStep::WriteStateListFile:
    case HandOffStep::CloseStateListFile:
    case HandOffStep::ReplaceParameterFile:
    case HandOffStep::ReplaceStateListFile:
        what = "The file \"" + failure.path + "\" could not be written";
        break;
    case HandOffStep::StartEngine:
        what = "The program \"" + failure.path + "\" could not be started";
        break;
    case HandOffStep::LockEngineFiles:
        what = "The file \"" + failure.path + "\" could not be locked";
        break;
    case HandOffStep::ShowWorkingDirectoryToWine:
        what = "Wine's c:\\ventorium, \"" + failure.path
            + "\", could not be linked to the working directory \"" + failure.workingDirectory + "\"";
        break;
    }
    return what + ": " + failure.error.message() + ".";
}
