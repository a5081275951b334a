#include "shell/HeldKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

constexpr char kInstalled[] = "ventoriumOnePressPerHeldKey";

bool TakesTypedLines(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return false;
}

// Whether the key, reaching this widget, would press a button: the
// widget's own, or (Return and Enter) the default button of the dialog it
// stands in, which takes the key wherever the focus is but in a text of
// several lines.
bool WouldPressAButton(const QWidget* widget, int key)
{
    if (qobject_cast<const QAbstractButton*>(widget))
        return true;
    if (key == Qt::Key_Space)
        return false;
    return qobject_cast<const QDialog*>(widget->window()) && !TakesTypedLines(widget);
}

class OnePressPerHeldKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            return false;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return false;
        // The window's own delivery comes first; the widget it goes to decides.
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (!widget || !WouldPressAButton(widget, key->key()))
            return false;
        // Taken, so that it does not travel on to the widgets around.
        key->accept();
        return true;
    }
};

} // namespace

void InstallOnePressPerHeldKey(QApplication& application)
{
    if (application.property(kInstalled).toBool())
        return;
    application.setProperty(kInstalled, true);
    application.installEventFilter(new OnePressPerHeldKey(&application));
}
