/*
 * Hides chosen menu entries and widgets from assistive technology while they stay on screen. An
 * object is marked by a property on itself, and a factory given to Qt answers for menu bars, their
 * actions and group boxes that hold something marked, with interfaces that count and list only the
 * rest. Marking also discards the holder's interface that Qt may have kept, so the next query goes
 * through the factory. A holder with nothing marked keeps its usual interface.
 */
#include "ui/main/AccessibleFilters.h"

#include "shell/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace wizard {

namespace {

// Set as a dynamic property, so the mark lives and dies with the object and no list of marked
// objects is kept.
constexpr char kLeftOut[] = "ventoriumLeftOutOfAccessibility";

// The filtered bar's count, children and indices all rest on this list, so they agree. An action
// that is merely invisible stays in it and is told as such by its state.
QList<QAction*> ReadActions(const QMenuBar* bar)
{
    QList<QAction*> shown;
    for (QAction* action : bar->actions()) {
        if (!IsLeftOutOfAccessibility(action))
            shown << action;
    }
    return shown;
}

// One entry on the bar itself: a command, or the caption of a drop-down.
class MenuBarEntry : public AccessibleEntry
{
public:
    MenuBarEntry(QAction* action, QMenuBar* bar)
        : m_action(action)
        , m_bar(bar)
    { }

    // The methods that use the action or the bar directly rely on this test, as either may be
    // destroyed while the interface is still held.
    bool isValid() const override { return m_action && m_bar; }
    QObject* object() const override { return m_action; }
    // The drop-down menu is the one child an entry can have; a plain command has none.
    int childCount() const override { return isValid() && m_action->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(m_action->menu())
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && childCount() == 1 && child->object() == m_action->menu() ? 0 : -1;
    }

    QAccessible::Role role() const override
    {
        return isValid() && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Returns before the action or the bar is touched, since both may be gone.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.disabled = !m_action->isEnabled();
        state.invisible = !m_action->isVisible();
        state.hasPopup = m_action->menu() != nullptr;
        state.focused = m_bar->activeAction() == m_action;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_action->isEnabled())
            return {};
        return { m_action->menu() ? showMenuAction() : pressAction() };
    }
    void doAction(const QString& name) override
    {
        // This one test turns away a wrong name, a disabled action and an entry whose action or
        // bar is gone, since actionNames is empty for the last two.
        if (!actionNames().contains(name))
            return;
        // An entry with a menu opens its drop-down by becoming active; a plain command is
        // triggered.
        if (m_action->menu())
            m_bar->setActiveAction(m_action);
        else
            m_action->trigger();
    }

protected:
    QWidget* holder() const override { return m_bar; }
    QString caption() const override { return m_action->text(); }
    QString description() const override { return m_action->statusTip(); }
    QRect place() const override { return m_bar->actionGeometry(m_action); }

private:
    // Guarded pointers turn null when the action or bar is deleted, which is what isValid looks
    // at.
    QPointer<QAction> m_action;
    QPointer<QMenuBar> m_bar;
};

class FilteredMenuBar : public QAccessibleWidget
{
public:
    explicit FilteredMenuBar(QMenuBar* bar)
        : QAccessibleWidget(bar, QAccessible::MenuBar)
    { }

    int childCount() const override { return static_cast<int>(ReadActions(bar()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> actions = ReadActions(bar());
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions[index])
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A child that is no action casts to null, which is not in the list and so gives -1.
        return child ? static_cast<int>(ReadActions(bar()).indexOf(qobject_cast<QAction*>(child->object())))
                     : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and the bar looks it up in its own. Empty space
        // and a marked entry both give no child.
        QAction* action = bar()->actionAt(bar()->mapFromGlobal(QPoint(x, y)));
        return action && !IsLeftOutOfAccessibility(action) ? QAccessible::queryAccessibleInterface(action)
                                                           : nullptr;
    }

private:
    QMenuBar* bar() const { return static_cast<QMenuBar*>(widget()); }
};

// A frame whose children are read as always, but for those left out.
class FilteredGroup : public QAccessibleWidget
{
public:
    explicit FilteredGroup(QGroupBox* frame)
        : QAccessibleWidget(frame, QAccessible::Grouping)
    { }

