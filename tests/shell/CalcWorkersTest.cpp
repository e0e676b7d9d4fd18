// A recalculation spread over real worker processes of the program, each
// with its own connection to the test database: the rows are those of the
// one-process run to the byte, a cancel stops before the next person, and a
// worker that ends early is a failure told to the user. The queue of a
// terminal read the user waits for goes to the workers as well.
#include "calc/CalcProgress.h"
#include "calc/SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/CalcQueue.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "shell/CalcEngineBinding.h"
#include "shell/CalcWorkers.h"
#include "shell/Recalculation.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"
#include "terminals/TermFakes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <climits>
#include <map>

namespace {
// What the run shows; asks to stop once a number of persons are done.
class CountedProgress : public ICalcProgress {
public:
  explicit CountedProgress(int stopAfter = INT_MAX) : m_stopAfter(stopAfter) {}
  void Begin(const QString&, const QString& period, int total) override
  {
    shownPeriod = period;
    shownTotal = total;
  }
  void SetDaysDone(int done) override { this->done = done; }
  void End() override { ++ended; }
  bool IsCancelled() const override { return done >= m_stopAfter; }

  QString shownPeriod;
  int shownTotal = 0;
  int done = 0;
  int ended = 0;

private:
  int m_stopAfter;
};

std::vector<PersonEntry> Persons(int count)
{
  std::vector<PersonEntry> persons;
  for (int person = 1; person <= count; ++person)
    persons.push_back({QString::number(person), QStringLiteral("Person %1").arg(person)});
  return persons;
}
} // namespace

class CalcWorkersTest : public DbTest {
protected:
  void SetUp() override
  {
    DropAllTables();
    WriteSyntheticCompany(8, "20231201", "20240131");
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    SetClockOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(18, 0)); });
    // The workers write their journal beside the test's.
    setenv("QUORVALIS_DATA_DIR", qPrintable(m_data.path()), 1);
    SetCalcWorkerProgram(QStringLiteral(QUORVALIS_PROGRAM));
  }
  void TearDown() override
  {
    SetCalcWorkerProgram(QString());
    SetClockOverride({});
    unsetenv("QUORVALIS_DATA_DIR");
  }

  // The persons whose run was stored, as their lock rows count the runs.
  static QString StoredRuns() { return Scalar("SELECT GROUP_CONCAT(rec_num, ':', Runs ORDER BY rec_num) FROM CalcLock"); }

  // A shell script as the worker: it reads the connection and the run, then
  // answers each person as the loop says.
  void UseScriptWorker(const char* loop)
  {
    QFile script(m_data.filePath("worker.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\nread connection\nread run\n") + loop);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    SetCalcWorkerProgram(script.fileName());
  }

  QTemporaryDir m_data;
};

