#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testsupport {

void IsolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    // A store of this process's own: CTest runs test programs side by side.
    static QTemporaryDir store(QDir::tempPath() + QStringLiteral("/ventorium-settings-XXXXXX"));
    const QString root = store.path();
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
