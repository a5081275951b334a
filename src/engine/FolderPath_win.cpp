/*
 * Spells the folder in wide characters, the native Windows path form.
 */
#include "engine/FolderPath.h"

std::filesystem::path FolderPath(const QString& folder)
{
    return std::filesystem::path(folder.toStdWString());
}
