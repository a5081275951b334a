/*
 * Builds the wizard's main window and keeps its widgets in step with a table of flags. A click on
 * a tab, option or command becomes a WizardEvent for handle(), which asks WizardChanges() what
 * follows, updates m_flags and shows, hides or recaptions the widgets held in m_flagControls. The
 * steps are built in the constructor and a picker panel when it is first shown; loadStep() runs
 * once, just before the window first appears. The execute button goes round the flags: it starts a
 * hand-off, whose outcome returns to recordAttempt() and from there to the press recorder. Stored
 * requests and engine folders come back in through loadRequest() or runAgain().
 */
#include "ui/main/frmMain.h"

#include "history/HistoryFolder.h"
#include "history/HistoryNotices.h"
#include "history/PressRecorder.h"
#include "query/EngineFileRequest.h"
#include "query/EngineFiles.h"
#include "query/RequestDescription.h"
#include "shell/Identity.h"
#include "shell/OpenWindows.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowTexts.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/history/frmHistory.h"
#include "ui/main/AccessibleFilters.h"
#include "ui/main/ClockPanel.h"
#include "ui/main/HandOffAttempts.h"
#include "ui/main/HandOffPath.h"
#include "ui/main/HelpKey.h"
#include "ui/main/KeyboardFocus.h"
#include "ui/main/LoadIntoWizard.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/MainWindowDesign.h"
#include "ui/main/PlanningMap.h"
#include "ui/main/ReadQueryRequest.h"
#include "ui/main/WineStartNotice.h"
#include "ui/main/WizardLayout.h"
#include "widgets/BandedPainting.h"
#include "widgets/CaptionButton.h"
#include "widgets/Captions.h"
#include "widgets/FixedBackground.h"
#include "widgets/TwipsControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace history;
using namespace widgets;
using namespace wizard;

namespace {

// The client area holds the design whole; the scroll area around it lets
// every control be reached in a window smaller than that.
void SizeClientArea(QWidget* client, const TwipsScale& scale)
{
    // A minimum, not a fixed size: the scroll area stretches its widget to fill a larger window,
    // and shows scroll bars as soon as the view is smaller than this minimum.
    client->setMinimumSize(scale.x(design::kDesignWidth), scale.y(design::kTallestPanelBottom));
}

// A fixed caption of the design; none where it has none.
QString Caption(const char* caption)
{
    return *caption ? QString::fromLatin1(caption) : QString();
}

// It underlines a heading, which is read; the line itself is not
// (LeaveOutOfAccessibility, once all are made).
QFrame* MakeLine(TwipsLayout& layout, QWidget* parent, const QString& name, int x1, int x2, int y)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    layout.line(line, x1, x2, y);
    return line;
}

// A frame without colour of its own inside a coloured one keeps the
// system's background, as frames always did.
void KeepSystemBackground(QWidget* frame)
{
    // The whole palette, so that no fixed text of the frame around reaches
    // the system's background.
    const QPalette system = QApplication::palette(frame);
    // Starts empty and sets each brush in turn, because Qt lets a child inherit any role not
    // explicitly set on it. Setting a plain copy of the system palette could leave roles unmarked,
    // and the coloured frame around would fill those in.
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(g, r, system.brush(g, r));
        }
    }
    frame->setPalette(palette);
    // Without this a child widget paints no background of its own, and the parent's colour would
    // show through.
    frame->setAutoFillBackground(true);
}

// Sorts a copy by left edge, then by top, so the table itself keeps its order. A row at left 100,
// top 500 comes before one at left 200, top 100. The order matters because widgets made later come
// later in the Tab order. Rows at the same place keep their table order.
template<class Row> std::vector<Row> ColumnsFirst(std::span<const Row> rows)
{
    std::vector<Row> sorted(rows.begin(), rows.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
        return a.place.left != b.place.left ? a.place.left < b.place.left : a.place.top < b.place.top;
    });
    return sorted;
}

// Sorts a copy by top edge, then by left. buildStatesPanel depends on the tops rising from row to
// row when it slips the headings in between the options.
template<class Row> std::vector<Row> RowsFirst(std::span<const Row> rows)
{
    std::vector<Row> sorted(rows.begin(), rows.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
        return a.place.top != b.place.top ? a.place.top < b.place.top : a.place.left < b.place.left;
    });
    return sorted;
}

// The width a caption takes when broken onto two lines, indicator included.
int TwoLineWidth(const QCheckBox* box)
{
    // Tries wrap widths from half the text width upwards, 4 pixels at a time, and takes the first
    // that gives at most two lines. The result is measured from the lines, not from the width
    // tried. With a text of 200 pixels, an indicator part of 20 and lines of 108 and 92 at the
    // first fitting width, it returns 128.
    QString text = box->text();
    // A button draws "&&" as a single "&", so measuring the raw text would count one character too
    // many.
    text.replace(QLatin1String("&&"), QLatin1String("&"));
    const QFontMetrics metrics = box->fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
    // What the size hint has beyond the text is the room for the indicator and its spacing.
    const int indicator = box->sizeHint().width() - textWidth;
    for (int width = textWidth / 2; width < textWidth; width += 4) {
        const QStringList lines = WrapCaption(text, box->font(), width).split(QLatin1Char('\n'));
        if (lines.size() <= 2) {
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, metrics.horizontalAdvance(line));
            return indicator + widest;
        }
    }
    // Reached when no width tried gave two lines or fewer, and for an empty caption, where the
    // loop does not run. The one-line width then serves.
    return box->sizeHint().width();
}

