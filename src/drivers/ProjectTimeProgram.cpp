#include "drivers/ProjectTimeProgram.h"

#include "platform/Profile.h"

#include <QProcess>

namespace {
ProgramStarter& Starter()
{
  static ProgramStarter starter;
  return starter;
}
} // namespace

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

void StartProjectTimeProgram()
{
  const QString program =
    ApplicationProfile()->value(QStringLiteral("Programs/ProjectTime"), QStringLiteral("Taskwell.exe")).toString();
  if (program.isEmpty())
    return;
  const QStringList arguments{QStringLiteral("/CALCBOOKINGS")};
  if (Starter())
    Starter()(program, arguments);
  else
    QProcess::startDetached(program, arguments);
}
