/*
 * Fills the registry of modal dialogs, registers the personnel sheet and gives its vacation page
 * the editing grid and the rebuild dialog. It has to run before a vacation page is created that is
 * to use these parts.
 */
#include "personnel/gui/PersonnelWindows.h"

#include "personnel/gui/ChangeLogDlg.h"
#include "personnel/gui/ClientDlg.h"
#include "personnel/gui/CompanyPartDlg.h"
#include "personnel/gui/CostCentreDlg.h"
#include "personnel/gui/CostUnitDlg.h"
#include "personnel/gui/DepartmentDlg.h"
#include "personnel/gui/DstAdjustDlg.h"
#include "personnel/gui/FilterGroupDlg.h"
#include "personnel/gui/PersPage4.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/StandInDlg.h"
#include "personnel/gui/Substitution.h"
#include "personnel/gui/VacationGrid.h"
#include "personnel/gui/VacationRebuildDlg.h"
#include "shell/ShellRegistry.h"

void RegisterPersonnelWindows()
{
  RegisterModalDialog<CDepartmentDlg>("CDepartmentDlg");
  RegisterModalDialog<CCostCentreDlg>("CCostCentreDlg");
  RegisterModalDialog<CClientDlg>("CClientDlg");
  RegisterModalDialog<CCompanyPartDlg>("CCompanyPartDlg");
  RegisterModalDialog<CCostUnitDlg>("CCostUnitDlg");
  RegisterModalDialog<CChangeLogDlg>("CChangeLogDlg");
  RegisterModalDialog<CFilterGroupDlg>("CFilterGroupDlg");
  RegisterModalDialog<CStandInDlg>("CStandInDlg");
  RegisterModalDialog<CDstAdjustDlg>("CDstAdjustDlg");
  RegisterModalDialog<CSubstitution>("CSubstitution");
  RegisterPersonnelSheetWindow();
  // The first function makes the grid for the page that asks for it and hands over ownership. The
  // second returns 1 however the dialog was closed, so by the contract of VacationRebuild the
  // account counts as changed after each run.
  SetVacationPageParts([](CPersPage4& page) { return std::make_unique<CVacationGrid>(page); },
                       [](QWidget* parent, const QString& fileNr, int department) {
                         CVacationRebuildDlg dialog(fileNr, department, parent);
                         dialog.DoModal();
                         return 1;
                       });
}
