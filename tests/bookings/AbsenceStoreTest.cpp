// The absence store against the real server: the list with its filters and
// the year's range, the overlap test, storing and deleting with their
// change-log rows as one unit, the list edit, and the recalculation of a
// group that a cancel leaves to the queue.
#include "BookingsFixture.h"
#include "bookings/AbsenceStore.h"
#include "calc/CalcProgress.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/ForkedChild.h"

#include <QStringList>
#include <QThread>
#include <atomic>
#include <sys/wait.h>
#include <thread>

// Each test starts from the same small company: SetUp empties the absences and fixes two persons
// and one department, Add puts rows in behind the store's back, and Listed turns a filtered list
// into comparable strings. Results are then read back with plain SQL, so a wrong row cannot be
// hidden by the store's own reading. The concurrency tests add a second connection or a child
// process and hold a lock until the other side is seen waiting.
class AbsenceStoreTest : public BookingsCompanyTest {
protected:
  // PrepareTables runs before the first statement on absent. Berg in department 1 and Adler in
  // department 0 give the list tests one person whose department has a name and one whose
  // department is just a number.
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    ASSERT_TRUE(m_store.PrepareTables());
    Exec("DELETE FROM absent");
    Exec("UPDATE deps SET name = 'Verwaltung' WHERE code = 1");
    Exec("UPDATE persstam SET name = 'Berg', dptmt = 1 WHERE filenr = 1");
    Exec("UPDATE persstam SET name = 'Adler', dptmt = 0 WHERE filenr = 2");
  }

  // Writes straight to the table, so no change-log row arises. Tests that count changelog rows
  // rely on this: whatever they find there came from the step under test. The first two arg calls
  // fill %1 and %2, and the last fills %3 and %4 together.
  static void Add(const char* person, int code, const char* from, const char* to)
  {
    Exec(QStringLiteral("INSERT INTO absent (persid, abscode, fromdate, todate, `time`) VALUES ('%1', %2, '%3', '%4', 0)")
             .arg(person)
             .arg(code)
             .arg(from, to));
  }

  // The listed rows as "name reason from-to".
  QStringList Listed(const AbsenceListFilter& filter) const
  {
    // A failed List is reported but does not stop the helper, so the caller then also compares
    // whatever rows came back. The order of rows is kept, which makes the sorting part of each
    // comparison.
    std::vector<AbsenceListRow> rows;
    EXPECT_TRUE(m_store.List(filter, rows));
    QStringList listed;
    for (const AbsenceListRow& row : rows)
      listed << QStringLiteral("%1 %2 %3-%4").arg(row.name, row.reason, row.from, row.to);
    return listed;
  }

  CAbsenceStore m_store;
};

