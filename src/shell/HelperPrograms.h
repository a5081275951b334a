#pragma once

#include <QString>

// Where this program's own installation keeps the stand-in engine: beside
// the program when it runs from the build tree, else where the install put
// it, found from the program's folder (so an install to any prefix names
// its own copy).
QString StandInEnginePath();
