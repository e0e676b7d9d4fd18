/*
 * Starts outside programs whose commands come from the application's profile, each with a built-in
 * default. The service manager's helpers share one lookup of its program, and the restart request
 * is just a run with fixed arguments. Wherever the command is empty, nothing is started.
 */
#include "drivers/ProjectTimeProgram.h"

#include "platform/Profile.h"

#include <QCoreApplication>

namespace {
void StartConfiguredProgram(const QString& key, const QString& fallback, const QStringList& arguments)
{
  const QString program = ApplicationProfile()->value(key, fallback).toString();
  // An empty command switches the start off; there is no fallback at this point.
  if (program.isEmpty())
    return;
  StartProgram(program, arguments);
}

QString ServiceManagerProgram()
{
  return ApplicationProfile()
      ->value(QStringLiteral("Programs/ServiceManager"), QCoreApplication::applicationDirPath() + QStringLiteral("/qvservman"))
      .toString();
}
} // namespace

void StartProjectTimeProgram()
{
  StartConfiguredProgram(QStringLiteral("Programs/ProjectTime"), QStringLiteral("Taskwell.exe"),
                         {QStringLiteral("/CALCBOOKINGS")});
}

void RunServiceManager(const QStringList& arguments)
{
  const QString program = ServiceManagerProgram();
  if (!program.isEmpty())
    StartProgram(program, arguments);
}

void RunServiceManagerInOrder(const QList<QStringList>& argumentLists)
{
  // Looked up once, so that all the command lines go to the same program.
  const QString program = ServiceManagerProgram();
  if (!program.isEmpty())
    StartProgramsInOrder(program, argumentLists);
}

void RestartTimeTaskService() { RunServiceManager({QStringLiteral("-b"), QStringLiteral("1")}); }