TEST_F(CalcWorkersTest, TwoWorkerProcessesWriteTheRowsOfTheGoldenDump)
{
  CountedProgress progress;
  ASSERT_TRUE(RecalculateInWorkers(Persons(8), "20231201", "20240131", false, 2, &progress));
  EXPECT_EQ(progress.shownPeriod, QStringLiteral("vom: 01.12.23 bis: 31.01.24"));
  EXPECT_EQ(progress.shownTotal, 8);
  EXPECT_EQ(progress.done, 8);
  EXPECT_EQ(progress.ended, 1);
  EXPECT_EQ(StoredRuns(), QStringLiteral("1:1,2:1,3:1,4:1,5:1,6:1,7:1,8:1"));

  // The golden dump ends with a booking edit recalculated in this process.
  Exec("update bk202401 set time=time+45 where persid='3' and date='20240116' and clockstate=51 and time>900");
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240116", "20240116", "3"), 1);
  QFile golden(QStringLiteral(QV_CALC_TESTS "/golden/recalculation.txt"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  EXPECT_TRUE(golden.readAll() == DumpCalculatedRows("20231201", "20240131"))
      << "the rows differ from " << golden.fileName().toStdString();
}

TEST_F(CalcWorkersTest, ACancelStopsEachWorkerBeforeItsNextPerson)
{
  CountedProgress progress(1);
  EXPECT_TRUE(RecalculateInWorkers(Persons(8), "20231201", "20240131", false, 2, &progress));
  // Each worker finishes the person it is calculating, at most one after another.
  EXPECT_GE(progress.done, 1);
  EXPECT_LE(progress.done, 4);
  EXPECT_EQ(progress.ended, 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CalcLock"), QString::number(progress.done));
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT CardNr) FROM ct202401"), QString::number(progress.done));
}

// A worker still starting when the cancel comes dies of its signal (here a
// shell that takes no signal): a cancel all the same, not a failure.
TEST_F(CalcWorkersTest, AWorkerTheCancelEndsBeforeItTakesTheSignalIsNoFailure)
{
  UseScriptWorker("while read person; do if [ \"$person\" != 1 ]; then sleep 2; fi; printf '%s\\t1\\n' \"$person\"; done\n");
  CountedProgress progress(1);
  EXPECT_TRUE(RecalculateInWorkers(Persons(8), "20231201", "20240131", false, 2, &progress));
  EXPECT_EQ(progress.done, 1);
  EXPECT_EQ(progress.ended, 1);
}

TEST_F(CalcWorkersTest, AWorkerThatEndsBeforeItsPersonsIsAFailure)
{
  SetCalcWorkerProgram(QStringLiteral("/bin/false"));
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("konnte nicht gespeichert werden; bitte die Berechnung wiederholen."));
  CountedProgress progress;
  EXPECT_FALSE(RecalculateInWorkers(Persons(3), "20231201", "20240131", false, 2, &progress));
  EXPECT_EQ(progress.done, 0);
  EXPECT_EQ(progress.ended, 1);
}

// A worker that stores every run but that of person 2.
TEST_F(CalcWorkersTest, ARunAWorkerCouldNotStoreIsAFailureAndEndsTheRun)
{
  UseScriptWorker("while read person; do if [ \"$person\" = 2 ]; then r=-6; else r=1; fi; printf '%s\\t%s\\n' \"$person\" $r; done\n");
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Die Berechnung von Person 2 (2) konnte nicht gespeichert werden"));
  CountedProgress progress;
  EXPECT_FALSE(RecalculateInWorkers(Persons(8), "20231201", "20240131", false, 1, &progress));
  // No person is handed out after the failure is read.
  EXPECT_LE(progress.done, 3);
}

// A worker stuck on one person must not hold back the others: the caller
// waited 20 ms on each worker in turn, so a free worker got two persons a
// round, and 150 persons took at least 1.5 s while person 1 was stuck.
TEST_F(CalcWorkersTest, AWorkerStuckOnAPersonDoesNotHoldBackTheOthers)
{
  UseScriptWorker("while read person; do if [ \"$person\" = 1 ]; then sleep 3; fi; printf '%s\\t1\\n' \"$person\"; done\n");
  class : public CountedProgress {
  public:
    void SetDaysDone(int done) override
    {
      CountedProgress::SetDaysDone(done);
      if (done >= 150 && !msFor150)
        msFor150 = clock.elapsed();
    }
    QElapsedTimer clock;
    qint64 msFor150 = 0;
  } progress;
  progress.clock.start();
  EXPECT_TRUE(RecalculateInWorkers(Persons(200), "20231201", "20240131", false, 2, &progress));
  EXPECT_EQ(progress.done, 200);
  EXPECT_GT(progress.msFor150, 0);
  EXPECT_LT(progress.msFor150, 1200);
}

TEST_F(CalcWorkersTest, TheLockedPeriodIsToldOnceAndKeptByEveryWorker)
{
  g_nCalcLockMode = 0;
  g_strCalcLockValue = QStringLiteral("20240101");
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Berechnungszeitraum liegt ausserhalb des erlaubten Bereiches"));
  CountedProgress progress;
  EXPECT_TRUE(RecalculateInWorkers(Persons(4), "20231201", "20240131", false, 2, &progress));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202312"), QStringLiteral("0"));
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT CardNr) FROM ct202401"), QStringLiteral("4"));
}

