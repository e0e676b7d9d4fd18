/*
 * Hands a file request to the hook if one is set, even in unattended mode, else to the presenter;
 * otherwise the path is empty.
 */
#include "platform/FileDialog.h"

#include "platform/MessageBox.h"

namespace {
FileDialogHandler g_presenter;
FileDialogHandler g_hook;
} // namespace

QString AskFileName(const FileDialogRequest& request)
{
  if (g_hook)
    return g_hook(request);
  if (IsUnattended() || !g_presenter)
    return QString();
  return g_presenter(request);
}

void SetFileDialogPresenter(FileDialogHandler presenter) { g_presenter = std::move(presenter); }

FileDialogHandler SetFileDialogHook(FileDialogHandler hook)
{
  // After the swap the parameter holds the former hook, which the caller can put back.
  std::swap(g_hook, hook);
  return hook;
}
