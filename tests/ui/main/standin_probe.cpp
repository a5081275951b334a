// Prints the warning that a press gives when the engine is missing from
// the working directory given, as the program installed beside this one
// would put it. tst_handoffattempts runs it from an installation elsewhere.
#include "query/EngineFiles.h"
#include "ui/main/HandOffAttempts.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const std::string engine = std::string(argv[1]) + "/" + kEngineFileName;
    const QString text = wizard::HandOffWarningText(
        { HandOffStep::StartEngine, engine, std::make_error_code(std::errc::no_such_file_or_directory) });
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}
