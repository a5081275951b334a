#include "ui/main/ReadQueryRequest.h"

#include "ui/main/frmMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// Option ids are the array indices; -1 when nothing is selected.
std::optional<int> Selected(const QButtonGroup* group)
{
    const int id = group ? group->checkedId() : -1;
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

bool Checked(const QCheckBox* box)
{
    return box && box->isChecked();
}

} // namespace

QueryRequest ReadQueryRequest(const frmMain& window)
{
    QueryRequest request;
    request.reportKind = Selected(window.m_options[1]);
    request.inventoryFamily = Selected(window.m_options[2]);
    request.vistasInventory = Selected(window.m_options[3]);
    request.samiInventory = Selected(window.m_options[4]);
    request.cairInventory = Selected(window.m_options[5]);
    request.firstInventory = Selected(window.m_options[6]);
    request.secondInventory = Selected(window.m_options[7]);
    request.geographyMode = Selected(window.m_options[8]);
    for (int i = 0; i < kTier1Count; ++i)
        request.tier1Categories[i] = Checked(window.m_checkT1[i]);
    for (int i = 0; i < kTier2Count; ++i)
        request.tier2Categories[i] = Checked(window.m_check2[i]);
    for (int i = kFirstStateIndex; i <= kLastStateIndex; ++i)
        request.stateBoxes[i] = HasStateBox(i) && Checked(window.m_check1[i]);
    if (window.m_text1)
        request.reportTitle = window.m_text1->text().toUtf8().toStdString();
    return request;
}
