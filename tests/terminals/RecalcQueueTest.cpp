#include "TermFakes.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"
#include "terminals/TermShell.h"

namespace {
class RecalcQueueTest : public DbTest {
protected:
  void SetUp() override { Exec(QStringLiteral("DROP TABLE IF EXISTS calcta")); }
  void TearDown() override { TermShell() = {}; }

  // Queues the pairs, runs the queue and gives the person worked off last.
  QString Run(const std::vector<std::pair<QString, QString>>& pairs, int flag = 0)
  {
    CTermBase term;
    for (const auto& [person, date] : pairs)
      term.QueueRecalc(person, date);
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

TEST_F(RecalcQueueTest, AFailingCalculationDoesNotStopTheQueue)
{
  engine.results["3"] = -3;
  engine.results["4"] = -5;
  EXPECT_EQ(Run({{"3", "20240301"}, {"4", "20240301"}, {"5", "20240301"}}), "5");
  EXPECT_EQ(engine.calls.size(), 3u);
}

TEST_F(RecalcQueueTest, RunningEmptiesTheQueueAndDestructionDropsAQueueNotRun)
{
  {
    CTermBase term;
    term.QueueRecalc("7", "20240301");
    QString last;
    term.RunQueuedRecalc(last, 0);
    term.RunQueuedRecalc(last, 0);
    EXPECT_EQ(last, "");
    term.QueueRecalc("8", "20240302");
  }
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240229", "20240310", "7"}}));
}

TEST_F(RecalcQueueTest, UpdateTellsWhetherThePersonIsQueuedAndOnlyLowersTheDate)
{
  CTermBase term;
  EXPECT_EQ(term.UpdateQueuedRecalc("7", "20240301"), 0);
  term.QueueRecalc("7", "20240305");
  EXPECT_EQ(term.UpdateQueuedRecalc("7", "20240307"), 1);
  EXPECT_EQ(term.UpdateQueuedRecalc("7", "20240304"), 1);
  EXPECT_EQ(term.UpdateQueuedRecalc("70", "20240301"), 0);
  QString last;
  term.RunQueuedRecalc(last, 1);
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240310", "7"}}));
}

TEST_F(RecalcQueueTest, TheCommunicationClientEntersEachPairOnceAndStillRecalculates)
{
  TermShell().commClient = true;
  Run({{"7", "20240301"}, {"O'Neil", "20240302"}});
  Run({{"7", "20240301"}, {"7", "20240302"}});
  Run({{"8", "20240303"}, {"O'Neil", "20240302"}});
  EXPECT_EQ(CalcQueueRows(), "7/20240301/ O'Neil/20240302/ 8/20240303/");
  EXPECT_EQ(engine.calls.size(), 5u);
}

TEST_F(RecalcQueueTest, OutsideTheCommunicationClientTheQueueTableIsNotTouched)
{
  Run({{"7", "20240301"}});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"
                                  " AND table_name = 'calcta'")),
            "0");
  EXPECT_EQ(engine.calls.size(), 1u);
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
