#include "shell/WebEnginePreparation.h"

#include <QCoreApplication>

void PrepareWebEngineBeforeApplication()
{
    // Chromium refuses its sandbox only to a POSIX root user; here it stays on.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
