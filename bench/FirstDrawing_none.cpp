#include "bench/FirstDrawing.h"

// Built without XCB's DAMAGE: nothing can be watched.
FirstDrawing::~FirstDrawing() = default;

bool FirstDrawing::open()
{
    return false;
}

void FirstDrawing::reset() { }

bool FirstDrawing::wait(int)
{
    return false;
}
