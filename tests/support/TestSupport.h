#pragma once

// Small shared pieces of the tests: an isolated settings store and a real
// script standing in for the query engine.

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Points QSettings and QStandardPaths at folders of the test's own, so no
// test reads or writes the user's settings. Call before anything uses them.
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

// Runs runTests (which makes the QApplication and the test object) on the
// offscreen platform with the screens described by the platform's JSON
// configuration, written to a temporary file for the run. Returns its
// result, or 1 when the configuration cannot be written.
int RunOnOffscreenScreens(const QByteArray& screensJson, const std::function<int()>& runTests);

} // namespace testsupport
