#include "ui/main/frmMain.h"

#include "app/Module1.h"
#include "app/OpenWindows.h"
#include "app/WindowPlacement.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/AccessibleFilters.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/PlanningMap.h"
#include "ui/main/RunQueryHandOff.h"
#include "ui/main/StatusClock.h"
#include "ui/main/WizardControls.h"
#include "ui/main/WizardLayout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using namespace wizard;

namespace {

const QColor kStep1Colour(128, 255, 128);
const QColor kStep2Colour(128, 255, 255);
const QColor kStep3Colour(192, 192, 0);
const QColor kStep4Colour(255, 192, 128);
const QColor kInventoryPanelColour(0, 192, 192);
const QColor kFirstInventoryColour(192, 255, 255);
const QColor kSecondInventoryColour(0, 128, 128);
const QColor kSecondInventoryText(255, 255, 192);

// The window opens large enough to show the largest panel whole.
constexpr int kDesignWidth = 9885;
constexpr int kTallestPanelBottom = 360 + 8295;

// The client area holds the design whole; the scroll area around it lets
// every control be reached in a window smaller than that.
void SizeClientArea(QWidget* client, const TwipsScale& scale)
{
    client->setMinimumSize(scale.x(kDesignWidth), scale.y(kTallestPanelBottom));
}

// The columns of step 1: heading label, its left and its underline.
struct ReportColumn
{
    const char* label;
    int left;
    int underlineFrom;
    int underlineTo;
};
constexpr ReportColumn kReportColumns[] = {
    { "Label1", 600, 600, 1680 },
    { "Label2", 2400, 2400, 3480 },
    { "Label3", 4200, 4200, 5040 },
    { "Label4", 5400, 5400, 6840 },
    { "Label5", 7200, 7200, 8520 },
};
constexpr int kStepFrameWidth = 9015;

struct GroupHeading
{
    const char* label;
    int left;
    int underlineFrom;
    int underlineTo;
};
constexpr GroupHeading kGroupHeadings[] = {
    { "Label8", 1200, 960, 3240 },
    { "Label9", 4800, 4560, 8040 },
};

void MakeLine(TwipsLayout& layout, QWidget* parent, const QString& name, int x1, int x2, int y)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    layout.line(line, x1, x2, y);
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
    return flag == WizardFlag::FrmStep2 || flag == WizardFlag::FrmStep3 || flag == WizardFlag::FrmStep4;
}

bool IsTopLevelPanel(WizardFlag flag)
{
    return std::find(kTopLevelPanels.begin(), kTopLevelPanels.end(), flag) != kTopLevelPanels.end();
}

constexpr std::array<WizardFlag, 5> kInventoryFrames
    = { WizardFlag::Frame6, WizardFlag::Frame7, WizardFlag::Frame8, WizardFlag::Frame9, WizardFlag::Frame13 };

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
    setWindowTitle(QStringLiteral("Ventorium Tool"));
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
    for (int array = 1; array <= 9; ++array)
        m_options[array] = makeGroup(array);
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

    buildSteps(client);
    buildInventoryPanel(client);
    buildTier1Panel(client);
    buildTier2Panels(client);
    buildStatesPanel(client);
    layOutTier2Boxes();
    SizeClientArea(client, m_layout.scale());
    buildStatusBar();
    BuildMainMenuBar(*this);
    connectEvents();
    prepareKeyboard();

    resize(m_layout.scale().x(kDesignWidth),
        m_layout.scale().y(kTallestPanelBottom) + m_tabStrip->sizeHint().height()
            + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    RegisterOpenWindow(this);
}

frmMain::~frmMain()
{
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
    defaultDialog();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    CloseOtherWindows();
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
    for (QButtonGroup* group : m_options) {
        if (!group)
            continue;
        for (QAbstractButton* option : group->buttons())
            option->installEventFilter(this);
    }
    // The scrolling area no longer sees Tab come from the tab strip above
    // it, so the window keeps a control that gets the focus from the
    // keyboard in view itself; a click needs nothing brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroller->widget()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            m_scroller->ensureWidgetVisible(now);
    });
    // Enter presses the focused button, as on the desktops this program
    // comes from; a push button does that only where it is auto-default.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