TEST_F(CalcWorkersTest, TheWorkersAreBoundedByPersonsCoresAndConnections)
{
  EXPECT_EQ(CalcWorkerCount(1), 1);
  EXPECT_LE(CalcWorkerCount(1000), QThread::idealThreadCount());
  const int left = Scalar("SELECT @@max_connections - VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                          "WHERE VARIABLE_NAME='THREADS_CONNECTED'")
                       .toInt();
  EXPECT_LE(CalcWorkerCount(1000), std::max(1, left / 2 + 1));
}

// The rebuilds of balances and of vacation cards in worker processes store
// what the rebuild in this process stores.
class CalcWorkersRebuildTest : public CalcWorkersTest {
protected:
  void SetUp() override
  {
    CalcWorkersTest::SetUp();
    CalculateAndDisturb();
  }
  void TearDown() override
  {
    g_bVacationInHours = false;
    CalcWorkersTest::TearDown();
  }

  // The eight persons calculated, then each calculated day after the first
  // adds a minute more, and the vacation cards are gone: a rebuild chains
  // the balances over the changed day balances (a calculation would set them
  // back) and writes the cards anew.
  static void CalculateAndDisturb()
  {
    CTimeCalc calc;
    for (int person = 1; person <= 8; ++person)
      ASSERT_EQ(calc.Calc("20231201", "20240131", QString::number(person)), 1);
    for (const char* month : {"202312", "202401"})
      Exec(QStringLiteral("UPDATE ct%1 SET DSaldo=DSaldo+1 WHERE Datum>'20231201' AND Saldo<>-60039").arg(month));
    Exec("DELETE FROM Vacation");
  }

  // The vacation cards without the time each row was written.
  static QString VacationCards()
  {
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, year, planedbef, planed, takenbef, taken, r_takeover, "
                  "r_holidays, r_addextra, r_add, r_corr, r_all, r_taken, r_fromleft, r_planned, r_left) "
                  "ORDER BY persid+0, year SEPARATOR ';') FROM Vacation");
  }

  static std::vector<VacationRebuildPerson> VacationPersons()
  {
    std::vector<VacationRebuildPerson> persons;
    for (const PersonEntry& person : Persons(8))
      persons.push_back({person.fileNr, person.name});
    return persons;
  }

  // Each person's balance on the last day.
  static QStringList LastBalances()
  {
    return Scalar("SELECT GROUP_CONCAT(Saldo ORDER BY CardNr+0) FROM ct202401 WHERE Datum='20240131'").split(u',');
  }
};

TEST_F(CalcWorkersRebuildTest, TwoWorkersRebuildTheBalancesThisProcessRebuilds)
{
  const QByteArray disturbed = DumpCalculatedRows("20231201", "20240131");
  ASSERT_TRUE(RebuildBalances(Persons(8), "20231201", "20240131"));
  const QByteArray inProcess = DumpCalculatedRows("20231201", "20240131");
  ASSERT_TRUE(inProcess != disturbed);

  CalculateAndDisturb();
  ASSERT_TRUE(DumpCalculatedRows("20231201", "20240131") == disturbed);
  CountedProgress progress;
  EXPECT_TRUE(RebuildBalancesInWorkers(Persons(8), "20231201", "20240131", 2, &progress));
  EXPECT_EQ(progress.shownPeriod, QStringLiteral("vom: 01.12.23 bis: 31.01.24"));
  EXPECT_EQ(progress.shownTotal, 8);
  EXPECT_EQ(progress.done, 8);
  EXPECT_EQ(progress.ended, 1);
  EXPECT_TRUE(DumpCalculatedRows("20231201", "20240131") == inProcess) << "the workers stored other balances";
}

TEST_F(CalcWorkersRebuildTest, ACancelledBalanceRebuildInWorkersStopsBeforeTheNextPerson)
{
  const QStringList before = LastBalances();
  ASSERT_EQ(before.size(), 8);
  CountedProgress progress(1);
  EXPECT_TRUE(RebuildBalancesInWorkers(Persons(8), "20231201", "20240131", 2, &progress));
  // Each worker finishes the person it has begun, at most one after another.
  EXPECT_GE(progress.done, 1);
  EXPECT_LE(progress.done, 4);
  const QStringList after = LastBalances();
  int rebuilt = 0;
  for (int i = 0; i < 8; ++i)
    rebuilt += before[i] != after[i] ? 1 : 0;
  EXPECT_EQ(rebuilt, progress.done);
}

// A worker that stores every person's balances but those of person 2.
TEST_F(CalcWorkersRebuildTest, BalancesAWorkerCouldNotStoreAreToldAsInThisProcess)
{
  UseScriptWorker("while read person; do if [ \"$person\" = 2 ]; then r=-6; else r=1; fi; printf '%s\\t%s\\n' \"$person\" $r; done\n");
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Die Salden von Person 2 (2) konnten nicht gespeichert werden."));
  CountedProgress progress;
  EXPECT_FALSE(RebuildBalancesInWorkers(Persons(8), "20231201", "20240131", 1, &progress));
  EXPECT_LE(progress.done, 3);
}

