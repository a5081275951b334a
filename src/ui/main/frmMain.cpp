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
#include "ui/main/LoadIntoWizard.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/MainWindowDesign.h"
#include "ui/main/PlanningMap.h"
#include "ui/main/ReadQueryRequest.h"
#include "ui/main/WineStartNotice.h"
#include "ui/main/WizardLayout.h"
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
#include <QScrollBar>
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
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(g, r, system.brush(g, r));
        }
    }
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}

template<class Row> std::vector<Row> ColumnsFirst(std::span<const Row> rows)
{
    std::vector<Row> sorted(rows.begin(), rows.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
        return a.place.left != b.place.left ? a.place.left < b.place.left : a.place.top < b.place.top;
    });
    return sorted;
}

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
    QString text = box->text();
    text.replace(QLatin1String("&&"), QLatin1String("&"));
    const QFontMetrics metrics = box->fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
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
    return box->sizeHint().width();
}

bool IsStepFrame(WizardFlag flag)
{
    return flag == WizardFlag::InventoryStep || flag == WizardFlag::GeographyStep
        || flag == WizardFlag::ExecuteStep;
}

bool IsTopLevelPanel(WizardFlag flag)
{
    return std::find(kTopLevelPanels.begin(), kTopLevelPanels.end(), flag) != kTopLevelPanels.end();
}

constexpr std::array kInventoryFrames = { WizardFlag::SamiFrame, WizardFlag::VistasFrame,
    WizardFlag::FirstInventoryFrame, WizardFlag::SecondInventoryFrame, WizardFlag::CairFrame };

// Brings a control into view vertically, its top first; across, the view
// stays where it is, so the steps' left column keeps its place.
void ScrollDownTo(QScrollArea* scroller, const QWidget* control)
{
    const QRect place(control->mapTo(scroller->widget(), QPoint(0, 0)), control->size());
    QScrollBar* bar = scroller->verticalScrollBar();
    const int view = scroller->viewport()->height();
    bar->setValue(std::min(place.top(), std::max(bar->value(), place.bottom() + 1 - view)));
}

// The first control Tab reaches inside a panel; in an option group with a
// choice made, the chosen option, where Tab would stop too.
void FocusFirstControl(QWidget* panel)
{
    QWidget* window = panel->window();
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (!panel->isAncestorOf(w))
            continue;
        if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* option = qobject_cast<QAbstractButton*>(w); option && option->group()) {
            if (QAbstractButton* chosen = option->group()->checkedButton(); chosen && chosen->isEnabled())
                w = chosen;
        }
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

