/*
 * Polls the application's top-level windows for visible script boxes, records each one once and
 * then has it answered. The timer also fires inside a nested event loop, so a box can be answered
 * while the code that opened it still waits. The record is complete before the callback runs,
 * because the callback may close the box.
 */
#include "support/ScriptBoxAnswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QToolBar>

namespace test_support {

ScriptBoxAnswerer::ScriptBoxAnswerer(Answer answer, Then then)
    : m_answer(std::move(answer))
    , m_then(then)
{
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
    m_poll.start(5);
}

void ScriptBoxAnswerer::poll()
{
    m_noted.removeAll(nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(widget);
        if (!box || box->objectName() != QLatin1String("javaScriptDialog") || !box->isVisible()
            || m_noted.contains(box))
            continue;
        // Noted before it is answered, so a box that is left up is not recorded again at the next
        // tick.
        m_noted.append(box);
        SeenScriptBox entry;
        entry.owner = box->parentWidget();
        entry.title = box->windowTitle();
        if (auto* message = box->findChild<QLabel*>(QStringLiteral("message")))
            entry.message = message->text();
        entry.cut = box->findChild<QLabel*>(QStringLiteral("messageCut")) != nullptr;
        entry.offeredToPrevent = box->findChild<QCheckBox*>(QStringLiteral("preventMoreDialogs")) != nullptr;
        entry.applicationModal = QApplication::activeModalWidget() != nullptr || box->isModal();
        entry.windowModal = box->windowModality() != Qt::NonModal;
        if (QWidget* owner = entry.owner; owner && owner->objectName() == QLatin1String("frmBrowser")) {
            auto* address = owner->findChild<QComboBox*>(QStringLiteral("cboAddress"));
            auto* toolBar = owner->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
            entry.ownerControlsWaiting = address && toolBar && !address->isEnabled() && !toolBar->isEnabled();
        }
        seen.append(entry);
        // The callback may delete the box; the guarded pointer shows that before OK is pressed.
        const QPointer<QDialog> alive(box);
        if (m_answer)
            m_answer(box, int(seen.size()));
        if (m_then == Then::PressOk && alive && alive->isVisible())
            alive->accept();
        // One box per tick: the callback may have destroyed other windows in the list being
        // walked.
        return;
    }
}

} // namespace test_support
