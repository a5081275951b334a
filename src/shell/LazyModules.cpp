/*
 * Loads the help viewer's library at run time and calls its entry point. The folders are tried in
 * the order given, and the first whose library both loads and has the symbol wins. Each failure
 * adds to a list that reaches *error only when no folder works, so a success leaves *error
 * untouched.
 */
#include "shell/LazyModules.h"

#include "shell/LazyModuleEntries.h"
#include "shell/ShellLibraryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// The library stays loaded for the rest of the run: the windows it made
// still need its code.
QFunctionPointer ResolveFromFolders(
    const QString& baseName, const char* symbol, const QStringList& folders, QString* error)
{
    QStringList failures;
    for (const QString& folder : folders) {
        // Destroying a QLibrary doesn't unload the library, so this local object may go at the end
        // of each pass.
        QLibrary library(QDir(folder).filePath(baseName));
        if (!library.load()) {
            failures.append(library.errorString());
            continue;
        }
        if (QFunctionPointer function = library.resolve(symbol))
            return function;
        failures.append(library.errorString());
    }
    // Each pass returns or adds a failure, so the list is empty only when folders was.
    if (failures.isEmpty())
        failures.append(QStringLiteral("Cannot load library %1: no folder to look in.").arg(baseName));
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return nullptr;
}

} // namespace

QStringList LazyModuleFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders { programFolder };
    const QString ownFolder = ShellLibraryFolder();
    if (!ownFolder.isEmpty())
        folders.append(ownFolder);
    folders.append(QDir::cleanPath(programFolder + QStringLiteral("/../lib/ventorium")));
    // The first of two equal folders stays, which keeps the search order and avoids reporting one
    // failure twice.
    folders.removeDuplicates();
    return folders;
}

HelpViewerWindow* CreateHelpViewer(const QString& collectionFile, const QStringList& folders, QString* error)
{
    const auto entry = reinterpret_cast<lazy_modules::HelpViewerEntry>(ResolveFromFolders(
        QStringLiteral(VENTORIUM_HELPVIEWER_LIBRARY), lazy_modules::kHelpViewerEntry, folders, error));
    return entry ? entry(&collectionFile) : nullptr;
}
