/*
 * Keeps presses as rows of a Qt table model, with a word filter and sorting laid over them. Each
 * press is turned once into a row holding its column texts, their case-folded copies and the codes
 * of its choices, so filtering never goes back to the request. The rows shown are a list of
 * positions in the full row list, and it must be rebuilt after every change to that list. Changes
 * to the rows, the filter or the sort run inside a model reset, because positions a view holds
 * stop being valid.
 */
#include "ui/history/PressTable.h"

#include "query/RequestSummary.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <iterator>

using namespace history;

namespace history_window {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Folds only the caption, so word must come in already case-folded; setFilter sees to that.
bool Holds(std::string_view caption, const QString& word)
{
    return Utf8(caption).toCaseFolded().contains(word);
}

// A title of thousands of characters is shown by its start; the filter
// still reads all of it.
constexpr qsizetype kShownTitle = 300;
// Tier 2 categories follow the tier 1 ones in a row's categories.
constexpr std::size_t kTier2Offset = 32;
constexpr std::size_t kPickers = 5;
// Bounds the flags kept for each picker. WordMatch writes them unchecked, so a row index in
// Inventories must stay below this.
constexpr std::size_t kPickerRows = 32;

} // namespace

// Which rows of the code tables hold one word of the filter.
struct PressTable::WordMatch
{
    // The body reads the member word, since folded has been moved from by then.
    explicit WordMatch(QString folded)
        : word(std::move(folded))
    {
        // A state is hit by its caption or by any part of its code: the word "1" hits every code
        // with a 1 in it.
        for (const StateRow& row : States()) {
            if (HasStateBox(row.index)
                && (Holds(row.caption, word) || QString::number(row.code).contains(word)))
                states.set(std::size_t(row.index));
        }
        for (const Tier1Row& row : Tier1Categories()) {
            if (Holds(row.code, word) || Holds(row.caption, word))
                categories.set(std::size_t(row.index));
        }
        // Shifted past tier 1 so that one bitset serves both lists: tier 2 index 5 becomes bit 37.
        // A tier 1 index of 32 or more would be mistaken for a tier 2 one.
        for (const Tier2Row& row : Tier2Categories()) {
            if (Holds(row.code, word) || Holds(row.caption, word))
                categories.set(kTier2Offset + std::size_t(row.index));
        }
        // Here and in the two loops below the index is not checked, so a code table that grows
        // needs its array enlarged too.
        for (const ReportKindRow& row : ReportKinds())
            kinds[std::size_t(row.index)] = Holds(row.groupHeading, word) || Holds(row.columnHeading, word);
        for (const InventoryFamilyRow& row : InventoryFamilies())
            families[std::size_t(row.index)] = Holds(row.caption, word);
        for (const GeographyModeRow& row : GeographyModes())
            modes[std::size_t(row.index)] = Holds(row.caption, word);
        for (std::size_t picker = 0; picker < kPickers; ++picker) {
            for (const InventoryRow& row : Inventories(InventoryPicker(picker)))
                inventories[picker][std::size_t(row.index)] = Holds(row.caption, word);
        }
    }

    QString word;
    std::bitset<64> states;
    std::bitset<128> categories;
    std::array<bool, 16> kinds {};
    std::array<bool, 8> families {};
    std::array<bool, 4> modes {};
    std::array<std::array<bool, kPickerRows>, kPickers> inventories {};
};

PressTable::PressTable(QObject* parent)
    : QAbstractTableModel(parent)
{ }

// Defined here because WordMatch, which m_words holds, is a complete type only in this file.
PressTable::~PressTable() = default;

QString PressTable::TimeText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::array<QString, PressTable::ColumnCount> PressTable::ColumnTexts(const PressRecord& press)
{
    const QueryRequest& request = press.request;
    std::array<QString, ColumnCount> columns;
    columns[Number] = QString::number(press.number);
    columns[Time] = TimeText(press.pressedAt);
    columns[ReportKind] = Utf8(ReportKindSummary(request));
    columns[Inventory] = Utf8(InventorySummary(request));
    columns[Area] = Utf8(AreaSummary(request));
    columns[Title] = Utf8(request.reportTitle);
    columns[Outcome] = OutcomeSummary(press.outcome);
    return columns;
}

