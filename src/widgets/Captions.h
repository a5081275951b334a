#pragma once

// Captions as the controls show them: the core's text, a caption shown as
// it stands, a caption broken onto lines, a control array member's name.

#include <QFont>
#include <QString>

#include <string_view>

namespace widgets {

QString ToQString(std::string_view text);

// A caption shown as it stands on a button, check box or frame title,
// where "&" would otherwise mark a shortcut.
QString Literal(const QString& caption);

// The caption broken at word boundaries into lines no wider than width
// (pixels) in the given font, joined by line feeds.
QString WrapCaption(const QString& text, const QFont& font, int width);

// "Name_index", the name of a member of a control array.
QString MemberName(const char* array, int index);

} // namespace widgets
