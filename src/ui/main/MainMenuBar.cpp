#include "ui/main/MainMenuBar.h"

#include "ui/dialogs/HelpMenu.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/AccessibleFilters.h"

#include <QAccessible>
#include <QAction>
#include <QActionEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace wizard {

namespace {

// The keyboard stops only at the entries a screen reader is told of, so
// that what it hears is where the keyboard is; the entry the keyboard is
// on is drawn as the style draws a chosen one, for styles draw it only
// once a menu is open.
class MenuBarWithStops final : public QMenuBar
{
public:
    explicit MenuBarWithStops(QWidget* parent)
        : QMenuBar(parent)
    { }

protected:
    void actionEvent(QActionEvent* event) override
    {
        QMenuBar::actionEvent(event);
        if (event->type() != QEvent::ActionAdded)
            return;
        QAction* entry = event->action();
        // Qt tells a screen reader of the entry by its place among all of
        // them, left-out ones included; it is told here by its place among
        // those it reads.
        QObject::disconnect(entry, ActionHovered(), this, QtEntryHovered());
        connect(entry, &QAction::hovered, this, [this, entry] { entryHovered(entry); });
        if (QMenu* menu = entry->menu())
            menu->installEventFilter(this);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        QMenuBar::keyPressEvent(event);
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            stepOverLeftOut(key);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // Alt puts the keyboard on the first entry that takes room.
        QMenuBar::focusInEvent(event);
        stepOverLeftOut(isRightToLeft() ? Qt::Key_Left : Qt::Key_Right);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A screen reader that listens for keys gets each one first: the
        // accessibility bridge holds it back and delivers it again once the
        // reader lets it pass. Qt's Alt handling would see a tap twice, and
        // when both copies come after the release (a busy machine), the
        // second takes the keyboard off the bar again. Only the window
        // system's own keys count.
        if (IsAltKey(event) && !event->spontaneous())
            return false;
        // Left and Right in an open menu move along the bar.
        if (event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                m_keyInMenu = key;
                QTimer::singleShot(0, this, [this] { m_keyInMenu = 0; });
            }
        }
        return QMenuBar::eventFilter(watched, event);
    }

    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenuBar::initStyleOption(option, action);
        if (hasFocus() && action == activeAction())
            option->state |= QStyle::State_Sunken;
    }

private:
    static bool IsAltKey(const QEvent* event)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key == Qt::Key_Alt || key == Qt::Key_Meta;
    }

    // Looked up once: by their names they would be looked up at every entry.
    static const QMetaMethod& ActionHovered()
    {
        static const QMetaMethod signal = QMetaMethod::fromSignal(&QAction::hovered);
        return signal;
    }
    static const QMetaMethod& QtEntryHovered()
    {
        static const QMetaMethod slot = [] {
            const QMetaObject& bar = QMenuBar::staticMetaObject;
            return bar.method(bar.indexOfSlot("_q_actionHovered()"));
        }();
        return slot;
    }

    void entryHovered(QAction* entry)
    {
        emit hovered(entry);
        if (QAccessible::isActive()) {
            if (const int index = AccessibleIndexOf(this, entry); index >= 0) {
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(index);
                QAccessible::updateAccessibility(&focus);
            }
        }
        if (m_keyInMenu && !m_stepping && IsLeftOutOfAccessibility(entry)) {
            const int key = m_keyInMenu;
            QMetaObject::invokeMethod(
                this, [this, key] { stepOverLeftOut(key); }, Qt::QueuedConnection);
        }
    }

    // Moves on in the same direction while the keyboard is on a left-out
    // entry; each move is the bar's own, so it wraps round as usual.
    void stepOverLeftOut(int key)
    {
        const QScopedValueRollback stepping(m_stepping, true);
        for (qsizetype left = actions().size(); left > 0 && IsLeftOutOfAccessibility(activeAction());
             --left) {
            QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier);
            QMenuBar::keyPressEvent(&again);
        }
    }

    int m_keyInMenu = 0;
    bool m_stepping = false;
};

