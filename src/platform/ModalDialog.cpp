#include "platform/ModalDialog.h"

#include <QDialog>

namespace {
ModalHandler g_hook;
}

int RunModal(QDialog& dialog)
{
  if (!g_hook)
    return dialog.exec();
  // A copy: a nested dialog's script may replace the hook while this one runs.
  const ModalHandler hook = g_hook;
  dialog.show();
  const int result = hook(dialog);
  if (dialog.isVisible())
    dialog.done(result);
  return result;
}

ModalHandler SetModalHook(ModalHandler hook)
{
  std::swap(g_hook, hook);
  return hook;
}
