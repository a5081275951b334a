#pragma once

#include "history/PressRecord.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <bitset>
#include <vector>

namespace history_window {

// The presses of the history as the history window lists them: one row a
// press, newest first unless sorted otherwise, and only those that hold
// every word of the filter: in one of their columns, or in a caption of
// their request, a category's caption or code that reaches the engine, a
// state's name or code.
class PressTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, Time, ReportKind, Inventory, Area, Title, Outcome, ColumnCount };

    explicit PressTable(QObject* parent = nullptr);
    ~PressTable() override;

    // A time as the table shows it, in local time.
    static QString TimeText(const QDateTime& when);
    // A press's columns as they read, a long title whole; the command
    // line's list gives the same.
    static std::array<QString, ColumnCount> ColumnTexts(const history::PressRecord& press);

    // The presses newest first, without their files' bytes.
    void setPresses(const std::vector<history::PressRecord>& presses);
    // Newer presses, newest first, put in front.
    void addNewer(const std::vector<history::PressRecord>& presses);
    // The press of that number as it is now, or its removal.
    void replace(const history::PressRecord& press);
    void remove(qint64 number);

    void setFilter(const QString& words);
    QString filter() const { return m_filter; }

    int pressCount() const { return static_cast<int>(m_rows.size()); }
    qint64 newestNumber() const;
    // The press shown in that row, or 0.
    qint64 numberAt(int row) const;
    int rowOf(qint64 number) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    // Ten thousand of these are made as the window opens: the words of the
    // code tables a request names are matched through the table's rows
    // (WordMatch), not copied into every row.
    struct Row
    {
        qint64 number = 0;
        std::array<QString, ColumnCount> columns;
        QString folded[ColumnCount]; // case-folded, for the filter
        int reportKind = -1;
        int mode = -1;
        std::vector<std::pair<int, int>> inventories; // picker, index
        int family = -1;
        std::bitset<64> states; // the visible boxes checked
        std::bitset<128> categories; // tier 1 index, or 32 + tier 2 index, of those written
    };
    struct WordMatch;

    static Row RowOf(const history::PressRecord& press);
    bool matches(const Row& row, const WordMatch& word) const;
    bool matches(const Row& row) const;
    void arrange();

    std::vector<Row> m_rows; // newest first
    std::vector<int> m_shown; // indices into m_rows, in the order shown
    QString m_filter;
    std::vector<WordMatch> m_words;
    int m_sortColumn = Number;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

} // namespace history_window
