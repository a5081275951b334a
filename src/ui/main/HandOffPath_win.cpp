/*
 * Converts hand-off paths between QString and UTF-8 in both directions.
 */
#include "ui/main/HandOffPath.h"

namespace wizard {

std::string HandOffPath(const QString& path)
{
    return path.toStdString();
}

QString FromHandOffPath(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace wizard
