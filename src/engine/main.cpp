// Stand-in for the external query engine: shows the request that the two
// engine files hold, in the wizard's own captions, so that a machine
// without the real engine still shows what a press handed over.

#include "engine/FolderPath.h"
#include "query/RequestDescription.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistas_query.exe"));

    // The program starts the engine inside the working directory without
    // setting the current directory, so the files lie beside this program.
    const QString folder = QCoreApplication::applicationDirPath();
    const EngineFolderDescription description = DescribeEngineFolder(FolderPath(folder));

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmStandInEngine"));
    window.setWindowTitle(QStringLiteral("vistas_query.exe - stand-in query engine"));

    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    auto* heading = new QLabel(central);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setWordWrap(true);
    heading->setText(description.ok ? QStringLiteral("Query request read from %1").arg(folder)
                                    : QStringLiteral("The engine files in %1 cannot be used:").arg(folder));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* text = new QPlainTextEdit(central);
    text->setObjectName(QStringLiteral("txtRequest"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QStringList lines;
    for (const std::string& line : description.lines)
        lines << QString::fromStdString(line);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    layout->addWidget(text);

    window.setCentralWidget(central);
    // Without a window manager (a bare virtual display) nothing maximizes
    // the window, so it starts at the screen's full size anyway.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
