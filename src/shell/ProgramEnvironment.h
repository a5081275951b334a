#pragma once

// Environment variables this program sets for itself alone, and the home
// folder it works from. The engine starts with the environment as the
// program found it: what the program set for its own libraries (the web
// engine's sandbox switch as root, a missing HOME) is not handed on.

#include "query/HandOff.h"

#include <QString>

#include <vector>

// Sets name to value in this process, remembering what it was before.
void SetForThisProgramOnly(const char* name, const QByteArray& value);

// How the engine's environment differs from this program's: each variable
// set by SetForThisProgramOnly, as it was before (or left out).
std::vector<EngineVariable> EngineVariables();

// HOME when it is set and not empty, else the home folder of the user's
// account entry.
QString HomeFolder();

// Qt finds settings and other per-user folders through HOME; without it
// they would end up at the root of the file system.
void SetHomeFromAccountWhenMissing();

// The program's names, as every process of it gives them to Qt: the
// settings store and the per-user folders are found by them, and the
// desktop takes the windows for the program's.
void NameTheProgram();
