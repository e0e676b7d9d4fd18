#include "terminalwindows/TerminalWindows.h"

#include "calc/gui/CalcProgressDlg.h"
#include "drivers/TermZkDlg.h"
#include "shell/FrameAccess.h"
#include "shell/ShellRegistry.h"
#include "terminals/TermCommLink.h"
#include "terminals/TermShell.h"
#include "terminalwindows/ComParamsDlg.h"
#include "terminalwindows/MCTermDef.h"
#include "terminalwindows/ModemDlg.h"
#include "terminalwindows/TermCommDlg.h"
#include "terminalwindows/TermDefDlg.h"
#include "terminalwindows/TermGroupDlg.h"
#include "terminalwindows/TimeTaskDlg.h"

#include <QApplication>
#include <memory>

namespace {
// The booking-file import from the menu has no communication dialog: the
// recalculation of its queue shows the recalculation's window, whose Cancel
// ends the run and keeps the rows of the persons not reached.
class CImportLink : public ITermCommLink {
public:
  CImportLink() : m_progress(QApplication::activeWindow()) {}
  void AddStatusLines(const QString&) override {}
  void TickBusyIcon(int) override {}
  bool IsCancelled() const override { return m_progress.IsCancelled(); }
  bool IsConnected() const override { return false; }
  void SetConnected(bool) override {}
  // The window keeps itself painted while it shows; before, the import takes no input.
  void Pump() override {}
  ICalcProgress* RecalcProgress() override { return &m_progress; }

private:
  CCalcProgressDlg m_progress;
};
} // namespace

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
    // A background mode works the queue off in this process, unseen.
    const auto link = TermShell().backgroundMode ? nullptr : std::make_unique<CImportLink>();
    CTermZkDlg driver;
    driver.m_pCommDlg = link.get();
    driver.ImportLogFile(path);
    // The views show the imported bookings, as after a read from the dialog.
    TermRefreshViews();
  });
  // A read from the dialog that stored bookings refreshes the frame's views.
  if (!TermShell().refreshViews)
    TermShell().refreshViews = [] {
      if (IMainFrame* frame = TheMainFrame())
        frame->RefreshViews();
    };
}
