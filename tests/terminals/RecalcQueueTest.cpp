#include "TermFakes.h"

#include "common/data/CalcQueue.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/ForkedChild.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {
class RecalcQueueTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec(QStringLiteral("DROP TABLE IF EXISTS calcta"));
    ASSERT_TRUE(EnsureCalcQueue());
  }

  // Queues the pairs, runs the queue and gives the person worked off last.
  QString Run(const std::vector<std::pair<QString, QString>>& pairs, int flag = 0)
  {
    CTermBase term;
    for (const auto& [person, date] : pairs)
      EXPECT_TRUE(term.QueueRecalc(person, date));
    QString last = QStringLiteral("unchanged");
    term.RunQueuedRecalc(last, flag);
    return last;
  }

  static QString CalcQueueRows()
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(persid, '/', `date`, '/', IFNULL(todate, ''))"
                                 " ORDER BY rec_num SEPARATOR ' ') FROM calcta"));
  }

  TestClock clock{QDateTime(QDate(2024, 3, 10), QTime(10, 0))};
  RecordingCalc engine;
};
} // namespace

TEST_F(RecalcQueueTest, OnePersonIsRecalculatedOnceFromTheDayBeforeItsEarliestDateToToday)
{
  EXPECT_EQ(Run({{"7", "20240303"}, {"7", "20240301"}, {"7", "20240305"}}), "7");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240229", "20240310", "7"}}));
  EXPECT_EQ(CalcQueueRows(), "");
}

TEST_F(RecalcQueueTest, PersonsKeepTheOrderInWhichTheyWereFirstQueued)
{
  EXPECT_EQ(Run({{"7", "20240305"}, {"3", "20240302"}, {"7", "20240101"}, {"12", "20240309"}, {"3", "20240308"}}),
            "12");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20231231", "20240310", "7"},
                                                 {"20240301", "20240310", "3"},
                                                 {"20240308", "20240310", "12"}}));
}

TEST_F(RecalcQueueTest, AnyOtherFlagStartsAtTheQueuedDateItself)
{
  Run({{"7", "20240301"}, {"8", "20240310"}}, 1);
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240301", "20240310", "7"}, {"20240310", "20240310", "8"}}));
}

TEST_F(RecalcQueueTest, AnEmptyQueueGivesAnEmptyPersonAndRecalculatesNothing)
{
  EXPECT_EQ(Run({}), "");
  EXPECT_TRUE(engine.calls.empty());
}

// A failed calculation keeps the person's rows for the next run; input the
// engine refuses (no such person, a period after the last day) is dropped.
TEST_F(RecalcQueueTest, AFailedCalculationStaysQueuedAndRefusedInputIsDropped)
{
  engine.results = {{"3", -2}, {"4", -3}, {"5", -5}, {"6", -1}};
  EXPECT_EQ(Run({{"3", "20240301"}, {"4", "20240301"}, {"3", "20240302"}, {"5", "20240301"}, {"6", "20240301"},
                 {"7", "20240301"}}),
            "7");
  EXPECT_EQ(engine.calls.size(), 5u);
  EXPECT_EQ(CalcQueueRows(), "3/20240301/ 3/20240302/");
  engine.results.clear();
  EXPECT_EQ(Run({}), "3");
  EXPECT_EQ(CalcQueueRows(), "");
}

// The queue is the table: what one function object queued and did not run,
// the next one works off, as does a run after a crash.
TEST_F(RecalcQueueTest, AQueueNotRunIsWorkedOffByTheNextRun)
{
  {
    CTermBase term;
    term.QueueRecalc("8", "20240302");
  }
  EXPECT_EQ(CalcQueueRows(), "8/20240302/");
  EXPECT_EQ(Run({{"7", "20240301"}}), "7");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240301", "20240310", "8"}, {"20240229", "20240310", "7"}}));
  EXPECT_EQ(Run({}), "");
  EXPECT_EQ(engine.calls.size(), 2u);
}

