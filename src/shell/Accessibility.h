#pragma once

// What assistive technology is told of every window of the program, where
// Qt's own reading misleads: a window made of a plain widget is a window
// or a dialog, not a filler; a plain frame is a line or a panel, never a
// window named after the frame around it; an option, a check box or a tab
// does through its accessible action what a click does, so that whatever
// listens to clicks hears screen readers and switch access as well.

#include <QAccessible>
#include <QString>

class QWidget;

// Once per program; later calls do nothing.
void InstallAccessibility();

// The role a window made of a plain QWidget is read with.
void SetAccessibleRole(QWidget* window, QAccessible::Role role);

// A caption as it is read: "&x" is x, "&&" a plain ampersand.
QString AccessibleCaption(const QString& caption);

// A part of a control that is no widget of its own (a tab, an entry of a
// menu bar), read by its caption and placed by its rectangle in the
// control that holds it, with actions of its own.
class AccessibleEntry : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // The control that holds the entry; null once it is gone.
    virtual QWidget* holder() const = 0;
    // The entry's caption, its mnemonic included, and what a tooltip or
    // status tip says of it.
    virtual QString caption() const = 0;
    virtual QString description() const = 0;
    // Where it stands in the holder.
    virtual QRect place() const = 0;
};
