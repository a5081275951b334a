/*
 * Prepares process-wide settings that Qt reads when the application object is created, so it runs
 * before that.
 */
#include "app/WebEnginePreparation.h"

#include <QCoreApplication>

#ifndef _WIN32
#include <unistd.h>
#endif

void PrepareWebEngineBeforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifndef _WIN32
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}
