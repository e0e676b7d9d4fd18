#include "rules/RulesWindows.h"

#include "rules/BreakPlanDlg.h"
#include "rules/FunctionCodeDlg.h"
#include "rules/GeneralOptionsDlg.h"
#include "rules/LanguageTableDlg.h"
#include "rules/RoundingPlanDlg.h"
#include "rules/VacationRuleDlg.h"
#include "shell/ShellRegistry.h"

namespace {
template <class Dialog>
void RegisterDialog(const char* name)
{
  ShellRegistry().RegisterModal(QString::fromLatin1(name), [](QWidget* parent, int) {
    Dialog dialog(parent);
    return dialog.DoModal();
  });
}
} // namespace

void RegisterRulesWindows()
{
  RegisterDialog<CFunctionCodeDlg>("CFunctionCodeDlg");
  RegisterDialog<CBreakPlanDlg>("CBreakPlanDlg");
  RegisterDialog<CRoundingPlanDlg>("CRoundingPlanDlg");
  RegisterDialog<CGeneralOptionsDlg>("CGeneralOptionsDlg");
  RegisterDialog<CVacationRuleDlg>("CVacationRuleDlg");
  RegisterDialog<CLanguageTableDlg>("CLanguageTableDlg");
}
