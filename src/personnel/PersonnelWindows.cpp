#include "personnel/PersonnelWindows.h"

#include "personnel/ChangeLogDlg.h"
#include "personnel/ClientDlg.h"
#include "personnel/CompanyPartDlg.h"
#include "personnel/CostCentreDlg.h"
#include "personnel/CostUnitDlg.h"
#include "personnel/DepartmentDlg.h"
#include "shell/ShellRegistry.h"

namespace {
template <class Dialog>
void RegisterDialog(const char* className)
{
  ShellRegistry().RegisterModal(QString::fromLatin1(className), [](QWidget* parent, int) {
    Dialog dialog(parent);
    return dialog.DoModal();
  });
}
} // namespace

void RegisterPersonnelWindows()
{
  RegisterDialog<CDepartmentDlg>("CDepartmentDlg");
  RegisterDialog<CCostCentreDlg>("CCostCentreDlg");
  RegisterDialog<CClientDlg>("CClientDlg");
  RegisterDialog<CCompanyPartDlg>("CCompanyPartDlg");
  RegisterDialog<CCostUnitDlg>("CCostUnitDlg");
  RegisterDialog<CChangeLogDlg>("CChangeLogDlg");
}