bool IsTopLevelPanel(WizardFlag flag)
{
    return !WizardFlagParent(flag);
}

// The inventory panel's frames, which take each other's place.
constexpr design::FlagList kInventoryFrames = design::FlagsHeldBy(WizardFlag::InventoryPanel);

} // namespace

// The order of the steps counts. The layout needs the font before anything is placed, the option
// groups must exist before options join them, and the client widget must be set before the step
// frames take it as their parent. The keyboard helper needs the steps panel, and the Wine notice
// needs the status panel.
frmMain::frmMain(const QString& workingDirectory, QWidget* parent)
    : QMainWindow(parent)
    , m_workingDirectory(workingDirectory)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QLatin1String(identity::kTitle));
    InstallAccessibleFilters();

    // The tab strip stands above the scrolling area, always in view: it is
    // the only way back from the inventory panel.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientFrame"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    m_layout.apply(font());
    makeOptionGroups();
    buildTabStrip(central);

    m_scroller = new QScrollArea(central);
    m_scroller->setObjectName(QStringLiteral("clientScroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    // Tab goes to the controls; the area follows the focus by itself.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    // The window opens smaller than the design: both bars are in its
    // first frame, and cost it least banded.
    m_scroller->setVerticalScrollBar(new BandedScrollBar(Qt::Vertical));
    // The scroll area takes ownership of both bars and deletes the ones it replaces.
    m_scroller->setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal));
    column->addWidget(m_scroller, 1);
    auto* client = new QWidget(m_scroller);
    client->setObjectName(QStringLiteral("clientArea"));
    // makeFrame() uses the scroller's widget as the parent of frames that have none in the design,
    // so this comes before buildSteps().
    m_scroller->setWidget(client);

    // The picker panels are made when the state table first shows them
    // (buildPickerPanel): at start only the steps are seen.
    buildSteps();
    SizeClientArea(client, m_layout.scale());
    buildStatusBar();
    BuildMainMenuBar(*this, [this] { return defaultDialog(); },
        { [this] { showHistory(); }, [this] { chooseEngineFolder(); } });
    InstallHelpKey(this);
    m_keyboard = new KeyboardFocus(m_scroller, flagControl(WizardFlag::StepsPanel));
    m_keyboard->prepareKeys(this);
    // The request reader is passed as a function, so the controls are read when it is called and
    // not while the window is being built.
    m_handOffAttempts = new HandOffAttempts(
        m_workingDirectory, [this] { return ReadQueryRequest(m_controls); },
        [this] { return defaultDialog(); }, this, this);
    // The label is looked up by its object name, which buildStatusBar() gives it. Renaming it
    // there, or moving this line above that call, would hand a null label to the notice.
    auto* wineStart = new WineStartNotice(
        findChild<QLabel*>(QStringLiteral("statusPanel")), WineStartNotice::kLongestMs, this);
    connect(
        m_handOffAttempts, &HandOffAttempts::engineStartingThroughWine, wineStart, &WineStartNotice::show);
    // Every press goes on record, off its path: the recorder's thread
    // opens the history with the first press.
    m_recorder = new PressRecorder(HistoryFolder(), this);
    // Connected once the recorder exists, since recordAttempt() uses it without a check.
    connect(m_handOffAttempts, &HandOffAttempts::attemptEnded, this, &frmMain::recordAttempt);
    // With no timeout given, a notice stays in the status bar until another message replaces it or
    // it is cleared.
    connect(HistoryNotices::instance(), &HistoryNotices::notice, this,
        [this](const QString& text) { statusBar()->showMessage(text); });

    // Adds the heights of the tab strip, menu bar and status bar to that of the design, as these
    // take their room outside the client area. RestoreWindowPlacement() runs later, in loadStep().
    resize(m_layout.scale().x(design::kDesignWidth),
        m_layout.scale().y(design::kTallestPanelBottom) + m_tabStrip->sizeHint().height()
            + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    RegisterOpenWindow(this);
}

// Both windows are made without a parent, so Qt does not delete them along with this one. They go
// here, in the destructor's body, because the history window was given m_recorder, a child of this
// window that is deleted only afterwards. Deleting a null pointer does nothing, so a window never
// opened or already gone needs no check.
frmMain::~frmMain()
{
    delete m_history.data();
    delete m_defaultDialog.data();
}

QString frmMain::workingDirectory() const
{
    return m_workingDirectory;
}

frmDefault* frmMain::defaultDialog()
{
    // The pointer turns null when the dialog destroys itself, so the next call makes a new one.
    // Callers should ask again each time and not keep the pointer.
    if (!m_defaultDialog) {
        // A window of its own: it destroys itself when closed by its close
        // box, and the main window's unload step closes it.
        auto* dialog = new frmDefault();
        RegisterOpenWindow(dialog);
        m_defaultDialog = dialog;
    }
    return m_defaultDialog.data();
}

// show() ends up here, which lets the load step finish before the window is first seen. The flag
// is set before loadStep() runs, so a nested call to show the window cannot start it a second
// time. Later hiding and showing leaves the wizard's state alone.
void frmMain::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        m_loaded = true;
        loadStep();
    }
    QMainWindow::setVisible(visible);
}

