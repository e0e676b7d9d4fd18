#include "platform/ProgramStarter.h"

#include <QProcess>

namespace {
ProgramStarter& Starter()
{
  static ProgramStarter starter;
  return starter;
}

void StartNext(const QString& program, QList<QStringList> argumentLists)
{
  if (argumentLists.isEmpty())
    return;
  const QStringList arguments = argumentLists.takeFirst();
  auto* process = new QProcess;
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  const auto next = [process, program, argumentLists] {
    process->deleteLater();
    StartNext(program, argumentLists);
  };
  QObject::connect(process, &QProcess::finished, process, next);
  QObject::connect(process, &QProcess::errorOccurred, process, [next](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      next();
  });
  process->start(program, arguments);
}
} // namespace

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

bool StartProgram(const QString& program, const QStringList& arguments)
{
  if (Starter())
    return Starter()(program, arguments);
  return QProcess::startDetached(program, arguments);
}

void StartProgramsInOrder(const QString& program, const QList<QStringList>& argumentLists)
{
  if (!Starter()) {
    StartNext(program, argumentLists);
    return;
  }
  for (const QStringList& arguments : argumentLists)
    Starter()(program, arguments);
}
