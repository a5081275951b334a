// The reference for start-up: an empty QMainWindow, shown; the process
// ends as soon as the event loop is idle, without tearing anything down
// (what is measured ends there).
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <unistd.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    QTimer::singleShot(0, &app, [] { _exit(0); });
    return app.exec();
}
