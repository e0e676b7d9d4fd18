#include "platform/ProgramStarter.h"

#include <QProcess>

namespace {
ProgramStarter& Starter()
{
  static ProgramStarter starter;
  return starter;
}
} // namespace

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

bool StartProgram(const QString& program, const QStringList& arguments)
{
  if (Starter())
    return Starter()(program, arguments);
  return QProcess::startDetached(program, arguments);
}
