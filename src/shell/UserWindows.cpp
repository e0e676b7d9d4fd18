#include "shell/UserWindows.h"

#include "shell/ChangePasswordDlg.h"
#include "shell/FrameAccess.h"
#include "shell/ShellRegistry.h"
#include "shell/UserAdminDlg.h"

void RegisterUserWindows()
{
  ShellRegistry().RegisterModal(QStringLiteral("CUserAdminDlg"), [](QWidget* parent, int) {
    CUserAdminDlg dialog(parent);
    return dialog.DoModal();
  });
  // Only the logged-in user's own account, by the name typed at log-in.
  ShellRegistry().RegisterModal(QStringLiteral("CChangePasswordDlg"), [](QWidget* parent, int) {
    CChangePasswordDlg dialog(TheMainFrame() ? TheMainFrame()->User().name : QString(), parent);
    return dialog.DoModal();
  });
}