    int childCount() const override { return static_cast<int>(readChildren().size()); }
    // An index out of range gives null.
    QAccessibleInterface* child(int index) const override { return readChildren().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because Qt keeps one interface for each object and hands out
        // the same one again.
        return static_cast<int>(readChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the frame goes before its title.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return AccessibleCaption(static_cast<QGroupBox*>(widget())->title());
        return QAccessibleWidget::text(kind);
    }

private:
    // Closes the gaps the marked children leave: with three children and the second marked, the
    // third is read at index 1.
    QList<QAccessibleInterface*> readChildren() const
    {
        QList<QAccessibleInterface*> read;
        // The base class must be named here: the plain calls would reach the overrides above,
        // which call this method, without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child && !IsLeftOutOfAccessibility(child->object()))
                read << child;
        }
        return read;
    }
};

bool HasLeftOutChild(const QObject* object)
{
    // Looks at direct child widgets only; a mark deeper down does not make this frame a filtered
    // one.
    for (const QObject* child : object->children()) {
        if (child->isWidgetType() && IsLeftOutOfAccessibility(child))
            return true;
    }
    return false;
}

bool HasLeftOutEntry(const QMenuBar* bar)
{
    const QList<QAction*> actions = bar->actions();
    return std::any_of(
        actions.begin(), actions.end(), [](const QAction* a) { return IsLeftOutOfAccessibility(a); });
}

// Qt asks with the object's own class name and then those of its base classes, so derived bars and
// frames are found too. Null leaves the object to the other factories and to Qt, which also keeps
// and deletes an interface returned here.
QAccessibleInterface* FilterFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QMenuBar")) {
        auto* bar = qobject_cast<QMenuBar*>(object);
        if (bar && HasLeftOutEntry(bar))
            return new FilteredMenuBar(bar);
    } else if (className == QLatin1String("QAction")) {
        // An entry of a filtered bar: only its interface asks for these.
        if (auto* action = qobject_cast<QAction*>(object)) {
            // An action can sit in menus and on several bars; the first bar with a marked entry
            // becomes the one it is read on.
            for (QObject* holder : action->associatedObjects()) {
                auto* bar = qobject_cast<QMenuBar*>(holder);
                if (bar && HasLeftOutEntry(bar))
                    return new MenuBarEntry(action, bar);
            }
        }
    } else if (className == QLatin1String("QGroupBox")) {
        auto* frame = qobject_cast<QGroupBox*>(object);
        if (frame && HasLeftOutChild(frame))
            return new FilteredGroup(frame);
    }
    return nullptr;
}

} // namespace

void LeaveOutOfAccessibility(QObject* object)
{
    LeaveOutOfAccessibility(QList<QObject*> { object });
}

void LeaveOutOfAccessibility(const QList<QObject*>& objects)
{
    // Comes first, so that the factory is in place when the holders are read afresh below.
    InstallAccessibleFilters();
    QList<QObject*> holders;
    // All objects are marked before any holder is refreshed, and each holder is listed once: three
    // entries of one bar refresh it once. The objects must not be null.
    for (QObject* object : objects) {
        object->setProperty(kLeftOut, true);
        if (QObject* holder = object->parent(); holder && !holders.contains(holder))
            holders << holder;
    }
    // The frame or bar around may have been read already, when it was made
    // (Qt reads it to announce its caption); it is read afresh, filtered.
    for (QObject* holder : std::as_const(holders)) {
        if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(holder))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
    }
}

bool IsLeftOutOfAccessibility(const QObject* object)
{
    // An object without the property gives an invalid value, which reads as false; so does null.
    return object && object->property(kLeftOut).toBool();
}

// The position a screen reader is told: with the second of three entries marked, the third is at 1
// and the marked one at -1. An unfiltered bar counts all its actions, as Qt's own interface does.
int AccessibleIndexOf(const QMenuBar* bar, const QAction* entry)
{
    if (IsLeftOutOfAccessibility(entry))
        return -1;
    const QList<QAction*> read = HasLeftOutEntry(bar) ? ReadActions(bar) : bar->actions();
    return static_cast<int>(read.indexOf(const_cast<QAction*>(entry)));
}

void InstallAccessibleFilters()
{
    // Qt asks the factory installed last first, so the filter goes in after this call.
    InstallAccessibility();
    // The static runs the installation once, however often objects are marked.
    static const bool installed = [] {
        QAccessible::installFactory(&FilterFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace wizard
