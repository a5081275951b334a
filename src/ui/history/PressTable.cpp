#include "ui/history/PressTable.h"

#include "query/RequestSummary.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A title of thousands of characters is shown by its start; the filter
// still reads all of it.
constexpr qsizetype kShownTitle = 300;

} // namespace

PressTable::PressTable(QObject* parent)
    : QAbstractTableModel(parent)
{ }

PressTable::Row PressTable::RowOf(const PressRecord& press)
{
    Row row;
    row.number = press.number;
    row.columns[Number] = QString::number(press.number);
    row.columns[Time] = press.pressedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row.columns[ReportKind] = Utf8(ReportKindSummary(press.request));
    row.columns[Inventory] = Utf8(InventorySummary(press.request));
    row.columns[Area] = Utf8(AreaSummary(press.request));
    row.columns[Title] = Utf8(press.request.reportTitle);
    row.columns[Outcome] = OutcomeSummary(press.outcome);
    QString words;
    for (const QString& column : row.columns)
        words += column + QLatin1Char('\n');
    words += Utf8(SearchableText(press.request));
    row.words = words.toCaseFolded();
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
    m_filterWords
        = words.toCaseFolded().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    beginResetModel();
    // A filter that only grew can only leave out more: the rows shown
    // already are all that need reading.
    if (!old.trimmed().isEmpty() && words.startsWith(old)) {
        m_shown.erase(
            std::remove_if(m_shown.begin(), m_shown.end(), [&](int i) { return !matches(m_rows[i]); }),
            m_shown.end());
    } else {
        arrange();
    }
    endResetModel();
}

bool PressTable::matches(const Row& row) const
{
    for (const QString& word : m_filterWords) {
        if (!row.words.contains(word))
            return false;
    }
    return true;
}

void PressTable::arrange()
{
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (matches(m_rows[i]))
            m_shown.push_back(i);
    }
    const bool byNumber = m_sortColumn == Number || m_sortColumn == Time;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
        const Row& x = m_rows[a];
        const Row& y = m_rows[b];
        int order = 0;
        if (!byNumber)
            order = x.columns[m_sortColumn].compare(y.columns[m_sortColumn], Qt::CaseInsensitive);
        if (order == 0)
            order = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        return descending ? order > 0 : order < 0;
    });
}

qint64 PressTable::newestNumber() const
{
    qint64 newest = 0;
    for (const Row& row : m_rows)
        newest = std::max(newest, row.number);
    return newest;
}

qint64 PressTable::numberAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_shown.size()))
        return 0;
    return m_rows[m_shown[row]].number;
}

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
    switch (role) {
    case Qt::DisplayRole:
        return text.size() > kShownTitle ? text.left(kShownTitle) + QChar(0x2026) : text;
    case Qt::ToolTipRole:
        return index.column() == Outcome || index.column() == Area ? text : QVariant();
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
    static const char* const kHeadings[ColumnCount]
        = { "No.", "Time", "Report kind", "Inventory", "Area", "Title", "Outcome" };
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeadings[section]) : QString();
}

void PressTable::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    arrange();
    endResetModel();
}
