/*
 * Converts paths with Qt's own file name encoding, so bytes match what QFile uses.
 */
#include "ui/main/HandOffPath.h"

#include <QFile>

namespace wizard {

std::string HandOffPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString FromHandOffPath(const std::string& text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

} // namespace wizard
