/*
 * Enters the rule editors in the shell's registry under their class names, so that other code can
 * open them by string without including their headers. The names are plain strings that the
 * compiler does not check: CTimeGroupDlg, for one, runs "CHolidayDlg" and "CSchoolHolidayDlg" this
 * way, so renaming an entry means changing its callers too.
 */
#include "rules/RulesWindows.h"

#include "rules/AccountDefDlg.h"
#include "rules/BreakPlanDlg.h"
#include "rules/DayPlanDlg.h"
#include "rules/FunctionCodeDlg.h"
#include "rules/GeneralOptionsDlg.h"
#include "rules/HolidayDlg.h"
#include "rules/LanguageTableDlg.h"
#include "rules/MessageGroupDlg.h"
#include "rules/NetworkParamDlg.h"
#include "rules/PeriodPlanDlg.h"
#include "rules/RoundingPlanDlg.h"
#include "rules/SchoolHolidayDlg.h"
#include "rules/ShiftPlanDlg.h"
#include "rules/TimeGroupDlg.h"
#include "rules/VacationRuleDlg.h"
#include "shell/ShellRegistry.h"

void RegisterRulesWindows()
{
  RegisterModalDialog<CFunctionCodeDlg>("CFunctionCodeDlg");
  RegisterModalDialog<CBreakPlanDlg>("CBreakPlanDlg");
  RegisterModalDialog<CDayPlanDlg>("CDayPlanDlg");
  RegisterModalDialog<CRoundingPlanDlg>("CRoundingPlanDlg");
  RegisterModalDialog<CGeneralOptionsDlg>("CGeneralOptionsDlg");
  RegisterModalDialog<CVacationRuleDlg>("CVacationRuleDlg");
  RegisterModalDialog<CLanguageTableDlg>("CLanguageTableDlg");
  RegisterModalDialog<CShiftPlanDlg>("CShiftPlanDlg");
  RegisterModalDialog<CPeriodPlanDlg>("CPeriodPlanDlg");
  RegisterModalDialog<CNetworkParamDlg>("CNetworkParamDlg");
  RegisterModalDialog<CMessageGroupDlg>("CMessageGroupDlg");
  RegisterModalDialog<CHolidayDlg>("CHolidayDlg");
  RegisterModalDialog<CSchoolHolidayDlg>("CSchoolHolidayDlg");
  RegisterModalDialog<CTimeGroupDlg>("CTimeGroupDlg");

  // The time and count accounts are modeless windows, the flex accounts a modal dialog.
  ShellRegistry().RegisterModeless(QStringLiteral("CAccountDefDlg"), [](QWidget* parent, int mode) {
    // Created on the heap because a modeless window must outlive this call; the caller gets the
    // pointer.
    auto* dialog = new CAccountDefDlg(mode, parent);
    dialog->CreateModeless();
    return dialog;
  });
  // The same name stands in both registries, and the mode passed in selects the accounts. This
  // dialog can live on the stack, as DoModal returns after it has closed.
  ShellRegistry().RegisterModal(QStringLiteral("CAccountDefDlg"), [](QWidget* parent, int mode) {
    CAccountDefDlg dialog(mode, parent);
    return dialog.DoModal();
  });
}
