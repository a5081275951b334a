#include "ui/main/KeyboardFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace wizard {

namespace {

bool IsArrowKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Brings a control into view vertically, its top first; across, the view
// stays where it is, so the steps' left column keeps its place.
void ScrollDownTo(QScrollArea* scroller, const QWidget* control)
{
    const QRect place(control->mapTo(scroller->widget(), QPoint(0, 0)), control->size());
    QScrollBar* bar = scroller->verticalScrollBar();
    const int view = scroller->viewport()->height();
    bar->setValue(std::min(place.top(), std::max(bar->value(), place.bottom() + 1 - view)));
}

// The first control Tab reaches inside a panel; in an option group with a
// choice made, the chosen option, where Tab would stop too.
void FocusFirstControl(QWidget* panel)
{
    QWidget* window = panel->window();
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (!panel->isAncestorOf(w))
            continue;
        if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* option = qobject_cast<QAbstractButton*>(w); option && option->group()) {
            if (QAbstractButton* chosen = option->group()->checkedButton(); chosen && chosen->isEnabled())
                w = chosen;
        }
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

// The member of the option's group that an arrow key leads to: the
// nearest one in that direction, those in line with the option first;
// disabled and hidden members are passed over.
QAbstractButton* NextInDirection(QAbstractButton* from, int key)
{
    const QRect here(from->mapToGlobal(QPoint(0, 0)), from->size());
    const QPoint goal = here.center();
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    QAbstractButton* best = nullptr;
    qint64 bestScore = 0;
    for (QAbstractButton* button : from->group()->buttons()) {
        if (button == from || !button->isEnabled() || button->isHidden())
            continue;
        const QRect there(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QPoint p = there.center();
        const bool ahead = (key == Qt::Key_Up && p.y() < goal.y())
            || (key == Qt::Key_Down && p.y() > goal.y()) || (key == Qt::Key_Left && p.x() < goal.x())
            || (key == Qt::Key_Right && p.x() > goal.x());
        if (!ahead)
            continue;
        const qint64 dx = std::abs(p.x() - goal.x());
        const qint64 dy = std::abs(p.y() - goal.y());
        const bool inLine = vertical ? there.left() <= here.right() && here.left() <= there.right()
                                     : there.top() <= here.bottom() && here.top() <= there.bottom();
        const qint64 score = inLine ? (vertical ? dy : dx) * 65536 + (vertical ? dx : dy)
                                    : (qint64(1) << 40) + dx * dx + dy * dy;
        if (!best || score < bestScore) {
            best = button;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

KeyboardFocus::KeyboardFocus(QScrollArea* scroller, QWidget* home)
    : QObject(scroller)
    , m_scroller(scroller)
    , m_home(home)
{
    // A scroll area brings a control into view only when Tab moves the
    // focus between its own controls, not when the focus comes from
    // outside it (the tab strip above) or from an arrow key, so the window
    // keeps a control that gets the focus from the keyboard in view itself;
    // a click needs nothing brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroller->widget()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            m_scroller->ensureWidgetVisible(now);
    });
}

void KeyboardFocus::prepareKeys(QWidget* controls)
{
    for (QRadioButton* option : controls->findChildren<QRadioButton*>()) {
        if (option->group())
            option->installEventFilter(this);
    }
    // Enter presses the focused button, as on the desktops this program
    // comes from; a push button does that only where it is auto-default.
    for (QPushButton* button : controls->findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    // An arrow key in an option group moves the focus and chooses nothing;
    // Space or a click chooses.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (option && option->group() && IsArrowKey(key)) {
            if (QAbstractButton* next = NextInDirection(option, key))
                next->setFocus(
                    key == Qt::Key_Up || key == Qt::Key_Left ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocus::beginChanges()
{
    m_homeWasShown = !m_home->isHidden();
    m_focusBefore = m_home->window()->focusWidget();
}

void KeyboardFocus::frameRevealed(QWidget* frame)
{
    m_frameToShow = frame;
}

void KeyboardFocus::endChanges(QWidget* panelShown, std::span<QWidget* const> framesInPanels)
{
    QWidget* window = m_home->window();
    QWidget* focusBefore = m_focusBefore.data();
    const bool homeShown = !m_home->isHidden();
    if (!panelShown && homeShown)
        panelShown = m_home;
    // The panel opened from the home panel hands the focus back when it
    // closes.
    if (m_homeWasShown && !homeShown && focusBefore && window->isAncestorOf(focusBefore))
        m_opener = focusBefore;

    if (panelShown && (panelShown != m_home || !m_homeWasShown)) {
        // A panel that takes another's place is read from its top left corner.
        m_scroller->horizontalScrollBar()->setValue(0);
        m_scroller->verticalScrollBar()->setValue(0);
    }
    if (homeShown && m_frameToShow) {
        ScrollDownTo(m_scroller, m_frameToShow);
        m_frameToShow = nullptr;
    }
    if (homeShown && !m_homeWasShown) {
        if (m_opener && m_opener->isVisibleTo(window) && m_opener->isEnabled()) {
            m_opener->setFocus(Qt::OtherFocusReason);
            m_scroller->ensureWidgetVisible(m_opener, 0, 0);
        }
        m_opener = nullptr;
    } else if (!homeShown && panelShown) {
        FocusFirstControl(panelShown);
    } else if (!homeShown) {
        // A frame inside the panel took another's place.
        for (QWidget* frame : framesInPanels) {
            if (frame && !frame->isHidden() && focusBefore && !frame->isAncestorOf(focusBefore)
                && !focusBefore->isVisibleTo(window))
                FocusFirstControl(frame);
        }
    }
    m_focusBefore = nullptr;
}

} // namespace wizard
