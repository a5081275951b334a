// ventorium_press_probe WORKDIR HISTORY TAG COUNT: a main window of its
// own, offscreen, presses "Execute Database Query" COUNT times for the
// worked example titled "TAG 0", "TAG 1", ..., recording into the history
// in the folder HISTORY, and ends once every press is on record (or has
// failed to be). What the user would be told of the history it prints on
// standard error, after "told: ".
#include "history/HistoryFolder.h"
#include "history/HistoryNotices.h"
#include "history/PressRecorder.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "support/WorkedExample.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: ventorium_press_probe WORKDIR HISTORY TAG COUNT\n");
        return 2;
    }
    test_support::IsolateSettings();
    // What the user would be told, for the test to show.
    QObject::connect(history::HistoryNotices::instance(), &history::HistoryNotices::notice, &application,
        [](const QString& text) { std::fprintf(stderr, "told: %s\n", qPrintable(text)); });
    history::SetHistoryFolder(QString::fromLocal8Bit(argv[2]));
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const int count = QByteArray(argv[4]).toInt();
    frmMain window(QString::fromLocal8Bit(argv[1]));
    if (!test_support::ShowWizard(window)
        || !test_support::ClickRequest(window, test_support::WorkedExampleRequest()).isEmpty()) {
        std::fprintf(stderr, "the wizard could not be filled in\n");
        return 1;
    }
    auto* execBut = window.findChild<QPushButton*>(QStringLiteral("ExecBut"));
    for (int press = 0; press < count; ++press) {
        window.controls().text1->setText(QStringLiteral("%1 %2").arg(tag).arg(press));
        execBut->click();
        // The engines that ended are collected as the program does.
        QCoreApplication::processEvents();
    }
    window.pressRecorder()->flush();
    return 0;
}