QButtonGroup* frmMain::makeGroup(int array)
{
    auto* group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("Option%1").arg(array));
    group->setExclusive(true);
    return group;
}

void frmMain::buildTabStrip(QWidget* central)
{
    m_tabStrip = new QTabBar(central);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->addTab(QStringLiteral("Analysis Steps"));
    // The tab keeps its caption's width at the left end of the strip, so the
    // caption is in view however narrow the window is.
    m_tabStrip->setExpanding(false);
    m_tabStrip->installEventFilter(this);
    static_cast<QBoxLayout*>(central->layout())->addWidget(m_tabStrip);
}

void frmMain::buildSteps(QWidget* client)
{
    auto* frame1 = MakeFrame(m_layout, client, QStringLiteral("Frame1"), {}, { 0, 480, 9855, 7455 });
    m_flagControls[static_cast<int>(WizardFlag::Frame1)] = frame1;

    struct StepFrame
    {
        WizardFlag flag;
        const char* caption;
        int top;
        int height;
        QColor background;
    };
    const StepFrame steps[] = {
        { WizardFlag::FrmStep1, "Step 1:  Choose Emisssion Query", 240, 2775, kStep1Colour },
        { WizardFlag::FrmStep2, "Step 2:  Select The Emissions Inventory", 3240, 1335, kStep2Colour },
        { WizardFlag::FrmStep3, "Step 3:  Choose Geographic Area", 4800, 1335, kStep3Colour },
        { WizardFlag::FrmStep4, "Step 4:  Execute the Database Query", 6360, 975, kStep4Colour },
    };
    std::array<QGroupBox*, 4> frames {};
    for (int i = 0; i < 4; ++i) {
        const StepFrame& step = steps[i];
        frames[i] = MakeFrame(m_layout, frame1, ToQString(WizardFlagName(step.flag)),
            QString::fromLatin1(step.caption), { 360, step.top, kStepFrameWidth, step.height });
        SetBackground(frames[i], step.background);
        m_flagControls[static_cast<int>(step.flag)] = frames[i];
    }
    SetForeground(frames[1], Qt::black);

    // Step 1: two group headings over five columns of report kinds.
    QGroupBox* step1 = frames[0];
    std::vector<std::string_view> groupHeadings;
    std::vector<std::string_view> columnHeadings;
    for (const ReportKindRow& row : ReportKinds()) {
        if (std::find(groupHeadings.begin(), groupHeadings.end(), row.groupHeading) == groupHeadings.end())
            groupHeadings.push_back(row.groupHeading);
        if (std::find(columnHeadings.begin(), columnHeadings.end(), row.columnHeading)
            == columnHeadings.end())
            columnHeadings.push_back(row.columnHeading);
    }
    for (std::size_t i = 0; i < groupHeadings.size() && i < std::size(kGroupHeadings); ++i) {
        const GroupHeading& heading = kGroupHeadings[i];
        MakeLabel(m_layout, step1, QLatin1String(heading.label), ToQString(groupHeadings[i]),
            { heading.left, 360 });
        MakeLine(m_layout, step1, QStringLiteral("%1Underline").arg(QLatin1String(heading.label)),
            heading.underlineFrom, heading.underlineTo, 600);
    }
    for (std::size_t i = 0; i < columnHeadings.size() && i < std::size(kReportColumns); ++i) {
        const ReportColumn& column = kReportColumns[i];
        const int right
            = i + 1 < std::size(kReportColumns) ? kReportColumns[i + 1].left - 60 : kStepFrameWidth - 120;
        QLabel* label = MakeLabel(m_layout, step1, QLatin1String(column.label), ToQString(columnHeadings[i]),
            { column.left, 720, right - column.left, 480 });
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        MakeLine(m_layout, step1, QStringLiteral("%1Underline").arg(QLatin1String(column.label)),
            column.underlineFrom, column.underlineTo, 1200);
    }
    for (const ReportKindRow& row : ReportKinds()) {
        auto* option = MakeButton<QRadioButton>(
            m_layout, step1, MemberName("Option1", row.index), ToQString(row.caption), row.place);
        m_options[1]->addButton(option, row.index);
        // "County" stands in four columns; its heading tells them apart.
        option->setAccessibleName(
            QStringLiteral("%1: %2").arg(ToQString(row.columnHeading), ToQString(row.caption)));
    }
    auto* tier1But = MakeButton<QPushButton>(m_layout, step1, QStringLiteral("Tier1But"),
        QStringLiteral("View Tier 1 Categories Selected"), { 5400, 2040, 1335, 615 });
    auto* tier2But = MakeButton<QPushButton>(m_layout, step1, QStringLiteral("Tier2But"),
        QStringLiteral("View Tier 2 Categories Selected"), { 7200, 2040, 1335, 615 });
    m_flagControls[static_cast<int>(WizardFlag::Tier1But)] = tier1But;
    m_flagControls[static_cast<int>(WizardFlag::Tier2But)] = tier2But;

    // Step 2: the families stand in the order of their places, not indices.
    for (const InventoryFamilyRow& row : ColumnsFirst(InventoryFamilies())) {
        auto* option = MakeButton<QRadioButton>(
            m_layout, frames[1], MemberName("Option2", row.index), ToQString(row.caption), row.place);
        m_options[2]->addButton(option, row.index);
    }
    m_emissBut = MakeButton<QPushButton>(
        m_layout, frames[1], QStringLiteral("EmissBut"), {}, { 5520, 720, 1935, 495 });
    m_flagControls[static_cast<int>(WizardFlag::EmissBut)] = m_emissBut;

    // Step 3: the geography modes.
    for (const GeographyModeRow& row : ColumnsFirst(GeographyModes())) {
        auto* option = MakeButton<QRadioButton>(
            m_layout, frames[2], MemberName("Option8", row.index), ToQString(row.caption), row.place);
        m_options[8]->addButton(option, row.index);
    }
    auto* statesBut = MakeButton<QPushButton>(m_layout, frames[2], QStringLiteral("StatesBut"),
        QStringLiteral("View Selected States"), { 5520, 720, 1815, 495 });
    m_flagControls[static_cast<int>(WizardFlag::StatesBut)] = statesBut;

    // Step 4: the title and the query.
    m_text1 = new QLineEdit(QStringLiteral("Enter a title for the reports"), frames[3]);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_layout.place(m_text1, { 120, 360, 4815, 375 });
    MakeButton<QPushButton>(m_layout, frames[3], QStringLiteral("ExecBut"),
        QStringLiteral("Execute Database Query"), { 5520, 240, 2055, 495 });
}

