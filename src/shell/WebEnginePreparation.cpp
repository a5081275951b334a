#include "shell/WebEnginePreparation.h"

#include "shell/ProgramEnvironment.h"

#include <QCoreApplication>

#ifndef _WIN32
#include <unistd.h>
#endif

void PrepareWebEngineBeforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifndef _WIN32
    // For this program's browser alone: the engine gets the variable as
    // the user had it (or not at all).
    if (::geteuid() == 0)
        SetForThisProgramOnly("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}
