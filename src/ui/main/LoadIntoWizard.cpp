/*
 * Brings the main window to the state a stored request describes by clicking its controls as a
 * user would, so the window's own handlers open and close panels and keep their state. The loader
 * compares the controls with the request and mostly goes only through panels that differ. Opening
 * a panel means choosing an option that the request may not want, so categories come before the
 * report kind, and states before the geography mode. Options the request leaves empty are released
 * without a click.
 */
#include "ui/main/LoadIntoWizard.h"

#include "ui/main/MainWindowControls.h"
#include "ui/main/MainWindowDesign.h"
#include "widgets/Captions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

namespace wizard {

namespace {

// Holds only references, so it must not outlive the arguments of the call that makes it.
class Loader
{
public:
    Loader(QWidget& window, const MainWindowControls& controls, const QueryRequest& request)
        : m_window(window)
        , m_controls(controls)
        , m_request(request)
    { }

    void run()
    {
        // Starts from the steps, whichever panel was open; the same click at the end leaves the
        // window there.
        clickTab();
        loadTier2Categories();
        loadTier1Categories();
        loadReportKind();
        loadInventories();
        loadStates();
        loadGeographyMode();
        if (QLineEdit* title = controls().text1)
            title->setText(widgets::ToQString(m_request.reportTitle));
        clickTab();
    }

private:
    const MainWindowControls& controls() const { return m_controls; }

    // A click as the mouse makes it: the button's own signals, so the
    // window's own handler runs.
    static void click(QAbstractButton* button)
    {
        // A control that is missing or disabled is passed over, so the rest of the request still
        // loads.
        if (button && button->isEnabled())
            button->click();
    }
    void click(const char* name) { click(m_window.findChild<QAbstractButton*>(QLatin1String(name))); }
    void choose(OptionGroup group, int index) { click(controls().options(group)->button(index)); }

    void clickTab()
    {
        // The signal is emitted directly because the handler must run even when this tab is
        // already the current one.
        if (auto* tabs = m_window.findChild<QTabBar*>(QStringLiteral("TabStrip1")))
            emit tabs->tabBarClicked(0);
    }

    static std::optional<int> Selected(const QButtonGroup* group)
    {
        // checkedId() is -1 when nothing is chosen, which becomes an empty optional and compares
        // unequal to any wanted index.
        const int id = group->checkedId();
        return id < 0 ? std::nullopt : std::optional<int>(id);
    }

    // No click takes an option back; "Clear Selections" lets go of a
    // preset so, and so does this.
    static void letGo(QButtonGroup* group)
    {
        // An exclusive group refuses to uncheck its chosen button, so exclusiveness is lifted for
        // the loop. setChecked() emits toggled but not clicked, so click handlers stay out of it.
        group->setExclusive(false);
        for (QAbstractButton* option : group->buttons())
            option->setChecked(false);
        group->setExclusive(true);
    }

    template<std::size_t N>
    static bool Differs(const std::array<QCheckBox*, N>& boxes, const std::array<bool, N>& wanted)
    {
        for (std::size_t i = 0; i < N; ++i) {
            // A missing box counts as unchecked.
            if ((boxes[i] && boxes[i]->isChecked()) != wanted[i])
                return true;
        }
        return false;
    }

    template<std::size_t N>
    static void setBoxes(const std::array<QCheckBox*, N>& boxes, const std::array<bool, N>& wanted,
        std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i) {
            // A click toggles, so only boxes that differ may get one; to itself is not included in
            // the range.
            if (boxes[i] && boxes[i]->isChecked() != wanted[i])
                click(boxes[i]);
        }
    }

    // The first report kind that opens a tier's panel.
    static int KindOpening(CategoryListKind tier)
    {
        for (const ReportKindRow& row : ReportKinds()) {
            if (row.listKind == tier)
                return row.index;
        }
        return -1;
    }

    void loadTier2Categories()
    {
        if (!Differs(controls().check2, m_request.tier2Categories))
            return;
        // One past the highest index on the first page: groups there ending at 4 and 9 give 10, so
        // boxes 0 to 9 are set before the page is turned and the rest after.
        std::size_t firstPageEnd = 0;
        for (const Tier2GroupRow& group : Tier2Groups()) {
            if (group.page == 0)
                firstPageEnd = std::max(firstPageEnd, std::size_t(group.lastIndex + 1));
        }
        // This changes the report kind as a side effect; loadReportKind() later sets the wanted
        // one.
        choose(OptionGroup::ReportKind, KindOpening(CategoryListKind::Tier2));
        setBoxes(controls().check2, m_request.tier2Categories, 0, firstPageEnd);
        click(design::kViewTier2SecondPage.name);
        setBoxes(controls().check2, m_request.tier2Categories, firstPageEnd, kTier2Count);
        click(design::kReturnFromTier2SecondPage.name);
    }