// The bit positions set here must agree with those of WordMatch, as matches() simply intersects
// the two.
PressTable::Row PressTable::RowOf(const PressRecord& press)
{
    const QueryRequest& request = press.request;
    Row row;
    row.number = press.number;
    row.columns = ColumnTexts(press);
    for (int column = 0; column < ColumnCount; ++column)
        row.folded[column] = row.columns[column].toCaseFolded();

    // -1 stands for no choice; matches() refuses negative indexes.
    row.reportKind = request.reportKind.value_or(-1);
    row.mode = request.geographyMode.value_or(-1);
    row.family = request.inventoryFamily.value_or(-1);
    // The pickers whose choice the files carry, as the columns tell them.
    for (const InventoryFamilyRow& family : InventoryFamilies()) {
        // An empty inventoryFamily equals no index, so such a press gets no pickers.
        if (family.index != request.inventoryFamily)
            continue;
        for (const std::optional<InventoryPicker> picker :
            { std::optional(family.picker), family.subtractedPicker }) {
            if (!picker)
                continue;
            const std::optional<int> chosen = ChosenInventory(request, *picker);
            // matches() uses this index without a check of its own, so one out of range has to be
            // dropped here.
            if (chosen && *chosen >= 0 && std::size_t(*chosen) < kPickerRows)
                row.inventories.emplace_back(int(*picker), *chosen);
        }
    }
    for (int box = kFirstStateIndex; box <= kLastStateIndex; ++box) {
        if (HasStateBox(box) && request.stateBoxes[std::size_t(box)])
            row.states.set(std::size_t(box));
    }
    // Only the list the request uses counts; ticks left in the other one do not make the row
    // match.
    switch (ListKind(request)) {
    case CategoryListKind::None:
        break;
    case CategoryListKind::Tier1:
        for (std::size_t i = 0; i < request.tier1Categories.size(); ++i)
            row.categories.set(i, request.tier1Categories[i]);
        break;
    case CategoryListKind::Tier2:
        for (std::size_t i = 0; i < request.tier2Categories.size(); ++i)
            row.categories.set(kTier2Offset + i, request.tier2Categories[i]);
        break;
    }
    return row;
}

void PressTable::setPresses(const std::vector<PressRecord>& presses)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(presses.size());
    for (const PressRecord& press : presses)
        m_rows.push_back(RowOf(press));
    arrange();
    endResetModel();
}

// The new rows go in front of those held. Numbers are not compared, so a press already in the
// table would appear twice.
void PressTable::addNewer(const std::vector<PressRecord>& presses)
{
    if (presses.empty())
        return;
    beginResetModel();
    std::vector<Row> rows;
    rows.reserve(presses.size() + m_rows.size());
    for (const PressRecord& press : presses)
        rows.push_back(RowOf(press));
    std::move(m_rows.begin(), m_rows.end(), std::back_inserter(rows));
    m_rows = std::move(rows);
    arrange();
    endResetModel();
}

// A number not in the table changes nothing and resets nothing.
void PressTable::replace(const PressRecord& press)
{
    for (Row& row : m_rows) {
        if (row.number != press.number)
            continue;
        beginResetModel();
        row = RowOf(press);
        arrange();
        endResetModel();
        return;
    }
}

void PressTable::remove(qint64 number)
{
    beginResetModel();
    // Erasing shifts the later rows, which leaves the positions in m_shown stale until arrange()
    // runs.
    m_rows.erase(
        std::remove_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.number == number; }),
        m_rows.end());
    arrange();
    endResetModel();
}

