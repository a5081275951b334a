/*
 * Spells the folder in the 8-bit file-name encoding Qt uses.
 */
#include "engine/FolderPath.h"

#include <QFile>

std::filesystem::path FolderPath(const QString& folder)
{
    return std::filesystem::path(QFile::encodeName(folder).toStdString());
}
