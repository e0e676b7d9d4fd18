/*
 * Keeps the one registered runner in a function-local static, built on first use, so registering
 * works even during static initialisation.
 */
#include "shell/PersonnelSheet.h"

namespace {
PersonnelSheetRunner& Runner()
{
  static PersonnelSheetRunner runner;
  return runner;
}
} // namespace

void RegisterPersonnelSheet(PersonnelSheetRunner runner) { Runner() = std::move(runner); }

bool RunPersonnelSheet(QWidget* parent, QString& lastPerson)
{
  if (!Runner())
    return false;
  lastPerson = Runner()(parent);
  return true;
}