// Makes the top-level panel a flag belongs to, unless it is there already, and then gives its
// widgets the visibility that m_flags holds. handle() must therefore have updated m_flags before
// it calls this, or the new panel would start out with its old flag.
void frmMain::buildPickerPanel(WizardFlag flag)
{
    WizardFlag panel = flag;
    // Climbs from parent to parent until a flag has none. A flag inside a panel thus builds the
    // whole panel, and a top-level flag stays as it is.
    while (const std::optional<WizardFlag> around = WizardFlagParent(panel))
        panel = *around;
    if (panel == WizardFlag::StepsPanel || flagControl(panel))
        return;
    // A copy of the table before building. Comparing it with the table afterwards finds the new
    // widgets without each build method having to report them.
    const std::array<QWidget*, kWizardFlagCount> before = m_flagControls;
    switch (panel) {
    case WizardFlag::InventoryPanel:
        buildInventoryPanel();
        break;
    case WizardFlag::Tier1Panel:
        buildTier1Panel();
        break;
    case WizardFlag::Tier2FirstPage:
    case WizardFlag::Tier2SecondPage:
        // Both pages are made together, so asking for either one makes the other too, and the
        // second request returns early. The check boxes have no geometry until layOutTier2Boxes()
        // has run.
        buildTier2Panels();
        layOutTier2Boxes();
        break;
    case WizardFlag::StatesPanel:
        buildStatesPanel();
        break;
    default:
        return;
    }
    // The new frames take the flags the state table has given them so far.
    for (int f = 0; f < kWizardFlagCount; ++f) {
        if (m_flagControls[f] && !before[f]) {
            if (IsTopLevelPanel(static_cast<WizardFlag>(f)))
                m_keyboard->prepareKeys(m_flagControls[f]);
            m_flagControls[f]->setVisible(m_flags.isShown(static_cast<WizardFlag>(f)));
        }
    }
}

// The texts come first because loading them can change the font, and with it every place. The
// placement is restored once the sizes are settled, and the Load event then brings the flags and
// widgets to their starting state.
void frmMain::loadStep()
{
    LoadWindowTexts(this);
    // Places follow the font; the captions here carry no numbered tags, so
    // nothing else the texts step does can move them.
    if (font() != m_layout.font()) {
        m_layout.apply(font());
        // The tier 2 boxes are not known to m_layout, so apply() does not move them. While the
        // tier 2 pages are not made this does nothing.
        layOutTier2Boxes();
        SizeClientArea(m_scroller->widget(), m_layout.scale());
    }
    RestoreWindowPlacement(this);
    handle({ WizardEventKind::Load });
    // "Default Values" waits until it is first needed (defaultDialog): a
    // start has no use for it.
}

void frmMain::RunQueryHandOff()
{
    // The outcome is not returned here; it arrives in recordAttempt() through the attemptEnded
    // signal.
    m_handOffAttempts->press();
}

// The first attempt of a press makes a new record, and further attempts are added to that same
// record. If press 7 is recorded, a further attempt of press 7 goes to its ticket. Once press 8
// has been recorded, a late attempt of press 7 is dropped, as only the last press and its ticket
// are remembered.
void frmMain::recordAttempt(const HandOffAttemptEnd& end)
{
    // While recording is off, an attempt leaves nothing behind, and the remembered press and
    // ticket stay as they were.
    if (!m_recording)
        return;
    if (end.furtherAttempt) {
        if (end.press == m_recordedPress)
            m_recorder->recordRetry(m_recordedTicket, end.failure, end.request);
        return;
    }
    PressDraft draft;
    draft.pressedAt = QDateTime::currentDateTimeUtc();
    // Set only while runAgain() is running. A repeat is recorded with the request and files of the
    // record it came from and with that record's number, whatever the window holds now.
    if (m_repeating) {
        draft.request = m_repeating->request;
        draft.files = m_repeating->files();
        draft.repeats = m_repeating->number;
    } else {
        // A press that failed before it read the window is recorded with
        // what the window held; reading it changes nothing.
        draft.request = end.request ? *end.request : ReadQueryRequest(m_controls);
    }
    draft.failure = end.failure;
    draft.workingDirectory = m_workingDirectory;
    // Remembered so that further attempts of this press find their record.
    m_recordedPress = end.press;
    m_recordedTicket = m_recorder->record(std::move(draft));
}

void frmMain::loadRequest(const QueryRequest& request)
{
    LoadIntoWizard(*this, m_controls, request);
}

// Returns true only when both engine files were read and made a request, which is then loaded.
// Otherwise the problems found are shown together in one message, one to a line, and the wizard
// keeps what it held.
bool frmMain::openEngineFolder(const QString& folder)
{
    // The path is converted for the reader here, and problem texts are converted back with
    // FromHandOffPath() before they are shown.
    const EngineFolder read = ReadEngineFolder(std::filesystem::path(HandOffPath(folder)));
    QStringList problems;
    for (const std::string& problem : read.problems)
        problems << FromHandOffPath(problem);
    std::optional<QueryRequest> request;
    // The parameters and state codes are dereferenced only after this check. When it fails, the
    // request stays empty and the problems gathered above explain why.
    if (read.ok()) {
        const EngineFileResult<QueryRequest> result
            = RequestOfEngineFiles(*read.parameters, *read.stateCodes);
        if (result)
            request = *result.value;
        else
            problems << FromHandOffPath(result.error.describe(kParameterFileName));
    }
    if (!request) {
        // Both values go into a single arg() call, which fills the places in one pass. With two
        // calls, a folder name containing "%2" would be taken for the second place.
        QMessageBox::warning(this, QLatin1String(identity::kTitle),
            QStringLiteral("The engine files in %1 cannot be loaded into the wizard.\n\n%2")
                .arg(QDir::toNativeSeparators(folder), problems.join(QLatin1Char('\n'))));
        return false;
    }
    loadRequest(*request);
    return true;
}

