#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace testsupport {

void IsolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
}

QString WriteScriptEngine(const QString& dir, const QByteArray& body)
{
    const QString path = QDir(dir).filePath(QStringLiteral("vistas_query.exe"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
