#include "rules/RulesWindows.h"

#include "rules/FunctionCodeDlg.h"
#include "shell/ShellRegistry.h"

void RegisterRulesWindows()
{
  ShellRegistry().RegisterModal(QStringLiteral("CFunctionCodeDlg"), [](QWidget* parent, int) {
    CFunctionCodeDlg dialog(parent);
    return dialog.DoModal();
  });
}