void frmMain::chooseEngineFolder()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, QStringLiteral("Open Engine Files"), m_workingDirectory);
    // A cancelled dialog returns an empty string. The result of openEngineFolder() can be ignored
    // here, since it has already told the user about a failure.
    if (!folder.isEmpty())
        openEngineFolder(folder);
}

// Presses again with the files stored in a record instead of those the window would give.
// m_repeating borrows the caller's record for the length of this call only: an attempt that ends
// inside pressStored() is recorded as a repeat, and the pointer is null again before the record
// can go away.
void frmMain::runAgain(const PressRecord& record)
{
    m_repeating = &record;
    m_handOffAttempts->pressStored(record.files());
    m_repeating = nullptr;
}

frmHistory* frmMain::historyWindow()
{
    if (!m_history) {
        // A window of its own, closed with the main window.
        auto* history = new frmHistory(m_recorder->folder(), m_recorder);
        RegisterOpenWindow(history);
        // The history window is in front when the user loads a request from it, so this window is
        // raised to show the result.
        connect(history, &frmHistory::loadRequested, this, [this](const QueryRequest& request) {
            loadRequest(request);
            raise();
            activateWindow();
        });
        connect(history, &frmHistory::runAgainRequested, this, &frmMain::runAgain);
        m_history = history;
    }
    return m_history.data();
}

