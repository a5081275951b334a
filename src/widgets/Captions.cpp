/*
 * Converts the core's UTF-8 text to Qt strings and shapes captions; WrapCaption measures each "&"
 * it is given, so Literal's doubling comes after wrapping.
 */
#include "widgets/Captions.h"

#include <QStringList>
#include <QTextLayout>

namespace widgets {

QString ToQString(std::string_view text)
{
    // The size is passed because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Literal(const QString& caption)
{
    QString text = caption;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

QString WrapCaption(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the whole line is split inside.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = text.mid(line.textStart(), line.textLength());
        // A line's text length includes the spaces at its break.
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

QString MemberName(const char* array, int index)
{
    // "Option" and 3 give "Option_3".
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

} // namespace widgets
