/*
 * Forwards each call to a function bound in the one shared CTermShell. Without a binding, the data
 * folder and access right come from the platform and data layer, and the three actions do nothing.
 * Bindings are read at each call, so a change takes effect at once.
 */
#include "terminals/TermShell.h"

#include "common/data/AccessRights.h"
#include "platform/Folders.h"

CTermShell& TermShell()
{
  static CTermShell shell;
  return shell;
}

QString TermDataFolder()
{
  const auto& folder = TermShell().dataFolder;
  return folder ? folder() : DataFilesFolder();
}

int TermAccessRight(const QString& key)
{
  const auto& right = TermShell().accessRight;
  return right ? right(key) : GetAccessRight(key);
}

void TermRefreshViews()
{
  if (TermShell().refreshViews)
    TermShell().refreshViews();
}

void TermProcessCalcQueue()
{
  if (TermShell().processCalcQueue)
    TermShell().processCalcQueue();
}

void TermStartProjectTimeProgram()
{
  if (TermShell().startProjectTimeProgram)
    TermShell().startProjectTimeProgram();
}
