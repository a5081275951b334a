/*
 * Browses the recorded presses of one history folder and acts on the one that is current. The
 * table's rows carry no file bytes, so the row gives only a press's number, and the details and
 * the commands each read the whole record from the database by it. Reading starts in reload, at
 * the first show; after that the recorder's signals patch the table, and coming to the front reads
 * all again if the database's version differs from m_dataVersion. Deleting and clearing change the
 * database first and the table only on success. Selection is kept by press number, since
 * filtering, sorting and new presses move the rows.
 */
#include "ui/history/frmHistory.h"

#include "history/HistoryDatabase.h"
#include "history/PressRecorder.h"
#include "history/SaveEngineFiles.h"
#include "query/CodePage.h"
#include "query/EngineFileReader.h"
#include "query/EngineFiles.h"
#include "query/RequestDescription.h"
#include "query/RequestSummary.h"
#include "shell/Accessibility.h"
#include "ui/history/PressTable.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace history;
using history_window::PressTable;

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file as the engine reads it, one line a line.
QString FileText(const QByteArray& bytes)
{
    // The bytes go from the engine's code page to UTF-8 first, which is what Utf8 expects.
    QString text = Utf8(FromEngineCodePage(bytes.toStdString()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// The description the stand-in engine gives of the files, and the rest of
// the record.
QString Description(const PressRecord& press)
{
    // The words come from the stored files, parsed again, and not from press.request, so they tell
    // what the engine was given. When either file can't be read, one line with its error takes
    // their place and the rest of the record still follows.
    QStringList lines;
    const EngineFileResult<ParameterFile> parameters = ReadParameterFile(press.parameterFile.toStdString());
    const EngineFileResult<std::vector<int>> states = ReadStateListFile(press.stateListFile.toStdString());
    if (parameters && states) {
        for (const std::string& line : DescribeRequest(*parameters.value, *states.value))
            lines << Utf8(line);
    } else {
        // Only one error is told: the parameter file's if that failed, even when the state list is
        // bad too, else the state list's. The file name passed to describe follows the same test.
        lines << Utf8((parameters ? states.error : parameters.error)
                          .describe(parameters ? kStateListFileName : kParameterFileName));
    }
    lines << QString();
    // The number fills %1 first; the call with two texts then fills the markers left, %2 with
    // local time and %3 with UTC.
    lines << QStringLiteral("Press %1, %2 (%3 UTC)")
                 .arg(press.number)
                 .arg(PressTable::TimeText(press.pressedAt),
                     press.pressedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (press.repeats)
        lines << QStringLiteral("Made again from press %1").arg(*press.repeats);
    lines << QStringLiteral("Outcome: %1").arg(OutcomeSummary(press.outcome));
    // A recorded failure gives one of two lines: its reason as the first attempt's when a retry
    // followed, or the note that none was made. Without a failure neither appears.
    if (press.outcome.failure && press.outcome.retried)
        lines << QStringLiteral("First attempt: %1").arg(press.outcome.failure->reason);
    if (press.outcome.failure && !press.outcome.retried)
        lines << QStringLiteral("The further attempt after Default Values was not made.");
    lines << QStringLiteral("Working directory: %1").arg(QDir::toNativeSeparators(press.workingDirectory));
    lines << QStringLiteral("Program version: %1").arg(press.programVersion);
    return lines.join(QLatin1Char('\n'));
}

// The parent owns the box. Lines are not wrapped, so a line on screen is a line of the text, and
// Tab moves on to the next control instead of being caught in the box.
QPlainTextEdit* MakeText(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(QLatin1String(name));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setAccessibleName(accessibleName);
    text->setTabChangesFocus(true);
    return text;
}

// The columns' widths, made without a look at the rows (ten thousand of
// them open at once): the number, the time and the report kind as wide as
// their widest text can be; inventory, area and outcome wide enough for
// what they mostly hold (a tooltip shows the rest). The title takes the
// room left; the user may widen or narrow any other. Gives the width the
// columns want, with the title at a width that reads.
int SizeColumns(QTableView* table)
{
    // What the item delegate asks of the style for a text, as a column
    // sized to its contents would be; and the grid line.
    const int grid = table->showGrid() ? 1 : 0;
    // The style is asked with the table's own font, so the widths follow the font and theme in
    // use. The grid line's pixel is added because it is drawn inside the column's width.
    const auto textWidth = [&](const QString& text) {
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.font = table->font();
        option.fontMetrics = table->fontMetrics();
        option.features = QStyleOptionViewItem::HasDisplay;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.text = text;
        return table->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), table).width()
            + grid;
    };
    // The width of a text of that many zeros, used as a measure for columns whose real texts are
    // not looked at: digits(6) is the room "000000" takes.
    const auto digits = [&](int count) { return textWidth(QString(count, QLatin1Char('0'))); };

    // Each report kind is put into an otherwise empty request to get the caption the column would
    // show, and the widest one sets the width.
    int widestKind = 0;
    for (const ReportKindRow& row : ReportKinds()) {
        QueryRequest request;
        request.reportKind = row.index;
        widestKind = std::max(widestKind, textWidth(Utf8(ReportKindSummary(request))));
    }
    int widths[PressTable::ColumnCount] = {};
    widths[PressTable::Number] = digits(6);
    // A fixed sample moment goes through TimeText, so the width follows whatever format the column
    // really uses.
    widths[PressTable::Time]
        = textWidth(PressTable::TimeText(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58))));
    widths[PressTable::ReportKind] = widestKind;
    widths[PressTable::Inventory] = digits(26);
    widths[PressTable::Area] = digits(24);
    widths[PressTable::Title] = digits(20);
    widths[PressTable::Outcome] = digits(16);

    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    int wanted = 0;
    // The larger of text and heading wins: a column with 60 pixels of text under a heading that
    // needs 75 gets 75, and 75 goes into the sum.
    for (int column = 0; column < PressTable::ColumnCount; ++column) {
        // A heading with its sort mark is never cut either.
        const int width = std::max(widths[column], header->sectionSizeHint(column));
        table->setColumnWidth(column, width);
        wanted += width;
    }
    // Set after the loop, so that the title's 20-digit width is part of the sum returned; from
    // here on the header works out that column's width itself.
    header->setSectionResizeMode(PressTable::Title, QHeaderView::Stretch);
    return wanted;
}

