/*
 * Gathers what is chosen, ticked and typed in the main window into one plain QueryRequest. Button
 * groups and check boxes pass through two small helpers that read a null pointer as nothing chosen
 * or not ticked.
 */
#include "ui/main/ReadQueryRequest.h"

#include "ui/main/MainWindowControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

namespace wizard {

namespace {

// Option ids are the array indices; -1 when nothing is selected.
std::optional<int> Selected(const QButtonGroup* group)
{
    // A null group and a group with no checked button both give -1 here, so one test covers both;
    // id 0 stays a real choice.
    const int id = group ? group->checkedId() : -1;
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

bool Checked(const QCheckBox* box)
{
    return box && box->isChecked();
}

} // namespace

QueryRequest ReadQueryRequest(const MainWindowControls& controls)
{
    QueryRequest request;
    request.reportKind = Selected(controls.options(OptionGroup::ReportKind));
    request.inventoryFamily = Selected(controls.options(OptionGroup::InventoryFamily));
    request.vistasInventory = Selected(controls.options(OptionGroup::Vistas));
    request.samiInventory = Selected(controls.options(OptionGroup::Sami));
    request.cairInventory = Selected(controls.options(OptionGroup::Cair));
    request.firstInventory = Selected(controls.options(OptionGroup::FirstInventory));
    request.secondInventory = Selected(controls.options(OptionGroup::SecondInventory));
    request.geographyMode = Selected(controls.options(OptionGroup::GeographyMode));
    for (int i = 0; i < kTier1Count; ++i)
        request.tier1Categories[i] = Checked(controls.checkT1[i]);
    for (int i = 0; i < kTier2Count; ++i)
        request.tier2Categories[i] = Checked(controls.check2[i]);
    // For an index without a box, HasStateBox ends the test before check1 is read, and false is
    // stored.
    for (int i = kFirstStateIndex; i <= kLastStateIndex; ++i)
        request.stateBoxes[i] = HasStateBox(i) && Checked(controls.check1[i]);
    // The title is kept as UTF-8, so its size counts bytes, not characters.
    if (controls.text1)
        request.reportTitle = controls.text1->text().toUtf8().toStdString();
    return request;
}

} // namespace wizard
