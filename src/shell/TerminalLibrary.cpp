#include "shell/TerminalLibrary.h"

#include "platform/TerminalLibraries.h"

namespace {
// The library started is the one ended, whatever the setting says by then.
IBbsLibrary* g_pStartedBbs = nullptr;
} // namespace

// Only the TMR library is started and ended as a whole.
void StartTerminalLibrary()
{
  if (g_pStartedBbs)
    return;
  g_pStartedBbs = &BbsLibrary();
  g_pStartedBbs->Ordinal9();
}

void EndTerminalLibrary()
{
  if (!g_pStartedBbs)
    return;
  g_pStartedBbs->Ordinal28();
  g_pStartedBbs = nullptr;
}