    void loadTier1Categories()
    {
        if (!Differs(controls().checkT1, m_request.tier1Categories))
            return;
        choose(OptionGroup::ReportKind, KindOpening(CategoryListKind::Tier1));
        setBoxes(controls().checkT1, m_request.tier1Categories, 0, kTier1Count);
        click(design::kReturnFromTier1.name);
    }

    void loadReportKind()
    {
        if (!m_request.reportKind) {
            letGo(controls().options(OptionGroup::ReportKind));
            return;
        }
        choose(OptionGroup::ReportKind, *m_request.reportKind);
        // Choosing a kind with a category list opens that list's panel again, so it is closed
        // here.
        if (const ReportKindRow* row = RowAt(ReportKinds(), m_request.reportKind)) {
            if (row->listKind == CategoryListKind::Tier1)
                click(design::kReturnFromTier1.name);
            else if (row->listKind == CategoryListKind::Tier2)
                click(design::kReturnFromTier2FirstPage.name);
        }
    }

    void loadInventories()
    {
        for (const InventoryFamilyRow& family : InventoryFamilies()) {
            QButtonGroup* picker = controls().options(OptionGroupOf(family.picker));
            const std::optional<int> wanted = ChosenInventory(m_request, family.picker);
            if (!family.subtractedPicker) {
                // Choosing the family opens its picker; a choice there closes it.
                if (wanted && Selected(picker) != wanted) {
                    choose(OptionGroup::InventoryFamily, family.index);
                    choose(OptionGroupOf(family.picker), *wanted);
                }
                continue;
            }
            QButtonGroup* subtracted = controls().options(OptionGroupOf(*family.subtractedPicker));
            const std::optional<int> second = ChosenInventory(m_request, *family.subtractedPicker);
            // A change in the second inventory alone still goes through the first, because that
            // choice is what opens the second's frame.
            if (wanted && (Selected(picker) != wanted || (second && Selected(subtracted) != second))) {
                // The first inventory opens the second's frame; the second
                // closes the panel, and without one the tab does.
                choose(OptionGroup::InventoryFamily, family.index);
                choose(OptionGroupOf(family.picker), *wanted);
                if (second)
                    choose(OptionGroupOf(*family.subtractedPicker), *second);
                else
                    clickTab();
            }
        }
        // Pickers the request leaves empty are released only after the clicks above are done.
        for (const InventoryFamilyRow& family : InventoryFamilies()) {
            for (const std::optional<InventoryPicker> picker :
                { std::optional(family.picker), family.subtractedPicker }) {
                if (picker && !ChosenInventory(m_request, *picker)
                    && Selected(controls().options(OptionGroupOf(*picker))))
                    letGo(controls().options(OptionGroupOf(*picker)));
            }
        }
        if (!m_request.inventoryFamily) {
            letGo(controls().options(OptionGroup::InventoryFamily));
            return;
        }
        // The family last: its frame opens on the choice made, and the tab
        // brings the steps back.
        choose(OptionGroup::InventoryFamily, *m_request.inventoryFamily);
        clickTab();
    }

    void loadStates()
    {
        const auto& boxes = controls().check1;
        QButtonGroup* presets = controls().options(OptionGroup::Preset);
        if (!Differs(boxes, m_request.stateBoxes))
            return;
        choose(OptionGroup::GeographyMode, IndexOpening(GeographyPanel::States));
        // Boxes are cleared first if a preset is chosen or any box must come off. With A and C
        // checked and A and B wanted, C forces the clearing; then A and B are both clicked.
        bool unchecking = presets->checkedId() >= 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            unchecking = unchecking || (boxes[i] && boxes[i]->isChecked() && !m_request.stateBoxes[i]);
        if (unchecking)
            click(design::kClearStates.name);
        // Reads the boxes afresh, so those just cleared are checked again where wanted.
        setBoxes(controls().check1, m_request.stateBoxes, 0, boxes.size());
        click(design::kReturnFromStates.name);
    }

    static int IndexOpening(GeographyPanel panel)
    {
        for (const GeographyModeRow& row : GeographyModes()) {
            if (row.panel == panel)
                return row.index;
        }
        return -1;
    }

    void loadGeographyMode()
    {
        // Also undoes the mode that loadStates() chose merely to reach its panel.
        if (!m_request.geographyMode) {
            letGo(controls().options(OptionGroup::GeographyMode));
            return;
        }
        choose(OptionGroup::GeographyMode, *m_request.geographyMode);
        const GeographyModeRow* row = RowAt(GeographyModes(), m_request.geographyMode);
        // Choosing the states mode opens its panel, which has to be closed again.
        if (row && row->panel == GeographyPanel::States)
            click(design::kReturnFromStates.name);
    }

    QWidget& m_window;
    const MainWindowControls& m_controls;
    const QueryRequest& m_request;
};

} // namespace

void LoadIntoWizard(QWidget& window, const MainWindowControls& controls, const QueryRequest& request)
{
    Loader(window, controls, request).run();
}

} // namespace wizard
