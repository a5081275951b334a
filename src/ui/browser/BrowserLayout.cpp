#include "ui/browser/BrowserLayout.h"

namespace browser {

namespace {

std::optional<int> UnlessNegative(int size)
{
    if (size < 0)
        return std::nullopt;
    return size;
}

} // namespace

ControlSizes ResizeControls(int innerWidth, int innerHeight, int stripBottom)
{
    // The address box keeps a right margin of 50 once the load step has
    // moved it to 50 (it is made at 45), the browser one of 100 (it stands
    // at 0), and 100 below the browser.
    return ControlSizes {
        UnlessNegative(innerWidth - 100),
        UnlessNegative(innerWidth - 100),
        UnlessNegative(innerHeight - stripBottom - 100),
    };
}

} // namespace browser
