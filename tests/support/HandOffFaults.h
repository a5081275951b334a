#pragma once

// The working directory of a press as the hand-off's tests make it: the
// requests they press, the faults of a press (each made for real and each
// removable again) and what a press is to leave behind.

#include "query/HandOff.h"
#include "query/QueryRequest.h"
#include "support/SmallFileSystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace test_support {

// The worked example, with a title of the test's choice.
QueryRequest CountyRequest(const std::string& title = "Sulfur dioxide by county");
// Tier 2 boxes, SAMI, and a title with quotes and full stops.
QueryRequest Tier2Request();
// A request whose two files both tell its number: the title in
// variable.txt, the chosen states (the number's bits over the first state
// boxes) in getstate.txt.
QueryRequest NumberedRequest(int number);

QString WorkdirFile(const QString& workdir, const char* name);

// Descriptors of this process that point into folder.
QStringList OpenFilesUnder(const QString& folder);

// The lock file that orders the renames of presses; it stays, empty.
extern const QString kLockFile;

// Whatever is in the working directory besides the two files, the engine,
// the lock file, what the copying engine writes and the filler of a full
// disk: a file a press made and did not clean up.
QStringList Leftovers(const QString& workdir);

void MakeFolder(const QString& path);
void MakeLink(const QString& target, const QString& link);

enum class Fault {
    None,
    MissingDirectory,
    DirectoryIsPlainFile,
    DirectoryIsDanglingLink,
    FolderAtParameterFile,
    FolderAtStateListFile,
    FullDiskParameterFile,
    FullDiskStateListFile,
    TooManyFilesParameterFile,
    TooManyFilesStateListFile,
    MissingEngine,
    EngineNotExecutable,
    EngineIsFolder,
    EngineNotAProgram,
};

// Untouched: still what an earlier press left there.
enum class FileState { Absent, Untouched, Complete, FaultItself };

extern const QByteArray kEarlierParameterFile;
extern const QByteArray kEarlierStateListFile;

struct FaultCase
{
    const char* name;
    Fault fault;
    QList<HandOffStep> steps; // where the failure may show (a full disk: at the write or the close)
    const char* failingFile;
    int error;
    const char* reason;
    FileState parameterFile;
    FileState stateListFile;
    int requestReads;
    bool retried = true; // the fault can stay while a dialog and a message box are shown
};

const QList<FaultCase>& FaultCases();

// Sets up the fault in base/ventorium (the working directory). Every file
// the fault does not concern is there from an earlier press, so that it
// shows whether a press replaced it or left it alone. A full disk is a
// small file system mounted there (disk, which stays mounted until the
// test ends); where mounting is refused, the test is skipped.
void MakeFault(Fault fault, const QString& workdir, std::unique_ptr<SmallFileSystem>* disk = nullptr);
// MakeFault, and a skip where a full disk cannot be made; false when the
// test is to end there.
bool MakeFaultOrSkip(Fault fault, const QString& workdir, std::unique_ptr<SmallFileSystem>* disk);
void RemoveFault(Fault fault, const QString& workdir);

void CheckFileState(const QString& path, FileState state, const QueryRequest& request, bool parameterFile);

} // namespace test_support
