// The program's own start-up, quit as soon as the event loop is idle after
// the main window is shown.
#include "app/Module1.h"
#include "app/WebEnginePreparation.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ventorium"));
    StartUp();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
