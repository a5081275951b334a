#include "shell/ProgramEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

std::vector<EngineVariable>& Originals()
{
    static std::vector<EngineVariable> originals;
    return originals;
}

QByteArray AccountHomeFolder()
{
#ifdef _WIN32
    return {};
#else
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QByteArray(found->pw_dir);
#endif
}

} // namespace

void SetForThisProgramOnly(const char* name, const QByteArray& value)
{
    bool known = false;
    for (const EngineVariable& original : Originals())
        known = known || original.name == name;
    if (!known) {
        EngineVariable original { name, std::nullopt };
        if (qEnvironmentVariableIsSet(name))
            original.value = qgetenv(name).toStdString();
        Originals().push_back(std::move(original));
    }
    qputenv(name, value);
}

std::vector<EngineVariable> EngineVariables()
{
    return Originals();
}

QString HomeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home);
    const QByteArray account = AccountHomeFolder();
    if (!account.isEmpty())
        return QFile::decodeName(account);
    return QDir::homePath();
}

void SetHomeFromAccountWhenMissing()
{
#ifndef _WIN32
    if (!qgetenv("HOME").isEmpty())
        return;
    const QByteArray account = AccountHomeFolder();
    if (!account.isEmpty())
        SetForThisProgramOnly("HOME", account);
#endif
}
