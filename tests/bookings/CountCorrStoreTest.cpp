// The day's correction row: written whole, replaced or added to, one row per
// person and day also when two workstations correct it at once; and the
// lines the account windows show of it.
#include "BookingsFixture.h"
#include "bookings/CountCorrStore.h"
#include "bookings/DayAccounts.h"
#include "common/data/DbTable.h"

#include <ostream>
#include <thread>

// GoogleTest finds this overload by the argument's type and uses it to print lines when a
// comparison fails, instead of raw bytes.
void PrintTo(const CorrectionLine& line, std::ostream* out)
{
  *out << '[' << line.account.toStdString() << '|' << line.name.toStdString() << '|' << line.column.toStdString()
       << '|' << line.sum.toStdString() << '|' << line.correction.toStdString() << ']';
}

class CountCorrStoreTest : public BookingsCompanyTest {
protected:
  // The row of person 1 on the date, as one string. The columns that may be empty show "-",
  // because CONCAT_WS would skip a NULL and move the values after it.
  static QString Row(const char* date = "20240110")
  {
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', cardnr, correction, hard19, hard20, IFNULL(saldo, '-'),"
                                 " IFNULL(time3, '-'), IFNULL(time4, '-'), IFNULL(count2, '-')) FROM countcorr"
                                 " WHERE cardnr = 1 AND datum = '%1'")
                      .arg(QLatin1String(date)));
  }
  static int Rows() { return Scalar("SELECT COUNT(*) FROM countcorr").toInt(); }
};

