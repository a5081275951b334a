// What the first page alone costs: a QMainWindow with only the controls the
// wizard shows at start (menu bar, tab, the step 1 frame with its headings,
// thirteen report kinds and two buttons, the status bar), plain widgets at
// fixed places, nothing else built. Measured like the bare window, it shows
// how near any window showing that page can come to it.
#include "bench/EndWhenPainted.h"
#include "query/CodeTables.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect Pixels(const TwipsPlace& place)
{
    return { place.left / 15, place.top / 15, std::max(place.width / 15, 200),
        std::max(place.height / 15, 20) };
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("&About"));
    auto* client = new QWidget;
    auto* tab = new QTabBar(client);
    tab->addTab(QStringLiteral("Emissions Query"));
    auto* step1 = new QGroupBox(QStringLiteral("Step 1"), client);
    step1->setGeometry(8, 32, 620, 260);
    QStringList headings;
    for (const ReportKindRow& row : ReportKinds()) {
        if (!headings.contains(Text(row.columnHeading)))
            headings << Text(row.columnHeading);
        (new QRadioButton(Text(row.caption), step1))->setGeometry(Pixels(row.place));
    }
    for (int i = 0; i < headings.size(); ++i)
        (new QLabel(headings[i], step1))->setGeometry(40 + 120 * i, 48, 110, 30);
    (new QPushButton(QStringLiteral("View Tier 1 Categories Selected"), step1))
        ->setGeometry(360, 136, 90, 40);
    (new QPushButton(QStringLiteral("View Tier 2 Categories Selected"), step1))
        ->setGeometry(480, 136, 90, 40);
    window.setCentralWidget(client);
    for (const char* panel : { "Status", "12/18/2026", "5:25 PM" })
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(panel)));
    window.resize(433, 433);
    window.show();
    EndWhenPainted end;
    return app.exec();
}
