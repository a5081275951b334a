#pragma once

// Colours shared by the main window and the dialogs. A header of the
// dialogs, so the main window reaches it the way it reaches the dialogs.

#include <QColor>

namespace dialogs::design {

// Step 1's frame; "Default Values" stands in the same green.
inline constexpr QRgb kLightGreen = qRgb(128, 255, 128);

} // namespace dialogs::design
