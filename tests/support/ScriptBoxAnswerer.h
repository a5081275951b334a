#pragma once

// Answers the browser's script boxes (alert, confirm, prompt) for a test,
// from a timer, as they appear, and notes what each showed.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;

namespace test_support {

// What a script box showed.
struct SeenScriptBox
{
    QPointer<QWidget> owner;
    QString title;
    QString message;
    // It said its message was cut.
    bool cut = false;
    bool offeredToPrevent = false;
    bool applicationModal = false;
    bool windowModal = false;
    // Its browser window's address box and toolbar wait for it.
    bool ownerControlsWaiting = false;
};

class ScriptBoxAnswerer : public QObject
{
public:
    // Called with each box and its number (from 1); it answers the box or
    // leaves it to the answerer, which then presses OK, or leaves it up.
    using Answer = std::function<void(QDialog* box, int number)>;
    enum class Then { PressOk, LeaveUp };

    explicit ScriptBoxAnswerer(Answer answer = {}, Then then = Then::PressOk);

    QList<SeenScriptBox> seen;

private:
    void poll();

    Answer m_answer;
    Then m_then;
    QTimer m_poll;
    QList<QPointer<QDialog>> m_noted;
};

} // namespace test_support
