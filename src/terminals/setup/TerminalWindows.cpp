/*
 * Registers the modal dialogs of the terminal setup, each under a string equal to its class name,
 * which a renamed class would not change.
 */
#include "terminals/setup/TerminalWindows.h"

#include "shell/ShellRegistry.h"
#include "terminals/setup/ComParamsDlg.h"
#include "terminals/setup/ModemDlg.h"
#include "terminals/setup/TermDefDlg.h"
#include "terminals/setup/TermGroupDlg.h"

void RegisterTerminalWindows()
{
  RegisterModalDialog<CTermDefDlg>("CTermDefDlg");
  RegisterModalDialog<CTermGroupDlg>("CTermGroupDlg");
  RegisterModalDialog<CComParamsDlg>("CComParamsDlg");
  RegisterModalDialog<CModemDlg>("CModemDlg");
}
