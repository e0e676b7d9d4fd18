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

void RestartTimeTaskService()
{
  StartConfiguredProgram(QStringLiteral("Programs/ServiceManager"), QStringLiteral("QVServMan.exe"),
                         {QStringLiteral("-b"), QStringLiteral("1")});
}
