/*
 * Serves the program's use without a window: it tells whether the arguments ask for it, then
 * prints, describes, repeats or exports recorded presses. AsksForCommandLine steps over Qt's own
 * options and answers true at the first argument that is none of them. RunCommandLine parses the
 * arguments, insists on one mode and passes checked values to that mode's function, whose result
 * is the exit status. The modes that read the history each open a database of their own, and
 * results and complaints go through two shared streams, Out and Err.
 */
#include "app/CommandLine.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "history/HistoryNotices.h"
#include "history/PressRecorder.h"
#include "history/SaveEngineFiles.h"
#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/RequestDescription.h"
#include "shell/BuildConfig.h"
#include "shell/Identity.h"
#include "shell/ProgramEnvironment.h"
#include "shell/WorkingDirectory.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/history/PressTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// Qt's own options of a program with a window (QGuiApplication's,
// QApplication's and the X11 platform's), each with one dash or two: a
// command line of these alone starts the window.
constexpr const char* kQtOptionsWithValue[] = { "platform", "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "session", "display",
    "name", "style", "stylesheet", "qmljsdebugger", "visual" };
// These take no value, so they are matched whole: "-sync" counts as one argument, while "-sync=1"
// is not taken for Qt's.
constexpr const char* kQtFlags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync" };

// How many arguments from argv[i] on are one of Qt's options: 0 when it
// is not one, 2 for one whose value follows it.
int QtOptionLength(int i, int argc, char* argv[])
{
    const char* arg = argv[i];
    if (arg[0] != '-')
        return 0;
    // "-platform" and "--platform" both leave "platform" here. A lone "-" leaves an empty name,
    // which matches no option and ends in 0.
    const char* name = arg[1] == '-' ? arg + 2 : arg + 1;
    const char* equals = std::strchr(name, '=');
    // The name ends at the equals sign, so "-platform=offscreen" is compared by its first 8
    // characters. The lengths must agree as well, or "platform" would also match the start of
    // "platformtheme".
    const std::size_t length = equals ? std::size_t(equals - name) : std::strlen(name);
    for (const char* option : kQtOptionsWithValue) {
        // "-platform=offscreen" is one argument and "-platform offscreen" two. As the last
        // argument, with no value after it, the option gives 0, so AsksForCommandLine does not
        // start the window for it.
        if (std::strlen(option) == length && std::strncmp(option, name, length) == 0)
            return equals ? 1 : (i + 1 < argc ? 2 : 0);
    }
    for (const char* flag : kQtFlags) {
        if (!equals && std::strcmp(flag, name) == 0)
            return 1;
    }
    return 0;
}

// One stream for the whole run, made at first use. It buffers what it is given, so text may reach
// standard output only at a flush or when the stream is destroyed at exit.
QTextStream& Out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Built at each call because %1 becomes this user's working directory. That directory is found
// through the home folder, so the home folder must be settled first.
QString Usage()
{
    return QStringLiteral(
        "Usage: ventorium [OPTION]\n"
        "Without an option, the window of Ventorium Tool opens; Qt's own options (-platform,\n"
        "-style, ...) apply to it.\n"
        "\n"
        "  -h, --help              show this help and end\n"
        "  -v, --version           show the version, as Help > About does, and end\n"
        "  --history [N]           print the newest N presses on record (default 20), one a line,\n"
        "                          tab-separated: number, time, report kind, inventory, area,\n"
        "                          title, outcome\n"
        "  --describe [FOLDER]     tell in words the request that variable.txt and getstate.txt\n"
        "                          in FOLDER hold (default: the working directory, %1)\n"
        "  --run NUMBER            hand the files of press NUMBER to the query engine again, as a\n"
        "                          press does, in the working directory; recorded as a new press\n"
        "  --export NUMBER FOLDER  write the variable.txt and getstate.txt of press NUMBER into\n"
        "                          FOLDER, which must not hold either yet\n"
        "\n"
        "Exit status: 0 on success, 1 on a failure (told on standard error), 2 on a wrong option.\n")
        .arg(QDir::toNativeSeparators(DefaultWorkingDirectory()));
}

