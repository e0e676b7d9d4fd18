/*
 * Gives the sheet's pages their default behaviour: initialisation at the first activation, and
 * buttons and keys passed on to the sheet or to page 0.
 */
#include "personnel/gui/PersPage.h"

#include "personnel/gui/PersSheet.h"
#include "platform/MessageBox.h"

CPersPage::CPersPage(int templateId, QString title, CPersSheet& sheet)
    : CAppDialog(templateId)
    , m_sheet(sheet)
    , m_strTitle(std::move(title))
{
  setWindowFlags(Qt::Widget);
}

void CPersPage::Activate()
{
  // The flag is set before the call, so a nested activation does not initialise twice.
  if (!m_bInitialised) {
    m_bInitialised = true;
    OnInitDialog();
  }
  OnSetActive();
}

void CPersPage::OnSheetOK() { m_sheet.SaveRecord(); }

// Pages without persons of their own add and delete on page 1.
void CPersPage::OnSheetAdd()
{
  // Page 0 needs its own override, since this default would end up calling itself there.
  if (m_sheet.ShowPage(0))
    m_sheet.Page(0)->OnSheetAdd();
}

void CPersPage::OnSheetDelete()
{
  if (m_sheet.ShowPage(0))
    m_sheet.Page(0)->OnSheetDelete();
}

void CPersPage::OnOK() { m_sheet.RunButton(IDOK); }
void CPersPage::OnCancel() { m_sheet.RunButton(IDCANCEL); }
