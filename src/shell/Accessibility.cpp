#include "shell/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char kRole[] = "ventoriumAccessibleRole";

// A widget read with a role of our choosing. Only a window takes its name
// from elsewhere (its title); a line or a panel has none of its own.
class RoleWidget : public QAccessibleWidget
{
public:
    RoleWidget(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && !widget()->isWindow())
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
};

// An option or a check box. Qt's own action toggles the box, which emits
// no click; this one clicks, exactly as the mouse or Space does, so an
// option already chosen is chosen again too.
class ClickedButton : public QAccessibleWidget
{
public:
    explicit ClickedButton(QAbstractButton* button)
        : QAccessibleWidget(
            button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton : QAccessible::CheckBox)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        if (auto* box = qobject_cast<QCheckBox*>(button()))
            state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? AccessibleCaption(button()->text())
                                                        : widget()->accessibleName();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == toggleAction() || name == pressAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// One tab of a tab strip. Pressing it is a click on it: the strip reports
// the click even when the tab is already the selected one, as the main
// window's only tab always is.
class StripTab : public AccessibleEntry
{
public:
    StripTab(QTabBar* strip, int index)
        : m_strip(strip)
        , m_index(index)
    { }

    bool isValid() const override { return m_strip && m_index < m_strip->count(); }
    QObject* object() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = m_strip->currentIndex() == m_index;
        state.focusable = true;
        state.focused = current && m_strip->hasFocus();
        state.selectable = true;
        state.selected = current;
        state.disabled = !m_strip->isTabEnabled(m_index);
        state.invisible = !m_strip->isVisible() || !m_strip->isTabVisible(m_index);
        return state;
    }

    QStringList actionNames() const override
    {
        return isValid() && m_strip->isTabEnabled(m_index) ? QStringList { pressAction() } : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name))
            return;
        // What a click on the tab does, in its order.
        emit m_strip->tabBarClicked(m_index);
        m_strip->setCurrentIndex(m_index);
    }

protected:
    QWidget* holder() const override { return m_strip; }
    QString caption() const override { return m_strip->tabText(m_index); }
    QString description() const override { return m_strip->tabToolTip(m_index); }
    QRect place() const override { return m_strip->tabRect(m_index); }

private:
    QPointer<QTabBar> m_strip;
    int m_index;
};

// A tab strip: its tabs, then its scroll buttons.
class TabStrip : public QAccessibleWidget
{
public:
    explicit TabStrip(QTabBar* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList)
    { }
    ~TabStrip() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }
    Q_DISABLE_COPY_MOVE(TabStrip)

    int childCount() const override { return strip()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index >= strip()->count())
            return QAccessibleWidget::child(index - strip()->count());
        if (!m_tabs.contains(index))
            m_tabs.insert(index, QAccessible::registerAccessibleInterface(new StripTab(strip(), index)));
        return QAccessible::accessibleInterface(m_tabs.value(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : strip()->count() + widget;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int tab = strip()->tabAt(strip()->mapFromGlobal(QPoint(x, y)));
        return tab >= 0 ? child(tab) : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        return strip()->hasFocus() && strip()->currentIndex() >= 0 ? child(strip()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return strip()->currentIndex() >= 0 ? AccessibleCaption(strip()->tabText(strip()->currentIndex()))
                                                : QString();
        return QAccessibleWidget::text(kind);
    }

private:
    QTabBar* strip() const { return static_cast<QTabBar*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_tabs;
};

// A combo box given a name of its own. Qt names a combo box by the text
// it holds on this system; one with a label of its own (the browser's
// address box) is named by it, and what it holds is its value.
class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    // The drop-down list first, then the text box where it can be edited.
    int childCount() const override { return box()->isEditable() && box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && childCount() == 2)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QLineEdit* edit = box()->isEditable() ? box()->lineEdit() : nullptr;
        return edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))) ? child(1) : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        if (kind == QAccessible::Value)
            return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text()
                                                            : box()->currentText();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// Called with each class name of the object in turn, most derived first.
// The name decides before the object is touched: objects of the web
// engine's own classes come here too, and some of them are made without
// the type information a sanitized build checks calls against.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object)
        return nullptr;
    if (className == QLatin1String("QRadioButton") || className == QLatin1String("QCheckBox"))
        return new ClickedButton(static_cast<QAbstractButton*>(object));
    if (className == QLatin1String("QTabBar"))
        return new TabStrip(static_cast<QTabBar*>(object));
    if (className == QLatin1String("QComboBox")) {
        auto* box = static_cast<QComboBox*>(object);
        return box->accessibleName().isEmpty() ? nullptr : new NamedComboBox(box);
    }
    // Reached only by frames of no better known kind (a label is answered
    // as a label first): a line, or a panel holding other controls.
    if (className == QLatin1String("QFrame")) {
        auto* frame = static_cast<QFrame*>(object);
        const bool line = frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
        return new RoleWidget(frame, line ? QAccessible::Separator : QAccessible::Pane);
    }
    // A window made of a plain widget reaches this name last.
    if (className == QLatin1String("QWidget")) {
        auto* widget = static_cast<QWidget*>(object);
        const QVariant role = widget->property(kRole);
        return role.isValid() ? new RoleWidget(widget, static_cast<QAccessible::Role>(role.toInt()))
                              : nullptr;
    }
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void SetAccessibleRole(QWidget* window, QAccessible::Role role)
{
    InstallAccessibility();
    window->setProperty(kRole, static_cast<int>(role));
    // Qt may have read the window already, while it was being made.
    if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(window);
        read && read->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
}

QWindow* AccessibleEntry::window() const
{
    QWidget* widget = holder();
    return widget ? widget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleEntry::parent() const
{
    return QAccessible::queryAccessibleInterface(holder());
}

QString AccessibleEntry::text(QAccessible::Text kind) const
{
    if (!isValid())
        return {};
    switch (kind) {
    case QAccessible::Name:
        return AccessibleCaption(caption());
    case QAccessible::Description:
        return description();
    case QAccessible::Accelerator:
        return QKeySequence::mnemonic(caption()).toString(QKeySequence::NativeText);
    default:
        return {};
    }
}

QRect AccessibleEntry::rect() const
{
    if (!isValid())
        return {};
    const QRect inHolder = place();
    return { holder()->mapToGlobal(inHolder.topLeft()), inHolder.size() };
}

void* AccessibleEntry::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QString AccessibleCaption(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}
