/*
 * Sets up a working directory in which a hand-off to the engine must fail, says what the failure
 * should look like, and mends it again. FaultCases() pairs each fault with the steps it may fail
 * at, the error and the state both files should end in. MakeFaultOrSkip() comes first, then the
 * hand-off, then CheckFileState(); RemoveFault() afterwards undoes the fault, so that a further
 * hand-off can be tried. A failed check returns from the helper alone, so a caller goes on unless
 * it asks whether the test has failed.
 */
#include "support/HandOffFaults.h"

#include "query/CodeTables.h"
#include "query/EngineFiles.h"
#include "support/CopyingEngine.h"
#include "support/TestSupport.h"
#include "support/WorkedExample.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>

namespace test_support {

QueryRequest CountyRequest(const std::string& title)
{
    QueryRequest request = WorkedExampleRequest();
    request.reportTitle = title;
    return request;
}

QueryRequest Tier2Request()
{
    QueryRequest request;
    request.reportKind = 11;
    request.inventoryFamily = 1;
    request.samiInventory = 3;
    request.geographyMode = 0;
    request.tier2Categories[0] = true;
    request.tier2Categories[47] = true;
    request.stateBoxes[1] = true;
    request.reportTitle = "Tier 2, \"quoted\", with full stops.";
    return request;
}

QString WorkdirFile(const QString& workdir, const char* name)
{
    return workdir + QLatin1Char('/') + QLatin1String(name);
}

QStringList OpenFilesUnder(const QString& folder)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System also lists descriptors whose link leads to no existing file, as with a pipe or
    // a deleted file.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        // The links hold resolved paths, so folder must not itself lead through a symbolic link.
        if (target.startsWith(folder))
            open.append(target);
    }
    return open;
}

const QString kLockFile = QStringLiteral(".engine-files.lock");

QStringList Leftovers(const QString& workdir)
{
    QStringList left;
    const QDir folder(workdir);
    for (const QString& name :
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Accepts the two files, the engine, the lock, what fills a small disk and the copying
        // engine's run files; anything else, such as a temporary file never renamed into place, is
        // a leftover.
        if (name != QLatin1String(kParameterFileName) && name != QLatin1String(kStateListFileName)
            && name != QLatin1String(kEngineFileName) && name != QLatin1String("filler") && name != kLockFile
            && !name.startsWith(QLatin1String("run-")))
            left.append(name);
    }
    return left;
}

// Puts the number into both files, as the title and as ticked states, so that a pair mixed from
// two presses shows.
QueryRequest NumberedRequest(int number)
{
    QueryRequest request = CountyRequest("press " + std::to_string(number));
    request.stateBoxes = {};
    int bit = 0;
    for (int index = 1; index <= kLastStateIndex && bit < 16; ++index) {
        // A place without a box uses up no bit. Number 5 is binary 101 and ticks the first and
        // third boxes; 16 bits tell 0 to 65535 apart.
        if (!HasStateBox(index))
            continue;
        request.stateBoxes[index] = (number >> bit) & 1;
        ++bit;
    }
    return request;
}

// MakeFault() writes these before a hand-off; still finding them afterwards means the file was not
// touched.
const QByteArray kEarlierParameterFile = "left from an earlier press, longer than nothing\r\n";
const QByteArray kEarlierStateListFile = " 99 \r\n";

