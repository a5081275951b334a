#pragma once

#include <QIcon>

// The program's icon, drawn from its SVG at build time at the sizes window
// systems ask for. A size is read when a window system first asks for it,
// so a platform that shows no window icon reads none.
QIcon ProgramWindowIcon();