// show() alone does nothing visible for a window that is already open behind another one, hence
// the raise and the activation.
void frmMain::showHistory()
{
    frmHistory* history = historyWindow();
    history->show();
    history->raise();
    history->activateWindow();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A browser window whose downloads the user keeps keeps the program.
    if (!CloseOtherWindows()) {
        event->ignore();
        return;
    }
    // A minimized window has no useful place to save, so the placement saved earlier stays.
    if (!isMinimized())
        SaveWindowPlacement(this);
    event->accept();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The one tab is always the selected one, so a key on it counts as a
    // click on it, as the mouse does.
    if (watched == m_tabStrip && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            handle({ WizardEventKind::TabClicked });
            // Marks the key as dealt with, so the tab bar does not handle it as well. Other keys
            // and events go on to the base class.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Makes a button group for every OptionGroup, including those whose options are created only with
// a picker panel. The signals can so be connected once, here, and a group can be asked for its
// checked option before its panel exists; it then answers -1.
void frmMain::makeOptionGroups()
{
    // Options report clicks, which also come from the arrow keys and come
    // again on an option already selected.
    struct GroupEvent
    {
        OptionGroup group;
        WizardEventKind kind;
    };
    // The three inventory families with a frame of their own share one event kind. The presets are
    // missing because they tick state boxes directly and change no flags.
    constexpr GroupEvent events[] = {
        { OptionGroup::ReportKind, WizardEventKind::ReportKindSelected },
        { OptionGroup::InventoryFamily, WizardEventKind::FamilySelected },
        { OptionGroup::Vistas, WizardEventKind::InventorySelected },
        { OptionGroup::Sami, WizardEventKind::InventorySelected },
        { OptionGroup::Cair, WizardEventKind::InventorySelected },
        { OptionGroup::FirstInventory, WizardEventKind::FirstInventorySelected },
        { OptionGroup::SecondInventory, WizardEventKind::SecondInventorySelected },
        { OptionGroup::GeographyMode, WizardEventKind::GeographyModeSelected },
    };
    for (std::size_t i = 0; i < kOptionGroupCount; ++i) {
        auto* group = new QButtonGroup(this);
        const auto which = static_cast<OptionGroup>(i);
        group->setObjectName(QStringLiteral("Option%1").arg(OptionArrayNumber(which)));
        group->setExclusive(true);
        m_controls.options(which) = group;
    }
    for (const GroupEvent& event : events) {
        // idClicked comes from clicks and not from setChecked(), so code that checks an option
        // sends no event. The lambda copies the kind, because the table is local to this method.
        connect(m_controls.options(event.group), &QButtonGroup::idClicked, this,
            [this, kind = event.kind](int id) {
                handle({ kind, id });
            });
    }
    connect(m_controls.options(OptionGroup::Preset), &QButtonGroup::idClicked, this, &frmMain::applyPreset);
}

// The row's index becomes the button's id in its group, so idClicked and checkedId() speak in the
// indices of the tables. Indices must not be negative: Qt takes -1 as a request to choose an id
// itself.
QRadioButton* frmMain::makeOption(
    QWidget* parent, OptionGroup group, int index, std::string_view caption, const TwipsPlace& place)
{
    const QString array = QStringLiteral("Option%1").arg(OptionArrayNumber(group));
    auto* option = MakeButton<QRadioButton>(
        m_layout, parent, MemberName(array.toLatin1().constData(), index), ToQString(caption), place);
    m_controls.options(group)->addButton(option, index);
    return option;
}

QPushButton* frmMain::makeCommand(QWidget* parent, const design::Control& control)
{
    return MakeButton<QPushButton>(
        m_layout, parent, QLatin1String(control.name), Caption(control.caption), control.place);
}

// The usual form for buttons that only move the wizard along: a click sends the event, and
// handle() decides what is shown. Buttons with work of their own use the other overload and
// connect themselves.
QPushButton* frmMain::makeCommand(QWidget* parent, const design::Control& control, WizardEventKind press)
{
    QPushButton* button = makeCommand(parent, control);
    connect(button, &QPushButton::clicked, this, [this, press] { handle({ press }); });
    return button;
}

// Makes the frame of a flag from its design row and enters it in m_flagControls, where handle()
// finds it. The parent's frame must have been made first, so each build method starts with the
// outermost one. A frame with no parent flag goes straight into the client area.
QGroupBox* frmMain::makeFrame(WizardFlag flag)
{
    const design::FlagControl& row = design::ControlOf(flag);
    QWidget* parent = row.parent ? flagControl(*row.parent) : m_scroller->widget();
    QGroupBox* box = MakeFrame(m_layout, parent, QLatin1String(row.name), Caption(row.caption), row.place);
    if (row.background)
        SetBackground(box, QColor(*row.background));
    if (row.text)
        SetForeground(box, QColor(*row.text));
    m_flagControls[static_cast<int>(flag)] = box;
    return box;
}

// A view button is shown and hidden by a flag just as a frame is, so it is entered in the same
// table. Its design row must name a parent, which is dereferenced unchecked. Without an event the
// caller connects the click itself, as the inventory button does to send the chosen family along.
QPushButton* frmMain::makeViewButton(WizardFlag flag, std::optional<WizardEventKind> press)
{
    const design::FlagControl& row = design::ControlOf(flag);
    const design::Control control { row.name, row.caption, row.place };
    QWidget* step = flagControl(*row.parent);
    QPushButton* button = press ? makeCommand(step, control, *press) : makeCommand(step, control);
    m_flagControls[static_cast<int>(flag)] = button;
    return button;
}

void frmMain::buildTabStrip(QWidget* central)
{
    m_tabStrip = new QTabBar(central);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->addTab(QLatin1String(design::kTabCaption));
    // The tab keeps its caption's width at the left end of the strip, so the
    // caption is in view however narrow the window is.
    m_tabStrip->setExpanding(false);
    m_tabStrip->installEventFilter(this);
    // The central widget's layout is a QVBoxLayout made in the constructor, so the cast holds. The
    // strip is added before the scroller and so stands above it.
    static_cast<QBoxLayout*>(central->layout())->addWidget(m_tabStrip);
    // Listens for clicks and not for a change of tab, because with a single tab the current one
    // does not change. The index is -1 when the click falls beside the tab.
    connect(m_tabStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            handle({ WizardEventKind::TabClicked });
    });
}

void frmMain::buildSteps()
{
    // The step frames sit inside this one and look it up as their parent, so it is made first.
    makeFrame(WizardFlag::StepsPanel);
    QGroupBox* step1 = makeFrame(WizardFlag::ReportKindStep);
    QGroupBox* step2 = makeFrame(WizardFlag::InventoryStep);
    QGroupBox* step3 = makeFrame(WizardFlag::GeographyStep);
    QGroupBox* step4 = makeFrame(WizardFlag::ExecuteStep);

    // Step 1: two group headings over five columns of report kinds. The
    // design places every heading the rows have.
    QList<QObject*> lines;
    // The headings' texts and their places come from two tables and are matched by position, so
    // both must keep the same order.
    const auto groupHeadings = ReportGroupHeadings();
    for (std::size_t i = 0; i < groupHeadings.size(); ++i) {
        const design::Heading& heading = design::kGroupHeadings[i];
        MakeLabel(m_layout, step1, QLatin1String(heading.label), ToQString(groupHeadings[i]),
            { heading.left, design::kGroupHeadingTop });
        lines << MakeLine(m_layout, step1, QStringLiteral("%1Underline").arg(QLatin1String(heading.label)),
            heading.underlineFrom, heading.underlineTo, design::kGroupUnderlineTop);
    }
    const auto columnHeadings = ReportColumnHeadings();
    const std::span<const design::Heading> columns = design::kColumnHeadings;
    for (std::size_t i = 0; i < columnHeadings.size(); ++i) {
        const design::Heading& column = columns[i];
        // A column heading may reach up to the next column less a gap, and the last one up to the
        // step's edge less a margin. With columns at 1000 and 2500 and a gap of 100, the first
        // ends at 2400 and is 1400 wide. Longer texts wrap inside that width.
        const int right = i + 1 < columns.size() ? columns[i + 1].left - design::kColumnHeadingGap
                                                 : design::kStepWidth - design::kLastColumnMargin;
        QLabel* label = MakeLabel(m_layout, step1, QLatin1String(column.label), ToQString(columnHeadings[i]),
            { column.left, design::kColumnHeadingTop, right - column.left, design::kColumnHeadingHeight });
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lines << MakeLine(m_layout, step1, QStringLiteral("%1Underline").arg(QLatin1String(column.label)),
            column.underlineFrom, column.underlineTo, design::kColumnUnderlineTop);
    }
    LeaveOutOfAccessibility(lines);
    for (const ReportKindRow& row : ReportKinds()) {
        QRadioButton* option = makeOption(step1, OptionGroup::ReportKind, row.index, row.caption, row.place);
        // "County" stands in four columns; its heading tells them apart.
        option->setAccessibleName(
            QStringLiteral("%1: %2").arg(ToQString(row.columnHeading), ToQString(row.caption)));
    }
    makeViewButton(WizardFlag::ViewTier1Button, WizardEventKind::ViewTier1);
    makeViewButton(WizardFlag::ViewTier2Button, WizardEventKind::ViewTier2);

    // Step 2: the families stand in the order of their places, not indices.
    for (const InventoryFamilyRow& row : ColumnsFirst(InventoryFamilies()))
        makeOption(step2, OptionGroup::InventoryFamily, row.index, row.caption, row.place);
    // Made without an event of its own, because the click must carry the family checked at that
    // moment; checkedId() gives -1 when none is.
    m_controls.emissBut = makeViewButton(WizardFlag::ViewInventoryButton);
    connect(m_controls.emissBut, &QPushButton::clicked, this, [this] {
        handle({ WizardEventKind::ViewInventory,
            m_controls.options(OptionGroup::InventoryFamily)->checkedId() });
    });

    // Step 3: the geography modes.
    for (const GeographyModeRow& row : ColumnsFirst(GeographyModes()))
        makeOption(step3, OptionGroup::GeographyMode, row.index, row.caption, row.place);
    makeViewButton(WizardFlag::ViewStatesButton, WizardEventKind::ViewStates);

    // Step 4: the title and the query.
    m_controls.text1 = new QLineEdit(Caption(design::kTitleBox.caption), step4);
    m_controls.text1->setObjectName(QLatin1String(design::kTitleBox.name));
    m_controls.text1->setAccessibleName(QLatin1String(design::kTitleBoxName));
    m_layout.place(m_controls.text1, design::kTitleBox.place);
    QPushButton* execBut = makeCommand(step4, design::kExecuteButton);
    connect(execBut, &QPushButton::clicked, this, [this] { RunQueryHandOff(); });
}

void frmMain::buildInventoryPanel()
{
    makeFrame(WizardFlag::InventoryPanel);

    // Made in this order: the last stands on top.
    struct Picker
    {
        WizardFlag frame;
        InventoryPicker picker;
    };
    constexpr Picker pickers[] = {
        { WizardFlag::VistasFrame, InventoryPicker::Vistas },
        { WizardFlag::SamiFrame, InventoryPicker::Sami },
        { WizardFlag::CairFrame, InventoryPicker::Cair },
        { WizardFlag::FirstInventoryFrame, InventoryPicker::First },
        { WizardFlag::SecondInventoryFrame, InventoryPicker::Second },
    };
    for (const Picker& picker : pickers) {
        QGroupBox* frame = makeFrame(picker.frame);
        // Only frames without a colour in the design need this; the others got theirs in
        // makeFrame().
        if (!design::ControlOf(picker.frame).background)
            KeepSystemBackground(frame);
        for (const InventoryRow& row : Inventories(picker.picker)) {
            QRadioButton* option
                = makeOption(frame, OptionGroupOf(picker.picker), row.index, row.caption, row.place);
            // A disabled inventory stays in view but cannot be chosen.
            option->setEnabled(row.enabled);
        }
        if (picker.picker == InventoryPicker::Second)
            makeCommand(frame, design::kReturnToFirstInventory, WizardEventKind::ReturnToFirstInventory);
    }
}

void frmMain::buildTier1Panel()
{
    QGroupBox* panel = makeFrame(WizardFlag::Tier1Panel);
    for (const Tier1Row& row : Tier1Categories()) {
        // The index is used directly as a position in checkT1, so a row outside the array is
        // skipped. Its slot then stays empty, which is why the clear button tests each box.
        if (row.index < 0 || row.index >= kTier1Count)
            continue;
        m_controls.checkT1[row.index] = MakeButton<QCheckBox>(
            m_layout, panel, MemberName("CheckT1", row.index), ToQString(row.caption), row.place);
    }
    makeCommand(panel, design::kReturnFromTier1, WizardEventKind::ReturnFromTier1);
    connect(makeCommand(panel, design::kClearTier1), &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : m_controls.checkT1) {
            if (box)
                box->setChecked(false);
        }
    });
}