// The member of the option's group that an arrow key leads to: the
// nearest one in that direction, those in line with the option first;
// disabled and hidden members are passed over.
QAbstractButton* NextInDirection(QAbstractButton* from, int key)
{
    const QRect here(from->mapToGlobal(QPoint(0, 0)), from->size());
    const QPoint goal = here.center();
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    QAbstractButton* best = nullptr;
    qint64 bestScore = 0;
    for (QAbstractButton* button : from->group()->buttons()) {
        if (button == from || !button->isEnabled() || button->isHidden())
            continue;
        const QRect there(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QPoint p = there.center();
        const bool ahead = (key == Qt::Key_Up && p.y() < goal.y())
            || (key == Qt::Key_Down && p.y() > goal.y()) || (key == Qt::Key_Left && p.x() < goal.x())
            || (key == Qt::Key_Right && p.x() > goal.x());
        if (!ahead)
            continue;
        const qint64 dx = std::abs(p.x() - goal.x());
        const qint64 dy = std::abs(p.y() - goal.y());
        const bool inLine = vertical ? there.left() <= here.right() && here.left() <= there.right()
                                     : there.top() <= here.bottom() && here.top() <= there.bottom();
        const qint64 score = inLine ? (vertical ? dy : dx) * 65536 + (vertical ? dx : dy)
                                    : (qint64(1) << 40) + dx * dx + dy * dy;
        if (!best || score < bestScore) {
            best = button;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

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
    column->addWidget(m_scroller, 1);
    auto* client = new QWidget(m_scroller);
    client->setObjectName(QStringLiteral("clientArea"));
    m_scroller->setWidget(client);

    // The picker panels are made when the state table first shows them
    // (buildPickerPanel): at start only the steps are seen.
    buildSteps(client);
    SizeClientArea(client, m_layout.scale());
    buildStatusBar();
    BuildMainMenuBar(*this, [this] { return defaultDialog(); },
        { [this] { showHistory(); }, [this] { chooseEngineFolder(); } });
    InstallHelpKey(this);
    prepareKeyboard();
    m_handOffAttempts = new HandOffAttempts(
        m_workingDirectory, [this] { return ReadQueryRequest(m_controls); },
        [this] { return defaultDialog(); }, this, this);
    auto* wineStart = new WineStartNotice(
        findChild<QLabel*>(QStringLiteral("statusPanel")), WineStartNotice::kLongestMs, this);
    connect(
        m_handOffAttempts, &HandOffAttempts::engineStartingThroughWine, wineStart, &WineStartNotice::show);
    // Every press goes on record, off its path: the recorder's thread
    // opens the history with the first press.
    m_recorder = new PressRecorder(HistoryFolder(), this);
    connect(m_handOffAttempts, &HandOffAttempts::attemptEnded, this, &frmMain::recordAttempt);
    connect(HistoryNotices::instance(), &HistoryNotices::notice, this,
        [this](const QString& text) { statusBar()->showMessage(text); });

    resize(m_layout.scale().x(design::kDesignWidth),
        m_layout.scale().y(design::kTallestPanelBottom) + m_tabStrip->sizeHint().height()
            + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    RegisterOpenWindow(this);
}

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
    if (!m_defaultDialog) {
        // A window of its own: it destroys itself when closed by its close
        // box, and the main window's unload step closes it.
        auto* dialog = new frmDefault();
        RegisterOpenWindow(dialog);
        m_defaultDialog = dialog;
    }
    return m_defaultDialog.data();
}

void frmMain::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        m_loaded = true;
        loadStep();
    }
    QMainWindow::setVisible(visible);
}

void frmMain::buildPickerPanel(WizardFlag flag)
{
    WizardFlag panel = flag;
    while (const std::optional<WizardFlag> around = WizardFlagParent(panel))
        panel = *around;
    if (panel == WizardFlag::StepsPanel || m_flagControls[static_cast<int>(panel)])
        return;
    const std::array<QWidget*, kWizardFlagCount> before = m_flagControls;
    QWidget* client = m_scroller->widget();
    switch (panel) {
    case WizardFlag::InventoryPanel:
        buildInventoryPanel(client);
        break;
    case WizardFlag::Tier1Panel:
        buildTier1Panel(client);
        break;
    case WizardFlag::Tier2FirstPage:
    case WizardFlag::Tier2SecondPage:
        buildTier2Panels(client);
        layOutTier2Boxes();
        break;
    case WizardFlag::StatesPanel:
        buildStatesPanel(client);
        break;
    default:
        return;
    }
    // The new frames take the flags the state table has given them so far.
    for (int f = 0; f < kWizardFlagCount; ++f) {
        if (m_flagControls[f] && !before[f]) {
            if (IsTopLevelPanel(static_cast<WizardFlag>(f)))
                prepareKeys(m_flagControls[f]);
            m_flagControls[f]->setVisible(m_flags.isShown(static_cast<WizardFlag>(f)));
        }
    }
}

void frmMain::loadStep()
{
    LoadWindowTexts(this);
    // Places follow the font; the captions here carry no numbered tags, so
    // nothing else the texts step does can move them.
    if (font() != m_layout.font()) {
        m_layout.apply(font());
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
    m_handOffAttempts->press();
}

void frmMain::recordAttempt(const HandOffAttemptEnd& end)
{
    if (!m_recording)
        return;
    if (end.furtherAttempt) {
        if (end.press == m_recordedPress)
            m_recorder->recordRetry(m_recordedTicket, end.failure, end.request);
        return;
    }
    PressDraft draft;
    draft.pressedAt = QDateTime::currentDateTimeUtc();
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
    m_recordedPress = end.press;
    m_recordedTicket = m_recorder->record(std::move(draft));
}

void frmMain::loadRequest(const QueryRequest& request)
{
    LoadIntoWizard(*this, m_controls, request);
}

bool frmMain::openEngineFolder(const QString& folder)
{
    const EngineFolder read = ReadEngineFolder(std::filesystem::path(HandOffPath(folder)));
    QStringList problems;
    for (const std::string& problem : read.problems)
        problems << FromHandOffPath(problem);
    std::optional<QueryRequest> request;
    if (read.ok()) {
        const EngineFileResult<QueryRequest> result
            = RequestOfEngineFiles(*read.parameters, *read.stateCodes);
        if (result)
            request = *result.value;
        else
            problems << FromHandOffPath(result.error.describe(kParameterFileName));
    }
    if (!request) {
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
    if (!folder.isEmpty())
        openEngineFolder(folder);
}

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
            return true;
        }
    }
    // An arrow key in an option group moves the focus and chooses nothing;
    // Space or a click chooses.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (option && option->group()
            && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
            if (QAbstractButton* next = NextInDirection(option, key))
                next->setFocus(
                    key == Qt::Key_Up || key == Qt::Key_Left ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::prepareKeyboard()
{
    prepareKeys(this);
    // A scroll area brings a control into view only when Tab moves the
    // focus between its own controls, not when the focus comes from the
    // tab strip above it or from an arrow key, so the window keeps a
    // control that gets the focus from the keyboard in view itself; a
    // click needs nothing brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroller->widget()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            m_scroller->ensureWidgetVisible(now);
    });
}