// The two file states are those of variable.txt and getstate.txt, in that order. No row has only
// one of them complete: a failed hand-off is expected to leave no mixed pair, and only the faults
// of the engine's start find both complete. A full disk lists two steps, since the system may
// report it at the write or only at the close.
const QList<FaultCase>& FaultCases()
{
    using S = HandOffStep;
    static const QList<FaultCase> cases = {
        { "missing directory", Fault::MissingDirectory, { S::OpenParameterFile }, kParameterFileName, ENOENT,
            "No such file or directory", FileState::Absent, FileState::Absent, 0 },
        { "directory is a plain file", Fault::DirectoryIsPlainFile, { S::OpenParameterFile },
            kParameterFileName, ENOTDIR, "Not a directory", FileState::Absent, FileState::Absent, 0 },
        { "directory is a link to a missing folder", Fault::DirectoryIsDanglingLink, { S::OpenParameterFile },
            kParameterFileName, ENOENT, "No such file or directory", FileState::Absent, FileState::Absent,
            0 },
        { "folder at variable.txt", Fault::FolderAtParameterFile, { S::ReplaceParameterFile },
            kParameterFileName, EISDIR, "Is a directory", FileState::FaultItself, FileState::Untouched, 1 },
        { "folder at getstate.txt", Fault::FolderAtStateListFile, { S::ReplaceStateListFile },
            kStateListFileName, EISDIR, "Is a directory", FileState::Untouched, FileState::FaultItself, 1 },
        { "full disk under variable.txt", Fault::FullDiskParameterFile,
            { S::WriteParameterFile, S::CloseParameterFile }, kParameterFileName, ENOSPC,
            "No space left on device", FileState::Untouched, FileState::Untouched, 1 },
        { "full disk under getstate.txt", Fault::FullDiskStateListFile,
            { S::WriteStateListFile, S::CloseStateListFile }, kStateListFileName, ENOSPC,
            "No space left on device", FileState::Untouched, FileState::Untouched, 1 },
        { "too many open files for variable.txt", Fault::TooManyFilesParameterFile, { S::OpenParameterFile },
            kParameterFileName, EMFILE, "Too many open files", FileState::Untouched, FileState::Untouched, 0,
            false },
        { "too many open files for getstate.txt", Fault::TooManyFilesStateListFile, { S::OpenStateListFile },
            kStateListFileName, EMFILE, "Too many open files", FileState::Untouched, FileState::Untouched, 0,
            false },
        { "missing engine", Fault::MissingEngine, { S::StartEngine }, kEngineFileName, ENOENT,
            "No such file or directory", FileState::Complete, FileState::Complete, 1 },
        { "engine not executable", Fault::EngineNotExecutable, { S::StartEngine }, kEngineFileName, EACCES,
            "Permission denied", FileState::Complete, FileState::Complete, 1 },
        { "engine is a folder", Fault::EngineIsFolder, { S::StartEngine }, kEngineFileName, EISDIR,
            "Is a directory", FileState::Complete, FileState::Complete, 1 },
        { "engine is no program", Fault::EngineNotAProgram, { S::StartEngine }, kEngineFileName, ENOEXEC,
            "Exec format error", FileState::Complete, FileState::Complete, 1 },
    };
    return cases;
}

void MakeFolder(const QString& path)
{
    QVERIFY(QDir().mkpath(path));
}

void MakeLink(const QString& target, const QString& link)
{
    // The target need not exist, which is how the dangling link is made.
    QVERIFY(QFile::link(target, link));
}

namespace {

bool IsFullDisk(Fault fault)
{
    return fault == Fault::FullDiskParameterFile || fault == Fault::FullDiskStateListFile;
}

} // namespace