// Outside a dialog a push button answers Enter only with autoDefault set; without it the focused
// button would react to Space alone.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(true);
    return button;
}

} // namespace

// Builds the window without reading the history: the database object gets its folder here but is
// opened in reload. Qt::Window makes this a window of its own even when it has a parent. The table
// model belongs to the window as its child.
frmHistory::frmHistory(QString folder, PressRecorder* recorder, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_history(std::make_unique<HistoryDatabase>(std::move(folder)))
    , m_table(new PressTable(this))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("Past Requests"));
    // Closing destroys the window, so a pointer kept elsewhere is dead after that unless it is a
    // guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    SetAccessibleRole(this, QAccessible::Window);

    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setObjectName(QStringLiteral("lblFilter"));
    m_txtFilter = new QLineEdit(this);
    m_txtFilter->setObjectName(QStringLiteral("txtFilter"));
    m_txtFilter->setAccessibleName(QStringLiteral("Filter"));
    m_txtFilter->setAccessibleDescription(QStringLiteral(
        "Shows only the presses that hold every word typed here in a column, a state's name or "
        "code, a category or the title"));
    m_txtFilter->setPlaceholderText(QStringLiteral("Words of any column, state names and codes included"));
    m_txtFilter->setClearButtonEnabled(true);
    // The buddy makes the label's Alt+F move the focus into the filter box.
    filterLabel->setBuddy(m_txtFilter);
    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));

    m_grdPresses = new QTableView(this);
    m_grdPresses->setObjectName(QStringLiteral("grdPresses"));
    m_grdPresses->setAccessibleName(QStringLiteral("Past presses"));
    m_grdPresses->setModel(m_table);
    m_grdPresses->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdPresses->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdPresses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of stepping through its cells.
    m_grdPresses->setTabKeyNavigation(false);
    m_grdPresses->setWordWrap(false);
    // Turning sorting on sorts at once by whatever column the header has marked, so the order
    // wanted, newest first, is set right after it.
    m_grdPresses->setSortingEnabled(true);
    m_grdPresses->sortByColumn(PressTable::Number, Qt::DescendingOrder);
    m_grdPresses->verticalHeader()->hide();
    // Sizes that need no look at the rows: ten thousand of them open at once.
    const int line = fontMetrics().height();
    m_grdPresses->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grdPresses->verticalHeader()->setDefaultSectionSize(line + 6);
    // Needs the model set and sorting on: the header has no sections before the first, and counts
    // the sort mark into its size hints only after the second.
    const int columnsWidth = SizeColumns(m_grdPresses);
    // Lets eventFilter see Enter and Delete before the table does.
    m_grdPresses->installEventFilter(this);

    auto* details = new QTabWidget(this);
    details->setObjectName(QStringLiteral("tabDetails"));
    details->setAccessibleName(QStringLiteral("The selected press"));
    m_txtRequest = MakeText(details, "txtRequest", QStringLiteral("The request in words"));
    m_txtVariable = MakeText(details, "txtVariable", QStringLiteral("variable.txt as written"));
    m_txtGetstate = MakeText(details, "txtGetstate", QStringLiteral("getstate.txt as written"));
    details->addTab(m_txtRequest, QStringLiteral("Request"));
    details->addTab(m_txtVariable, QStringLiteral("variable.txt"));
    details->addTab(m_txtGetstate, QStringLiteral("getstate.txt"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splHistory"));
    splitter->addWidget(m_grdPresses);
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Neither the table nor the details can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);

    m_cmdLoad = MakeButton(this, "cmdLoad", QStringLiteral("&Load into the Wizard"));
    m_cmdRunAgain = MakeButton(this, "cmdRunAgain", QStringLiteral("&Run Again"));
    m_cmdSaveFiles = MakeButton(this, "cmdSaveFiles", QStringLiteral("&Save Engine Files..."));
    m_cmdDelete = MakeButton(this, "cmdDelete", QStringLiteral("&Delete"));
    m_cmdClear = MakeButton(this, "cmdClear", QStringLiteral("&Clear History..."));
    QPushButton* close = MakeButton(this, "cmdClose", QStringLiteral("Close"));
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    // Takes no room until tell gives it a text.
    m_lblStatus->hide();

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_txtFilter, 1);
    filterRow->addWidget(m_lblCount);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : { m_cmdLoad, m_cmdRunAgain, m_cmdSaveFiles, m_cmdDelete, m_cmdClear })
        commands->addWidget(button);
    commands->addStretch(1);
    commands->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(filterRow);
    column->addWidget(m_lblStatus);
    column->addWidget(splitter, 1);
    column->addLayout(commands);
    // Wide enough for every column whole, as far as the screen allows.
    const QMargins margins = column->contentsMargins();
    // Frame, scroll bar and margins are added to the columns' sum, so that a vertical scroll bar
    // does not take its width from the title. The height is 40 text lines: 640 pixels for a font
    // 16 high.
    QSize first(columnsWidth + 2 * m_grdPresses->frameWidth()
            + m_grdPresses->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right(),
        40 * line);
    if (const QScreen* display = screen())
        first = first.boundedTo(display->availableSize());
    resize(first);

    // The number is taken before the filter changes, because afterwards the same row may hold
    // another press. If the filter hides that press, the first row left is selected.
    connect(m_txtFilter, &QLineEdit::textChanged, this, [this](const QString& words) {
        const qint64 selected = currentNumber();
        m_table->setFilter(words);
        selectPressOrFirst(selected);
        updateCommands();
    });
    // Enter in the filter goes to the table, where a second Enter loads the current press.
    connect(m_txtFilter, &QLineEdit::returnPressed, this,
        [this] { m_grdPresses->setFocus(Qt::OtherFocusReason); });
    connect(m_table, &QAbstractItemModel::modelReset, this, [this] { updateCommands(); });
    // The selection model is made by setModel, so this connection has to come after it. It listens
    // for a change of row, so moving between the cells of one row does not read the record again.
    connect(m_grdPresses->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { showSelected(); });
    connect(m_grdPresses, &QTableView::doubleClicked, this, [this] { cmdLoad_Click(); });
    connect(m_cmdLoad, &QPushButton::clicked, this, &frmHistory::cmdLoad_Click);
    connect(m_cmdRunAgain, &QPushButton::clicked, this, &frmHistory::cmdRunAgain_Click);
    connect(m_cmdSaveFiles, &QPushButton::clicked, this, &frmHistory::cmdSaveFiles_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmHistory::cmdDelete_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, &frmHistory::cmdClear_Click);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_txtFilter->setFocus(Qt::ShortcutFocusReason);
        m_txtFilter->selectAll();
    });
    // Without a recorder the window still works and learns of new presses when it is activated. As
    // the window is the receiver, both connections end with it.
    if (recorder) {
        connect(recorder, &PressRecorder::recorded, this, [this] { addRecorded(); });
        connect(recorder, &PressRecorder::updated, this, &frmHistory::showUpdated);
    }
    // No row is current yet, so the commands that need a press start disabled.
    updateCommands();
}

