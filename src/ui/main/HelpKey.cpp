/*
 * Finds the manual page for a widget by climbing its parents until an objectName is in the topic
 * table, and binds the help key to that search. The key's handler starts from the focused widget,
 * or from the active window when nothing has the focus. Lookup and page list share the one table,
 * so a new row serves both.
 */
#include "ui/main/HelpKey.h"

#include "ui/dialogs/HelpMenu.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace wizard {

namespace {

struct HelpTopic
{
    const char* objectName;
    const char* page;
};

// Each window and panel the manual has a page for, by objectName. The
// innermost one around the focus decides.
constexpr HelpTopic kHelpTopics[] = {
    { "FrmStep1", "step1-report.html" },
    { "FrmStep2", "step2-inventory.html" },
    { "FrmStep3", "step3-area.html" },
    { "FrmStep4", "step4-title.html" },
    { "fraTier1", "step1-report.html#tier1" },
    { "fraTier2a", "step1-report.html#tier2" },
    { "fraTier2b", "step1-report.html#tier2" },
    { "Frame7", "step2-inventory.html#vistas" },
    { "Frame6", "step2-inventory.html#sami" },
    { "Frame13", "step2-inventory.html#cair" },
    { "Frame8", "difference.html" },
    { "Frame9", "difference.html" },
    { "Frame4", "step2-inventory.html" },
    { "Frame11", "step3-area.html#presets" },
    { "Frame12", "step3-area.html#states" },
    { "Frame10", "step3-area.html#states" },
    { "mnuHelp", "main-window.html#menus" },
    { "frmMain", "main-window.html" },
    { "frmDefault", "failures.html#default-values" },
    { "HelpViewer", "main-window.html#help-window" },
    { "frmBrowser", "browser.html" },
};
constexpr const char* kFirstPage = "index.html";

const char* TopicOf(const QWidget* widget)
{
    // Names are compared whole and with case, so renaming a widget silently sends its help to an
    // outer page.
    const QString name = widget->objectName();
    for (const HelpTopic& topic : kHelpTopics) {
        if (name == QLatin1String(topic.objectName))
            return topic.page;
    }
    return nullptr;
}

} // namespace

QString HelpPageFor(const QWidget* widget)
{
    // The climb crosses window borders: a dialog without a row of its own, but with frmMain as
    // parent, gets main-window.html. A null widget skips the loop and gets the first page.
    for (; widget; widget = widget->parentWidget()) {
        if (const char* page = TopicOf(widget))
            return QLatin1String(page);
    }
    return QLatin1String(kFirstPage);
}

QStringList HelpPages()
{
    QStringList pages { QLatin1String(kFirstPage) };
    for (const HelpTopic& topic : kHelpTopics)
        pages.append(QLatin1String(topic.page));
    // Several rows share a page, as Frame8 and Frame9 do with difference.html; the first
    // occurrence stays, so table order is kept.
    pages.removeDuplicates();
    return pages;
}

void InstallHelpKey(QWidget* mainWindow)
{
    // An application shortcut answers in every window but under a modal
    // box (the About box, a message), whose window the manual could not
    // be used beside.
    auto* key = new QShortcut(QKeySequence::HelpContents, mainWindow);
    key->setObjectName(QStringLiteral("helpKey"));
    key->setContext(Qt::ApplicationShortcut);
    key->setAutoRepeat(false);
    QObject::connect(key, &QShortcut::activated, mainWindow, [mainWindow] {
        const QWidget* focus = QApplication::focusWidget();
        dialogs::ShowHelpPage(mainWindow, HelpPageFor(focus ? focus : QApplication::activeWindow()));
    });
}

} // namespace wizard
