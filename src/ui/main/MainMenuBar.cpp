#include "ui/main/MainMenuBar.h"

#include "ui/dialogs/HelpMenu.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/AccessibleFilters.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// What an entry does when chosen.
enum class BarCommand { None, Exit, Defaults };

struct BarEntry
{
    const char* name;
    const char* caption;
    bool shown;
    bool enabled;
    BarCommand command = BarCommand::None;
};

// Left to right. The blank entries have no command; they only take room,
// six before "E&xit" and eight between it and "Help".
constexpr BarEntry kEntries[] = {
    { "blk16", "Defaults", false, false, BarCommand::Defaults },
    { "blk17", "", true, true },
    { "blk18", "", true, true },
    { "blk1", "", true, false },
    { "blk2", "", true, false },
    { "blk3", "", true, false },
    { "blk4", "", true, false },
    { "mnuFileExit_1", "E&xit", true, true, BarCommand::Exit },
    { "blk5", "", true, false },
    { "blk6", "", true, false },
    { "blk7", "", true, false },
    { "blk8", "", true, false },
    { "blk9", "", false, false },
    { "blk14", "", true, false },
    { "blk10", "", false, false },
    { "blk11", "", true, false },
    { "blk12", "", true, false },
    { "blk13", "", true, false },
};

void ShowDefaultsDialog(const std::function<frmDefault*()>& defaultDialog)
{
    if (!defaultDialog)
        return;
    if (frmDefault* dialog = defaultDialog())
        dialog->showWithPresentDirectory();
}

} // namespace

void BuildMainMenuBar(QMainWindow& window, std::function<frmDefault*()> defaultDialog)
{
    QMenuBar* bar = window.menuBar();
    QMainWindow* target = &window;
    for (const BarEntry& entry : kEntries) {
        auto* item = new QAction(QString::fromLatin1(entry.caption), bar);
        item->setObjectName(QLatin1String(entry.name));
        item->setVisible(entry.shown);
        item->setEnabled(entry.enabled);
        // A blank entry only takes room; a screen reader has nothing to say of it.
        if (item->text().isEmpty())
            LeaveOutOfAccessibility(item);
        bar->addAction(item);
        switch (entry.command) {
        case BarCommand::Exit:
            QObject::connect(item, &QAction::triggered, target, [target] { target->close(); });
            break;
        case BarCommand::Defaults:
            QObject::connect(
                item, &QAction::triggered, target, [defaultDialog] { ShowDefaultsDialog(defaultDialog); });
            break;
        case BarCommand::None:
            break;
        }
    }

    QMenu* mnuHelp = bar->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    BuildHelpMenu(mnuHelp, &window);
}
