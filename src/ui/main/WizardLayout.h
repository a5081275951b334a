#pragma once

// The grid in which the tier 2 check boxes of one group frame stand.

#include <QRect>

#include <vector>

namespace wizard {

struct GridBox
{
    int row = 0;
    int column = 0;
    int naturalWidth = 0; // on one line
    int compactWidth = 0; // broken onto two lines; used when wraps is set
    bool wraps = false; // may break onto two lines
};

// One rectangle per box, in the order given, inside area. The columns are
// shared by all rows when the captions fit them (breaking those that may
// break); otherwise each row shares out the width among its own boxes.
// A box that may break is always on two lines, as narrow as they need. A
// row whose box needs two lines is made taller, unless the place below
// that box is free, into which it then reaches.
std::vector<QRect> LayOutGrid(const std::vector<GridBox>& boxes, const QRect& area, int columnGap);

} // namespace wizard
