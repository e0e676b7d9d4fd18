#include "drivers/ProjectTimeProgram.h"

#include "platform/Profile.h"

namespace {
void StartConfiguredProgram(const QString& key, const QString& fallback, const QStringList& arguments)
{
  const QString program = ApplicationProfile()->value(key, fallback).toString();
  if (program.isEmpty())
    return;
  StartProgram(program, arguments);
}
} // namespace

void StartProjectTimeProgram()
{
  StartConfiguredProgram(QStringLiteral("Programs/ProjectTime"), QStringLiteral("Taskwell.exe"),
                         {QStringLiteral("/CALCBOOKINGS")});
}

void RunServiceManager(const QStringList& arguments)
{
  StartConfiguredProgram(QStringLiteral("Programs/ServiceManager"), QStringLiteral("QVServMan.exe"), arguments);
}

void RestartTimeTaskService() { RunServiceManager({QStringLiteral("-b"), QStringLiteral("1")}); }
