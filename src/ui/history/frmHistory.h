#pragma once

#include "history/PressRecord.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace history {
class HistoryDatabase;
class PressRecorder;
} // namespace history
namespace history_window {
class PressTable;
} // namespace history_window

// The history window: every press on record, newest first, a filter over
// all their words, the selected press told in words and its two files as
// they were written, and what can be done with it. It hands a press to
// the main window to load into the wizard or to make again; saving,
// deleting and clearing it does itself, asking first.
class frmHistory : public QWidget
{
    Q_OBJECT
public:
    // The history in folder; the recorder, where given, tells of the
    // presses it records meanwhile.
    explicit frmHistory(
        QString folder, history::PressRecorder* recorder = nullptr, QWidget* parent = nullptr);
    ~frmHistory() override;

    // Reads the whole history again; done when the window is first shown
    // and when it comes to the front after another program wrote to it.
    void reload();

    // The selected press with its files' bytes, or none.
    std::optional<history::PressRecord> selectedPress() const;
    bool selectPress(qint64 number);

    // The commands of its buttons and keys.
    void cmdLoad_Click();
    void cmdRunAgain_Click();
    void cmdSaveFiles_Click();
    // The save with the folder chosen: asks before replacing either file.
    bool saveEngineFilesTo(const QString& folder);
    void cmdDelete_Click();
    void cmdClear_Click();

signals:
    void loadRequested(const QueryRequest& request);
    void runAgainRequested(const history::PressRecord& press);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The press of the current row, or 0.
    qint64 currentNumber() const;
    // The press of that number, else the first row, selected.
    void selectPressOrFirst(qint64 number);
    void addRecorded();
    void showUpdated(qint64 number);
    void showSelected();
    void updateCommands();
    void tell(const QString& text);
    bool ask(const QString& question);

    std::unique_ptr<history::HistoryDatabase> m_history;
    history_window::PressTable* m_table = nullptr;
    bool m_read = false;
    qint64 m_dataVersion = -1;

    QLineEdit* m_txtFilter = nullptr;
    QLabel* m_lblCount = nullptr;
    QLabel* m_lblStatus = nullptr;
    QTableView* m_grdPresses = nullptr;
    QPlainTextEdit* m_txtRequest = nullptr;
    QPlainTextEdit* m_txtVariable = nullptr;
    QPlainTextEdit* m_txtGetstate = nullptr;
    QPushButton* m_cmdLoad = nullptr;
    QPushButton* m_cmdRunAgain = nullptr;
    QPushButton* m_cmdSaveFiles = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdClear = nullptr;
};
