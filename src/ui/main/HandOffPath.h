#pragma once

// Paths as the core's hand-off spells them: bytes in the system's own
// encoding, UTF-8 on Windows.

#include <QString>

#include <string>

namespace wizard {

std::string HandOffPath(const QString& path);
// A path or message from the hand-off, back into text.
QString FromHandOffPath(const std::string& text);

} // namespace wizard
