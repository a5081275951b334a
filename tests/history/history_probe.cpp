// history_probe FOLDER WORKDIR: presses again and again, as a press does
// (both files into WORKDIR, then a record in FOLDER's history), until it
// is killed. Each press's files and record tell its number. It says
// "recording N" just before each record and "recorded N" after it, so
// that a test can kill it in the middle of one, and waits for a line on
// its standard input before the next press: a kill meant for a record
// never lands in a press's renames.
#include "history/HistoryDatabase.h"
#include "query/EngineFiles.h"
#include "support/HandOffFaults.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace history;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: history_probe FOLDER WORKDIR\n");
        return 2;
    }
    HistoryDatabase history(QString::fromLocal8Bit(argv[1]));
    if (!history.open(HistoryDatabase::Mode::Writing)) {
        std::fprintf(stderr, "%s\n", qPrintable(history.problem()));
        return 1;
    }
    const std::string workdir = argv[2];
    for (int number = 0;; ++number) {
        QueryRequest request = test_support::NumberedRequest(number);
        const EngineFileBytes files { ParameterFileBytes(request), StateListFileBytes(request) };
        if (WriteEngineFiles(workdir, files)) {
            std::fprintf(stderr, "press %d failed\n", number);
            return 1;
        }
        PressRecord record;
        record.pressedAt = QDateTime::currentDateTimeUtc();
        // A long title makes a record take long enough to be cut short.
        request.reportTitle += std::string(20000, 'x');
        record.request = request;
        record.parameterFile = QByteArray::fromStdString(files.parameterFile);
        record.stateListFile = QByteArray::fromStdString(files.stateListFile);
        record.workingDirectory = QFile::decodeName(workdir.c_str());
        record.programVersion = ProgramVersion();
        std::printf("recording %d\n", number);
        std::fflush(stdout);
        if (!history.insert(record)) {
            std::fprintf(stderr, "%s\n", qPrintable(history.problem()));
            return 1;
        }
        std::printf("recorded %d\n", number);
        std::fflush(stdout);
        char next[16];
        if (!std::fgets(next, sizeof next, stdin))
            return 0;
    }
}