// In hours, as the company's setting says: the workers read it themselves.
TEST_F(CalcWorkersRebuildTest, TwoWorkersRebuildTheVacationCardsThisProcessRebuilds)
{
  const std::vector<VacationRebuildPerson> persons = VacationPersons();
  ASSERT_FALSE(RebuildVacationCard(persons, "2023", "2024").failed);
  const QString inDays = VacationCards();
  ASSERT_TRUE(WriteGeneralOptionInt(QStringLiteral("VacationFo"), 1));
  g_bVacationInHours = true;
  const VacationRebuildResult inProcess = RebuildVacationCard(persons, "2023", "2024");
  ASSERT_FALSE(inProcess.failed);
  const QString cards = VacationCards();
  ASSERT_NE(cards, inDays);

  Exec("DELETE FROM Vacation");
  CountedProgress progress;
  const VacationRebuildResult inWorkers = RebuildVacationCardInWorkers(persons, "2023", "2024", 2, &progress);
  EXPECT_FALSE(inWorkers.failed);
  EXPECT_FALSE(inWorkers.cancelled);
  EXPECT_EQ(inWorkers.yearsWritten, inProcess.yearsWritten);
  EXPECT_EQ(progress.shownTotal, 8);
  EXPECT_EQ(progress.done, 8);
  EXPECT_EQ(VacationCards(), cards);
}

TEST_F(CalcWorkersRebuildTest, ACancelledVacationRebuildInWorkersStopsBeforeTheNextPerson)
{
  const std::vector<VacationRebuildPerson> persons = VacationPersons();
  CountedProgress progress(1);
  const VacationRebuildResult result = RebuildVacationCardInWorkers(persons, "2023", "2024", 2, &progress);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.failed);
  EXPECT_GE(progress.done, 1);
  EXPECT_LE(progress.done, 4);
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT persid) FROM Vacation"), QString::number(progress.done));
  EXPECT_EQ(QString::number(result.yearsWritten), Scalar("SELECT COUNT(*) FROM Vacation"));
}

// A worker that stores person 1's two years and says why person 2's could not be.
TEST_F(CalcWorkersRebuildTest, AVacationCardAWorkerCouldNotStoreIsTheFailureWithItsMessage)
{
  UseScriptWorker("while read person; do if [ \"$person\" = 2 ]; then printf '%s\\t-6\\tLock wait timeout\\n' \"$person\"; "
                  "else printf '%s\\t2\\n' \"$person\"; fi; done\n");
  CountedProgress progress;
  const VacationRebuildResult result =
    RebuildVacationCardInWorkers({{"1", "Person 1"}, {"2", "Person 2"}}, "2023", "2024", 1, &progress);
  EXPECT_TRUE(result.failed);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.failedPerson, QStringLiteral("Person 2"));
  EXPECT_EQ(result.error.message, QStringLiteral("Lock wait timeout"));
  EXPECT_EQ(result.yearsWritten, 2);
}

class CalcWorkersQueueTest : public CalcWorkersTest {
protected:
  void SetUp() override
  {
    CalcWorkersTest::SetUp();
    BindCalcEngine();
    Queue();
  }
  void TearDown() override
  {
    SetCalcEngineFactory({});
    CalcWorkersTest::TearDown();
  }

