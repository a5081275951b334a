/*
 * Gives the tests a settings store, files and screens of their own. IsolateSettings() redirects
 * the user-scope paths of QSettings, and the placement helpers then open that store anew for each
 * call, so it has to run before them. The remaining helpers read and write files or turn data into
 * forms that are easy to compare.
 */
#include "support/TestSupport.h"

#include "history/HistoryFolder.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWidget>

namespace test_support {

void IsolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    // A store of this process's own: CTest runs test programs side by side.
    static QTemporaryDir store(QDir::tempPath() + QStringLiteral("/ventorium-settings-XXXXXX"));
    const QString root = store.path();
    // The static folder lasts for the whole process, so a second call empties it and each caller
    // starts without earlier settings.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
    // The history of presses too.
    history::SetHistoryFolder(root + QStringLiteral("/data"));
}

QString WriteScriptEngine(const QString& dir, const QByteArray& body)
{
    const QString path = QDir(dir).filePath(QStringLiteral("vistas_query.exe"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    // Closing writes out the buffer and has to come before the script is run: Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

namespace {

// The order here is the order of the texts in StorePlacementTexts() and StoredPlacementTexts().
const char* const kPlacementKeys[] = { "MainLeft", "MainTop", "MainWidth", "MainHeight" };

QSettings PlacementStore()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Ventorium"), QStringLiteral("Ventorium"));
}

} // namespace

void StorePlacementTexts(const QStringList& values)
{
    QSettings store = PlacementStore();
    store.beginGroup(QStringLiteral("Settings"));
    for (int i = 0; i < 4; ++i) {
        // value(i) is null beyond the end of the list, so a short list leaves the remaining keys
        // alone. An empty text that is not null is written.
        if (!values.value(i).isNull())
            store.setValue(QLatin1String(kPlacementKeys[i]), values.value(i));
    }
}

QStringList StoredPlacementTexts()
{
    QSettings store = PlacementStore();
    store.beginGroup(QStringLiteral("Settings"));
    QStringList values;
    for (const char* key : kPlacementKeys)
        values.append(store.value(QLatin1String(key)).toString());
    return values;
}

void ClearPlacementTexts()
{
    // Empties the application's whole user store, not just the four placement keys.
    PlacementStore().clear();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    // The permissions are set explicitly because those of a newly made file are subject to the
    // umask.
    return WriteFile(path, bytes) && QFile::setPermissions(path, permissions);
}

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Bytes(std::string_view bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList ObjectNames(const QList<QWidget*>& windows)
{
    QStringList names;
    for (const QWidget* window : windows)
        names.append(window->objectName());
    return names;
}

QStringList Rows(const QAbstractItemModel* model, const QModelIndex& parent)
{
    QStringList rows;
    for (int i = 0; i < model->rowCount(parent); ++i)
        rows.append(model->index(i, 0, parent).data().toString());
    return rows;
}

QList<QByteArray> StatFields(const QByteArray& stat)
{
    // The program's name may itself hold blanks and brackets, so the search is for the last
    // bracket: "12 (a) b) S 1 5" gives S, 1 and 5. The 2 skips the bracket and the blank after it.
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

int RunOnOffscreenScreens(const QByteArray& screensJson, const std::function<int()>& runTests)
{
    // Written where the platform plugin can read it when the application starts.
    QTemporaryFile config(QDir::temp().filePath(QStringLiteral("ventorium_screens_XXXXXX.json")));
    if (!config.open() || config.write(screensJson) != screensJson.size() || !config.flush())
        return 1;
    // Must be set before runTests makes the QApplication, which reads it once. The temporary file
    // stays until this function returns.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    return runTests();
}

} // namespace test_support