void frmMain::buildInventoryPanel(QWidget* client)
{
    auto* frame4 = MakeFrame(m_layout, client, QStringLiteral("Frame4"), {}, { 360, 720, 9015, 4575 });
    SetBackground(frame4, kInventoryPanelColour);
    m_flagControls[static_cast<int>(WizardFlag::Frame4)] = frame4;

    struct Picker
    {
        WizardFlag frame;
        const char* caption;
        int width;
        int height;
        InventoryPicker picker;
        int array;
    };
    const Picker pickers[] = {
        { WizardFlag::Frame7, "VISTAS Inventory Years and Scenario", 3015, 3015, InventoryPicker::Vistas, 3 },
        { WizardFlag::Frame6, "SAMI Inventory Years and Scenarios", 6255, 2775, InventoryPicker::Sami, 4 },
        { WizardFlag::Frame13, "Clean Air Interstate Rule (CAIR)", 2895, 2295, InventoryPicker::Cair, 5 },
        { WizardFlag::Frame8, "Select First Inventory To Substract Emissions From (choose one):", 8775, 4335,
            InventoryPicker::First, 6 },
        { WizardFlag::Frame9, "Select The Second Inventory To Subtract (choose one):", 8775, 4335,
            InventoryPicker::Second, 7 },
    };
    for (const Picker& picker : pickers) {
        QGroupBox* frame = MakeFrame(m_layout, frame4, ToQString(WizardFlagName(picker.frame)),
            QString::fromLatin1(picker.caption), { 120, 120, picker.width, picker.height });
        m_flagControls[static_cast<int>(picker.frame)] = frame;
        if (picker.frame == WizardFlag::Frame8) {
            SetBackground(frame, kFirstInventoryColour);
        } else if (picker.frame == WizardFlag::Frame9) {
            SetBackground(frame, kSecondInventoryColour);
            SetForeground(frame, kSecondInventoryText);
        } else {
            KeepSystemBackground(frame);
        }
        const QString array = QStringLiteral("Option%1").arg(picker.array);
        for (const InventoryRow& row : Inventories(picker.picker)) {
            auto* option = MakeButton<QRadioButton>(m_layout, frame,
                MemberName(array.toLatin1().constData(), row.index), ToQString(row.caption), row.place);
            option->setEnabled(row.enabled);
            m_options[picker.array]->addButton(option, row.index);
        }
        if (picker.frame == WizardFlag::Frame9)
            MakeButton<QPushButton>(m_layout, frame, QStringLiteral("Command1"),
                QStringLiteral("Return to First Inventory"), { 6360, 3480, 1695, 615 });
    }
}

