/*
 * Replaces numbered captions, tooltips and column headers in a window by entries of a text table,
 * and spreads the window's font over its controls. ApplyWindowTexts first sets the caption and
 * font of the window itself, then hands the resulting font to a TextLoader, which walks the child
 * controls and menus depth first. Numbers are parsed by ScanNumber and rounded by ToShort, through
 * ReadWholeNumber where the whole text has to be a number and LeadingNumber where one at its start
 * is enough. A number the table has no entry for leaves the text as it is.
 */
#include "shell/WindowTexts.h"

#include "shell/StringTable.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>

#include <limits>

namespace {

// The views point into the scanned text, so a Number must not outlive that string. `end` is the
// index just past the number, from which ReadWholeNumber checks what follows.
struct Number
{
    bool negative = false;
    QStringView whole;
    QStringView fraction;
    qsizetype end = 0;
};

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, for which the
// subtraction of '0' in ToShort would give wrong values.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype SkipBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// [+-] digits [. digits], with at least one digit, starting at `at`.
std::optional<Number> ScanNumber(QStringView text, qsizetype at)
{
    Number number;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        number.negative = text[at] == QLatin1Char('-');
        ++at;
    }
    const qsizetype wholeStart = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    number.whole = text.mid(wholeStart, at - wholeStart);
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        number.fraction = text.mid(fractionStart, at - fractionStart);
    }
    // A bare sign or a lone point is no number, while "5." and ".5" both pass with one part left
    // empty.
    if (number.whole.isEmpty() && number.fraction.isEmpty())
        return std::nullopt;
    number.end = at;
    return number;
}

// Rounded on the decimal digits themselves, so that no binary fraction
// turns 0.5000001 into a tie or a tie into something else.
std::optional<int> ToShort(const Number& number)
{
    // Giving up above 2^20 keeps the multiplication from overflowing on a long run of digits; such
    // a value is far outside 16 bits anyway.
    constexpr long long kLimit = 1LL << 20;
    long long magnitude = 0;
    for (const QChar digit : number.whole) {
        magnitude = magnitude * 10 + (digit.unicode() - '0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    bool up = false;
    if (!number.fraction.isEmpty()) {
        const int first = number.fraction[0].unicode() - '0';
        if (first != 5) {
            up = first > 5;
        } else {
            bool moreThanHalf = false;
            for (const QChar digit : number.fraction.mid(1))
                moreThanHalf = moreThanHalf || digit != QLatin1Char('0');
            // A tie goes to the even neighbour: 2.5 stays 2 and 3.5 becomes 4, but 2.501 becomes 3
            // because a nonzero digit follows the 5.
            up = moreThanHalf || magnitude % 2 == 1;
        }
    }
    if (up)
        ++magnitude;
    const long long value = number.negative ? -magnitude : magnitude;
    // Checked after rounding: 32767.5 becomes 32768 and is refused, while -32768.5 ties to -32768
    // and passes.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

QString TagOf(const QObject* object)
{
    // A tag is a dynamic property: asking property() would first search the
    // static properties of every class of every control.
    if (!object->dynamicPropertyNames().contains("Tag"))
        return {};
    return object->property("Tag").toString();
}

// Serves one walk over a window's controls. It holds the table by reference, so the table must
// outlive it; the pointers in m_seen are only compared, never followed.
class TextLoader
{
public:
    TextLoader(const TextTable& texts, const QFont& font)
        : m_texts(texts)
        , m_font(font)
    { }

    void visitWidget(QWidget* widget)
    {
        // A drop-down can be reached both as a child and through its action. Without the mark, a
        // replacement that is itself a number would be looked up again.
        if (!mark(widget))
            return;
        // A control that shows the window's font already goes on taking it
        // from the window: setting it on a few hundred controls would change
        // nothing on screen and only slow the start.
        if (widget->font() != m_font)
            widget->setFont(m_font);
        replaceTexts(widget);
        if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)) {
            for (QAction* item : widget->actions())
                visitMenuItem(item);
        }
        for (QObject* child : widget->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control && (!control->isWindow() || qobject_cast<QMenu*>(control)))
                visitWidget(control);
        }
    }

private:
    bool mark(const QObject* object)
    {
        if (m_seen.contains(object))
            return false;
        m_seen.insert(object);
        return true;
    }

    // The text numbered by the whole number in `number`, if there is one.
    std::optional<QString> textFor(const QString& number) const
    {
        if (const auto n = ReadWholeNumber(number))
            return m_texts(*n);
        return std::nullopt;
    }

    // The text numbered by the leading number of `text`, when that is > 0.
    std::optional<QString> textForLeading(const QString& text) const
    {
        const auto n = LeadingNumber(text);
        // LeadingNumber gives 0 for a text without a number, so this test also keeps entry 0 off
        // every untagged control.
        if (!n || *n <= 0)
            return std::nullopt;
        return m_texts(*n);
    }

    void visitMenuItem(QAction* item)
    {
        if (!mark(item))
            return;
        item->setFont(m_font);
        if (const auto text = textFor(item->text()))
            item->setText(*text);
        // The menu need not be a child of the widget that shows it, so it is followed from its
        // action, which reaches submenus at any depth.
        if (QMenu* dropDown = item->menu())
            visitWidget(dropDown);
    }

    // Each special kind returns early, so the leading-number rule at the end is for the remaining
    // widgets only: a button tagged "12 x" gets entry 12, a label tagged so keeps its text.
    void replaceTexts(QWidget* widget)
    {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (const auto text = textFor(TagOf(label)))
                label->setText(*text);
            return;
        }
        if (auto* strip = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < strip->count(); ++tab) {
                if (const auto text = textFor(strip->tabData(tab).toString()))
                    strip->setTabText(tab, *text);
                // Unlike the tab's data, which keeps its number, a tooltip is overwritten by its
                // replacement, so a later call with another table no longer finds the number.
                if (const auto text = textFor(strip->tabToolTip(tab)))
                    strip->setTabToolTip(tab, *text);
            }
            return;
        }
        if (auto* toolbar = qobject_cast<QToolBar*>(widget)) {
            for (QAction* button : toolbar->actions()) {
                if (const auto text = textFor(button->toolTip()))
                    button->setToolTip(*text);
            }
            return;
        }
        if (auto* list = qobject_cast<QTreeView*>(widget)) {
            if (QAbstractItemModel* model = list->model()) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QString tag = model->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
                    if (const auto text = textFor(tag))
                        model->setHeaderData(column, Qt::Horizontal, *text, Qt::DisplayRole);
                }
            }
            return;
        }
        if (isToolbarButton(widget))
            return;
        if (const auto text = textForLeading(TagOf(widget))) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setText(*text);
            else if (auto* frame = qobject_cast<QGroupBox*>(widget))
                frame->setTitle(*text);
        }
        if (const auto text = textForLeading(widget->toolTip()))
            widget->setToolTip(*text);
    }

    // Such a button takes its tooltip from its action, which the toolbar branch handles. Treated
    // as a control, it could have an already replaced tooltip such as "3 files" looked up again as
    // entry 3.
    static bool isToolbarButton(const QWidget* widget)
    {
        const auto* button = qobject_cast<const QToolButton*>(widget);
        const auto* toolbar = qobject_cast<const QToolBar*>(widget->parentWidget());
        return button && toolbar && button->defaultAction()
            && toolbar->actions().contains(button->defaultAction());
    }

    const TextTable& m_texts;
    const QFont m_font;
    QSet<const QObject*> m_seen;
};

} // namespace