// What an entry does when chosen.
enum class BarCommand { None, Exit, Defaults };

struct BarEntry
{
    const char* name;
    const char* caption;
    bool shown;
    bool enabled;
    BarCommand command = BarCommand::None;
};

// Left to right. The blank entries have no command; they only take room,
// six before "E&xit" and eight between it and "Help".
constexpr BarEntry kEntries[] = {
    { "blk16", "Defaults", false, false, BarCommand::Defaults },
    { "blk17", "", true, true },
    { "blk18", "", true, true },
    { "blk1", "", true, false },
    { "blk2", "", true, false },
    { "blk3", "", true, false },
    { "blk4", "", true, false },
    { "mnuFileExit_1", "E&xit", true, true, BarCommand::Exit },
    { "blk5", "", true, false },
    { "blk6", "", true, false },
    { "blk7", "", true, false },
    { "blk8", "", true, false },
    { "blk9", "", false, false },
    { "blk14", "", true, false },
    { "blk10", "", false, false },
    { "blk11", "", true, false },
    { "blk12", "", true, false },
    { "blk13", "", true, false },
};

void ShowDefaultsDialog(const std::function<frmDefault*()>& defaultDialog)
{
    if (!defaultDialog)
        return;
    if (frmDefault* dialog = defaultDialog())
        dialog->showWithPresentDirectory();
}

// The Requests menu: what was asked before, and a pair of engine files.
void BuildRequestsMenu(QMenuBar* bar, QWidget* window, const RequestsCommands& commands)
{
    QMenu* mnuRequests = bar->addMenu(QStringLiteral("&Requests"));
    mnuRequests->setObjectName(QStringLiteral("mnuRequests"));
    mnuRequests->menuAction()->setObjectName(QStringLiteral("mnuRequests"));
    struct Entry
    {
        const char* name;
        const char* caption;
        QKeySequence keys;
        const std::function<void()>& command;
    };
    const Entry entries[] = {
        { "mnuRequestsHistory", "&History...", QKeySequence(Qt::CTRL | Qt::Key_H), commands.history },
        { "mnuRequestsOpen", "&Open Engine Files...", QKeySequence(Qt::CTRL | Qt::Key_O),
            commands.openEngineFiles },
    };
    for (const Entry& entry : entries) {
        QAction* item = mnuRequests->addAction(QString::fromLatin1(entry.caption));
        item->setObjectName(QLatin1String(entry.name));
        item->setShortcut(entry.keys);
        // The keys work wherever the main window has the keyboard.
        window->addAction(item);
        if (entry.command)
            QObject::connect(item, &QAction::triggered, window, entry.command);
    }
}

} // namespace

void BuildMainMenuBar(
    QMainWindow& window, std::function<frmDefault*()> defaultDialog, RequestsCommands requests)
{
    auto* bar = new MenuBarWithStops(&window);
    window.setMenuBar(bar);
    BuildRequestsMenu(bar, &window, requests);
    QMainWindow* target = &window;
    QList<QObject*> blanks;
    for (const BarEntry& entry : kEntries) {
        auto* item = new QAction(QString::fromLatin1(entry.caption), bar);
        item->setObjectName(QLatin1String(entry.name));
        item->setVisible(entry.shown);
        item->setEnabled(entry.enabled);
        // A blank entry only takes room; a screen reader has nothing to say of it.
        if (item->text().isEmpty())
            blanks << item;
        bar->addAction(item);
        switch (entry.command) {
        case BarCommand::Exit:
            QObject::connect(item, &QAction::triggered, target, [target] { target->close(); });
            break;
        case BarCommand::Defaults:
            QObject::connect(
                item, &QAction::triggered, target, [defaultDialog] { ShowDefaultsDialog(defaultDialog); });
            break;
        case BarCommand::None:
            break;
        }
    }
    LeaveOutOfAccessibility(blanks);

    QMenu* mnuHelp = bar->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    dialogs::BuildHelpMenu(mnuHelp, &window);
}

} // namespace wizard