void PressTable::setFilter(const QString& words)
{
    const QString old = m_filter;
    m_filter = words;
    m_words.clear();
    for (const QString& word :
        words.toCaseFolded().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        m_words.emplace_back(word);
    beginResetModel();
    // A filter that only grew can only leave out more: the rows shown
    // already are all that need reading.
    if (!old.trimmed().isEmpty() && words.startsWith(old)) {
        // Growing "tex" to "texa b" lengthens a word or adds one, so no hidden row can come back.
        // remove_if keeps the order of the rest, which therefore needs no new sort.
        m_shown.erase(
            std::remove_if(m_shown.begin(), m_shown.end(), [&](int i) { return !matches(m_rows[i]); }),
            m_shown.end());
    } else {
        arrange();
    }
    endResetModel();
}

// The codes let a row be found by a state or category its column texts do not spell out.
bool PressTable::matches(const Row& row, const WordMatch& word) const
{
    for (const QString& column : row.folded) {
        if (column.contains(word.word))
            return true;
    }
    if ((row.states & word.states).any() || (row.categories & word.categories).any())
        return true;
    const auto at = [](const auto& flags, int index) {
        return index >= 0 && std::size_t(index) < flags.size() && flags[std::size_t(index)];
    };
    if (at(word.kinds, row.reportKind) || at(word.families, row.family) || at(word.modes, row.mode))
        return true;
    for (const auto& [picker, index] : row.inventories) {
        if (word.inventories[std::size_t(picker)][std::size_t(index)])
            return true;
    }
    return false;
}

// Every word must hit, though each may hit a different column or code. With no words, every row
// matches.
bool PressTable::matches(const Row& row) const
{
    for (const WordMatch& word : m_words) {
        if (!matches(row, word))
            return false;
    }
    return true;
}

// Rebuilds m_shown from all rows with the present filter and sort; callers hold the model reset
// around it.
void PressTable::arrange()
{
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (matches(m_rows[i]))
            m_shown.push_back(i);
    }
    // Time follows the press numbers rather than its text, so a local clock set back an hour does
    // not mix up the rows.
    const bool byNumber = m_sortColumn == Number || m_sortColumn == Time;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
        const Row& x = m_rows[a];
        const Row& y = m_rows[b];
        int order = 0;
        if (!byNumber)
            order = x.folded[m_sortColumn].compare(y.folded[m_sortColumn]);
        // Equal texts fall back to the number, which also follows the direction: of presses 7 and
        // 9 with one title, descending puts 9 first.
        if (order == 0)
            order = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        // Two strict comparisons, not a negated one: equal rows must give false both ways, as
        // stable_sort requires.
        return descending ? order > 0 : order < 0;
    });
}

// Reads the hidden rows too, so the filter has no effect on it; 0 when the table is empty.
qint64 PressTable::newestNumber() const
{
    qint64 newest = 0;
    for (const Row& row : m_rows)
        newest = std::max(newest, row.number);
    return newest;
}

// Turns a row of the view into its press number, with 0 for a row out of range.
qint64 PressTable::numberAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_shown.size()))
        return 0;
    return m_rows[m_shown[row]].number;
}

// The reverse of numberAt; -1 also when the filter hides the press.
int PressTable::rowOf(qint64 number) const
{
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        if (m_rows[m_shown[row]].number == number)
            return row;
    }
    return -1;
}

int PressTable::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int PressTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PressTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_shown.size()) || index.column() >= ColumnCount)
        return {};
    const Row& row = m_rows[m_shown[index.row()]];
    const QString& text = row.columns[index.column()];
    // A text of 301 characters becomes its first 300 and an ellipsis; the tooltip is cut the same
    // way.
    const auto shown
        = [&] { return text.size() > kShownTitle ? text.left(kShownTitle) + QChar(0x2026) : text; };
    switch (role) {
    case Qt::DisplayRole:
        return shown();
    case Qt::ToolTipRole:
        // What a column too narrow for it cuts off.
        return index.column() == Number ? QVariant() : QVariant(shown());
    case Qt::TextAlignmentRole:
        return index.column() == Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant PressTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the column constants, which index this array.
    static const char* const kHeadings[ColumnCount]
        = { "No.", "Time", "Report kind", "Inventory", "Area", "Title", "Outcome" };
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeadings[section]) : QString();
}

void PressTable::sort(int column, Qt::SortOrder order)
{
    // A column out of range, such as the -1 Qt uses for no sorting, leaves the present order.
    if (column < 0 || column >= ColumnCount)
        return;
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    arrange();
    endResetModel();
}

} // namespace history_window
