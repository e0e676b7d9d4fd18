#include "personnel/PersonnelWindows.h"

#include "personnel/ChangeLogDlg.h"
#include "personnel/ClientDlg.h"
#include "personnel/CompanyPartDlg.h"
#include "personnel/CostCentreDlg.h"
#include "personnel/CostUnitDlg.h"
#include "personnel/DepartmentDlg.h"
#include "personnel/DstAdjustDlg.h"
#include "personnel/FilterGroupDlg.h"
#include "personnel/PersPage4.h"
#include "personnel/PersSheet.h"
#include "personnel/StandInDlg.h"
#include "personnel/Substitution.h"
#include "personnel/VacationGrid.h"
#include "personnel/VacationRebuildDlg.h"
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
  SetVacationPageParts([](CPersPage4& page) { return std::make_unique<CVacationGrid>(page); },
                       [](QWidget* parent, const QString& fileNr, int department) {
                         CVacationRebuildDlg dialog(fileNr, department, parent);
                         dialog.DoModal();
                         return 1;
                       });
}