TEST_F(AbsenceStoreTest, ListsTheRowsThatOverlapTheRangeUnderItsFilters)
{
  Add("1", 21, "20240110", "20240110");
  Add("1", 20, "20231220", "20240105");
  Add("2", 20, "20240301", "20240305");
  const QString acrossYear = "Berg Urlaub 20231220-20240105";
  const QString sick = "Berg Krank 20240110-20240110";
  const QString march = "Adler Urlaub 20240301-20240305";

  struct Case {
    const char* what;
    AbsenceListFilter filter;
    QStringList expected;
  };
  // Adler sorts before Berg, and Berg's two rows follow by start day, hence march, acrossYear,
  // sick. The row from 20231220 to 20240105 belongs to both years because it shares days with
  // each. In the range 20240105 to 20240110 one row touches only the first day and the other only
  // the last.
  const Case cases[] = {
    {"the year, by name then start", {"20240101", "20241231", "", "", ""}, {march, acrossYear, sick}},
    {"the year before holds the row across the year end", {"20230101", "20231231", "", "", ""}, {acrossYear}},
    {"one person, by number", {"20240101", "20241231", "2", "", ""}, {march}},
    {"one reason", {"20240101", "20241231", "", "", "Krank"}, {sick}},
    {"a department by its code", {"20240101", "20241231", "", "Verwaltung", ""}, {acrossYear, sick}},
    {"a department without a row compares its text", {"20240101", "20241231", "", "0", ""}, {march}},
    {"an unknown text matches no department 0", {"20240101", "20241231", "", "Lager", ""}, {}},
    {"a filter text is a value, never SQL", {"20240101", "20241231", "", "", "x' OR '1'='1"}, {}},
    {"both ends of the range count", {"20240105", "20240110", "", "", ""}, {acrossYear, sick}},
    {"a range between the rows", {"20240106", "20240109", "", "", ""}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Listed(c.filter), c.expected) << c.what;
}

TEST_F(AbsenceStoreTest, TheRangeIsTheYearUnlessBothPeriodDaysAreGivenInOrder)
{
  struct Case {
    const char* from;
    const char* to;
    const char* first;
    const char* last;
  };
  // The days come with year 2000 and only their month and day count: for 2024, 20000301 becomes
  // 20240301. A missing day or a reversed pair falls back to the whole year, while two equal days
  // are in order and give a range of one day.
  const Case cases[] = {
    {"", "", "20240101", "20241231"},
    {"20000301", "20000310", "20240301", "20240310"},
    {"20000310", "20000301", "20240101", "20241231"},
    {"20000301", "", "20240101", "20241231"},
    {"20000305", "20000305", "20240305", "20240305"},
  };
  for (const Case& c : cases) {
    QString first;
    QString last;
    AbsenceListRange(2024, c.from, c.to, first, last);
    EXPECT_EQ(first + "-" + last, QString(c.first) + "-" + c.last) << c.from << " " << c.to;
  }
}

TEST_F(AbsenceStoreTest, OverlapCountsBothEndsOfAnExistingPeriod)
{
  Add("1", 20, "20240105", "20240110");
  struct Case {
    const char* from;
    const char* to;
    bool overlaps;
  };
  // The stored period is 20240105 to 20240110. A new one starting on the 10th or ending on the 5th
  // shares a day and overlaps; starting on the 11th or ending on the 4th does not. The last two
  // cases lie inside the period and around it.
  const Case cases[] = {{"20240110", "20240112", true},  {"20240111", "20240112", false},
                        {"20240101", "20240105", true},  {"20240101", "20240104", false},
                        {"20240106", "20240107", true},  {"20240101", "20240131", true}};
  for (const Case& c : cases)
    EXPECT_EQ(m_store.Overlaps("1", c.from, c.to), c.overlaps) << c.from << "-" << c.to;
  EXPECT_FALSE(m_store.Overlaps("2", "20240105", "20240110")) << "another person's period";
}

TEST_F(AbsenceStoreTest, StoresAndDeletesEachRowWithItsChangeLogRow)
{
  // The journal row repeats person and period, and its fct holds the absence code 20. An insert is
  // journalled as type 30, the delete further down as type 32.
  ASSERT_TRUE(m_store.Insert({"1", 20, "20240108", "20240112", 90}));
  EXPECT_EQ(Scalar("SELECT CONCAT(persid, '/', abscode, '/', fromdate, '/', todate, '/', `time`) FROM absent"),
            "1/20/20240108/20240112/90");
  EXPECT_EQ(Scalar("SELECT CONCAT(type, '/', persid, '/', datefrom, '/', dateto, '/', fct) FROM changelog"),
            "30/1/20240108/20240112/20");

  const int recNum = Scalar("SELECT rec_num FROM absent").toInt();
  AbsenceRecord deleted;
  ASSERT_TRUE(m_store.Delete(recNum, &deleted));
  // Person, start and end are joined without separators: 1, 20240108 and 20240112. The caller gets
  // the deleted row's values although the row itself is gone.
  EXPECT_EQ(deleted.persId + deleted.from + deleted.to, "12024010820240112");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM absent"), "0");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(type ORDER BY rec_num) FROM changelog"), "30,32");

  // A delete that finds no row must report failure and write no journal row, so the count stays at
  // the two from before.
  EXPECT_FALSE(m_store.Delete(recNum)) << "a row gone meanwhile";
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "2");
}

