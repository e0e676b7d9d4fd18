#include "TermFakes.h"

#include "common/data/CalcQueue.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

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

TEST_F(RecalcQueueTest, EachPairIsEnteredOnce)
{
  CTermBase term;
  for (const char* person : {"7", "O'Neil", "7", "8", "O'Neil"})
    EXPECT_TRUE(term.QueueRecalc(QString::fromLatin1(person), QStringLiteral("20240302")));
  EXPECT_TRUE(term.QueueRecalc(QStringLiteral("7"), QStringLiteral("20240301")));
  EXPECT_EQ(CalcQueueRows(), "7/20240302/ O'Neil/20240302/ 8/20240302/ 7/20240301/");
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