// Defined here because the header only declares HistoryDatabase, and the unique_ptr needs the
// whole type to delete it.
frmHistory::~frmHistory() = default;

void frmHistory::showEvent(QShowEvent* event)
{
    // Reading waits for the first show, and comes before the base handler so that the rows are
    // there when the window appears. Hiding and showing it again does not read again.
    if (!m_read)
        reload();
    QWidget::showEvent(event);
}

// The event comes on losing the front as well, hence isActiveWindow. Comparing versions keeps a
// mere switch between windows from reading the whole history. A history that could not be opened
// is not tried again here.
void frmHistory::changeEvent(QEvent* event)
{
    // Another instance, or the command line, may have written meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_read && m_history->isOpen()
        && m_history->dataVersion() != m_dataVersion)
        reload();
    QWidget::changeEvent(event);
}

// Enter loads and Delete deletes the current press while the table has the focus. Returning true
// keeps the key from the table; with a modifier held, the key goes on as usual.
bool frmHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grdPresses && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier) {
            cmdLoad_Click();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            cmdDelete_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHistory::reload()
{
    // Set before the opening is tried, so a failure is not repeated at each show; a direct call of
    // reload does try again.
    m_read = true;
    // Has to be read before setPresses replaces the rows it is looked up in.
    const qint64 selected = currentNumber();
    if (!m_history->isOpen())
        m_history->open(HistoryDatabase::Mode::Writing);
    if (m_history->isOpen()) {
        m_table->setPresses(m_history->presses());
        m_dataVersion = m_history->dataVersion();
    } else {
        m_table->setPresses({});
    }
    // The order matters: the gravest case comes first, and a newer schema gets its own words
    // before the general test for a history that can't be written. The last branch clears a
    // message left by an earlier read.
    if (!m_history->isOpen())
        tell(QStringLiteral("The history cannot be shown: %1").arg(m_history->problem()));
    else if (m_history->isNewerSchema())
        tell(
            QStringLiteral("This history was written by a newer version of the program: it is shown as it is "
                           "and cannot be changed here."));
    else if (!m_history->isWritable())
        tell(QStringLiteral("The history cannot be changed: %1").arg(m_history->problem()));
    else
        tell({});
    selectPressOrFirst(selected);
    // Called outright, since an emptied table makes no row current and the same press may have
    // changed in the database; the texts must follow in both cases.
    showSelected();
}

// Before the first show there is nothing to add to, as reload will read it all then. The selection
// stays on its press, so the newest one does not take it over.
void frmHistory::addRecorded()
{
    if (!m_read || !m_history->isOpen())
        return;
    const qint64 selected = currentNumber();
    // Asks for presses newer than the newest in the table, so rows already held are not fetched
    // again. The count compared next is of all presses, those hidden by the filter included.
    m_table->addNewer(m_history->presses(-1, m_table->newestNumber()));
    // The oldest went out of the history as the newest came in.
    if (m_table->pressCount() > HistoryDatabase::kMaxPresses)
        m_table->setPresses(m_history->presses());
    // What was recorded is in the table now, so its version counts as seen and the next activation
    // need not read everything again.
    m_dataVersion = m_history->dataVersion();
    selectPressOrFirst(selected);
}

void frmHistory::showUpdated(qint64 number)
{
    if (!m_read || !m_history->isOpen())
        return;
    // A press no longer on record is passed over, and the table stays as it is.
    if (std::optional<PressRecord> press = m_history->press(number)) {
        const qint64 selected = currentNumber();
        m_table->replace(*press);
        selectPress(selected);
        // The updated press may be the selected one. Its number and row can be the same as before,
        // which gives no change of row, so the texts are set again here.
        showSelected();
    }
}

// Reads the record anew at each call, because the table holds no file bytes. There is none when no
// row is current, the history is not open or the press has since gone, so callers must test the
// result.
std::optional<PressRecord> frmHistory::selectedPress() const
{
    const qint64 number = currentNumber();
    if (number == 0 || !m_history->isOpen())
        return std::nullopt;
    return m_history->press(number);
}

qint64 frmHistory::currentNumber() const
{
    const QModelIndex current = m_grdPresses->currentIndex();
    return current.isValid() ? m_table->numberAt(current.row()) : 0;
}

// False, with the selection untouched, for a number of 0 or less and for a press the filter hides
// or the table lacks.
bool frmHistory::selectPress(qint64 number)
{
    const int row = number > 0 ? m_table->rowOf(number) : -1;
    if (row < 0)
        return false;
    // This also makes the row current, and through currentRowChanged the details follow.
    m_grdPresses->selectRow(row);
    m_grdPresses->scrollTo(m_table->index(row, 0));
    return true;
}

void frmHistory::selectPressOrFirst(qint64 number)
{
    if (!selectPress(number) && m_table->rowCount() > 0)
        m_grdPresses->selectRow(0);
}

void frmHistory::showSelected()
{
    // One read serves all three boxes, so they show the same state of the press; without a press
    // they are emptied.
    const std::optional<PressRecord> press = selectedPress();
    m_txtRequest->setPlainText(press ? Description(*press) : QString());
    m_txtVariable->setPlainText(press ? FileText(press->parameterFile) : QString());
    m_txtGetstate->setPlainText(press ? FileText(press->stateListFile) : QString());
    updateCommands();
}

// Loading, running again and saving need only a current row; deleting and clearing also need a
// history that can be written. Clearing looks at all presses, so it stays possible when the filter
// hides every one.
void frmHistory::updateCommands()
{
    const bool selected = m_grdPresses->currentIndex().isValid();
    const bool writable = m_history->isWritable();
    m_cmdLoad->setEnabled(selected);
    m_cmdRunAgain->setEnabled(selected);
    m_cmdSaveFiles->setEnabled(selected);
    m_cmdDelete->setEnabled(selected && writable);
    m_cmdClear->setEnabled(writable && m_table->pressCount() > 0);
    // With 12 presses and 3 passing the filter this reads "3 of 12 presses"; with no filter, or
    // one that hides nothing, "12 presses".
    m_lblCount->setText(m_table->rowCount() == m_table->pressCount()
            ? QStringLiteral("%1 presses").arg(m_table->pressCount())
            : QStringLiteral("%1 of %2 presses").arg(m_table->rowCount()).arg(m_table->pressCount()));
}

void frmHistory::tell(const QString& text)
{
    m_lblStatus->setText(text);
    m_lblStatus->setVisible(!text.isEmpty());
}

// No is the default button, so a bare Enter changes nothing.
bool frmHistory::ask(const QString& question)
{
    return QMessageBox::question(
               this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void frmHistory::cmdLoad_Click()
{
    if (const std::optional<PressRecord> press = selectedPress())
        emit loadRequested(press->request);
}

void frmHistory::cmdRunAgain_Click()
{
    if (const std::optional<PressRecord> press = selectedPress())
        emit runAgainRequested(*press);
}

void frmHistory::cmdSaveFiles_Click()
{
    // Tested before the dialog, so that no folder is asked for in vain. An empty folder name
    // afterwards means the dialog was cancelled.
    if (!selectedPress())
        return;
    const QString folder
        = QFileDialog::getExistingDirectory(this, QStringLiteral("Save Engine Files"), QDir::homePath());
    if (!folder.isEmpty())
        saveEngineFilesTo(folder);
}

// True only once the files are saved; no press, a refusal and a failed save all give false, and
// just the last shows a warning.
bool frmHistory::saveEngineFilesTo(const QString& folder)
{
    // Read once, before the question, so the number asked about and the bytes written belong to
    // the same press.
    const std::optional<PressRecord> press = selectedPress();
    if (!press)
        return false;
    const QStringList existing = EngineFilesIn(folder);
    if (!existing.isEmpty()
        && !ask(QStringLiteral("%1 already holds %2. Replace %3 with the files of press %4?")
                    .arg(QDir::toNativeSeparators(folder), existing.join(QLatin1String(" and ")),
                        existing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))
                    .arg(press->number)))
        return false;
    const QString problem = SaveEngineFiles(folder, press->parameterFile, press->stateListFile, true);
    if (!problem.isEmpty()) {
        QMessageBox::warning(
            this, windowTitle(), QStringLiteral("The engine files could not be saved: %1.").arg(problem));
        return false;
    }
    return true;
}

void frmHistory::cmdDelete_Click()
{
    const QModelIndex current = m_grdPresses->currentIndex();
    // The Delete key comes here without the button, so its being disabled is no guard and the
    // conditions are tested again.
    if (!current.isValid() || !m_history->isWritable())
        return;
    const qint64 number = m_table->numberAt(current.row());
    if (!ask(QStringLiteral("Delete press %1 from the history?").arg(number)))
        return;
    // Kept as a plain number, because the index no longer stands for this press once its row is
    // removed.
    const int row = current.row();
    if (!m_history->remove(number)) {
        QMessageBox::warning(this, windowTitle(),
            QStringLiteral("The press could not be deleted: %1.").arg(m_history->problem()));
        return;
    }
    m_table->remove(number);
    m_dataVersion = m_history->dataVersion();
    // The press that moved up into the gap is selected, or the last one if the end was deleted: of
    // 5 rows, deleting row 4 leaves 4 and gives min(4, 3) = 3.
    if (m_table->rowCount() > 0)
        m_grdPresses->selectRow(std::min(row, m_table->rowCount() - 1));
    showSelected();
}

void frmHistory::cmdClear_Click()
{
    if (!m_history->isWritable() || m_table->pressCount() == 0)
        return;
    // The number is that of all presses, not of those shown: clearing under a filter also deletes
    // what the filter hides.
    if (!ask(QStringLiteral("Clear the history? All %1 presses on record will be deleted.")
                 .arg(m_table->pressCount())))
        return;
    if (!m_history->clear()) {
        QMessageBox::warning(this, windowTitle(),
            QStringLiteral("The history could not be cleared: %1.").arg(m_history->problem()));
        return;
    }
    m_table->setPresses({});
    m_dataVersion = m_history->dataVersion();
    // Empties the details and disables the commands, as no press is left.
    showSelected();
}