TEST_F(AbsenceStoreTest, TwoWorkstationsDeletingOneRowJournalItOnce)
{
  Add("1", 20, "20240105", "20240110");
  const int recNum = Scalar("SELECT rec_num FROM absent").toInt();
  // Taken before the thread starts, so that the other side knows which session to watch for.
  const QString ours = SessionId(theDatabase);
  // The other workstation deletes the row with its journal row and commits
  // only once this one waits for the row.
  std::atomic<bool> holding = false;
  // The thread opens its own connection, since a row lock only holds back a different session.
  std::thread other([recNum, ours, &holding] {
    CDatabase database;
    ASSERT_TRUE(database.Open(TestConnectionString(DatabaseName())));
    ASSERT_TRUE(database.Execute("START TRANSACTION"));
    ASSERT_TRUE(database.Execute("DELETE FROM absent WHERE rec_num = ?", {recNum}));
    ASSERT_TRUE(database.Execute("INSERT INTO changelog (persid, type) VALUES ('1', 32)"));
    // Set only after the uncommitted delete, when the row is locked. Setting it earlier could let
    // this side's Delete reach the row first, and the test would no longer show the wait.
    holding = true;
    EXPECT_TRUE(WaitForLockWait(ours));
    ASSERT_TRUE(database.Execute("COMMIT"));
  });
  // This one begins once the other holds the row.
  while (!holding)
    QThread::msleep(5);
  // The call blocks until the other side commits, then finds the row gone and returns false.
  EXPECT_FALSE(m_store.Delete(recNum));
  other.join();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM absent"), "0");
  // The single row is the one the other workstation wrote.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "1");
}

TEST_F(AbsenceStoreTest, AJournalRowThatCannotBeWrittenLeavesNoAbsence)
{
  Add("1", 20, "20240105", "20240110");
  const int recNum = Scalar("SELECT rec_num FROM absent").toInt();
  // Without fct, which an insert's journal row fills, the journal write fails after the table
  // itself is still present. Both calls below must then undo their change to absent too.
  Exec("ALTER TABLE changelog DROP COLUMN fct");
  ASSERT_TRUE(m_store.PrepareTables());
  EXPECT_FALSE(m_store.Insert({"1", 21, "20240115", "20240116", 0}));
  EXPECT_FALSE(m_store.Delete(recNum));
  // One start day proves both halves: 20240115 is missing, so the insert was undone, and 20240105
  // is still there, so the delete was undone.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(fromdate) FROM absent"), "20240105") << "nothing half done";
}

// Only a row that still holds what the window read is rewritten.
TEST_F(AbsenceStoreTest, AListEditRewritesThePeriodAndOnlyAGivenCode)
{
  Add("1", 20, "20240110", "20240112");
  const int recNum = Scalar("SELECT rec_num FROM absent").toInt();
  // With no code given the row keeps 20, which the third call confirms by expecting 20 as the old
  // code.
  ASSERT_TRUE(m_store.UpdatePeriod(recNum, {"1", 20, "20240110", "20240112", 0}, "20240108", "20240112", std::nullopt));
  // The row now starts on 20240108, so the expected start 20240110 no longer fits and nothing is
  // written, neither period nor code.
  EXPECT_FALSE(m_store.UpdatePeriod(recNum, {"1", 20, "20240110", "20240112", 0}, "20240101", "20240112", 21))
      << "changed meanwhile";
  ASSERT_TRUE(m_store.UpdatePeriod(recNum, {"1", 20, "20240108", "20240112", 0}, "20240108", "20240113", 21));
  EXPECT_EQ(Scalar("SELECT CONCAT(abscode, '/', fromdate, '/', todate) FROM absent"), "21/20240108/20240113");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), "0") << "a list edit journals nothing";
  EXPECT_EQ(CAbsenceStore::CodeOfReason("Krank"), 21);
  // A text that is no known reason yields no value rather than some default code.
  EXPECT_EQ(CAbsenceStore::CodeOfReason("Kur"), std::nullopt);
}