// Builds from the outside in: the folder, the small disk on it, the files, the engine, and the
// filling last. Mounted later, the disk would hide the files; filled earlier, it would leave no
// room for them.
void MakeFault(Fault fault, const QString& workdir, std::unique_ptr<SmallFileSystem>* disk)
{
    const QString base = QFileInfo(workdir).path();
    switch (fault) {
    // In these first three the working directory itself is the fault, so nothing may be put in it.
    case Fault::MissingDirectory:
        return;
    case Fault::DirectoryIsPlainFile:
        QVERIFY(WriteFile(workdir, "not a folder\n"));
        return;
    case Fault::DirectoryIsDanglingLink:
        MakeLink(base + QStringLiteral("/gone"), workdir);
        return;
    default:
        break;
    }
    MakeFolder(workdir);
    if (IsFullDisk(fault)) {
        QVERIFY(disk);
        *disk = std::make_unique<SmallFileSystem>(workdir);
        if (!(*disk)->mounted())
            return; // the test says it was skipped
    }
    const QString parameterFile = WorkdirFile(workdir, kParameterFileName);
    const QString stateListFile = WorkdirFile(workdir, kStateListFileName);
    const QString engine = WorkdirFile(workdir, kEngineFileName);
    if (fault == Fault::FolderAtParameterFile)
        MakeFolder(parameterFile);
    else
        QVERIFY(WriteFile(parameterFile, kEarlierParameterFile));
    if (fault == Fault::FolderAtStateListFile)
        MakeFolder(stateListFile);
    else
        QVERIFY(WriteFile(stateListFile, kEarlierStateListFile));

    switch (fault) {
    case Fault::MissingEngine:
        break;
    case Fault::EngineIsFolder:
        MakeFolder(engine);
        break;
    case Fault::EngineNotAProgram:
        QVERIFY(WriteFile(engine, "neither a script nor a binary\n"));
        // With the execute bit set the start gets as far as the contents and fails with ENOEXEC;
        // without it the error would be EACCES.
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    case Fault::EngineNotExecutable:
        QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
        // Not even root may execute a file without any execute bit.
        QVERIFY(QFile::setPermissions(
            engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    default:
        QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
        break;
    }
    // No room at all, or room for the new variable.txt (one page) only.
    if (IsFullDisk(fault))
        QVERIFY((*disk)->fill(fault == Fault::FullDiskStateListFile ? 1 : 0));
}

bool MakeFaultOrSkip(Fault fault, const QString& workdir, std::unique_ptr<SmallFileSystem>* disk)
{
    MakeFault(fault, workdir, disk);
    // A failed QVERIFY returned from MakeFault() only, so the failure has to be asked for.
    if (QTest::currentTestFailed())
        return false;
    if (*disk && !(*disk)->mounted()) {
        // qSkip() records the skip but does not leave the test function; the caller has to return
        // on false.
        QTest::qSkip(
            qPrintable((*disk)->reason() + QStringLiteral(": no full disk to write to")), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Cases that break still need an engine and get one at the end; those that return leave the engine
// file in place.
void RemoveFault(Fault fault, const QString& workdir)
{
    const QString base = QFileInfo(workdir).path();
    const QString engine = WorkdirFile(workdir, kEngineFileName);
    switch (fault) {
    case Fault::None:
        return;
    case Fault::MissingDirectory:
        MakeFolder(workdir);
        break;
    case Fault::DirectoryIsPlainFile:
        QVERIFY(QFile::remove(workdir));
        MakeFolder(workdir);
        break;
    case Fault::DirectoryIsDanglingLink:
        // Makes the folder the link points to and leaves the link, so the path works through it.
        MakeFolder(base + QStringLiteral("/gone"));
        break;
    case Fault::FolderAtParameterFile:
        // rmdir takes an empty folder only, so this fails if anything was put inside.
        QVERIFY(QDir().rmdir(WorkdirFile(workdir, kParameterFileName)));
        return;
    case Fault::FolderAtStateListFile:
        QVERIFY(QDir().rmdir(WorkdirFile(workdir, kStateListFileName)));
        return;
    case Fault::FullDiskParameterFile:
    case Fault::FullDiskStateListFile:
        QVERIFY(QFile::remove(WorkdirFile(workdir, "filler")));
        return;
    case Fault::TooManyFilesParameterFile:
    case Fault::TooManyFilesStateListFile:
        return;
    case Fault::EngineNotExecutable:
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return;
    case Fault::EngineIsFolder:
        QVERIFY(QDir().rmdir(engine));
        break;
    case Fault::EngineNotAProgram:
        QVERIFY(QFile::remove(engine));
        break;
    case Fault::MissingEngine:
        break;
    }
    QVERIFY(!WriteCopyingEngine(workdir).isEmpty());
}

// parameterFile says which of the two files path is; request matters only for Complete, where the
// file must match it byte for byte.
void CheckFileState(const QString& path, FileState state, const QueryRequest& request, bool parameterFile)
{
    switch (state) {
    case FileState::Absent:
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        break;
    case FileState::Untouched:
        QCOMPARE(ReadAll(path), parameterFile ? kEarlierParameterFile : kEarlierStateListFile);
        break;
    case FileState::Complete:
        QCOMPARE(
            ReadAll(path), Bytes(parameterFile ? ParameterFileBytes(request) : StateListFileBytes(request)));
        break;
    // The fault put a folder here, so there are no bytes to compare.
    case FileState::FaultItself:
        break;
    }
}

} // namespace test_support