// Every entry is a row of its own; the queue reads those of one person and
// period together.
TEST_F(RecalcQueueTest, EveryEntryIsARowAndTheQueueReadsThemByPersonAndPeriod)
{
  CTermBase term;
  for (const char* person : {"7", "O'Neil", "7", "8", "O'Neil"})
    EXPECT_TRUE(term.QueueRecalc(QString::fromLatin1(person), QStringLiteral("20240302")));
  EXPECT_TRUE(term.QueueRecalc(QStringLiteral("7"), QStringLiteral("20240301")));
  EXPECT_TRUE(EnterCalcQueue(QStringLiteral("7"), QStringLiteral("20240301"), QStringLiteral("20240305")));
  EXPECT_EQ(CalcQueueRows(), "7/20240302/ O'Neil/20240302/ 7/20240302/ 8/20240302/ O'Neil/20240302/ 7/20240301/ "
                             "7/20240301/20240305");
  QStringList read;
  for (const CQueuedCalc& row : ReadCalcQueue()) {
    QStringList recNos;
    for (const int recNo : row.recNos)
      recNos << QString::number(recNo);
    read << row.person + '/' + row.date + '/' + row.to + ':' + recNos.join(',');
  }
  EXPECT_EQ(read, QStringList({"7/20240302/:1,3", "O'Neil/20240302/:2,5", "8/20240302/:4", "7/20240301/:6",
                               "7/20240301/20240305:7"}));
}

// Another process stores a booking of the day being calculated: its row is
// not one the run read, so it stays for the next run.
TEST_F(RecalcQueueTest, ABookingQueuedByAnotherProcessDuringTheRunStaysQueued)
{
  CTermBase term;
  ASSERT_TRUE(term.QueueRecalc(QStringLiteral("7"), QStringLiteral("20240305")));
  engine.duringCalc = [] {
    ForkedChild child([]() -> int {
      CTermBase intake;
      CDbTransaction transaction;
      _exit(transaction.IsOpen() && intake.QueueRecalc(QStringLiteral("7"), QStringLiteral("20240305"))
                && transaction.Commit()
              ? 0
              : 1);
    });
    ASSERT_TRUE(child.Ended("the child queueing a booking"));
    EXPECT_TRUE(WIFEXITED(child.Status()) && WEXITSTATUS(child.Status()) == 0);
  };
  QString last;
  term.RunQueuedRecalc(last, 0);
  engine.duringCalc = {};
  EXPECT_EQ(CalcQueueRows(), "7/20240305/");
  EXPECT_EQ(Run({}), "7");
  EXPECT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(CalcQueueRows(), "");
}

// A row with a last day (a group absence queued for persons not calculated
// yet) is calculated up to that day, even one after today; only a row whose
// own period was refused is dropped.
TEST_F(RecalcQueueTest, ARowIsCalculatedOverItsOwnPeriodEvenInTheFuture)
{
  ASSERT_TRUE(EnterCalcQueue(QStringLiteral("7"), QStringLiteral("20240320"), QStringLiteral("20240325")));
  ASSERT_TRUE(EnterCalcQueue(QStringLiteral("8"), QStringLiteral("20240312"), QStringLiteral("20240314")));
  ASSERT_TRUE(EnterCalcQueue(QStringLiteral("9"), QStringLiteral("20240401"), QStringLiteral("20240402")));
  engine.results = {{"9", -2}};
  EXPECT_EQ(Run({{"8", "20240305"}, {"10", "20240306"}}), "10");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240319", "20240325", "7"},
                                                 {"20240304", "20240314", "8"},
                                                 {"20240331", "20240402", "9"},
                                                 {"20240305", "20240310", "10"}}));
  EXPECT_EQ(CalcQueueRows(), "9/20240401/20240402");
}

TEST_F(RecalcQueueTest, WithoutAnEngineTheQueueStays)
{
  SetCalcEngineFactory({});
  EXPECT_EQ(Run({{"7", "20240301"}}), "");
  EXPECT_EQ(CalcQueueRows(), "7/20240301/");
}

class CardOwnerTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable persons;
    ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
    Exec(QStringLiteral("INSERT INTO persstam (name, filenr, cardnr, injob) VALUES"
                        " ('Job', 17, '4711', 'T'), ('Plain', 18, '815', 'F'), ('NoCard', 19, '', 'T')"));
  }
};

TEST_F(CardOwnerTest, TheCardGivesItsOwnerAndWhetherTheOwnerBooksJobs)
{
  const struct {
    const char* card;
    const char* person;
    int inJob; // -1: left untouched
  } cases[] = {{"4711", "17", 1}, {"815", "18", 0}, {"999", "", -1}, {"", "", -1}, {"0815", "", -1}};
  CTermBase term;
  for (const auto& c : cases) {
    QString person = QStringLiteral("old");
    int inJob = -1;
    EXPECT_EQ(term.FindCardOwner(c.card, person, inJob), c.person) << c.card;
    EXPECT_EQ(person, c.person) << c.card;
    EXPECT_EQ(inJob, c.inJob) << c.card;
  }
}
