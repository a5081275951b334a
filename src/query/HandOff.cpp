#include "query/HandOff.h"

#include "query/EngineFiles.h"
#include "query/HandOffPlatform.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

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
    std::error_code checkFixedName() const
    {
        if (handoff_platform::IsFolder(m_fixedPath))
            return std::make_error_code(std::errc::is_a_directory);
        return {};
    }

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

} // namespace

bool IsFileStep(HandOffStep step)
{
    return step != HandOffStep::StartEngine;
}

HandOffPaths PathsIn(const std::string& workingDirectory)
{
    const std::string prefix = workingDirectory + kPathSeparator;
    return { prefix + kParameterFileName, prefix + kStateListFileName, prefix + kEngineFileName };
}

std::optional<HandOffFailure> WriteEngineFiles(
    const std::string& workingDirectory, const QueryRequestSource& readRequest)
{
    const HandOffPaths paths = PathsIn(workingDirectory);

    NewFile parameterFile(workingDirectory, kParameterFileName);
    if (const std::error_code error = parameterFile.create())
        return HandOffFailure { HandOffStep::OpenParameterFile, paths.parameterFile, error };
    NewFile stateListFile(workingDirectory, kStateListFileName);
    if (const std::error_code error = stateListFile.create())
        return HandOffFailure { HandOffStep::OpenStateListFile, paths.stateListFile, error };

    const QueryRequest request = readRequest();

    if (const std::error_code error = WriteParameterFile(parameterFile.stream(), request))
        return HandOffFailure { HandOffStep::WriteParameterFile, paths.parameterFile, error };
    if (const std::error_code error = parameterFile.close())
        return HandOffFailure { HandOffStep::CloseParameterFile, paths.parameterFile, error };

    if (const std::error_code error = WriteStateListFile(stateListFile.stream(), request))
        return HandOffFailure { HandOffStep::WriteStateListFile, paths.stateListFile, error };
    if (const std::error_code error = stateListFile.close())
        return HandOffFailure { HandOffStep::CloseStateListFile, paths.stateListFile, error };

    if (const std::error_code error = parameterFile.checkFixedName())
        return HandOffFailure { HandOffStep::ReplaceParameterFile, paths.parameterFile, error };
    if (const std::error_code error = stateListFile.checkFixedName())
        return HandOffFailure { HandOffStep::ReplaceStateListFile, paths.stateListFile, error };
    // Between these two renames a reader may find the new variable.txt
    // beside the earlier getstate.txt; the engine starts only after both.
    if (const std::error_code error = parameterFile.replaceFixedName())
        return HandOffFailure { HandOffStep::ReplaceParameterFile, paths.parameterFile, error };
    if (const std::error_code error = stateListFile.replaceFixedName())
        return HandOffFailure { HandOffStep::ReplaceStateListFile, paths.stateListFile, error };
    return std::nullopt;
}

EngineStart StartEngine(const std::string& workingDirectory, const std::vector<EngineVariable>& variables)
{
    const std::string engine = PathsIn(workingDirectory).engine;
    const handoff_platform::ProgramStart start = handoff_platform::StartProgram(engine, variables);
    if (start.error)
        return { HandOffFailure { HandOffStep::StartEngine, engine, start.error }, 0 };
    return { std::nullopt, start.processId };
}

EngineStart RunHandOffSteps(const std::string& workingDirectory, const QueryRequestSource& readRequest,
    const std::vector<EngineVariable>& variables)
{
    if (std::optional<HandOffFailure> failure = WriteEngineFiles(workingDirectory, readRequest))
        return { std::move(failure), 0 };
    return StartEngine(workingDirectory, variables);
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
    }
    return what + ": " + failure.error.message() + ".";
}
