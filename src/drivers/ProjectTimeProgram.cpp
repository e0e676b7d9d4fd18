#include "drivers/ProjectTimeProgram.h"

#include "platform/Profile.h"

#include <QProcess>

namespace {
ProgramStarter& Starter()
{
  static ProgramStarter starter;
  return starter;
}

void StartConfiguredProgram(const QString& key, const QString& fallback, const QStringList& arguments)
{
  const QString program = ApplicationProfile()->value(key, fallback).toString();
  if (program.isEmpty())
    return;
  if (Starter())
    Starter()(program, arguments);
  else
    QProcess::startDetached(program, arguments);
}
} // namespace

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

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
