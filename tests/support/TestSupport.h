#pragma once

// Small shared pieces of the tests: an isolated settings store and a real
// script standing in for the query engine.

#include <QString>
#include <QStringList>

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

} // namespace testsupport
