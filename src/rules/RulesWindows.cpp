#include "rules/RulesWindows.h"

#include "rules/FunctionCodeDlg.h"
#include "rules/GeneralOptionsDlg.h"
#include "rules/LanguageTableDlg.h"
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
  ShellRegistry().RegisterModal(QStringLiteral("CFunctionCodeDlg"), [](QWidget* parent, int) {
    CFunctionCodeDlg dialog(parent);
    return dialog.DoModal();
  });
  RegisterDialog<CGeneralOptionsDlg>("CGeneralOptionsDlg");
  RegisterDialog<CVacationRuleDlg>("CVacationRuleDlg");
  RegisterDialog<CLanguageTableDlg>("CLanguageTableDlg");
}
