#pragma once

// Sizes of frmBrowser's controls, worked out in twips (1/1440 inch; 15 to
// a device-independent pixel) as the window was laid out.

#include "shell/Twips.h"

#include <optional>

namespace browser {

// What the resize step sets; a size that would come out negative is left
// out, so the control keeps the size it had.
struct ControlSizes
{
    std::optional<int> addressWidth;
    std::optional<int> browserWidth;
    std::optional<int> browserHeight;
};

// innerWidth and innerHeight: the window's inner area; stripBottom: the
// address strip's top plus its height. All in twips.
ControlSizes ResizeControls(int innerWidth, int innerHeight, int stripBottom);

} // namespace browser
