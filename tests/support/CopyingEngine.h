#pragma once

// A script engine that copies both engine files the moment it starts and
// notes how it was started, and the runs it left behind.

#include <QByteArray>
#include <QList>
#include <QString>

namespace test_support {

// Writes the copying engine as vistas_query.exe into dir; its full path.
QString WriteCopyingEngine(const QString& dir);

struct EngineRun
{
    QString pid;
    QByteArray parameterFile; // variable.txt as the engine found it
    QByteArray stateListFile; // getstate.txt as the engine found it
    QByteArray argumentCount;
    QByteArray currentDirectory;
    QByteArray self; // $0
};

// The runs that have finished copying, ordered by process id text.
QList<EngineRun> EngineRuns(const QString& dir);

} // namespace test_support
