// Renders the program's SVG icon to the PNG sizes the desktop's icon theme
// looks for: icons <svg> <folder> <side>..., writing
// <folder>/<side>x<side>/apps/ventorium.png for each side.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s SVG FOLDER SIDE...\n", argv[0]);
        return 2;
    }
    for (const QString& text : arguments.mid(3)) {
        bool ok = false;
        const int side = text.toInt(&ok);
        if (!ok || side <= 0) {
            std::fprintf(stderr, "not a size: %s\n", qPrintable(text));
            return 2;
        }
        // Drawn at each size from the vector picture, not scaled from one
        // bitmap, so that the small sizes stay sharp.
        QImageReader reader(arguments.at(1), "svg");
        reader.setScaledSize(QSize(side, side));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(arguments.at(1)), qPrintable(reader.errorString()));
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(2)).arg(side);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/ventorium.png"), "PNG")) {
            std::fprintf(stderr, "cannot write %s/ventorium.png\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