TEST_F(AbsenceStoreTest, DepartmentPersonsAreThoseOfItsCodeByName)
{
  // Both persons move to department 1, so the result shows the order by name: Adler, number 2,
  // comes before Berg, number 1.
  Exec("UPDATE persstam SET dptmt = 1");
  const std::vector<PersonEntry> persons = DepartmentPersons("Verwaltung");
  ASSERT_EQ(persons.size(), 2u);
  EXPECT_EQ(persons[0].name + persons[1].name, "AdlerBerg");
  EXPECT_TRUE(DepartmentPersons("Lager").empty());
}

namespace {
// Asks to stop once a number of persons began.
class StoppingProgress : public ICalcProgress {
public:
  explicit StoppingProgress(int stopAfter) : m_stopAfter(stopAfter) {}
  void Begin(const QString&, const QString&, int) override { ++m_begun; }
  void SetDaysDone(int) override {}
  void End() override {}
  // Counts persons begun, not finished. With a limit of 1 the answer turns true as soon as the
  // first person begins, so the test also shows that a person under way is still completed.
  bool IsCancelled() const override { return m_begun >= m_stopAfter; }

private:
  int m_stopAfter;
  int m_begun = 0;
};
} // namespace

TEST_F(AbsenceStoreTest, AGroupCancelledQueuesThePersonsLeftWithThePeriod)
{
  ASSERT_TRUE(m_store.Insert({"1", 20, "20240115", "20240116", 0}));
  ASSERT_TRUE(m_store.Insert({"2", 20, "20240115", "20240116", 0}));
  StoppingProgress progress(1);
  EXPECT_TRUE(RecalculateAbsenceGroup({"1", "2"}, "20240115", "20240116", &progress).empty());
  // Person 1 has a calculated day in the table for January 2024 and person 2 has none.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202401 WHERE cardnr = 1 AND datum = '20240115'"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202401 WHERE cardnr = 2 AND datum = '20240115'"), "0");
  // The queue holds one row, for person 2 with the whole period. Person 1 is absent from it
  // because that calculation was done.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(persid, '/', `date`, '/', todate)) FROM calcta"), "2/20240115/20240116");
}

// Two workstations enter overlapping periods for one person at once: the
// second waits on the person's row lock, then finds the first's row and
// stores nothing.
TEST_F(AbsenceStoreTest, TwoWorkstationsEnteringOverlappingPeriodsStoreOneRow)
{
  CDatabase first;
  ASSERT_TRUE(first.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(first.Execute("START TRANSACTION"));
  Snapshot locked;
  // Holds the person's row until the commit, which is what the second entry must wait on.
  ASSERT_TRUE(first.Query("SELECT rec_num FROM persstam WHERE FileNr = '1' FOR UPDATE", locked));
  ASSERT_TRUE(first.Execute("INSERT INTO absent (persid, abscode, fromdate, todate, `time`) "
                            "VALUES ('1', 20, '20240108', '20240112', 0)"));
  const QString childSession = SessionId(theDatabase);
  ForkedChild child([this] {
    // The child is a separate process, so its outcome comes back as an exit code: 3 for an
    // overlap, 4 for a stored row, 5 for anything else.
    const AbsenceInsert result = m_store.InsertIfFree({"1", 21, "20240110", "20240111", 0});
    return result == AbsenceInsert::Overlaps ? 3 : result == AbsenceInsert::Stored ? 4 : 5;
  });
  // The commit must come after this wait. Committed earlier, the row would be visible at once and
  // the overlap would be found without any lock.
  EXPECT_TRUE(WaitForLockWait(childSession)) << "the second entry does not wait for the first";
  ASSERT_TRUE(first.Execute("COMMIT"));
  ASSERT_TRUE(child.Ended("the second workstation's entry"));
  // The exit code is only meaningful if the child ended normally, so this is checked before it is
  // read.
  ASSERT_TRUE(WIFEXITED(child.Status()));
  EXPECT_EQ(WEXITSTATUS(child.Status()), 3);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(abscode) FROM absent WHERE persid = '1'"), "20");

  // A period that shares no day is stored.
  EXPECT_EQ(m_store.InsertIfFree({"1", 21, "20240113", "20240113", 0}), AbsenceInsert::Stored);
  // The first entry ends on 20240112 and the new one starts on the 13th, so both rows stand.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM absent WHERE persid = '1'"), "2");
}
