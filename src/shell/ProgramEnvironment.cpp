/*
 * Changes this process's environment while recording what each changed variable was, and works out
 * the home folder. A HOME filled in from the account entry goes through the same record, so
 * EngineVariables still gives it as it was found.
 */
#include "shell/ProgramEnvironment.h"

#include "shell/AccountHomeFolder.h"
#include "shell/Identity.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

std::vector<EngineVariable>& Originals()
{
    static std::vector<EngineVariable> originals;
    return originals;
}

} // namespace

void SetForThisProgramOnly(const char* name, const QByteArray& value)
{
    bool known = false;
    for (const EngineVariable& original : Originals())
        known = known || original.name == name;
    // Only the first call for a name records: after a variable goes from "a" to "b" to "c", the
    // record still holds "a", not this program's own "b".
    if (!known) {
        // nullopt stands for a variable that was not set; one set to nothing is recorded as an
        // empty string.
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
    // An empty HOME counts as missing, as in HomeFolder.
    if (!qgetenv("HOME").isEmpty())
        return;
    const QByteArray account = AccountHomeFolder();
    if (!account.isEmpty())
        SetForThisProgramOnly("HOME", account);
}

void NameTheProgram()
{
    QCoreApplication::setOrganizationName(QLatin1String(identity::kOrganisation));
    QCoreApplication::setApplicationName(QLatin1String(identity::kApplication));
    QGuiApplication::setDesktopFileName(QLatin1String(identity::kDesktopFileName));
}
