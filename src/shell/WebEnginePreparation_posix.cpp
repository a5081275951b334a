#include "shell/WebEnginePreparation.h"

#include "shell/ProgramEnvironment.h"

#include <QCoreApplication>

#include <unistd.h>

void PrepareWebEngineBeforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // For this program's browser alone: the engine gets the variable as
    // the user had it (or not at all).
    if (::geteuid() == 0)
        SetForThisProgramOnly("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