  // December calculated, then each person queued on a day of its own in
  // January, person 3 also for a period in December.
  static void Queue()
  {
    CTimeCalc calc;
    for (int person = 1; person <= 8; ++person)
      ASSERT_EQ(calc.Calc("20231201", "20231231", QString::number(person)), 1);
    EnterQueue();
  }
  static void EnterQueue()
  {
    ASSERT_TRUE(EnsureCalcQueue());
    for (int person = 1; person <= 8; ++person)
      ASSERT_TRUE(EnterCalcQueue(QString::number(person), QStringLiteral("202401%1").arg(person * 3, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(EnterCalcQueue(QStringLiteral("3"), QStringLiteral("20231218"), QStringLiteral("20231222")));
  }

  // Runs the queue as a read does, from the dialog when a link is given.
  static QString RunQueue(RecordingCommLink* link)
  {
    CTermBase term;
    term.CommDlg = link;
    QString last;
    term.RunQueuedRecalc(last, 0);
    return last;
  }

  static QString QueuedPersons() { return Scalar("SELECT GROUP_CONCAT(DISTINCT persid ORDER BY persid+0) FROM calcta"); }

  // The persons the run journalled as not calculated, each with its reason.
  static std::map<QString, QStringList> NotCalculated(const RecordingCommLink& link)
  {
    static const QRegularExpression line(QStringLiteral("Berechnung Personal-Nr\\. (\\S+) fehlgeschlagen \\((.*)\\), "
                                                        "bleibt vorgemerkt\\."));
    std::map<QString, QStringList> persons;
    for (auto match = line.globalMatch(link.statusTexts.join(QString())); match.hasNext();) {
      const QRegularExpressionMatch found = match.next();
      persons[found.captured(1)].append(found.captured(2));
    }
    return persons;
  }

  static QString Persons(const std::map<QString, QStringList>& persons)
  {
    QStringList numbers;
    for (const auto& entry : persons)
      numbers << entry.first;
    std::sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return numbers.join(QLatin1Char(','));
  }

  // The program's engine with the queue always given to this many workers.
  static void UseWorkers(int workers)
  {
    class FixedWorkers : public ITermCalcEngine {
    public:
      explicit FixedWorkers(int workers) : m_workers(workers) {}
      int Calc(const QString& from, const QString& to, const QString& person) override
      {
        return CTimeCalc().Calc(from, to, person);
      }
      int GetSaldoToday(const QString& person) override { return CTimeCalc().GetSaldoToday(person); }
      std::vector<CCalcOutcome> CalcInWorkers(const std::vector<CCalcRun>& runs, ITermCommLink&) override
      {
        return RecalculateRunsInWorkers(runs, m_workers, nullptr);
      }

    private:
      int m_workers;
    };
    SetCalcEngineFactory([workers] { return std::make_unique<FixedWorkers>(workers); });
  }
};

TEST_F(CalcWorkersQueueTest, AReadTheUserWaitsForHasItsQueueStoredByWorkersAsByThisProcess)
{
  EXPECT_EQ(RunQueue(nullptr), QStringLiteral("8"));
  EXPECT_EQ(QueuedPersons(), QString());
  const QByteArray inProcess = DumpCalculatedRows("20231201", "20240131");

  DropAllTables();
  WriteSyntheticCompany(8, "20231201", "20240131");
  Queue();
  RecordingCommLink link;
  EXPECT_EQ(RunQueue(&link), QStringLiteral("8"));
  EXPECT_GT(link.pumps, 0) << "the queue was not given to the workers";
  EXPECT_EQ(QueuedPersons(), QString());
  EXPECT_TRUE(DumpCalculatedRows("20231201", "20240131") == inProcess);
}

// The server refuses person 2's day rows: its run is not stored, journalled
// with the server's message, and the run goes on with every other person,
// in one worker as in several.
TEST_F(CalcWorkersQueueTest, APersonWhoseRunWasNotStoredKeepsItsRowsAndTheOthersAreCalculated)
{
  CDbTable days;
  ASSERT_TRUE(OpenOrCreateTable(days, QStringLiteral("ct202401")));
  for (const char* event : {"INSERT", "UPDATE"})
    Exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON ct202401 FOR EACH ROW "
                        "IF TRIM(NEW.CardNr) = '2' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF")
           .arg(QLatin1String(event)));
  int runs = 1; // December's
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    ++runs;
    UseWorkers(workers);
    RecordingCommLink link;
    EXPECT_EQ(RunQueue(&link), QStringLiteral("8"));
    EXPECT_EQ(QueuedPersons(), QStringLiteral("2"));
    const std::map<QString, QStringList> notCalculated = NotCalculated(link);
    EXPECT_EQ(Persons(notCalculated), QStringLiteral("2"));
    // In the server's words, which the worker sent back.
    const QStringList reasons = notCalculated.at(QStringLiteral("2"));
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons[0].startsWith(QStringLiteral("nicht gespeichert: ")) && reasons[0].endsWith(QStringLiteral("refused")))
        << reasons[0].toStdString();
    EXPECT_EQ(StoredRuns(), QStringLiteral("1:%1,2:1,3:%1,4:%1,5:%1,6:%1,7:%1,8:%1").arg(runs));
    EnterQueue();
  }
}

// The journal says why in words: what the worker said of the run, else the
// engine's result in words.
TEST_F(CalcWorkersQueueTest, APersonLeftQueuedIsJournalledWithTheReasonInWords)
{
  UseScriptWorker("while read person from to; do case \"$person\" in "
                  "2) printf '%s\\t-6\\tLock wait timeout exceeded\\n' \"$person\";; "
                  "3) printf '%s\\t-6\\n' \"$person\";; "
                  "4) printf '%s\\t-2\\n' \"$person\";; "
                  "*) printf '%s\\t1\\n' \"$person\";; esac; done\n");
  UseWorkers(2);
  RecordingCommLink link;
  RunQueue(&link);
  EXPECT_EQ(QueuedPersons(), QStringLiteral("2,3,4"));
  const std::map<QString, QStringList> expected{{QStringLiteral("2"), {QStringLiteral("nicht gespeichert: Lock wait timeout exceeded")}},
                                                {QStringLiteral("3"), {QStringLiteral("nicht gespeichert")}},
                                                {QStringLiteral("4"), {QStringLiteral("Stammdaten nicht lesbar")}}};
  EXPECT_EQ(NotCalculated(link), expected) << link.statusTexts.join(QString()).toStdString();
}

