/*
 * Starts programs either through an installed starter or through QProcess. Runs in order and
 * viewers need an event loop, because the process signals drive what follows: the next run, the
 * message on failure and the deletion of the process object.
 */
#include "platform/ProgramStarter.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
ProgramStarter& Starter()
{
  static ProgramStarter starter;
  return starter;
}

// Takes one argument list off its own copy and passes the rest to the next call, made when this
// run ends; an empty list ends the chain.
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
  // A failed start emits no finished signal, so the chain goes on from here. A crash emits both
  // signals; reacting to it here too would start the next run twice.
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
  // The starter is called for each list at once, and a false result does not stop the rest.
  for (const QStringList& arguments : argumentLists)
    Starter()(program, arguments);
}

void ShowInViewer(const QString& viewer, const QString& path)
{
  const QString shown = QDir::toNativeSeparators(path);
  if (!QFileInfo::exists(path)) {
    ShowMessage(QStringLiteral("Die Datei %1 gibt es nicht.").arg(shown), MB_OK | MB_ICONSTOP);
    return;
  }
  auto* process = new QProcess;
  // Runs once per viewer, from whichever signal reports its end, and frees the process object.
  const auto ended = [process, viewer, shown](bool shownWell) {
    process->deleteLater();
    if (!shownWell)
      ShowMessage(QStringLiteral("Die Datei %1 kann nicht angezeigt werden: \"%2\" ließ sich nicht starten oder fand "
                                 "kein Programm, das sie zeigt.")
                      .arg(shown, viewer),
                  MB_OK | MB_ICONSTOP);
  };
  QObject::connect(process, &QProcess::finished, process, [ended](int code, QProcess::ExitStatus status) {
    ended(code == 0 && status == QProcess::NormalExit);
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      ended(false);
  });
  process->start(viewer, {path});
}
