#pragma once

// Ends the process, without tearing anything down, the first time the event
// loop would wait after the windows shown so far have painted: that is the
// moment a start-up is over. A zero timer fires before the first paint, so
// it would leave the painting out. With BENCH_UNTIL_KILLED set the process
// goes on, for a measure from outside that ends it (bench_driver on X).
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <unistd.h>

class EndWhenPainted : public QObject
{
public:
    EndWhenPainted()
    {
        if (qEnvironmentVariableIsSet("BENCH_UNTIL_KILLED"))
            return;
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (m_painted)
                    _exit(0);
            });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};
