#include "terminals/setup/TerminalWindows.h"

#include "shell/ShellRegistry.h"
#include "terminals/setup/ComParamsDlg.h"
#include "terminals/setup/ModemDlg.h"
#include "terminals/setup/TermDefDlg.h"
#include "terminals/setup/TermGroupDlg.h"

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

void RegisterTerminalWindows()
{
  RegisterDialog<CTermDefDlg>("CTermDefDlg");
  RegisterDialog<CTermGroupDlg>("CTermGroupDlg");
  RegisterDialog<CComParamsDlg>("CComParamsDlg");
  RegisterDialog<CModemDlg>("CModemDlg");
}
