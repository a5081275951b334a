#pragma once

#include <QObject>
#include <QPointer>

#include <span>

class QScrollArea;
class QWidget;

namespace wizard {

// Where the keyboard's focus goes in a window whose panels take each
// other's place in a scroll area, one of them the home panel the others
// hand the place back to. The arrow keys move among an option group's
// members and choose nothing; Enter presses the focused button; a control
// that gets the focus from the keyboard is brought into view. When panels
// change places, the panel shown is read from its top left corner with the
// focus on its first control, and the home panel, when it comes back,
// gives the focus back to the control that opened the other, with the
// frame that came out of hiding meanwhile brought into view. It knows
// nothing of what the panels hold.
class KeyboardFocus : public QObject
{
public:
    // The scroll area's widget holds the panels; home is one of them.
    KeyboardFocus(QScrollArea* scroller, QWidget* home);

    // The keys of the option groups and buttons under controls, for a
    // panel made later too.
    void prepareKeys(QWidget* controls);

    // Around the changes of one event: what held the focus before them,
    // a frame of the home panel they bring out of hiding, and at the end
    // the panel they showed in another's place (or none) with the frames
    // inside a panel that take each other's place.
    void beginChanges();
    void frameRevealed(QWidget* frame);
    void endChanges(QWidget* panelShown, std::span<QWidget* const> framesInPanels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* m_scroller;
    QWidget* m_home;
    bool m_homeWasShown = false;
    QPointer<QWidget> m_focusBefore;
    // The frame of the home panel last brought out, scrolled to when the
    // home panel is in view; the control that opened the panel now shown.
    QPointer<QWidget> m_frameToShow;
    QPointer<QWidget> m_opener;
};

} // namespace wizard
