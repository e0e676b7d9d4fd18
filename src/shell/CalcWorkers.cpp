#include "shell/CalcWorkers.h"

#include "calc/CalcProgress.h"
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "platform/Signals.h"
#include "shell/Recalculation.h"

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {
const QString kWorkerSwitch = QStringLiteral("/CALCWORKER");
// Persons sent to a worker before their results came back: the next one
// waits in its input while it calculates, so no worker idles on the caller.
constexpr size_t kPersonsAhead = 2;
// Every worker is looked at without waiting; only when none had news does
// the caller wait, briefly, on one of them. A long wait on one worker left
// the others idle with their results unread.
constexpr int kIdleWaitMs = 2;

// What the workers of a run do with each person, the run line's last field.
enum class WorkerMode { Calculate = 0, Balances = 1, Vacation = 2 };

// What a person's failure does to the run: a recalculation the user asked
// for stops at the first; a queue run notes it and goes on with the others,
// whose rows wait on no one.
enum class OnFailure { Stop, GoOn };

QString& WorkerProgram()
{
  static QString program;
  return program;
}

// One person's run as the worker is given it, and what came back.
struct Job {
  QString person; // FileNr
  QString name;
  QString period; // as the progress shows it
  QByteArray line;
  std::optional<int> result;
  QString error; // what the worker said of a run it could not store
  QString notMade; // why a run without a result was not made, empty after a cancel
};

struct Worker {
  std::unique_ptr<QProcess> process;
  std::deque<Job*> sent; // in order, results not read yet
};

QString PeriodText(const QString& from, const QString& to)
{
  return QStringLiteral("vom: ") + DateToDisplay(from) + QStringLiteral(" bis: ") + DateToDisplay(to);
}

QByteArray RunLines(WorkerMode mode, const QString& from, const QString& to, bool noBalance = false)
{
  const QStringList run{GetToday(),
                        from,
                        to,
                        noBalance ? QStringLiteral("1") : QStringLiteral("0"),
                        QString::number(g_nCalcLockMode),
                        g_strCalcLockValue,
                        QString::number(static_cast<int>(mode))};
  return theDatabase.ConnectionString().toUtf8() + '\n' + run.join(QLatin1Char('\t')).toUtf8() + '\n';
}

class CWorkerRun {
public:
  CWorkerRun(std::vector<Job>& jobs, ICalcProgress* progress, OnFailure onFailure)
      : m_nTotal(static_cast<int>(jobs.size())), m_pProgress(progress), m_onFailure(onFailure)
  {
    // A number that is no plain integer names nobody: the engine refuses it.
    for (Job& job : jobs)
      if (IsPlainInteger(job.person))
        m_waiting.push_back(&job);
    m_nDone = m_nTotal - static_cast<int>(m_waiting.size());
  }

  void Start(int workers, const QByteArray& runLines)
  {
    m_workers.resize(std::min(static_cast<size_t>(std::max(workers, 1)), m_waiting.size()));
    for (Worker& worker : m_workers) {
      worker.process = std::make_unique<QProcess>();
      worker.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      worker.process->start(CalcWorkerProgram(), {kWorkerSwitch});
      worker.process->write(runLines);
    }
  }

  // Until every worker ended. The first person whose run was not stored,
  // or whose worker ended before it, else nullptr; nullptr always when the
  // run goes on past failures.
  const Job* Run()
  {
    while (std::any_of(m_workers.begin(), m_workers.end(),
                       [](const Worker& worker) { return worker.process->state() != QProcess::NotRunning; })) {
      if (!m_bStopping && (m_pFailed || StopRequested() || (m_pProgress && m_pProgress->IsCancelled())))
        StopAll();
      const int doneBefore = m_nDone;
      for (Worker& worker : m_workers)
        Serve(worker, 0);
      if (m_nDone == doneBefore)
        WaitForAny();
      if (m_pProgress)
        m_pProgress->SetDaysDone(m_nDone);
    }
    // A worker seen ending outside its own turn still has its last lines read.
    for (Worker& worker : m_workers)
      Serve(worker, 0);
    // Every worker ended by itself with persons not handed out.
    if (!m_bStopping && !m_waiting.empty()) {
      Failed(m_waiting.front());
      for (Job* job : m_waiting)
        job->notMade = QStringLiteral("kein Rechenprozess mehr");
    }
    if (m_pProgress)
      m_pProgress->End();
    return m_pFailed;
  }

private:
  // A short wait on one running worker, each in turn.
  void WaitForAny()
  {
    for (size_t tried = 0; tried < m_workers.size(); ++tried) {
      Worker& worker = m_workers[m_nNextWait++ % m_workers.size()];
      if (worker.process->state() != QProcess::NotRunning) {
        Serve(worker, kIdleWaitMs);
        return;
      }
    }
  }

  void Serve(Worker& worker, int waitMs)
  {
    QProcess& process = *worker.process;
    while (!m_bStopping && process.state() != QProcess::NotRunning && worker.sent.size() < kPersonsAhead
           && !m_waiting.empty()) {
      Job* job = m_waiting.front();
      m_waiting.pop_front();
      process.write(job->line + '\n');
      worker.sent.push_back(job);
      if (m_pProgress)
        m_pProgress->Begin(job->name, job->period, m_nTotal);
    }
    if (m_waiting.empty() && worker.sent.empty())
      process.closeWriteChannel();
    process.waitForReadyRead(waitMs);
    while (process.canReadLine())
      TakeResult(worker, QString::fromUtf8(process.readLine()).trimmed());
    if (process.state() != QProcess::NotRunning || worker.sent.empty())
      return;
    // Ended with persons outstanding: only a cancel lets a worker leave them.
    // The cancel's signal kills a worker that is still starting, before it
    // can take the signal: it has begun no person. One that crashes
    // meanwhile leaves its person's transaction to the server to undo.
    const bool leftOnCancel =
        m_bCancelled && (process.exitStatus() == QProcess::CrashExit || process.exitCode() == 0);
    if (!leftOnCancel) {
      Failed(worker.sent.front());
      for (Job* job : worker.sent)
        job->notMade = process.exitStatus() == QProcess::CrashExit
                           ? QStringLiteral("Rechenprozess abgestürzt")
                           : QStringLiteral("Rechenprozess mit Code %1 beendet").arg(process.exitCode());
    }
    worker.sent.clear();
  }

  // The run's failure, unless it goes on past failures.
  void Failed(const Job* job)
  {
    if (m_onFailure == OnFailure::Stop && !m_pFailed)
      m_pFailed = job;
  }

  void TakeResult(Worker& worker, const QString& line)
  {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Anything but the result of the person sent first is a broken worker.
    if (worker.sent.empty() || fields.size() < 2 || fields.size() > 3 || fields[0] != worker.sent.front()->person) {
      if (!worker.sent.empty())
        Failed(worker.sent.front());
      worker.process->kill();
      return;
    }
    Job* job = worker.sent.front();
    job->result = fields[1].toInt();
    job->error = fields.value(2);
    if (job->result == CTimeCalc::kNotStored)
      Failed(job);
    worker.sent.pop_front();
    ++m_nDone;
  }

  // No person more: each worker finishes the run it is in; a cancel also
  // drops the person waiting in its input.
  void StopAll()
  {
    m_bStopping = true;
    m_bCancelled = !m_pFailed;
    for (Worker& worker : m_workers) {
      worker.process->closeWriteChannel();
      if (m_bCancelled)
        worker.process->terminate();
    }
  }

  const int m_nTotal;
  int m_nDone = 0;
  ICalcProgress* m_pProgress;
  const OnFailure m_onFailure;
  std::deque<Job*> m_waiting;
  std::vector<Worker> m_workers;
  size_t m_nNextWait = 0;
  const Job* m_pFailed = nullptr;
  bool m_bStopping = false;
  bool m_bCancelled = false;
};

// The jobs in worker processes given the run lines: the first whose run was
// not stored, or whose worker ended before it, else nullptr.
const Job* RunJobs(std::vector<Job>& jobs, const QByteArray& runLines, int workers, ICalcProgress* progress,
                   OnFailure onFailure = OnFailure::Stop)
{
  CWorkerRun run(jobs, progress, onFailure);
  run.Start(workers, runLines);
  return run.Run();
}

// A job per person over the run's period, shown by name (by number without one).
template <typename Person>
std::vector<Job> PersonJobs(const std::vector<Person>& persons, const QString& period)
{
  std::vector<Job> jobs;
  for (const Person& person : persons) {
    const QString fileNr = person.fileNr.trimmed();
    jobs.push_back({fileNr, person.name.isEmpty() ? fileNr : person.name, period, fileNr.toUtf8(), {}, {}, {}});
  }
  return jobs;
}

// A person's answer in a worker: the result, and why a run was not stored.
struct Answer {
  int result;
  QString error;
};
using PersonWork = std::function<Answer(const QStringList& fields)>;

// What the worker does with each person line of the run; none for a mode it
// does not know.
PersonWork WorkOfRun(const QStringList& run)
{
  const QString& from = run[1];
  const QString& to = run[2];
  switch (static_cast<WorkerMode>(run[6].toInt())) {
  case WorkerMode::Calculate: {
    auto calc = std::make_shared<CTimeCalc>();
    calc->m_bNoBalance = run[3] == QLatin1String("1");
    // A person alone takes the run's period, else its own follows it.
    return [calc, from, to](const QStringList& fields) {
      const bool ownPeriod = fields.size() == 3;
      const int result = calc->Calc(ownPeriod ? fields[1] : from, ownPeriod ? fields[2] : to, fields[0]);
      return Answer{result, result == CTimeCalc::kNotStored ? calc->NotStoredReason() : QString()};
    };
  }
  case WorkerMode::Balances:
    return [from, to](const QStringList& fields) {
      return Answer{RebuildPersonBalances(fields[0], from, to) ? 1 : CTimeCalc::kNotStored, {}};
    };
  case WorkerMode::Vacation: {
    // The company's unit of vacation, as the calling program read it at its start.
    g_bVacationInHours = LeadingInt(ReadGeneralOption(QStringLiteral("VacationFo"))) != 0;
    // The month tables are read once for all persons of this worker.
    auto rebuild = std::make_shared<CVacationRebuild>(from, to);
    VacationRebuildResult prepared;
    const bool ready = rebuild->Prepare(prepared);
    return [rebuild, ready, prepared](const QStringList& fields) {
      VacationRebuildResult result = prepared;
      if (!ready || !rebuild->Rebuild({fields[0], QString()}, result))
        return Answer{CTimeCalc::kNotStored, result.error.message};
      return Answer{result.yearsWritten, {}};
    };
  }
  }
  return {};
}
} // namespace

