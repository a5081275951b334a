#include "ui/main/ReadQueryRequest.h"

#include "ui/main/WizardControls.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The window's buttons by objectName. The controls are all made with the
// window, so the walk over its children is done once per window, not on
// every press: it took longer than writing both files.
class ControlReader : public QObject
{
public:
    explicit ControlReader(const frmMain& window)
    {
        const auto lost = [this] { m_current = false; };
        // Members of a control array are named Array_index.
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            const QString name = button->objectName();
            const qsizetype separator = name.lastIndexOf(QLatin1Char('_'));
            bool isNumber = false;
            const int index = separator > 0 ? name.mid(separator + 1).toInt(&isNumber) : -1;
            if (!isNumber || index < 0 || name != wizard::MemberName(name.left(separator).toLatin1().constData(), index))
                continue;
            auto& members = m_arrays[name.left(separator).toStdString()];
            if (members.size() <= size_t(index))
                members.resize(size_t(index) + 1);
            members[size_t(index)] = button;
            connect(button, &QObject::destroyed, this, lost);
        }
        m_title = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
        if (m_title)
            connect(m_title, &QObject::destroyed, this, lost);
    }

    // Every control it found still there.
    bool current() const { return m_current; }

    bool isChecked(const char* array, int index) const
    {
        const auto found = m_arrays.find(std::string_view(array));
        if (found == m_arrays.end() || index < 0 || size_t(index) >= found->second.size())
            return false;
        const QAbstractButton* button = found->second[size_t(index)];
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

    const QLineEdit* title() const { return m_title; }

private:
    std::map<std::string, std::vector<const QAbstractButton*>, std::less<>> m_arrays;
    const QLineEdit* m_title = nullptr;
    bool m_current = true;
};

const ControlReader& ReaderFor(const frmMain& window)
{
    static std::unordered_map<const frmMain*, std::unique_ptr<ControlReader>> readers;
    auto& reader = readers[&window];
    if (!reader) {
        // A later window may be made at the same address.
        QObject::connect(&window, &QObject::destroyed, [key = &window] { readers.erase(key); });
    }
    if (!reader || !reader->current())
        reader = std::make_unique<ControlReader>(window);
    return *reader;
}

} // namespace

QueryRequest ReadQueryRequest(const frmMain& window)
{
    const ControlReader& controls = ReaderFor(window);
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
    if (const QLineEdit* title = controls.title())
        request.reportTitle = title->text().toUtf8().toStdString();
    return request;
}