void frmMain::buildTier1Panel(QWidget* client)
{
    auto* panel = MakeFrame(m_layout, client, QStringLiteral("fraTier1"),
        QStringLiteral("Select At Least One Tier 1 Category"), { 240, 600, 9135, 3495 });
    m_flagControls[static_cast<int>(WizardFlag::fraTier1)] = panel;
    for (const Tier1Row& row : Tier1Categories()) {
        if (row.index < 0 || row.index >= kTier1Count)
            continue;
        m_checkT1[row.index] = MakeButton<QCheckBox>(
            m_layout, panel, MemberName("CheckT1", row.index), ToQString(row.caption), row.place);
    }
    MakeButton<QPushButton>(m_layout, panel, QStringLiteral("Command3"),
        QStringLiteral("Return to Analysis Steps"), { 1200, 3000, 2055, 375 });
    MakeButton<QPushButton>(m_layout, panel, QStringLiteral("Command4"), QStringLiteral("Clear Selections"),
        { 5760, 3000, 1575, 375 });
}

void frmMain::buildTier2Panels(QWidget* client)
{
    auto* first = MakeFrame(m_layout, client, QStringLiteral("fraTier2a"),
        QStringLiteral("Select At Least One Tier 2 Category"), { 0, 360, 9615, 8295 });
    auto* second = MakeFrame(m_layout, client, QStringLiteral("fraTier2b"),
        QStringLiteral("Other Tier 2 Categories To Choose Among"), { 0, 360, 9855, 8295 });
    m_flagControls[static_cast<int>(WizardFlag::fraTier2a)] = first;
    m_flagControls[static_cast<int>(WizardFlag::fraTier2b)] = second;
    const std::array<QGroupBox*, 2> pages = { first, second };

    const std::span<const Tier2GroupRow> groups = Tier2Groups();
    for (std::size_t g = 0; g < groups.size() && g < m_tier2Frames.size(); ++g) {
        const Tier2GroupRow& group = groups[g];
        QGroupBox* frame = MakeFrame(m_layout, pages[group.page == 0 ? 0 : 1], ToQString(group.frameName),
            ToQString(group.caption), group.place);
        m_tier2Frames[g] = frame;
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
            m_check2[row.index] = box;
        }
    }

    MakeButton<QPushButton>(m_layout, first, QStringLiteral("Command9"),
        QStringLiteral("Return to Analysis Steps"), { 360, 7800, 2055, 375 });
    MakeButton<QPushButton>(m_layout, first, QStringLiteral("Command7"),
        QStringLiteral("Clear selections above"), { 3480, 7800, 2175, 375 });
    MakeButton<QPushButton>(m_layout, first, QStringLiteral("Command5"),
        QStringLiteral("View Remaining Categories"), { 6960, 7800, 2175, 375 });
    MakeButton<QPushButton>(m_layout, second, QStringLiteral("Command10"),
        QStringLiteral("Return to Analysis Steps"), { 480, 7800, 2055, 375 });
    MakeButton<QPushButton>(m_layout, second, QStringLiteral("Command8"),
        QStringLiteral("Clear selections above"), { 3720, 7800, 2175, 375 });
    MakeButton<QPushButton>(m_layout, second, QStringLiteral("Command6"),
        QStringLiteral("View First Categories"), { 6840, 7800, 2175, 375 });
}