int WrongOption(const QString& what)
{
    Err() << "ventorium: " << what << "\n\n" << Usage();
    Err().flush();
    return 2;
}

// Standard output is flushed first, so that lines already printed come before the message when
// both streams go to one terminal. The fixed result lets a caller tell the failure and return in
// one statement.
int Failure(const QString& what)
{
    Out().flush();
    Err() << "ventorium: " << what << '\n';
    Err().flush();
    return 1;
}

// One field of a tab-separated line.
QString Field(QString text)
{
    // Tabs and line ends inside a field would read as further columns or lines: a title "a<tab>b"
    // becomes "a b". The text is taken by value, so the caller's own is not changed.
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// Empty text, text that is not a number and a number too large for 64 bits all clear ok; "0" and
// "-3" are turned away by the second test.
std::optional<qint64> PositiveNumber(const QString& text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok && number > 0 ? std::optional<qint64>(number) : std::nullopt;
}

// The press of that number from the user's history, or a failure told.
std::optional<history::PressRecord> RecordedPress(history::HistoryDatabase& history, qint64 number)
{
    // RunAgain and Export ignore the result of open() because it is checked here. Whenever nothing
    // is returned the failure has already been told, so they just return 1 and must not tell it
    // again.
    if (!history.isOpen()) {
        Failure(QStringLiteral("press %1 is not on record: %2").arg(number).arg(history.problem()));
        return std::nullopt;
    }
    std::optional<history::PressRecord> press = history.press(number);
    if (!press)
        Failure(QStringLiteral("press %1 is not on record in %2")
                    .arg(number)
                    .arg(QDir::toNativeSeparators(history.file())));
    return press;
}

int PrintHistory(int newest)
{
    history::HistoryDatabase history(history::HistoryFolder());
    if (!history.open(history::HistoryDatabase::Mode::Existing)) {
        // No history yet is an empty one; one that cannot be read is not.
        if (!QFileInfo::exists(history.file()))
            return 0;
        return Failure(history.problem());
    }
    for (const history::PressRecord& press : history.presses(newest)) {
        QStringList line;
        for (const QString& field : history_window::PressTable::ColumnTexts(press))
            line << Field(field);
        Out() << line.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

int Describe(const QString& folder)
{
    const EngineFolderDescription description
        = DescribeEngineFolder(std::filesystem::path(QFile::encodeName(folder).toStdString()));
    // The lines of a failed description explain the failure, so they go to standard error and
    // leave standard output empty.
    QTextStream& stream = description.ok ? Out() : Err();
    for (const std::string& line : description.lines)
        stream << QFile::decodeName(QByteArray::fromStdString(line)) << '\n';
    return description.ok ? 0 : 1;
}

int RunAgain(qint64 number)
{
    history::HistoryDatabase history(history::HistoryFolder());
    // The press is read before the history is opened again for writing. It is held here by value,
    // so it does not depend on the connection it was read through.
    history.open(history::HistoryDatabase::Mode::Existing);
    const std::optional<history::PressRecord> press = RecordedPress(history, number);
    if (!press)
        return 1;
    // Now to be written: the repeat goes on record too.
    history.open(history::HistoryDatabase::Mode::Writing);
    // The files go to the present default working directory, not to the one noted in the recorded
    // press.
    const QString workingDirectory = DefaultWorkingDirectory();
    // This runs whether or not the history could be opened for writing; a repeat that cannot be
    // recorded is still handed off.
    const EngineStart start = RunHandOffSteps(
        QFile::encodeName(workingDirectory).toStdString(), press->files(), EngineVariables());

    // Filled in before the failure is looked at, so a hand-off that failed goes on record too,
    // with its failure. The repeats field ties the new record to the press it came from.
    history::PressDraft repeat;
    repeat.pressedAt = QDateTime::currentDateTimeUtc();
    repeat.request = press->request;
    repeat.files = press->files();
    repeat.failure = start.failure;
    repeat.workingDirectory = workingDirectory;
    repeat.repeats = number;
    // A record never fails the press: a history that cannot take it has
    // been told of already.
    const std::optional<qint64> recorded
        = history.isWritable() ? history.insert(history::RecordOf(repeat)) : std::nullopt;
    // Only a failed insert into a writable history is told here. The notice reaches standard error
    // through the connection RunCommandLine makes.
    if (history.isWritable() && !recorded)
        history::HistoryNotices::instance()->tellNotRecording(history.problem());

    // Reported only now, after the recording, since returning earlier would leave the failed
    // attempt off the record.
    if (start.failure)
        return Failure(
            QStringLiteral("press %1 could not be handed to the query engine: %2")
                .arg(number)
                .arg(QFile::decodeName(QByteArray::fromStdString(DescribeHandOffFailure(*start.failure)))));
    Out() << QStringLiteral("Press %1 handed to the query engine again: %2 started (process %3)")
                 .arg(number)
                 .arg(QDir::toNativeSeparators(
                     QDir(workingDirectory).filePath(QLatin1String(kEngineFileName))))
                 .arg(start.processId);
    // The sentence is put together in pieces, so it ends "(process 4321), recorded as press 57."
    // or, with no record made, "(process 4321)."
    if (recorded)
        Out() << QStringLiteral(", recorded as press %1").arg(*recorded);
    Out() << ".\n";
    return 0;
}

int Export(qint64 number, const QString& folder)
{
    history::HistoryDatabase history(history::HistoryFolder());
    history.open(history::HistoryDatabase::Mode::Existing);
    const std::optional<history::PressRecord> press = RecordedPress(history, number);
    if (!press)
        return 1;
    // No one is asked here: files already there are left alone.
    const QString problem
        = history::SaveEngineFiles(folder, press->parameterFile, press->stateListFile, false);
    // The result is the problem in words; an empty one means the files were written.
    if (!problem.isEmpty())
        return Failure(QStringLiteral("the files of press %1 were not written: %2").arg(number).arg(problem));
    Out() << QStringLiteral("variable.txt and getstate.txt of press %1 written into %2.\n")
                 .arg(number)
                 .arg(QDir::toNativeSeparators(folder));
    return 0;
}

} // namespace

// Reads only argv, so it needs no application object. For "-platform offscreen --history" it steps
// over two arguments, meets "--history" and answers true; with no arguments, or only Qt's, it
// answers false.
bool AsksForCommandLine(int argc, char* argv[])
{
    for (int i = 1; i < argc;) {
        const int length = QtOptionLength(i, argc, argv);
        // Returning at 0 also keeps the loop moving, as each remaining length is 1 or 2.
        if (length == 0)
            return true;
        i += length;
    }
    return false;
}

int RunCommandLine(int argc, char* argv[])
{
    // The history and the working directory are found through the home
    // folder, as the window finds them.
    SetHomeFromAccountWhenMissing();
    // An application without a window, so no display is needed. It must exist before
    // QCoreApplication::arguments() is read below.
    QCoreApplication application(argc, argv);
    NameTheProgram();
    // Connected before any mode runs, so that notices raised while the history is opened or
    // written are heard. With the application as context, the connection ends when it is
    // destroyed.
    QObject::connect(history::HistoryNotices::instance(), &history::HistoryNotices::notice, &application,
        [](const QString& text) {
            Err() << "ventorium: " << text << '\n';
            Err().flush();
        });

    // The descriptions are left empty because the help text comes from Usage(), not from the
    // parser; a new option has to be added there by hand.
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?") }, {});
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") }, {});
    // Declared without a value, as is --describe, because their argument may be left out; the
    // parser then hands it over as a positional argument. --run and --export name a value, so the
    // parser itself refuses them without one.
    const QCommandLineOption history(QStringLiteral("history"), {});
    const QCommandLineOption describe(QStringLiteral("describe"), {});
    const QCommandLineOption run(QStringLiteral("run"), {}, QStringLiteral("NUMBER"));
    const QCommandLineOption exportFiles(QStringLiteral("export"), {}, QStringLiteral("NUMBER"));
    QCommandLineParser parser;
    parser.addOptions({ help, version, history, describe, run, exportFiles });
    // --history=5 and --describe=folder as well as --history 5.
    QStringList arguments;
    // The parser refuses "=5" on an option declared without a value, so "--history=5" is split
    // into "--history" and "5". Without an equals sign the index is -1 and the argument passes
    // unchanged, as does "--run=5", which the parser understands.
    for (const QString& argument : QCoreApplication::arguments()) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.left(equals);
        if (equals > 0 && (name == QLatin1String("--history") || name == QLatin1String("--describe")))
            arguments << name << argument.mid(equals + 1);
        else
            arguments << argument;
    }
    // parse() reports an error and returns, where process() would end the program itself; this way
    // the exit status and the message stay in WrongOption.
    if (!parser.parse(arguments))
        return WrongOption(parser.errorText());
    // Help, then version, win over any mode given with them, but not over a parse error.
    if (parser.isSet(help)) {
        Out() << Usage();
        return 0;
    }
    if (parser.isSet(version)) {
        Out() << identity::kTitle << ' '
              << dialogs::AboutText(
                     build_config::kVersionMajor, build_config::kVersionMinor, build_config::kVersionPatch)
              << '\n';
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    int modes = 0;
    for (const QCommandLineOption* mode : { &history, &describe, &run, &exportFiles })
        modes += parser.isSet(*mode) ? 1 : 0;
    // An argument that parsed but set no mode is a stray word, such as "foo". value(0) gives an
    // empty text rather than failing if there is no positional argument either.
    if (modes == 0)
        return WrongOption(QStringLiteral("unknown argument: %1").arg(positional.value(0)));
    if (modes > 1)
        return WrongOption(QStringLiteral("--history, --describe, --run and --export go one at a time"));
    if (parser.isSet(history)) {
        if (positional.size() > 1)
            return WrongOption(QStringLiteral("--history takes one number at most"));
        constexpr int kDefaultNewest = 20;
        const std::optional<qint64> newest
            = positional.isEmpty() ? std::optional<qint64>(kDefaultNewest) : PositiveNumber(positional[0]);
        if (!newest)
            return WrongOption(
                QStringLiteral("--history wants a number of presses above 0, not %1").arg(positional[0]));
        // Limited while still 64 bits wide: a number such as 5000000000 would not fit the int that
        // PrintHistory takes.
        return PrintHistory(int(std::min<qint64>(*newest, history::HistoryDatabase::kMaxPresses)));
    }
    if (parser.isSet(describe)) {
        if (positional.size() > 1)
            return WrongOption(QStringLiteral("--describe takes one folder at most"));
        return Describe(positional.isEmpty() ? DefaultWorkingDirectory() : positional[0]);
    }
    // One mode is set and the two above have returned, so what is not --run is --export. Both name
    // a press, and its number is checked once for the two.
    const bool running = parser.isSet(run);
    const QString numberText = parser.value(running ? run : exportFiles);
    const std::optional<qint64> number = PositiveNumber(numberText);
    if (!number)
        return WrongOption(QStringLiteral("a press is named by its number, above 0, not %1").arg(numberText));
    if (running) {
        if (!positional.isEmpty())
            return WrongOption(QStringLiteral("--run takes the number of a press and nothing more"));
        return RunAgain(*number);
    }
    // The number was consumed as the option's value, so the folder is the only positional argument
    // left: "--export 12 out" leaves just "out".
    if (positional.size() != 1)
        return WrongOption(QStringLiteral("--export takes the number of a press and one folder"));
    return Export(*number, positional[0]);
}
