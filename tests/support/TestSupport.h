#pragma once

// Small shared pieces of the tests: an isolated settings store and a real
// script standing in for the query engine.

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

class QAbstractItemModel;
class QWidget;

namespace test_support {

// Points QSettings, QStandardPaths and the history of presses at folders
// of the test's own, so no test reads or writes the user's settings or
// history. Call before anything uses them.
void IsolateSettings();

// Writes an executable shell script named vistas_query.exe into dir with
// the given body (after a "#!/bin/sh" line). Returns its full path.
QString WriteScriptEngine(const QString& dir, const QByteArray& body);

// The main window's placement in the settings store: the texts of
// MainLeft, MainTop, MainWidth and MainHeight. A null entry is not written.
void StorePlacementTexts(const QStringList& values);
QStringList StoredPlacementTexts();
void ClearPlacementTexts();

// The whole content of a file, or a null QByteArray when it cannot be read.
QByteArray ReadAll(const QString& path);

// Makes or truncates the file and writes all of bytes into it; with
// permissions, sets them afterwards. False when any of it fails.
bool WriteFile(const QString& path, const QByteArray& bytes);
bool WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions);

// The core's UTF-8 text and byte strings, as Qt holds them.
QString Q(std::string_view text);
QByteArray Bytes(std::string_view bytes);

// The objectNames of the windows, in their order.
QStringList ObjectNames(const QList<QWidget*>& windows);

// The first column's texts of the rows under parent.
QStringList Rows(const QAbstractItemModel* model, const QModelIndex& parent = {});

// The fields of /proc/<pid>/stat after the program's name: state, parent,
// process group, session, ...
QList<QByteArray> StatFields(const QByteArray& stat);

// Runs runTests (which makes the QApplication and the test object) on the
// offscreen platform with the screens described by the platform's JSON
// configuration, written to a temporary file for the run. Returns its
// result, or 1 when the configuration cannot be written.
int RunOnOffscreenScreens(const QByteArray& screensJson, const std::function<int()>& runTests);

} // namespace test_support
