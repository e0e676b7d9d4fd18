/*
 * Keeps the main frame's pointer and registers it as the person selector.
 */
#include "shell/FrameAccess.h"

namespace {
IMainFrame* g_pMainFrame = nullptr;
}

IMainFrame* TheMainFrame() { return g_pMainFrame; }

void SetTheMainFrame(IMainFrame* frame)
{
  g_pMainFrame = frame;
  SetThePersonSelector(frame);
}
