#pragma once

// Windows that tell what is done to them as windows are closed.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QEvent;

namespace test_support {

// Writes down, by objectName and as itself, every window that is asked to
// close.
class CloseLog : public QObject
{
public:
    QStringList closed;
    QList<QObject*> closedWindows;
    std::function<void(QObject*)> onClose;

    void watch(QWidget* window);
    void watch(const QList<QWidget*>& windows);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A window that may refuse to close, or do something to other windows as
// it closes.
class ProbeWindow : public QWidget
{
public:
    explicit ProbeWindow(const QString& name, QWidget* parent = nullptr);

    bool refuse = false;
    std::function<void()> whileClosing;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace test_support