void frmMain::layOutTier2Boxes()
{
    const std::span<const Tier2GroupRow> groups = Tier2Groups();
    for (std::size_t g = 0; g < groups.size() && g < m_tier2Frames.size(); ++g) {
        QGroupBox* frame = m_tier2Frames[g];
        std::vector<QCheckBox*> controls;
        std::vector<GridBox> cells;
        for (const Tier2Row& row : Tier2Categories()) {
            if (row.index < groups[g].firstIndex || row.index > groups[g].lastIndex || !m_check2[row.index])
                continue;
            QCheckBox* box = m_check2[row.index];
            controls.push_back(box);
            cells.push_back({ row.row, row.column, box->sizeHint().width(), row.wraps ? TwoLineWidth(box) : 0,
                row.wraps });
        }
        const int margin = m_layout.scale().x(120);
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
    auto* frame10 = MakeFrame(m_layout, client, QStringLiteral("Frame10"), {}, { 120, 600, 9615, 8055 });
    m_flagControls[static_cast<int>(WizardFlag::Frame10)] = frame10;

    auto* frame11 = MakeFrame(m_layout, frame10, QStringLiteral("Frame11"),
        QStringLiteral("Select A Group Of States"), { 0, 240, 4215, 6975 });
    m_flagControls[static_cast<int>(WizardFlag::Frame11)] = frame11;
    auto* picture = new PlanningMapPicture(frame11);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setAlignment(Qt::AlignCenter);
    m_layout.place(picture, { 120, 240, 3855, 3015 });

    // The headings stand between the options, in reading order.
    struct Heading
    {
        const char* name;
        const char* caption;
        Twips place;
    };
    const Heading headings[] = {
        { "Label6", "Regional Haze Planning Organizaions", { 240, 3960, 3615, 255 } },
        { "Label7", "Other Planning Organizations", { 240, 5520, 3615, 255 } },
    };
    std::size_t nextHeading = 0;
    for (const PresetRow& row : RowsFirst(Presets())) {
        while (nextHeading < std::size(headings) && headings[nextHeading].place.top < row.place.top) {
            const Heading& heading = headings[nextHeading++];
            MakeLabel(m_layout, frame11, QLatin1String(heading.name), QLatin1String(heading.caption),
                heading.place);
        }
        auto* option = MakeButton<QRadioButton>(
            m_layout, frame11, MemberName("Option9", row.index), ToQString(row.caption), row.place);
        m_options[9]->addButton(option, row.index);
    }

    auto* frame12 = MakeFrame(m_layout, frame10, QStringLiteral("Frame12"),
        QStringLiteral("States With A Check Will Be Included In The Analysis"), { 4320, 240, 4935, 6975 });
    m_flagControls[static_cast<int>(WizardFlag::Frame12)] = frame12;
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
        m_check1[row.index] = box;
    }
    MakeButton<QPushButton>(m_layout, frame12, QStringLiteral("Command2"), QStringLiteral("Clear Selections"),
        { 2640, 6480, 1815, 375 });

    MakeButton<QPushButton>(m_layout, frame10, QStringLiteral("Command12"),
        QStringLiteral("Return to Analysis Steps"), { 480, 7440, 2055, 375 });
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setMinimumHeight(m_layout.scale().y(270));
    auto* status = new QLabel(QStringLiteral("Status"), bar);
    status->setObjectName(QStringLiteral("statusPanel"));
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

void frmMain::connectEvents()
{
    auto on = [this](const char* name, WizardEventKind kind) {
        auto* button = findChild<QPushButton*>(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, [this, kind] { handle({ kind }); });
    };
    on("Tier1But", WizardEventKind::Tier1ButPressed);
    on("Tier2But", WizardEventKind::Tier2ButPressed);
    on("StatesBut", WizardEventKind::StatesButPressed);
    on("Command1", WizardEventKind::Command1Pressed);
    on("Command3", WizardEventKind::Command3Pressed);
    on("Command5", WizardEventKind::Command5Pressed);
    on("Command6", WizardEventKind::Command6Pressed);
    on("Command9", WizardEventKind::Command9Pressed);
    on("Command10", WizardEventKind::Command10Pressed);
    on("Command12", WizardEventKind::Command12Pressed);
    connect(m_emissBut, &QPushButton::clicked, this, [this] {
        handle({ WizardEventKind::EmissButPressed, m_options[2]->checkedId() });
    });
    connect(m_tabStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            handle({ WizardEventKind::TabClicked });
    });

    // Options report clicks, which also come from the arrow keys and come
    // again on an option already selected.
    auto onOption = [this](int array, WizardEventKind kind) {
        connect(m_options[array], &QButtonGroup::idClicked, this, [this, kind](int id) {
            handle({ kind, id });
        });
    };
    onOption(1, WizardEventKind::ReportKindSelected);
    onOption(2, WizardEventKind::FamilySelected);
    onOption(3, WizardEventKind::InventorySelected);
    onOption(4, WizardEventKind::InventorySelected);
    onOption(5, WizardEventKind::InventorySelected);
    onOption(6, WizardEventKind::FirstInventorySelected);
    onOption(7, WizardEventKind::SecondInventorySelected);
    onOption(8, WizardEventKind::GeographyModeSelected);
    connect(m_options[9], &QButtonGroup::idClicked, this, &frmMain::applyPreset);

    connect(findChild<QPushButton*>(QStringLiteral("Command2")), &QPushButton::clicked, this,
        &frmMain::clearStates);
    connect(findChild<QPushButton*>(QStringLiteral("Command4")), &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : m_checkT1) {
            if (box)
                box->setChecked(false);
        }
    });
    connect(findChild<QPushButton*>(QStringLiteral("Command7")), &QPushButton::clicked, this,
        [this] { clearTier2Page(0); });
    connect(findChild<QPushButton*>(QStringLiteral("Command8")), &QPushButton::clicked, this,
        [this] { clearTier2Page(1); });
    connect(findChild<QPushButton*>(QStringLiteral("ExecBut")), &QPushButton::clicked, this,
        [this] { RunQueryHandOff(*this); });
}

