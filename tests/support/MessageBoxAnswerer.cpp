/*
 * Polls for an active modal message box, notes it in seen and answers it. The timer keeps firing
 * inside the box's own event loop, which is what lets a blocked test go on.
 */
#include "support/MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

namespace test_support {

MessageBoxAnswerer::MessageBoxAnswerer(QObject* parent)
    : MessageBoxAnswerer(QMessageBox::Ok, parent)
{ }

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer, QObject* parent)
    : QObject(parent)
{
    connect(&m_poll, &QTimer::timeout, this, [this, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Noted before the click, which may end the box.
        seen.append({ box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
            int(box->buttons().size()) });
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->close();
    });
    m_poll.start(10);
}

} // namespace test_support