TEST_F(CountCorrStoreTest, ANewRowIsWholeAndLaterValuesReplaceOrAdd)
{
  CCountCorrStore store;
  // The table must be missing here, or the first Write would not show that the store creates it.
  ASSERT_FALSE(theDatabase.DescribeTable("CountCorr"));
  EXPECT_EQ(store.Write("1", "20240110", {{"Time4", 90}}, CorrectionMode::Replace), BookingOutcome::Changed);
  EXPECT_EQ(Row(), "1|T|-1|-1|-|-|90|-") << "made when missing, the other columns empty";

  // The steps build on each other, so their order matters. Saldo goes from 45 by -120 to -75 and
  // by 30 to -45; Time3 starts empty, which Add counts as 0, and goes to 120 and then 90. Columns
  // a step does not name keep their values.
  const struct {
    CorrectionValues values;
    CorrectionMode mode;
    const char* row;
  } steps[] = {
    {{{"Saldo", -30}}, CorrectionMode::Replace, "1|T|-1|-1|-30|-|90|-"},
    {{{"Saldo", 45}}, CorrectionMode::Replace, "1|T|-1|-1|45|-|90|-"},
    {{{"Saldo", -120}, {"Time3", 120}}, CorrectionMode::Add, "1|T|-1|-1|-75|120|90|-"},
    {{{"Saldo", 30}, {"Time3", -30}}, CorrectionMode::Add, "1|T|-1|-1|-45|90|90|-"},
    {{{"Count2", 2}}, CorrectionMode::Add, "1|T|-1|-1|-45|90|90|2"},
    {{{"Hard19", -2}}, CorrectionMode::Replace, "1|T|-2|-1|-45|90|90|2"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(store.Write("1", "20240110", step.values, step.mode), BookingOutcome::Changed);
    EXPECT_EQ(Row(), step.row);
  }
  // Seven writes to the same day, the first one and the six steps, have left a single row.
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(store.Read("1", "20240110")->Field("Time3"), "90");
  // A day without a correction row gives an empty result, which callers must test before they take
  // a field from it.
  EXPECT_FALSE(store.Read("1", "20240111"));

  // A frame flag on a new day leaves the other one at -1.
  EXPECT_EQ(store.Write("1", "20240111", {{"Hard20", -2}}, CorrectionMode::Replace), BookingOutcome::Changed);
  EXPECT_EQ(Row("20240111"), "1|T|-1|-2|-|-|-|-");
}

TEST_F(CountCorrStoreTest, WritesNothingForAnUnknownPersonColumnOrDate)
{
  CCountCorrStore store;
  // Creates the table up front, so the count at the end can run although no write gets through.
  ASSERT_TRUE(store.Prepare());
  // The outcomes differ by cause: an unknown person gives PersonGone, a column that holds no
  // correction gives Nothing, and a malformed date gives NotStored.
  EXPECT_EQ(store.Write("99", "20240110", {{"Saldo", 10}}, CorrectionMode::Add), BookingOutcome::PersonGone);
  EXPECT_EQ(store.Write("1", "20240110", {{"Name", 10}}, CorrectionMode::Add), BookingOutcome::Nothing);
  EXPECT_EQ(store.Write("1", "20240110", {{"Time51", 10}}, CorrectionMode::Add), BookingOutcome::Nothing);
  EXPECT_EQ(store.Write("1", "2024'0110", {{"Saldo", 10}}, CorrectionMode::Add), BookingOutcome::NotStored);
  EXPECT_EQ(Rows(), 0);
}

// The other workstation has appended the day's row but not committed yet
// when this one corrects the day: this one waits and adds to that row.
TEST_F(CountCorrStoreTest, TwoConnectionsCorrectingOneDayLeaveOneRow)
{
  CCountCorrStore store;
  // The table has to exist before the other connection opens its transaction and inserts into it.
  ASSERT_TRUE(store.Prepare());
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot locked;
  // The day has no correction row yet that could be locked, so the person's row serves as the lock
  // for both workstations.
  ASSERT_TRUE(other.Query("SELECT rec_num FROM persstam WHERE FileNr=1 FOR UPDATE", locked));
  ASSERT_TRUE(other.Execute("INSERT INTO countcorr (cardnr, datum, correction, hard19, hard20, saldo)"
                            " VALUES ('1', '20240110', 'T', -1, -1, 10)"));
  const QString session = SessionId(theDatabase);
  std::thread workstation([&] {
    // The commit waits until this session is blocked, so the write below is already under way
    // while the other row is still uncommitted.
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  EXPECT_EQ(store.Write("1", "20240110", {{"Saldo", 5}, {"Time3", 7}}, CorrectionMode::Add), BookingOutcome::Changed);
  workstation.join();
  // The same correction through the other connection, possible once the thread that used it has
  // been joined. It must add to the row as well.
  EXPECT_EQ(CCountCorrStore(other).Write("1", "20240110", {{"Saldo", 1}}, CorrectionMode::Add),
            BookingOutcome::Changed);
  EXPECT_EQ(Rows(), 1);
  // Saldo is 10 from the other workstation, plus 5 from this one, plus 1 from the last write,
  // which makes 16; Time3 had no value before and is 7.
  EXPECT_EQ(Row(), "1|T|-1|-1|16|7|-|-");
}

TEST_F(CountCorrStoreTest, CorrectionLinesShowTheDaysValuesAndCorrections)
{
  CreateCatalogTable("ct202401");
  CreateCatalogTable("Cntnames");
  Exec("INSERT INTO ct202401 (cardnr, datum, saldo, hard8, hard6, time4, count2)"
       " VALUES (1, '20240110', 307, -15, 0, 90, 3)");
  // Accounts are matched by code and type together: 'T' gives time lines and 'F' count lines. The
  // 'V' entry with code 4 must not rename T4, and code 99 gets no line because there is no such
  // time account.
  Exec("INSERT INTO cntnames (code, name, `type`) VALUES ('4', 'Nacht', 'T'), ('2', 'Essen', 'F'),"
       " ('99', 'Kaputt', 'T'), ('1', 'Früh', 'T'), ('4', 'Flex', 'V')");

  // Values are minutes shown with a sign, so 307 reads "+  5:07" and -15 reads "-  0:15". T4 comes
  // before T1 because the names were inserted in that order, and T1 appears with zero although the
  // day has no value for it.
  const std::vector<CorrectionLine> zero{
    {"SALDO", "Kumuliertes Saldo", "Saldo", "+  5:07", "+  0:00"},
    {"VHZ", "Vorholzeit", "Hard8", "-  0:15", "+  0:00"},
    {"Kapp+", "pos. Kappkonto", "Hard6", "+  0:00", "+  0:00"},
    {"T4", "Nacht", "Time4", "+  1:30", "+  0:00"},
    {"T1", "Früh", "Time1", "+  0:00", "+  0:00"},
  };
  ASSERT_EQ(ReadCorrectionLines("1", "20240110", AccountKind::Time), zero) << "table order, no correction row";
  const std::vector<CorrectionLine> counts{{"C2", "Essen", "Count2", "3", "0"}};
  EXPECT_EQ(ReadCorrectionLines("1", "20240110", AccountKind::Count), counts);

  ASSERT_EQ(CCountCorrStore().Write("1", "20240110", {{"Time4", -45}, {"Count2", 0}}, CorrectionMode::Replace),
            BookingOutcome::Changed);
  // Index 3 is T4, the fourth line of the list above. The correction of -45 minutes shows here,
  // next to the day's own sum.
  EXPECT_EQ(ReadCorrectionLines("1", "20240110", AccountKind::Time)[3].correction, "-  0:45");
  EXPECT_EQ(ReadCorrectionLines("1", "20240110", AccountKind::Count)[0].correction, "0");
  EXPECT_TRUE(ReadCorrectionLines("1", "20240111", AccountKind::Time).empty()) << "no result row";
  EXPECT_TRUE(ReadCorrectionLines("1", "20240210", AccountKind::Time).empty()) << "no month table";
}

TEST(ParseCorrectionTest, TimesAsParseMinutesReadsThemCountsByTheirLeadingNumber)
{
  const struct {
    const char* text;
    AccountKind kind;
    // The value in minutes or pieces, or nullopt when the text is refused. As a time, "2" means
    // hours and gives 120, and "-999:59" gives -(999 * 60 + 59) = -59999, while 1000 hours are
    // refused. An empty time is 0, not an error. As a count, "2,5" stops at the comma and gives 2.
    std::optional<int> value;
  } cases[] = {
    {"1:30", AccountKind::Time, 90},      {"-0:30", AccountKind::Time, -30},   {"0:45", AccountKind::Time, 45},
    {"2", AccountKind::Time, 120},        {"-999:59", AccountKind::Time, -59999},
    {"-1000:00", AccountKind::Time, std::nullopt}, {"1_:__", AccountKind::Time, std::nullopt},
    {"1:75", AccountKind::Time, std::nullopt},     {"x1", AccountKind::Time, std::nullopt},
    {"abc", AccountKind::Time, std::nullopt},      {"", AccountKind::Time, 0},
    {"3", AccountKind::Count, 3},
    {"2,5", AccountKind::Count, 2},       {"-4", AccountKind::Count, -4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseCorrection(QString::fromLatin1(c.text), c.kind), c.value) << c.text;
}
