/*
 * Gives the text browsers of one class an accessibility interface with the role of a document and
 * with readable text. ReadHelpPagesAsDocuments stores the class name and installs Factory, which
 * Qt then asks when it needs an interface for an object. This has to happen before a page is first
 * asked about, because Qt keeps an interface it has already built. Offsets from assistive
 * technology are positions in the page's QTextDocument and are clamped before a cursor takes them.
 */
#include "ui/helpviewer/AccessibleHelpPage.h"

#include <QAccessibleWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace help_viewer {

namespace {

// The class name of the pages, once they are read as documents.
const char* g_pageClass = nullptr;

class AccessibleHelpPage : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleHelpPage(QTextBrowser* page)
        : QAccessibleWidget(page, QAccessible::Document)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the text part lies at another address than the
        // whole object, and a plain this returned as void* would be misread.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString given = page()->accessibleName();
            return given.isEmpty() ? page()->documentTitle() : given;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.focusable = true;
        state.selectableText = true;
        return state;
    }

    // The text, by positions of the page's document.
    int characterCount() const override { return std::max(0, page()->document()->characterCount() - 1); }

    // With paragraphs "ab" and "cd", c stands at position 3, so text(1, 4) gives b, a line feed
    // and c. The replacements swap one character for one, so the result stays as long as the
    // range.
    QString text(int startOffset, int endOffset) const override
    {
        QTextCursor cursor = at(startOffset);
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        QString text = cursor.selectedText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        return text;
    }

    int cursorPosition() const override { return page()->textCursor().position(); }
    void setCursorPosition(int position) override { page()->setTextCursor(at(position)); }

    int selectionCount() const override { return page()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = page()->textCursor();
        const bool selected = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = selected ? cursor.selectionStart() : 0;
        *endOffset = selected ? cursor.selectionEnd() : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        // textCursor returns a copy, so the cleared cursor must be set back to take effect; the
        // caret stays where it was.
        QTextCursor cursor = page()->textCursor();
        cursor.clearSelection();
        page()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor cursor = at(startOffset);
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        page()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override
    {
        QRect rect = page()->cursorRect(at(offset));
        const QString character = text(offset, offset + 1);
        // At the end of the text character is empty and its width 0; the rectangle still gets one
        // pixel.
        rect.setWidth(std::max(1, page()->fontMetrics().horizontalAdvance(character)));
        return rect.translated(page()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return page()->cursorForPosition(page()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The end is brought into sight before the start, so that the start wins where the range
        // is taller than the view. The reader's own caret and selection are put back afterwards.
        const QTextCursor kept = page()->textCursor();
        QTextCursor cursor = at(endIndex);
        page()->setTextCursor(cursor);
        page()->ensureCursorVisible();
        cursor.setPosition(clamped(startIndex));
        page()->setTextCursor(cursor);
        page()->ensureCursorVisible();
        page()->setTextCursor(kept);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QTextBrowser* page() const { return static_cast<QTextBrowser*>(widget()); }
    // characterCount leaves out the paragraph separator that ends a QTextDocument: "abc" counts 3,
    // and offset 3 is still allowed, as the place after the last character.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    QTextCursor at(int offset) const
    {
        QTextCursor cursor(page()->document());
        cursor.setPosition(clamped(offset));
        return cursor;
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !g_pageClass || className != QLatin1String(g_pageClass))
        return nullptr;
    return new AccessibleHelpPage(static_cast<QTextBrowser*>(object));
}

} // namespace

void ReadHelpPagesAsDocuments(const QMetaObject& pageClass)
{
    if (g_pageClass)
        return;
    // Set before the factory is installed, and kept as a pointer only, so the name must live on,
    // as that of a static meta-object does.
    g_pageClass = pageClass.className();
    QAccessible::installFactory(&Factory);
}

void HelpPageTitleChanged(QTextBrowser* page)
{
    if (!QAccessible::isActive())
        return;
    // Clients answer this by reading the name again, so the page must already hold the new
    // document when this is called.
    QAccessibleEvent event(page, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace help_viewer
