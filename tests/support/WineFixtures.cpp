/*
 * Builds the surroundings for tests of a start through Wine: a file with Windows headers, a shell
 * script in the loader's place and a scratch folder for both. The calls go in the order
 * enterCase(), enter(), the test, leave(), because the paths need the folder that enter() makes
 * and leave() drops. WINEPREFIX and the loader candidates are shared by the whole process, which
 * is why leave() sets them again.
 */
#include "support/WineFixtures.h"

#include "query/EngineFiles.h"
#include "query/WineLoader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// Numbers are stored low byte first. The file header follows the four signature bytes at 0x80, and
// its characteristics lie 18 bytes into it, hence 0x80 + 22; 0x0022 is stored there as 22 00.
QByteArray WindowsFile(quint16 characteristics)
{
    QByteArray bytes(512, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = char(0x80);
    bytes.replace(0x80, 4, QByteArray("PE\0\0", 4));
    bytes[0x84] = char(0x64); // x86-64
    bytes[0x85] = char(0x86);
    bytes[0x80 + 22] = char(characteristics & 0xFF);
    bytes[0x80 + 23] = char(characteristics >> 8);
    return bytes;
}

QByteArray WindowsProgram()
{
    return WindowsFile(0x0022);
}

QString WriteLoaderScript(const QString& dir)
{
    const QString path = dir + QStringLiteral("/wine-loader");
    // The notes are written under another name and then moved, so a test that sees loader-run.txt
    // sees all of it. They are in place before the wait on hold-loader begins.
    const QByteArray script
        = "#!/bin/sh\n"
          "out=\"$(dirname \"$0\")/loader-run.txt\"\n"
          "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
          "{ printf '%s\\n' \"$#\" \"$@\" \"$PWD\" \"$$\" \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
          "  printf '%s\\n' \"${WINEDEBUG-(unset)}\" \"$fds\" \"${WINEPREFIX-(unset)}\"; } > "
          "\"$out.partial\"\n"
          "mv \"$out.partial\" \"$out\"\n"
          "while [ -e \"$(dirname \"$0\")/hold-loader\" ]; do sleep 0.05; done\n";
    return WriteFile(path, script, kExecutable) ? path : QString();
}

bool SystemRunsWindowsPrograms()
{
    const QDir handlers(QStringLiteral("/proc/sys/fs/binfmt_misc"));
    for (const QString& name : handlers.entryList(QDir::Files)) {
        const QByteArray entry = ReadAll(handlers.filePath(name));
        // 4d5a is "MZ" in hex. Both checks are needed: the folder's status file also says
        // "enabled" but names no magic.
        if (entry.startsWith("enabled") && entry.contains("magic 4d5a"))
            return true;
    }
    return false;
}

QString LinkText(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    // readlink() adds no closing zero, so the length has to be passed along.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

QString Look(const QString& path)
{
    // lstat() reports a link itself, even one that leads nowhere. A named pipe at the path is only
    // named, since opening it to read could block the test.
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link to ") + LinkText(path);
    if (S_ISDIR(status.st_mode)) {
        QString look = QStringLiteral("folder holding");
        for (const QString& name :
            QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            look += QLatin1Char(' ') + name + QLatin1Char('=')
                + QString::fromLatin1(ReadAll(path + '/' + name));
        return look;
    }
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("named pipe");
    return QStringLiteral("file holding ") + QString::fromLatin1(ReadAll(path));
}

void WineScratch::enterCase()
{
    IsolateSettings();
    qunsetenv("DISPLAY");
    // Must be saved before the first enter() puts the test's own prefix in its place.
    m_buildPrefix = qgetenv("WINEPREFIX");
}

void WineScratch::enter()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    QVERIFY(QDir().mkpath(workdir()));
    // Whatever the hand-off makes for Wine lands in the test's own folder.
    qputenv("WINEPREFIX", QFile::encodeName(prefix()));
}

void WineScratch::leave()
{
    SetWineLoaderCandidates(DefaultWineLoaderCandidates());
    qputenv("WINEPREFIX", m_buildPrefix);
    m_base.reset();
}

QString WineScratch::engine() const
{
    return workdir() + QLatin1Char('/') + QLatin1String(kEngineFileName);
}

// Needs enter() first, as the engine goes into the working directory and the script beside it.
void WineScratch::useLoaderScript()
{
    QVERIFY(WriteFile(engine(), WindowsProgram(), kExecutable));
    const QString loader = WriteLoaderScript(path());
    QVERIFY(!loader.isEmpty());
    SetWineLoaderCandidates({ "/nonexistent/wine64", loader.toStdString() });
}

} // namespace test_support
