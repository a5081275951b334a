#pragma once

// A recorded press's two files saved into a folder of the user's choice,
// under their own names, so that the pair can be handed to a colleague or
// to the engine by hand.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace history {

// The engine files that stand in folder already, by name.
QStringList EngineFilesIn(const QString& folder);

// Each file is written whole under a new name beside its own, and both
// are written before either takes its name. Where either stands there and
// replace is false, neither is written. The reason, empty on success.
QString SaveEngineFiles(
    const QString& folder, const QByteArray& parameterFile, const QByteArray& stateListFile, bool replace);

} // namespace history