void SetCalcWorkerProgram(const QString& program) { WorkerProgram() = program; }

const QString& CalcWorkerProgram() { return WorkerProgram(); }

int CalcWorkerCount(int persons)
{
  Snapshot left;
  int connections = 0;
  if (theDatabase.Query(QStringLiteral("SELECT @@max_connections - VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                       "WHERE VARIABLE_NAME='THREADS_CONNECTED'"),
                        left)
      && !left.rows.empty() && !left.rows.front().empty())
    connections = left.rows.front().front().value_or(QString()).toInt();
  return std::max(1, std::min({QThread::idealThreadCount(), persons, connections / 2}));
}

int CalcWorkersFor(int persons)
{
  return CalcWorkerProgram().isEmpty() || persons < 2 ? 1 : CalcWorkerCount(persons);
}

bool RecalculateInWorkers(const std::vector<PersonEntry>& persons, const QString& from, const QString& to,
                          bool noBalance, int workers, ICalcProgress* progress)
{
  // The workers' runs tell no one.
  CTimeCalc::TellLockedPeriod(from);
  std::vector<Job> jobs = PersonJobs(persons, PeriodText(from, to));
  const Job* failed = RunJobs(jobs, RunLines(WorkerMode::Calculate, from, to, noBalance), workers, progress);
  if (!failed)
    return true;
  ShowMessage(QStringLiteral("Die Berechnung von %1 (%2) konnte nicht gespeichert werden; "
                             "bitte die Berechnung wiederholen.")
                  .arg(failed->name, failed->person),
              MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  return false;
}

std::vector<CCalcOutcome> RecalculateRunsInWorkers(const std::vector<CCalcRun>& runs, int workers,
                                                   ICalcProgress* progress)
{
  std::vector<Job> jobs;
  QString first;
  CTimeCalc refusals;
  for (const CCalcRun& run : runs) {
    jobs.push_back({run.person, run.person, PeriodText(run.from, run.to),
                    QStringList{run.person, run.from, run.to}.join(QLatin1Char('\t')).toUtf8(), {}, {}, {}});
    // A number no worker is given: the engine's answer here decides its rows.
    if (!IsPlainInteger(run.person))
      jobs.back().result = refusals.Calc(run.from, run.to, run.person);
    if (first.isEmpty() || run.from < first)
      first = run.from;
  }
  CTimeCalc::TellLockedPeriod(first);
  RunJobs(jobs, RunLines(WorkerMode::Calculate, QString(), QString()), workers, progress, OnFailure::GoOn);
  std::vector<CCalcOutcome> outcomes;
  for (const Job& job : jobs)
    outcomes.push_back({job.result, job.notMade, job.error});
  return outcomes;
}

bool RebuildBalancesInWorkers(const std::vector<PersonEntry>& persons, const QString& from, const QString& to,
                              int workers, ICalcProgress* progress)
{
  std::vector<Job> jobs = PersonJobs(persons, PeriodText(from, to));
  const Job* failed = RunJobs(jobs, RunLines(WorkerMode::Balances, from, to), workers, progress);
  if (failed)
    TellBalancesNotStored(failed->name, failed->person);
  return !failed;
}

VacationRebuildResult RebuildVacationCardInWorkers(const std::vector<VacationRebuildPerson>& persons,
                                                   const QString& fromYear, const QString& toYear, int workers,
                                                   ICalcProgress* progress)
{
  // The table's columns are added here, once, before any worker writes.
  VacationRebuildResult result;
  if (!CVacationRebuild(fromYear, toYear).Prepare(result))
    return result;
  const QString from = fromYear.isEmpty() ? QString() : fromYear + QStringLiteral("0101");
  const QString period = QStringLiteral("vom: %1 bis: %2").arg(from, toYear + QStringLiteral("1231"));
  std::vector<Job> jobs = PersonJobs(persons, period);
  const Job* failed = RunJobs(jobs, RunLines(WorkerMode::Vacation, fromYear, toYear), workers, progress);
  for (const Job& job : jobs) {
    if (job.result && *job.result > 0)
      result.yearsWritten += *job.result;
    // A person no worker was given (not a number) is no one, as in this process.
    if (!job.result && !failed && IsPlainInteger(job.person))
      result.cancelled = true;
  }
  if (failed) {
    result.failed = true;
    result.failedPerson = failed->name;
    result.error.message = failed->error;
  }
  return result;
}

int RunCalcWorker()
{
  // No one answers a message box here: the engine's messages go to the journal.
  SetUnattended(true);
  std::string line;
  QString error;
  if (!std::getline(std::cin, line) || !theDatabase.Open(QString::fromStdString(line), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 2;
  }
  const QStringList run = std::getline(std::cin, line) ? QString::fromStdString(line).split(QLatin1Char('\t')) : QStringList();
  if (run.size() != 7)
    return 2;
  const QDate today = StoredToQDate(run[0]);
  SetClockOverride([today] { return QDateTime(today, QTime::currentTime()); });
  g_nCalcLockMode = run[4].toInt();
  g_strCalcLockValue = run[5];
  const PersonWork work = WorkOfRun(run);
  if (!work)
    return 2;
  int exitCode = 0;
  while (!StopRequested() && std::getline(std::cin, line) && !StopRequested()) {
    const QStringList fields = QString::fromStdString(line).split(QLatin1Char('\t'));
    const Answer answer = work(fields);
    QByteArray said = fields[0].toUtf8() + '\t' + QByteArray::number(answer.result);
    // The message stays on the result's line.
    if (!answer.error.isEmpty())
      said += '\t' + answer.error.simplified().toUtf8();
    std::printf("%s\n", said.constData());
    std::fflush(stdout);
    if (answer.result == CTimeCalc::kNotStored)
      exitCode = 1;
  }
  return exitCode;
}
