/*
 * Hands a colour request to the hook if one is set, even in unattended mode, else to the
 * presenter; unattended or without a presenter, no colour is returned.
 */
#include "platform/ColorDialog.h"

#include "platform/MessageBox.h"

namespace {
ColorDialogHandler g_presenter;
ColorDialogHandler g_hook;
} // namespace

std::optional<unsigned> AskColor(const ColorDialogRequest& request)
{
  if (g_hook)
    return g_hook(request);
  if (IsUnattended() || !g_presenter)
    return std::nullopt;
  return g_presenter(request);
}

void SetColorDialogPresenter(ColorDialogHandler presenter) { g_presenter = std::move(presenter); }
void SetColorDialogHook(ColorDialogHandler hook) { g_hook = std::move(hook); }