std::optional<int> ReadWholeNumber(const QString& text)
{
    const QStringView view(text);
    const auto number = ScanNumber(view, SkipBlanks(view, 0));
    // Only blanks may follow: " 12.0 " gives 12, while "12 a" and an empty text give nullopt.
    if (!number || SkipBlanks(view, number->end) != view.size())
        return std::nullopt;
    return ToShort(*number);
}

std::optional<int> LeadingNumber(const QString& text)
{
    const QStringView view(text);
    const auto number = ScanNumber(view, SkipBlanks(view, 0));
    if (!number)
        return 0;
    return ToShort(*number);
}

void ApplyWindowTexts(QWidget* window, const TextTable& texts)
{
    // Calling an empty std::function would throw, so a missing table ends the work here.
    if (!window || !texts)
        return;

    if (const auto number = ReadWholeNumber(TagOf(window))) {
        if (const auto caption = texts(*number))
            window->setWindowTitle(*caption);
    }

    // Starting from the current font keeps the size when only a face is found, and the reverse.
    QFont font = window->font();
    bool fontChanged = false;
    if (const auto face = texts(kFontFaceText); face && !face->isEmpty()) {
        font.setFamilies({ *face });
        fontChanged = true;
    }
    if (const auto sizeText = texts(kFontSizeText)) {
        if (const auto size = ReadWholeNumber(*sizeText); size && *size > 0) {
            font.setPointSize(*size);
            fontChanged = true;
        }
    }
    // Must come before the font is read back below, or the controls would get the old one.
    if (fontChanged)
        window->setFont(font);

    // Every property counts as set, so that each control shows exactly the
    // window's font, menus (windows of their own to Qt) included.
    QFont shared = window->font();
    shared.setResolveMask(QFont::AllPropertiesResolved);
    TextLoader loader(texts, shared);
    for (QObject* child : window->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && (!control->isWindow() || qobject_cast<QMenu*>(control)))
            loader.visitWidget(control);
    }
}

void LoadWindowTexts(QWidget* window)
{
    // The TextTable made here lives until the call returns, long enough for the loader's
    // reference.
    ApplyWindowTexts(window, &LoadResString);
}