// A worker that cannot connect (the program itself, its driver not found)
// or that crashes: the persons it had been sent are journalled and stay
// queued, every other one is calculated by the workers still running.
TEST_F(CalcWorkersQueueTest, AWorkerThatEndsEarlyLeavesItsPersonsQueuedAndTheOthersToTheRest)
{
  struct Case {
    const char* name;
    QByteArray worker; // after the shell's first line
    QString reason;
    QString mustInclude; // a person that must be among those not calculated
  };
  const QByteArray first = "if mkdir " + QFile::encodeName(m_data.filePath("first")) + " 2>/dev/null; then ";
  const Case cases[] = {
    {"cannot connect", first + "export ODBCSYSINI=/nonexistent; fi\nexec " QUORVALIS_PROGRAM " \"$@\"\n",
     QStringLiteral("Rechenprozess mit Code 2 beendet"), QString()},
    {"crashes on person 3", "read connection\nread run\nwhile read person from to; do "
                            "if [ \"$person\" = 3 ]; then kill -9 $$; fi; printf '%s\\t1\\n' \"$person\"; done\n",
     QStringLiteral("Rechenprozess abgestürzt"), QStringLiteral("3")},
  };
  UseWorkers(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(m_data.filePath("first")).removeRecursively();
    QFile script(m_data.filePath("worker.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + c.worker);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    SetCalcWorkerProgram(script.fileName());
    RecordingCommLink link;
    RunQueue(&link);
    const std::map<QString, QStringList> notCalculated = NotCalculated(link);
    ASSERT_FALSE(notCalculated.empty());
    EXPECT_LT(notCalculated.size(), 8u) << "no other worker took the persons left";
    // Journalled once each and still queued; every other person left the queue.
    EXPECT_EQ(QueuedPersons(), Persons(notCalculated));
    for (const auto& [person, reasons] : notCalculated)
      EXPECT_EQ(reasons, QStringList{c.reason}) << person.toStdString();
    EXPECT_TRUE(c.mustInclude.isEmpty() || notCalculated.count(c.mustInclude));
    EnterQueue();
  }
}

// No worker runs: the persons sent are journalled as above, the others as
// left without a worker; every one stays queued.
TEST_F(CalcWorkersQueueTest, WhenEveryWorkerEndedEachPersonIsJournalledAndStaysQueued)
{
  SetCalcWorkerProgram(QStringLiteral("/bin/false"));
  UseWorkers(2);
  RecordingCommLink link;
  EXPECT_EQ(RunQueue(&link), QString());
  EXPECT_EQ(QueuedPersons(), QStringLiteral("1,2,3,4,5,6,7,8"));
  const std::map<QString, QStringList> notCalculated = NotCalculated(link);
  EXPECT_EQ(Persons(notCalculated), QStringLiteral("1,2,3,4,5,6,7,8"));
  for (const auto& [person, reasons] : notCalculated)
    EXPECT_TRUE(reasons == QStringList{QStringLiteral("Rechenprozess mit Code 1 beendet")}
                || reasons == QStringList{QStringLiteral("kein Rechenprozess mehr")})
        << person.toStdString() << ": " << reasons.join('|').toStdString();
}

// A cancel is no failure of any person: one line for those left queued.
TEST_F(CalcWorkersQueueTest, ACancelKeepsTheRowsOfEveryPersonNotRun)
{
  UseScriptWorker("while read person from to; do printf '%s\\t1\\n' \"$person\"; done\n");
  RecordingCommLink link;
  link.cancelled = true;
  EXPECT_EQ(RunQueue(&link), QString());
  EXPECT_EQ(QueuedPersons(), QStringLiteral("1,2,3,4,5,6,7,8"));
  EXPECT_TRUE(NotCalculated(link).empty());
  EXPECT_TRUE(link.statusTexts.join(QString()).contains(QStringLiteral("Berechnung abgebrochen, 8 Personen bleiben vorgemerkt.")))
      << link.statusTexts.join(QString()).toStdString();
}