void frmMain::handle(const WizardEvent& event)
{
    QWidget* frame1 = m_flagControls[static_cast<int>(WizardFlag::Frame1)];
    const bool stepsWereShown = !frame1->isHidden();
    QWidget* focusBefore = focusWidget();
    QWidget* panelShown = nullptr;
    for (const WizardChange& change : WizardChanges(event)) {
        switch (change.kind) {
        case WizardChange::Kind::Show:
        case WizardChange::Kind::Hide: {
            QWidget* control = m_flagControls[static_cast<int>(change.flag)];
            const bool show = change.kind == WizardChange::Kind::Show;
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
                    m_emissBut->setText(Literal(ToQString(row.viewButtonCaption)));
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
            if (!frame->isHidden() && focusBefore && !frame->isAncestorOf(focusBefore)
                && !focusBefore->isVisibleTo(this))
                FocusFirstControl(frame);
        }
    }
}

void frmMain::applyPreset()
{
    // The selected option decides, whatever the event reported.
    const int selected = m_options[9]->checkedId();
    for (const PresetRow& row : Presets()) {
        if (row.index != selected)
            continue;
        for (int index : row.boxes) {
            if (index >= 0 && index <= kLastStateIndex && m_check1[index])
                m_check1[index]->setChecked(true);
        }
    }
}

void frmMain::clearStates()
{
    for (QCheckBox* box : m_check1) {
        if (box)
            box->setChecked(false);
    }
    // An exclusive group keeps one option checked; let go of it for a moment.
    m_options[9]->setExclusive(false);
    for (QAbstractButton* option : m_options[9]->buttons())
        option->setChecked(false);
    m_options[9]->setExclusive(true);
}

void frmMain::clearTier2Page(int page)
{
    for (const Tier2GroupRow& group : Tier2Groups()) {
        if (group.page != page)
            continue;
        for (int index = group.firstIndex; index <= group.lastIndex; ++index) {
            if (index >= 0 && index < kTier2Count && m_check2[index])
                m_check2[index]->setChecked(false);
        }
    }
}
