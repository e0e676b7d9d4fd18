#include "terminalwindows/TerminalWindows.h"

#include "drivers/TermZkDlg.h"
#include "shell/FrameAccess.h"
#include "shell/ShellRegistry.h"
#include "terminals/TermShell.h"
#include "terminalwindows/ComParamsDlg.h"
#include "terminalwindows/MCTermDef.h"
#include "terminalwindows/ModemDlg.h"
#include "terminalwindows/TermCommDlg.h"
#include "terminalwindows/TermDefDlg.h"
#include "terminalwindows/TermGroupDlg.h"
#include "terminalwindows/TimeTaskDlg.h"

void RegisterTerminalWindows()
{
  RegisterModalDialog<CTermDefDlg>("CTermDefDlg");
  RegisterModalDialog<CTermGroupDlg>("CTermGroupDlg");
  RegisterModalDialog<CComParamsDlg>("CComParamsDlg");
  RegisterModalDialog<CModemDlg>("CModemDlg");
  RegisterModalDialog<CMCTermDef>("CMCTermDef");
  // The frame's three opening commands give the initial function as the mode.
  ShellRegistry().RegisterModeless(QStringLiteral("CTermCommDlg"), [](QWidget* parent, int mode) {
    auto* dialog = new CTermCommDlg(parent);
    dialog->SetInitialFunction(mode);
    dialog->CreateCentered();
    return dialog;
  });
  // A run of the time tasks that was ended ends the program.
  ShellRegistry().RegisterModal(QStringLiteral("CTimeTaskDlg"), [](QWidget* parent, int) {
    CTimeTaskDlg dialog(parent);
    const int result = dialog.DoModal();
    if (dialog.IsRunning() && parent)
      parent->window()->close();
    return result;
  });
  ShellRegistry().RegisterCall(QStringLiteral("CTimeTaskDlg::PrepareAutoStart"), &CTimeTaskDlg::PrepareAutoStart);
  // "Importiere Buchungsdateien": a driver without a window or connection.
  ShellRegistry().RegisterTextCall(QStringLiteral("CTermZkDlg::ImportLogFile"), [](const QString& path) {
    CTermZkDlg driver;
    driver.ImportLogFile(path);
  });
  // A read from the dialog that stored bookings refreshes the frame's views.
  if (!TermShell().refreshViews)
    TermShell().refreshViews = [] {
      if (IMainFrame* frame = TheMainFrame())
        frame->RefreshViews();
    };
}
