#pragma once

#include "query/CodeTables.h"
#include "query/QueryRequest.h"
#include "shell/WorkingDirectory.h"
#include "ui/main/MainWindowControls.h"
#include "ui/main/WizardState.h"
#include "widgets/TwipsLayout.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

class frmDefault;
class frmHistory;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabBar;

namespace history {
class PressRecorder;
struct PressRecord;
} // namespace history
namespace wizard {
class HandOffAttempts;
class KeyboardFocus;
struct HandOffAttemptEnd;
namespace design {
struct Control;
} // namespace design
} // namespace wizard

// The wizard: four steps on the steps panel Frame1 and the five picker
// panels that take its place while the user chooses. Every selection
// lives in the controls; the window only shows and hides panels.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(const QString& workingDirectory = DefaultWorkingDirectory(), QWidget* parent = nullptr);
    ~frmMain() override;

    QString workingDirectory() const;

    // The controls the selections are read from.
    const wizard::MainWindowControls& controls() const { return m_controls; }

    // The "Default Values" dialog, made the first time it is needed and
    // anew when it was destroyed.
    frmDefault* defaultDialog();

    // The load step runs on the first show, before the window appears.
    void setVisible(bool visible) override;

    // Makes the picker panel that is, or holds, the flag's control, with
    // all its controls, unless it is made already. The state table does so
    // the first time it shows the panel; until then the panel's controls do
    // not exist and the request reads the panel as nothing chosen. Anything
    // that reaches a panel's controls before a user opened it calls this.
    void buildPickerPanel(wizard::WizardFlag flag);

    // Every control set as the request has it, through the events a user's
    // clicks make (LoadIntoWizard.h), ending on the steps panel.
    void loadRequest(const QueryRequest& request);
    // Requests > Open Engine Files... with the folder chosen: the pair read
    // by the program's own reader and loaded. A pair that is missing,
    // malformed or one the window could not have made is refused with the
    // file, line and reason, and the wizard is left as it was.
    bool openEngineFolder(const QString& folder);
    // "Run Again": the recorded bytes handed off as a press hands off, and
    // recorded as a new press naming the one it repeats.
    void runAgain(const history::PressRecord& record);

    // Requests > History..., made the first time it is asked for.
    frmHistory* historyWindow();
    // Writes the history of this window's presses; recording may be
    // turned off (the benchmark's press without it).
    history::PressRecorder* pressRecorder() const { return m_recorder; }
    void setRecordingPresses(bool recording) { m_recording = recording; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each control is connected where it is made.
    void makeOptionGroups();
    QRadioButton* makeOption(QWidget* parent, wizard::OptionGroup group, int index, std::string_view caption,
        const TwipsPlace& place);
    QPushButton* makeCommand(QWidget* parent, const wizard::design::Control& control);
    QPushButton* makeCommand(
        QWidget* parent, const wizard::design::Control& control, wizard::WizardEventKind press);
    // The controls the wizard shows and hides, each in the frame that holds
    // it (a top-level panel in the client area).
    QGroupBox* makeFrame(wizard::WizardFlag flag);
    QPushButton* makeViewButton(wizard::WizardFlag flag, std::optional<wizard::WizardEventKind> press = {});
    QWidget* flagControl(wizard::WizardFlag flag) const { return m_flagControls[static_cast<int>(flag)]; }
    void buildTabStrip(QWidget* client);
    void buildSteps();
    void buildInventoryPanel();
    void buildTier1Panel();
    void buildTier2Panels();
    void buildStatesPanel();
    void buildStatusBar();
    void layOutTier2Boxes();
    void loadStep();
    // What "Execute Database Query" does: both engine files written into
    // the working directory, then the engine started there. On failure the
    // "Default Values" dialog is shown; closing it tries the failed step
    // once more.
    void RunQueryHandOff();
    void recordAttempt(const wizard::HandOffAttemptEnd& end);
    void chooseEngineFolder();
    void showHistory();

    void handle(const wizard::WizardEvent& event);
    void applyPreset();
    void clearStates();
    void clearTier2Page(int page);

    QString m_workingDirectory;
    widgets::TwipsLayout m_layout;
    QPointer<frmDefault> m_defaultDialog;
    // Each press and its further attempt: a new press needs to know about
    // an attempt still waiting for the dialog.
    wizard::HandOffAttempts* m_handOffAttempts = nullptr;
    history::PressRecorder* m_recorder = nullptr;
    bool m_recording = true;
    // The recorded press a press of stored bytes repeats, while it is made.
    const history::PressRecord* m_repeating = nullptr;
    // The ticket of the last press recorded, for its further attempt.
    unsigned m_recordedPress = 0;
    quint64 m_recordedTicket = 0;
    QPointer<frmHistory> m_history;
    bool m_loaded = false;
    // What the state table has made of every flag, the flags of panels not
    // yet made included; a control exists once its panel is made.
    wizard::WizardFlags m_flags = wizard::DesignFlags();
    std::array<QWidget*, wizard::kWizardFlagCount> m_flagControls {};

    QTabBar* m_tabStrip = nullptr;
    QScrollArea* m_scroller = nullptr;
    wizard::KeyboardFocus* m_keyboard = nullptr;
    wizard::MainWindowControls m_controls;
    // A frame per row of Tier2Groups(), once the tier 2 pages are made.
    std::vector<QGroupBox*> m_tier2Frames;
};
