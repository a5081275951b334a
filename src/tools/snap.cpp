// ventorium_snap OUT.png [X Y W H]: saves the screen, or a part of it, as PNG.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

// Grabs the primary screen, or the given rectangle of it, and writes it as PNG; the exit code is 2
// for a wrong argument count and 1 when grabbing or saving fails.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2 && args.size() != 6) {
        err << "usage: ventorium_snap OUT.png [X Y W H]\n";
        return 2;
    }
    // A negative width or height makes grabWindow reach to the right or bottom edge.
    int x = 0, y = 0, w = -1, h = -1;
    if (args.size() == 6) {
        x = args[2].toInt();
        y = args[3].toInt();
        w = args[4].toInt();
        h = args[5].toInt();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "ventorium_snap: no screen\n";
        return 1;
    }
    const QPixmap shot = screen->grabWindow(0, x, y, w, h);
    if (shot.isNull() || !shot.save(args[1], "PNG")) {
        err << "ventorium_snap: could not write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
