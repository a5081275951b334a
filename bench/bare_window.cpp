// The reference for start-up: an empty QMainWindow, shown, up to its first
// paint and the event loop idle.
#include "bench/EndWhenPainted.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    EndWhenPainted end;
    return app.exec();
}