void frmMain::prepareKeys(QWidget* controls)
{
    for (QRadioButton* option : controls->findChildren<QRadioButton*>()) {
        if (option->group())
            option->installEventFilter(this);
    }
    // Enter presses the focused button, as on the desktops this program
    // comes from; a push button does that only where it is auto-default.
    for (QPushButton* button : controls->findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

void frmMain::makeOptionGroups()
{
    // Options report clicks, which also come from the arrow keys and come
    // again on an option already selected.
    struct GroupEvent
    {
        OptionGroup group;
        WizardEventKind kind;
    };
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
        connect(m_controls.options(event.group), &QButtonGroup::idClicked, this,
            [this, kind = event.kind](int id) {
                handle({ kind, id });
            });
    }
    connect(m_controls.options(OptionGroup::Preset), &QButtonGroup::idClicked, this, &frmMain::applyPreset);
}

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

QPushButton* frmMain::makeCommand(QWidget* parent, const design::Control& control, WizardEventKind press)
{
    QPushButton* button = makeCommand(parent, control);
    connect(button, &QPushButton::clicked, this, [this, press] { handle({ press }); });
    return button;
}

QGroupBox* frmMain::makeFrame(QWidget* parent, const design::Frame& frame)
{
    QGroupBox* box = MakeFrame(
        m_layout, parent, ToQString(WizardFlagName(frame.flag)), Caption(frame.caption), frame.place);
    if (frame.background)
        SetBackground(box, QColor(*frame.background));
    if (frame.text)
        SetForeground(box, QColor(*frame.text));
    m_flagControls[static_cast<int>(frame.flag)] = box;
    return box;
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
    static_cast<QBoxLayout*>(central->layout())->addWidget(m_tabStrip);
    connect(m_tabStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            handle({ WizardEventKind::TabClicked });
    });
}

void frmMain::buildSteps(QWidget* client)
{
    QGroupBox* frame1 = makeFrame(client, design::kStepsPanel);
    std::array<QGroupBox*, std::size(design::kSteps)> frames {};
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = makeFrame(frame1, design::kSteps[i]);

    // Step 1: two group headings over five columns of report kinds. The
    // design places every heading the rows have.
    QGroupBox* step1 = frames[0];
    QList<QObject*> lines;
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
    m_flagControls[static_cast<int>(WizardFlag::ViewTier1Button)]
        = makeCommand(step1, design::kViewTier1Button, WizardEventKind::ViewTier1);
    m_flagControls[static_cast<int>(WizardFlag::ViewTier2Button)]
        = makeCommand(step1, design::kViewTier2Button, WizardEventKind::ViewTier2);

    // Step 2: the families stand in the order of their places, not indices.
    for (const InventoryFamilyRow& row : ColumnsFirst(InventoryFamilies()))
        makeOption(frames[1], OptionGroup::InventoryFamily, row.index, row.caption, row.place);
    m_controls.emissBut = makeCommand(frames[1], design::kViewInventoryButton);
    m_flagControls[static_cast<int>(WizardFlag::ViewInventoryButton)] = m_controls.emissBut;
    connect(m_controls.emissBut, &QPushButton::clicked, this, [this] {
        handle({ WizardEventKind::ViewInventory,
            m_controls.options(OptionGroup::InventoryFamily)->checkedId() });
    });

    // Step 3: the geography modes.
    for (const GeographyModeRow& row : ColumnsFirst(GeographyModes()))
        makeOption(frames[2], OptionGroup::GeographyMode, row.index, row.caption, row.place);
    m_flagControls[static_cast<int>(WizardFlag::ViewStatesButton)]
        = makeCommand(frames[2], design::kViewStatesButton, WizardEventKind::ViewStates);

    // Step 4: the title and the query.
    m_controls.text1 = new QLineEdit(Caption(design::kTitleBox.caption), frames[3]);
    m_controls.text1->setObjectName(QLatin1String(design::kTitleBox.name));
    m_controls.text1->setAccessibleName(QLatin1String(design::kTitleBoxName));
    m_layout.place(m_controls.text1, design::kTitleBox.place);
    QPushButton* execBut = makeCommand(frames[3], design::kExecuteButton);
    connect(execBut, &QPushButton::clicked, this, [this] { RunQueryHandOff(); });
}