void frmMain::buildTier2Panels()
{
    QGroupBox* first = makeFrame(WizardFlag::Tier2FirstPage);
    QGroupBox* second = makeFrame(WizardFlag::Tier2SecondPage);
    const std::array<QGroupBox*, 2> pages = { first, second };

    // m_tier2Frames gets one frame per group in the order of this table. layOutTier2Boxes() pairs
    // the two by position, so no group may be left out here.
    for (const Tier2GroupRow& group : Tier2Groups()) {
        QGroupBox* frame = MakeFrame(m_layout, pages[group.page == 0 ? 0 : 1], ToQString(group.frameName),
            ToQString(group.caption), group.place);
        m_tier2Frames.push_back(frame);
        // Made row by row, so Tab walks them as they are read.
        std::vector<Tier2Row> boxes;
        for (const Tier2Row& row : Tier2Categories()) {
            // Both ends of the range belong to the group: 5 to 8 takes four boxes.
            if (row.index >= group.firstIndex && row.index <= group.lastIndex)
                boxes.push_back(row);
        }
        std::stable_sort(boxes.begin(), boxes.end(), [](const Tier2Row& a, const Tier2Row& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Tier2Row& row : boxes) {
            if (row.index < 0 || row.index >= kTier2Count)
                continue;
            // Placed by the grid of their frame, not by twips.
            auto* box = new CheckBox(frame);
            box->setObjectName(MemberName("Check2", row.index));
            box->setText(Literal(ToQString(row.caption)));
            m_controls.check2[row.index] = box;
        }
    }

    makeCommand(first, design::kReturnFromTier2FirstPage, WizardEventKind::ReturnFromTier2FirstPage);
    connect(makeCommand(first, design::kClearTier2FirstPage), &QPushButton::clicked, this,
        [this] { clearTier2Page(0); });
    makeCommand(first, design::kViewTier2SecondPage, WizardEventKind::ViewTier2SecondPage);
    makeCommand(second, design::kReturnFromTier2SecondPage, WizardEventKind::ReturnFromTier2SecondPage);
    connect(makeCommand(second, design::kClearTier2SecondPage), &QPushButton::clicked, this,
        [this] { clearTier2Page(1); });
    makeCommand(second, design::kViewTier2FirstPage, WizardEventKind::ViewTier2FirstPage);
}

// Gives each group's boxes their places within its frame. It must run after the boxes are made and
// again whenever the font changes, since the widths come from size hints and the margin from the
// scale. With no frames made yet, the loop does nothing.
void frmMain::layOutTier2Boxes()
{
    // Once made, the tier 2 pages hold one frame per group.
    const std::span<const Tier2GroupRow> groups = Tier2Groups();
    for (std::size_t g = 0; g < m_tier2Frames.size(); ++g) {
        QGroupBox* frame = m_tier2Frames[g];
        std::vector<QCheckBox*> controls;
        std::vector<GridBox> cells;
        for (const Tier2Row& row : Tier2Categories()) {
            if (row.index < groups[g].firstIndex || row.index > groups[g].lastIndex
                || !m_controls.check2[row.index])
                continue;
            QCheckBox* box = m_controls.check2[row.index];
            controls.push_back(box);
            // Each cell carries its row and column, its one-line width and, only where the caption
            // may wrap, its two-line width; 0 stands for none. Cells and controls are filled side
            // by side, so the places that come back match by position.
            cells.push_back({ row.row, row.column, box->sizeHint().width(), row.wraps ? TwoLineWidth(box) : 0,
                row.wraps });
        }
        const int margin = m_layout.scale().x(design::kTier2GridMargin);
        const QRect inside = frame->contentsRect();
        // The area starts below the frame's caption, keeps a margin at the left and right, and
        // ends 3 pixels above the lower edge. A frame 400 wide with a margin of 10 leaves 380 for
        // the grid.
        const QRect area(
            margin, inside.top(), frame->width() - 2 * margin, frame->height() - inside.top() - 3);
        const std::vector<QRect> places = LayOutGrid(cells, area, margin);
        for (std::size_t i = 0; i < controls.size(); ++i)
            controls[i]->setGeometry(places[i]);
    }
}

void frmMain::buildStatesPanel()
{
    QGroupBox* panel = makeFrame(WizardFlag::StatesPanel);
    QGroupBox* presets = makeFrame(WizardFlag::PresetsFrame);
    auto* picture = new PlanningMapPicture(presets);
    picture->setObjectName(QLatin1String(design::kPlanningMap.name));
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setAlignment(Qt::AlignCenter);
    m_layout.place(picture, design::kPlanningMap.place);

    // The headings stand between the options, in reading order.
    const std::span<const design::Control> headings = design::kPresetHeadings;
    std::size_t nextHeading = 0;
    for (const PresetRow& row : RowsFirst(Presets())) {
        // Merges two lists sorted by top edge: headings that stand higher than the next option are
        // made before it. With headings at 100 and 900 and options at 300, 600 and 1200, the
        // second heading comes after the option at 600. A heading below the last option would not
        // be made.
        while (nextHeading < headings.size() && headings[nextHeading].place.top < row.place.top) {
            const design::Control& heading = headings[nextHeading++];
            MakeLabel(
                m_layout, presets, QLatin1String(heading.name), Caption(heading.caption), heading.place);
        }
        makeOption(presets, OptionGroup::Preset, row.index, row.caption, row.place);
    }

    QGroupBox* stateBoxes = makeFrame(WizardFlag::StateBoxesFrame);
    // Read down the columns, Iowa's visible box in its alphabetical place.
    for (const StateRow& row : ColumnsFirst(States())) {
        // A state without a box leaves its slot in check1 empty, so users of the array test for
        // null.
        if (!HasStateBox(row.index))
            continue;
        auto* box = MakeButton<QCheckBox>(
            m_layout, stateBoxes, MemberName("Check1", row.index), ToQString(row.caption), row.place);
        if (row.index == kHiddenIowaBox) {
            // Below the frame's edge: out of the user's reach and sight.
            box->setFocusPolicy(Qt::NoFocus);
            LeaveOutOfAccessibility(box);
        }
        // The hidden box is kept here like the others, so presets and clearStates() reach it
        // although the user cannot.
        m_controls.check1[row.index] = box;
    }
    connect(
        makeCommand(stateBoxes, design::kClearStates), &QPushButton::clicked, this, &frmMain::clearStates);

    makeCommand(panel, design::kReturnFromStates, WizardEventKind::ReturnFromStates);
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setMinimumHeight(m_layout.scale().y(design::kStatusBarHeight));
    auto* status = new QLabel(QLatin1String(design::kStatusCaption), bar);
    status->setObjectName(QStringLiteral("statusPanel"));
    // A long notice there is cut, and never widens the window.
    status->setSizePolicy(QSizePolicy::Ignored, status->sizePolicy().verticalPolicy());
    auto* date = new ClockPanel(ClockShows::Date, bar);
    date->setObjectName(QStringLiteral("datePanel"));
    auto* time = new ClockPanel(ClockShows::Time, bar);
    time->setObjectName(QStringLiteral("timePanel"));
    // The casts give the list one common type, which a braced list in a loop needs.
    for (QLabel* panel :
        { static_cast<QLabel*>(status), static_cast<QLabel*>(date), static_cast<QLabel*>(time) }) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    // A message shown in the bar covers this label for a while, but not the permanent panels, so
    // the date and time stay in view beside a notice. The stretch gives the label the remaining
    // width.
    bar->addWidget(status, 1);
    bar->addPermanentWidget(date);
    bar->addPermanentWidget(time);
}

// The one place where events change what is shown. Changes are applied in the order given, each
// first to m_flags and then to its widget. beginChanges() and endChanges() enclose them all, so
// the keyboard helper is told of the outcome once and not at each step.
void frmMain::handle(const WizardEvent& event)
{
    m_keyboard->beginChanges();
    QWidget* panelShown = nullptr;
    for (const WizardChange& change : WizardChanges(event)) {
        // Done even when the widget does not exist yet: buildPickerPanel() reads m_flags to set up
        // what it makes.
        m_flags = ApplyChanges(m_flags, { change });
        switch (change.kind) {
        case WizardChange::Kind::Show:
        case WizardChange::Kind::Hide: {
            const bool show = change.kind == WizardChange::Kind::Show;
            // Only showing a panel builds it. Hiding one that was never made just changes its
            // flag.
            if (show && IsTopLevelPanel(change.flag))
                buildPickerPanel(change.flag);
            // A frame of a panel not yet made takes its flag when it is made.
            QWidget* control = flagControl(change.flag);
            if (!control)
                break;
            // Asked before setVisible(), while the old state can still be seen, so a frame already
            // shown is not reported again. isHidden() tells the widget's own state, which is
            // meaningful even before the window itself is on screen.
            if (show && control->isHidden() && WizardFlagParent(change.flag) == WizardFlag::StepsPanel)
                m_keyboard->frameRevealed(control);
            control->setVisible(show);
            // If several top-level panels are shown by one event, the last one is passed to
            // endChanges(); it stays null when none is.
            if (show && IsTopLevelPanel(change.flag))
                panelShown = control;
            break;
        }
        case WizardChange::Kind::SetCaption:
            for (const InventoryFamilyRow& row : InventoryFamilies()) {
                // The button takes the caption of the family named in the change. If no row has
                // that index, it keeps its caption.
                if (row.index == change.family)
                    m_controls.emissBut->setText(Literal(ToQString(row.viewButtonCaption)));
            }
            break;
        }
    }
    // Looked up after the changes, as the panel may just have been made. The entries are null as
    // long as it has not.
    std::array<QWidget*, kInventoryFrames.size()> inventoryFrames {};
    std::transform(kInventoryFrames.begin(), kInventoryFrames.end(), inventoryFrames.begin(),
        [this](WizardFlag flag) { return flagControl(flag); });
    m_keyboard->endChanges(panelShown, inventoryFrames);
}

// Ticks the states of the selected preset and unticks none, so presets add up. After one with
// boxes 7 and 12, another with 3 and 7 leaves 3, 7 and 12 ticked. clearStates() is the way to
// start afresh.
void frmMain::applyPreset()
{
    // The selected option decides, whatever the event reported.
    const int selected = m_controls.options(OptionGroup::Preset)->checkedId();
    for (const PresetRow& row : Presets()) {
        if (row.index != selected)
            continue;
        for (int index : row.boxes) {
            // Box numbers come from the table, so they are checked against the array's range, and
            // against states without a box, before use.
            if (index >= 0 && index <= kLastStateIndex && m_controls.check1[index])
                m_controls.check1[index]->setChecked(true);
        }
    }
}

// Clears the state boxes and the preset as well, so that no preset looks chosen over an empty map.
// Unchecking the options from code sends no click, so applyPreset() does not run and tick boxes
// again.
void frmMain::clearStates()
{
    for (QCheckBox* box : m_controls.check1) {
        if (box)
            box->setChecked(false);
    }
    // An exclusive group keeps one option checked; let go of it for a moment.
    QButtonGroup* presets = m_controls.options(OptionGroup::Preset);
    presets->setExclusive(false);
    for (QAbstractButton* option : presets->buttons())
        option->setChecked(false);
    presets->setExclusive(true);
}

// Page 0 is the first page and 1 the second. The boxes are found through the groups of that page,
// so ticks on the other page stay.
void frmMain::clearTier2Page(int page)
{
    for (const Tier2GroupRow& group : Tier2Groups()) {
        if (group.page != page)
            continue;
        for (int index = group.firstIndex; index <= group.lastIndex; ++index) {
            if (index >= 0 && index < kTier2Count && m_controls.check2[index])
                m_controls.check2[index]->setChecked(false);
        }
    }
}
