/*
 * Makes the personnel area's dialogs known to the shell registry. Each dialog class is registered
 * as modal under a string equal to its class name, and the two must be kept in step by hand. The
 * personnel sheet comes last, through a registration function of its own instead of the dialog
 * template.
 */
#include "personnel/PersonnelWindows.h"

#include "personnel/ChangeLogDlg.h"
#include "personnel/ClientDlg.h"
#include "personnel/CompanyPartDlg.h"
#include "personnel/CostCentreDlg.h"
#include "personnel/CostUnitDlg.h"
#include "personnel/DepartmentDlg.h"
#include "personnel/DstAdjustDlg.h"
#include "personnel/FilterGroupDlg.h"
#include "personnel/PersSheet.h"
#include "personnel/StandInDlg.h"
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
  RegisterPersonnelSheetWindow();
}