void frmMain::buildInventoryPanel(QWidget* client)
{
    QGroupBox* frame4 = makeFrame(client, design::kInventoryPanel);

    struct Picker
    {
        const design::Frame& frame;
        InventoryPicker picker;
    };
    const Picker pickers[] = {
        { design::kVistasFrame, InventoryPicker::Vistas },
        { design::kSamiFrame, InventoryPicker::Sami },
        { design::kCairFrame, InventoryPicker::Cair },
        { design::kFirstInventoryFrame, InventoryPicker::First },
        { design::kSecondInventoryFrame, InventoryPicker::Second },
    };
    for (const Picker& picker : pickers) {
        QGroupBox* frame = makeFrame(frame4, picker.frame);
        if (!picker.frame.background)
            KeepSystemBackground(frame);
        for (const InventoryRow& row : Inventories(picker.picker)) {
            QRadioButton* option
                = makeOption(frame, OptionGroupOf(picker.picker), row.index, row.caption, row.place);
            option->setEnabled(row.enabled);
        }
        if (picker.picker == InventoryPicker::Second)
            makeCommand(frame, design::kReturnToFirstInventory, WizardEventKind::ReturnToFirstInventory);
    }
}

void frmMain::buildTier1Panel(QWidget* client)
{
    QGroupBox* panel = makeFrame(client, design::kTier1Panel);
    for (const Tier1Row& row : Tier1Categories()) {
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

void frmMain::buildTier2Panels(QWidget* client)
{
    QGroupBox* first = makeFrame(client, design::kTier2FirstPage);
    QGroupBox* second = makeFrame(client, design::kTier2SecondPage);
    const std::array<QGroupBox*, 2> pages = { first, second };

    for (const Tier2GroupRow& group : Tier2Groups()) {
        QGroupBox* frame = MakeFrame(m_layout, pages[group.page == 0 ? 0 : 1], ToQString(group.frameName),
            ToQString(group.caption), group.place);
        m_tier2Frames.push_back(frame);
        // Made row by row, so Tab walks them as they are read.
        std::vector<Tier2Row> boxes;
        for (const Tier2Row& row : Tier2Categories()) {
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
            cells.push_back({ row.row, row.column, box->sizeHint().width(), row.wraps ? TwoLineWidth(box) : 0,
                row.wraps });
        }
        const int margin = m_layout.scale().x(design::kTier2GridMargin);
        const QRect inside = frame->contentsRect();
        const QRect area(
            margin, inside.top(), frame->width() - 2 * margin, frame->height() - inside.top() - 3);
        const std::vector<QRect> places = LayOutGrid(cells, area, margin);
        for (std::size_t i = 0; i < controls.size(); ++i)
            controls[i]->setGeometry(places[i]);
    }
}

void frmMain::buildStatesPanel(QWidget* client)
{
    QGroupBox* frame10 = makeFrame(client, design::kStatesPanel);
    QGroupBox* frame11 = makeFrame(frame10, design::kPresetsFrame);
    auto* picture = new PlanningMapPicture(frame11);
    picture->setObjectName(QLatin1String(design::kPlanningMap.name));
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setAlignment(Qt::AlignCenter);
    m_layout.place(picture, design::kPlanningMap.place);

    // The headings stand between the options, in reading order.
    const std::span<const design::Control> headings = design::kPresetHeadings;
    std::size_t nextHeading = 0;
    for (const PresetRow& row : RowsFirst(Presets())) {
        while (nextHeading < headings.size() && headings[nextHeading].place.top < row.place.top) {
            const design::Control& heading = headings[nextHeading++];
            MakeLabel(
                m_layout, frame11, QLatin1String(heading.name), Caption(heading.caption), heading.place);
        }
        makeOption(frame11, OptionGroup::Preset, row.index, row.caption, row.place);
    }

    QGroupBox* frame12 = makeFrame(frame10, design::kStateBoxesFrame);
    // Read down the columns, Iowa's visible box in its alphabetical place.
    for (const StateRow& row : ColumnsFirst(States())) {
        if (!HasStateBox(row.index))
            continue;
        auto* box = MakeButton<QCheckBox>(
            m_layout, frame12, MemberName("Check1", row.index), ToQString(row.caption), row.place);
        if (row.index == kHiddenIowaBox) {
            // Below the frame's edge: out of the user's reach and sight.
            box->setFocusPolicy(Qt::NoFocus);
            LeaveOutOfAccessibility(box);
        }
        m_controls.check1[row.index] = box;
    }
    connect(makeCommand(frame12, design::kClearStates), &QPushButton::clicked, this, &frmMain::clearStates);

    makeCommand(frame10, design::kReturnFromStates, WizardEventKind::ReturnFromStates);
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
    for (QLabel* panel :
        { static_cast<QLabel*>(status), static_cast<QLabel*>(date), static_cast<QLabel*>(time) }) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    bar->addWidget(status, 1);
    bar->addPermanentWidget(date);
    bar->addPermanentWidget(time);
}

void frmMain::handle(const WizardEvent& event)
{
    QWidget* frame1 = m_flagControls[static_cast<int>(WizardFlag::StepsPanel)];
    const bool stepsWereShown = !frame1->isHidden();
    QWidget* focusBefore = focusWidget();
    QWidget* panelShown = nullptr;
    for (const WizardChange& change : WizardChanges(event)) {
        m_flags = ApplyChanges(m_flags, { change });
        switch (change.kind) {
        case WizardChange::Kind::Show:
        case WizardChange::Kind::Hide: {
            const bool show = change.kind == WizardChange::Kind::Show;
            if (show && IsTopLevelPanel(change.flag))
                buildPickerPanel(change.flag);
            // A frame of a panel not yet made takes its flag when it is made.
            QWidget* control = m_flagControls[static_cast<int>(change.flag)];
            if (!control)
                break;
            if (show && control->isHidden() && IsStepFrame(change.flag))
                m_stepToShow = control;
            control->setVisible(show);
            if (show && IsTopLevelPanel(change.flag))
                panelShown = control;
            break;
        }
        case WizardChange::Kind::SetCaption:
            for (const InventoryFamilyRow& row : InventoryFamilies()) {
                if (row.index == change.family)
                    m_controls.emissBut->setText(Literal(ToQString(row.viewButtonCaption)));
            }
            break;
        }
    }
    if (!panelShown)
        panelShown = frame1->isHidden() ? nullptr : frame1;
    const bool stepsShown = !frame1->isHidden();
    // The picker opened from the steps hands the focus back when it closes.
    if (stepsWereShown && !stepsShown && focusBefore && isAncestorOf(focusBefore))
        m_opener = focusBefore;

    if (panelShown && (panelShown != frame1 || !stepsWereShown)) {
        // A panel that takes another's place is read from its top left corner.
        m_scroller->horizontalScrollBar()->setValue(0);
        m_scroller->verticalScrollBar()->setValue(0);
    }
    if (stepsShown && m_stepToShow) {
        ScrollDownTo(m_scroller, m_stepToShow);
        m_stepToShow = nullptr;
    }
    if (stepsShown && !stepsWereShown) {
        if (m_opener && m_opener->isVisibleTo(this) && m_opener->isEnabled()) {
            m_opener->setFocus(Qt::OtherFocusReason);
            m_scroller->ensureWidgetVisible(m_opener, 0, 0);
        }
        m_opener = nullptr;
    } else if (!stepsShown && panelShown) {
        FocusFirstControl(panelShown);
    } else if (!stepsShown) {
        // A frame of the inventory panel took another's place.
        for (WizardFlag flag : kInventoryFrames) {
            QWidget* frame = m_flagControls[static_cast<int>(flag)];
            if (frame && !frame->isHidden() && focusBefore && !frame->isAncestorOf(focusBefore)
                && !focusBefore->isVisibleTo(this))
                FocusFirstControl(frame);
        }
    }
}

void frmMain::applyPreset()
{
    // The selected option decides, whatever the event reported.
    const int selected = m_controls.options(OptionGroup::Preset)->checkedId();
    for (const PresetRow& row : Presets()) {
        if (row.index != selected)
            continue;
        for (int index : row.boxes) {
            if (index >= 0 && index <= kLastStateIndex && m_controls.check1[index])
                m_controls.check1[index]->setChecked(true);
        }
    }
}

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
