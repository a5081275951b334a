/*
 * A timer looks every 10 ms for a modal message box, even while the box runs its own event loop,
 * records it in seen and then answers it.
 */
#include "support/MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

namespace testsupport {

MessageBoxAnswerer::MessageBoxAnswerer(QObject* parent)
    : QObject(parent)
{
    connect(&m_poll, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The values follow the field order of SeenMessageBox and are read before the click ends
        // the box.
        seen.append({ box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
            int(box->buttons().size()) });
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    });
    m_poll.start(10);
}

} // namespace testsupport
