#include "ui/main/ReadQueryRequest.h"

#include "ui/main/WizardControls.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>

namespace {

class ControlReader
{
public:
    explicit ControlReader(const frmMain& window)
    {
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            m_buttons.insert(button->objectName(), button);
    }

    bool isChecked(const char* array, int index) const
    {
        const QAbstractButton* button = m_buttons.value(wizard::MemberName(array, index));
        return button && button->isChecked();
    }

    // The index of the selected option of an array, walking its rows.
    template<class Rows> std::optional<int> selected(const char* array, Rows rows) const
    {
        for (const auto& row : rows) {
            if (isChecked(array, row.index))
                return row.index;
        }
        return std::nullopt;
    }

private:
    QHash<QString, const QAbstractButton*> m_buttons;
};

} // namespace

QueryRequest ReadQueryRequest(const frmMain& window)
{
    const ControlReader controls(window);
    QueryRequest request;
    request.reportKind = controls.selected("Option1", ReportKinds());
    request.inventoryFamily = controls.selected("Option2", InventoryFamilies());
    request.vistasInventory = controls.selected("Option3", Inventories(InventoryPicker::Vistas));
    request.samiInventory = controls.selected("Option4", Inventories(InventoryPicker::Sami));
    request.cairInventory = controls.selected("Option5", Inventories(InventoryPicker::Cair));
    request.firstInventory = controls.selected("Option6", Inventories(InventoryPicker::First));
    request.secondInventory = controls.selected("Option7", Inventories(InventoryPicker::Second));
    request.geographyMode = controls.selected("Option8", GeographyModes());
    for (const Tier1Row& row : Tier1Categories()) {
        if (row.index >= 0 && row.index < kTier1Count)
            request.tier1Categories[row.index] = controls.isChecked("CheckT1", row.index);
    }
    for (const Tier2Row& row : Tier2Categories()) {
        if (row.index >= 0 && row.index < kTier2Count)
            request.tier2Categories[row.index] = controls.isChecked("Check2", row.index);
    }
    for (const StateRow& row : States()) {
        if (HasStateBox(row.index))
            request.stateBoxes[row.index] = controls.isChecked("Check1", row.index);
    }
    if (const auto* title = window.findChild<QLineEdit*>(QStringLiteral("Text1")))
        request.reportTitle = title->text().toUtf8().toStdString();
    return request;
}
