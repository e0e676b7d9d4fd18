#include "app/UserWindows.h"

#include "app/ChangePasswordDlg.h"
#include "shell/FrameAccess.h"
#include "shell/ShellRegistry.h"
#include "app/UserAdminDlg.h"

void RegisterUserWindows()
{
  RegisterModalDialog<CUserAdminDlg>("CUserAdminDlg");
  // Only the logged-in user's own account, by the name typed at log-in.
  ShellRegistry().RegisterModal(QStringLiteral("CChangePasswordDlg"), [](QWidget* parent, int) {
    CChangePasswordDlg dialog(TheMainFrame() ? TheMainFrame()->User().name : QString(), parent);
    return dialog.DoModal();
  });
}
