// Storing, changing, moving and deleting a booking of the bookings window:
// the rows, the change log, the job bookings and their queue, the "changed"
// notice, the continue-to-today flag, and what another writer's change or a
// failing statement leaves.
#include "BookingsFixture.h"
#include "drivers/NoticeListener.h"
#include "bookings/AbsenceStore.h"
#include "bookings/BadBookings.h"
#include "bookings/BookingStore.h"
#include "bookings/CountCorrStore.h"
#include "bookings/GroupBooking.h"
#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "shell/DayBookingEdit.h"
#include "support/JournalMark.h"
#include "support/MessageScript.h"

#include <functional>
#include <thread>

namespace {
// Drives StoreBooking and DeleteBooking against a test database and reads the tables back with
// SQL, so the checks rest on the stored rows as well as on the returned result. A test lists a
// day, picks a row or marks the list as a new booking, and passes it on with an edit. That list
// stands for what a window read earlier, so a change made after listing plays the other
// workstation. Times are minutes since midnight (985 is 16:25); a date's first six digits name its
// month table, as in bk202401. The change log uses type 10 for added, 11 for changed and 12 for
// deleted. The last two tests put further stores through the same refusals.
const QString kDay = QStringLiteral("20240110");  // a Wednesday: 8:01, 12:00, 12:30, 16:25

// The person's day as the window lists it (the whole calendar day).
ListedDay Listed(const QString& person, const QString& date, int selected)
{
  // The index in selected counts placeholders too: the list can hold entries without a row, put in
  // where a come or go is missing. With -1 nothing is selected.
  ListedDay day;
  CCalcHelper helper;
  helper.ReadDayBookings(date, person, 0, 0, 0, day.bookings);
  day.selected = selected;
  return day;
}

// Fills an edit for person 1. The displayed day is always kDay, while date is the day to store on,
// so a test that shows another day must set displayedDate itself afterwards.
BookingEdit Edit(const QString& date, int time, const QString& code = QString())
{
  BookingEdit edit;
  edit.person = QStringLiteral("1");
  edit.displayedDate = kDay;
  edit.date = date;
  edit.time = time;
  edit.codeName = code;
  return edit;
}
} // namespace

class BookingStoreTest : public BookingsCompanyTest {
protected:
  // Adds two codes that differ in Function but share AbsValid3 T, so the flag test can tell an
  // absence code (30) from one that is none (31). The base class drops all tables first, so
  // calling this again in mid-test gives a fresh company.
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    AppendRow("McDef", {{"Code", "30"}, {"Name", "Dienstreise"}, {"Function", "0"}, {"AbsValid3", "T"}});
    AppendRow("McDef", {{"Code", "31"}, {"Name", "Extern"}, {"Function", "1"}, {"AbsValid3", "T"}});
  }

  // Both arguments go into the SQL text as they are; the condition 1=1 counts the whole table.
  static int Count(const QString& table, const QString& where)
  {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where).toInt();
  }
};

TEST_F(BookingStoreTest, NewAndChangedBookingsWriteTheirColumnsAndJournal)
{
  // Index 3 is selected, yet newBooking below makes the store add a row instead of changing the
  // 16:25 one.
  ListedDay day = Listed("1", kDay, 3);
  ASSERT_EQ(day.bookings.size(), 4u);
  day.newBooking = true;
  BookingEdit edit = Edit(kDay, 1000, "Urlaub");
  edit.clockState = 50;
  BookingResult result = StoreBooking(edit, day);
  EXPECT_EQ(result.outcome, BookingOutcome::Added);
  // CONCAT_WS leaves out NULL values, so the two bars at the end of the expected text show that
  // cost and project hold empty text and not NULL.
  EXPECT_TRUE(result.recalculated);
  // Sft is the engine's after the recalculation.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', persid, date, mc, clockstate, diff, cost, project) FROM bk202401"
                   " WHERE persid = '1' AND date = '20240110' AND time = 1000"),
            "1|20240110|20|50|-1||");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', type, persid, datefrom, timefrom, fct) FROM changelog"), "10|1|20240110|1000|20");
  EXPECT_EQ(Count("ct202401", "cardnr = 1 AND datum = '20240110'"), 1) << "the day was recalculated";

  // A change of the day's last go keeps what the terminal recorded.
  day = Listed("1", kDay, 3);
  // The booking just added at 1000 sorts behind 985, so index 3 is still the 16:25 row.
  const int recNo = day.bookings[3].recNo;
  edit = Edit(kDay, 990);
  // The end of the errand ends up in the diff column, which held -1 for the booking stored without
  // one.
  edit.errandEnd = 1100;
  result = StoreBooking(edit, day);
  EXPECT_EQ(result.outcome, BookingOutcome::Changed);
  // Only time moves to 990; orgtime keeps the recorded 985. The edit names no code, so mc becomes
  // 0.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT_WS('|', time, orgtime, mc, diff) FROM bk202401 WHERE rec_num = %1")
                       .arg(recNo)),
            "990|985|0|1100");
  // The journal line of a change carries the new time, 990, not the 985 it replaced.
  EXPECT_EQ(Count("changelog", "type = 11 AND timefrom = '990'"), 1);
}

// A new date in another month means another table, so the move is an insert into bk202312 and a
// delete from bk202401. It therefore reports Added and not Changed.
TEST_F(BookingStoreTest, AMoveToAnotherMonthDeletesTheOldRowAndTheJobBookingAtItsTime)
{
  NoticeListener listener(LocalPort::ChangeNotice);
  CreateCatalogTable("jb202401");
  // Three job bookings to tell apart: two at the moved booking's time 472 with different ids, and
  // one with id 31 at another time. Only the one with both time 472 and id 31 may go.
  Exec("INSERT INTO jb202401 (persid, date, time, id) VALUES ('1', '20240101', 472, 71), ('1', '20240101', 472, 31),"
       " ('1', '20240101', 720, 31)");
  const ListedDay day = Listed("1", "20240101", 0);
  ASSERT_EQ(day.bookings[0].time, 472);
  const int oldRow = day.bookings[0].recNo;
  BookingEdit edit = Edit("20231231", 1400);
  // The window shows 1 January while the edit stores on 31 December, as when an evening time is
  // given to the day before.
  edit.displayedDate = "20240101";

  const BookingResult result = StoreBooking(edit, day);
  EXPECT_EQ(result.outcome, BookingOutcome::Added);
  EXPECT_EQ(Count("bk202401", QStringLiteral("rec_num = %1").arg(oldRow)), 0);
  // The moved row still has sft -1, the value it is inserted with.
  EXPECT_EQ(Count("bk202312", "persid = '1' AND date = '20231231' AND time = 1400 AND sft = -1"), 1);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(type) FROM changelog"), "10") << "a move is journalled as a new booking";
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(time, '/', id) ORDER BY rec_num) FROM jb202401"), "472/71,720/31");
  // The queue gets the day the booking left, because its job bookings changed there.
  EXPECT_EQ(Scalar("SELECT CONCAT(persid, '/', date) FROM calcbde"), "1/20240101");
  EXPECT_EQ(listener.Notices(), 1);
}

// The insert into the target month must succeed before the old row is deleted. In the other order
// a failing insert would lose the booking.
TEST_F(BookingStoreTest, AMoveThatFailsKeepsItsRowAndSendsNothing)
{
  NoticeListener listener(LocalPort::ChangeNotice);
  // An older table of the target month without the clock state column.
  Exec("CREATE TABLE bk202312 (rec_num INT AUTO_INCREMENT PRIMARY KEY, persid VARCHAR(10), `date` CHAR(8),"
       " `time` INT, mc INT, sft INT, cost VARCHAR(7), project VARCHAR(10))");
  const ListedDay day = Listed("1", "20240101", 0);
  const int oldRow = day.bookings[0].recNo;
  BookingEdit edit = Edit("20231231", 1400);
  edit.displayedDate = "20240101";
  // The flag is global, so it is off only around the one call that is expected to fail and is set
  // back before any check runs.
  g_bShowSqlErrors = false;
  const BookingResult result = StoreBooking(edit, day);
  g_bShowSqlErrors = true;
  EXPECT_EQ(result.outcome, BookingOutcome::NotStored);
  EXPECT_FALSE(BookingOutcomeMessage(result.outcome).isEmpty());
  EXPECT_EQ(Count("bk202401", QStringLiteral("rec_num = %1").arg(oldRow)), 1);
  EXPECT_EQ(Count("bk202312", "1=1"), 0);
  EXPECT_EQ(Count("changelog", "1=1"), 0);
  EXPECT_EQ(listener.Notices(), 0);
}

TEST_F(BookingStoreTest, AnotherWritersChangeOrARemovedPersonStopsTheStore)
{
  // A second connection plays the other workstation, as its statements do not run in the session
  // the store uses.
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  const ListedDay day = Listed("1", kDay, 1);
  const int recNo = day.bookings[1].recNo;
  // The row keeps its number and only changes its person, so looking it up by rec_num alone would
  // still find it. Store and delete must both notice that it is no longer person 1's.
  ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE bk202401 SET persid = '2' WHERE rec_num = %1").arg(recNo)));

  EXPECT_EQ(StoreBooking(Edit(kDay, 700), day).outcome, BookingOutcome::RowGone);
  EXPECT_EQ(DeleteBooking("1", kDay, day).outcome, BookingOutcome::RowGone);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT(persid, '/', time) FROM bk202401 WHERE rec_num = %1").arg(recNo)),
            "2/720");
  EXPECT_EQ(Count("changelog", "1=1"), 0);

  ASSERT_TRUE(other.Execute("DELETE FROM persstam WHERE filenr = 1"));
  // The day is listed anew and a new booking is stored, so no stale row can be the reason; the
  // refusal comes from the missing person alone.
  ListedDay fresh = Listed("1", kDay, -1);
  fresh.newBooking = true;
  EXPECT_EQ(StoreBooking(Edit(kDay, 1000), fresh).outcome, BookingOutcome::PersonGone);
  EXPECT_EQ(Count("bk202401", "persid = '1' AND time = 1000"), 0);
}

// Two workstations on one booking: a window stores or deletes the row only
// while it holds what the window read. Another's change of any value the
// window writes, or its deletion, refuses both; nothing is written.
TEST_F(BookingStoreTest, AStaleWindowNeitherOverwritesNorDeletesAnotherWorkstationsChange)
{
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  // Reads the whole month table as one text, so a write to any other row would show up as well.
  const auto rows = [] {
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', rec_num, date, time, mc, clockstate, cost, project, diff, sft)"
                  " ORDER BY rec_num) FROM bk202401");
  };
  // The last change deletes the row.
  for (const char* change : {"time = 1020", "mc = 30", "clockstate = 0", "cost = '7'", "project = '3'",
                             "diff = 1100", ""}) {
    // The changes pile up on the same row, but the day is listed again in each round. The window
    // is thus stale by exactly one value, and a column left out of the comparison makes its own
    // round fail.
    const ListedDay day = Listed("1", kDay, 3);
    const QString where = QStringLiteral(" WHERE rec_num = %1").arg(day.bookings[3].recNo);
    ASSERT_TRUE(other.Execute(*change ? QStringLiteral("UPDATE bk202401 SET ") + change + where
                                      : QStringLiteral("DELETE FROM bk202401") + where));
    // Taken after the other workstation's change, so the comparison below shows that this change
    // survives both refused calls.
    const QString stored = rows();
    EXPECT_EQ(StoreBooking(Edit(kDay, 1005), day).outcome, BookingOutcome::RowGone) << change;
    EXPECT_EQ(DeleteBooking("1", kDay, day).outcome, BookingOutcome::RowGone) << change;
    EXPECT_EQ(rows(), stored) << change;
  }
  EXPECT_EQ(Count("changelog", "1=1"), 0);
}

// The check and the write are one: a change another workstation commits
// while the store waits for the row is seen, not overwritten.
TEST_F(BookingStoreTest, AChangeCommittedWhileTheStoreWaitsForTheRowRefusesTheStore)
{
  // The other connection holds the row lock with an uncommitted time of 1020. A store that
  // compared first with a plain read would still see 985, pass its check, wait, and then overwrite
  // 1020 with 1005.
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  const ListedDay day = Listed("1", kDay, 3);
  const QString row = QStringLiteral(" WHERE rec_num = %1").arg(day.bookings[3].recNo);
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  ASSERT_TRUE(other.Execute("UPDATE bk202401 SET time = 1020" + row));
  // Fetched before the thread starts, since the store then keeps this connection busy and waiting.
  const QString mine = SessionId(theDatabase);
  // The commit comes only once the store's session is seen waiting for the lock, so the test does
  // not depend on timing. From here until the join, only this thread uses the other connection.
  std::thread committer([&] {
    WaitForLockWait(mine);
    other.Execute("COMMIT");
  });
  const BookingOutcome outcome = StoreBooking(Edit(kDay, 1005), day).outcome;
  // Joined before the checks: destroying a thread that is still joinable ends the whole test
  // program.
  committer.join();
  EXPECT_EQ(outcome, BookingOutcome::RowGone);
  EXPECT_EQ(Scalar("SELECT time FROM bk202401" + row), "1020");
  EXPECT_EQ(Count("changelog", "1=1"), 0);
}

// An identical booking stored twice is two bookings: the window deletes the
// one it lists, and journals what that row held.
TEST_F(BookingStoreTest, OfTwoEqualBookingsTheListedOneIsDeleted)
{
  // The list leaves out rec_num, so the copy gets a number of its own and is otherwise equal in
  // these columns.
  const QString columns = QStringLiteral("persid, date, time, orgtime, rndtime, mc, clockstate, sft, gstn, gttn, cost, "
                                         "project, diff");
  Exec("INSERT INTO bk202401 (" + columns + ") SELECT " + columns
       + " FROM bk202401 WHERE persid = '1' AND date = '20240110' AND time = 985");
  // Two goes in a row: the list puts a missing come between them.
  ListedDay day = Listed("1", kDay, -1);
  // The list runs 481, 720, 750, 985, placeholder, 985, so the last index, 5, is the second of the
  // equal rows.
  day.selected = static_cast<int>(day.bookings.size()) - 1;
  ASSERT_EQ(day.bookings.size(), 6u);
  ASSERT_EQ(day.bookings[5].time, 985);
  EXPECT_EQ(DeleteBooking("1", kDay, day).outcome, BookingOutcome::Deleted);
  EXPECT_EQ(Count("bk202401", "persid = '1' AND date = '20240110' AND time = 985"), 1);
  // A delete by person, date and time would have matched both rows; the one at index 3 must still
  // be there under its own number.
  EXPECT_EQ(Count("bk202401", QStringLiteral("rec_num = %1").arg(day.bookings[3].recNo)), 1);
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', type, datefrom, timefrom) FROM changelog"), "12|20240110|985");
}

// Unlike a move, a delete leaves the job booking at the same time, although it has the id 31 that
// a move removes.
TEST_F(BookingStoreTest, DeleteJournalsAndLeavesJobBookings)
{
  CreateCatalogTable("jb202401");
  Exec("INSERT INTO jb202401 (persid, date, time, id) VALUES ('1', '20240110', 985, 31)");
  const ListedDay day = Listed("1", kDay, 3);
  const BookingResult result = DeleteBooking("1", kDay, day);
  EXPECT_EQ(result.outcome, BookingOutcome::Deleted);
  EXPECT_TRUE(result.recalculated);
  EXPECT_EQ(Count("bk202401", QStringLiteral("rec_num = %1").arg(day.bookings[3].recNo)), 0);
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', type, datefrom, timefrom) FROM changelog"), "12|20240110|985");
  EXPECT_EQ(Count("jb202401", "1=1"), 1);

  // A placeholder has no row: nothing to delete.
  Exec("UPDATE bk202401 SET clockstate = 51 WHERE persid = '1' AND date = '20240111' AND time = 750");
  ListedDay withGap = Listed("1", "20240111", -1);
  // Finds the entry without a row. If the list has none, selected stays -1 and the check below
  // stops the test before it could pass for the wrong reason.
  for (size_t i = 0; i < withGap.bookings.size(); ++i)
    if (!withGap.bookings[i].HasRow())
      withGap.selected = static_cast<int>(i);
  ASSERT_GE(withGap.selected, 0);
  EXPECT_EQ(DeleteBooking("1", "20240111", withGap).outcome, BookingOutcome::Nothing);
}

// The continue-to-today flag: a store compares the codes' AbsValid3 as
// stored; a delete counts only absence codes (Function 0).
TEST_F(BookingStoreTest, TheContinueToTodayFlagFollowsTheCodesOfTheDaysEnd)
{
  // One case: the code of the 16:25 booking beforehand, the action, and whether the recalculation
  // must go on to today. With remove set, time and code are not used.
  struct FlagCase {
    const char* what;
    const char* lastCode;  // Mc of the day's last booking (16:25) before the action
    int selected;          // -1 a new booking
    int time;
    const char* code;
    bool remove;
    bool untilToday;
  };
  // What counts is whether AbsValid3 at the day's end changes. A new booking at 1000 follows 985
  // and becomes the last, so going from code 0 to Dienstreise turns F into T and sets the flag. At
  // 600 the last booking stays 985 and nothing changes. A change from code 30 to code 30 compares
  // T with T and leaves the flag off.
  const FlagCase cases[] = {
    {"new last booking with a T code after an F code", "0", -1, 1000, "Dienstreise", false, true},
    {"new last booking without code after an F code", "0", -1, 1000, "", false, false},
    {"new booking before the last one", "0", -1, 600, "Dienstreise", false, false},
    {"new last booking with an F code after a T code", "30", -1, 1000, "", false, true},
    {"change of the last booking to a T code", "0", 3, 990, "Dienstreise", false, true},
    {"change of the last booking keeping its T code", "30", 3, 990, "Dienstreise", false, false},
    {"delete of a last absence code that stays valid", "30", 3, 0, "", true, true},
    {"delete of a last code that is no absence", "31", 3, 0, "", true, false},
  };
  for (const FlagCase& c : cases) {
    // Rebuilds the company for each case; otherwise the bookings stored by earlier cases would
    // shift the indexes and the day's last booking.
    SetUp();
    Exec(QStringLiteral("UPDATE bk202401 SET mc = %1 WHERE persid = '1' AND date = '20240110' AND time = 985")
             .arg(c.lastCode));
    ListedDay day = Listed("1", kDay, c.selected);
    day.newBooking = c.selected < 0;
    const BookingResult result = c.remove ? DeleteBooking("1", kDay, day) : StoreBooking(Edit(kDay, c.time, c.code), day);
    EXPECT_EQ(result.untilToday, c.untilToday) << c.what;
    EXPECT_TRUE(result.recalculated) << c.what;
  }
}

TEST_F(BookingStoreTest, DeletingTheOnlyBookingRecalculatesOnToTheNextBookedDay)
{
  // Leaves only the 8:01 booking on the 10th and clears the 11th and 12th, so deleting it empties
  // the day and the next booked day lies beyond the 12th.
  Exec("DELETE FROM bk202401 WHERE persid = '1' AND (date IN ('20240111', '20240112')"
       " OR (date = '20240110' AND time <> 481))");
  Exec("UPDATE bk202401 SET clockstate = 0 WHERE persid = '1' AND date = '20240110'");
  CTimeCalc calc;
  // The whole month is calculated once, so that the 12th already has a result row whose plan can
  // be seen to change.
  ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
  // Without it the engine goes on up to today anyway.
  WriteGeneralOptionInt("C_ONLY1DAY", 1);
  // A later day without bookings becomes free; only a calculation that
  // reaches it sees that.
  CreateCatalogTable("DpChange");
  // Gives the 12th plan 2 after the month was calculated. Its row keeps plan 1 until a calculation
  // reaches that day, which makes hard9 the sign of how far the engine went.
  Exec("INSERT INTO dpchange (persid, `date`, dp) VALUES ('1', '20240112', 2)");
  const QString nextPlan = QStringLiteral("SELECT hard9 FROM ct202401 WHERE cardnr = 1 AND datum = '20240112'");
  // The counter-check: with the last argument false, the recalculation stops at the 10th and the
  // 12th still shows plan 1. Without it, the 2 at the end would not prove that the delete caused
  // the longer run.
  ASSERT_TRUE(RecalculateBookingDay(kDay, "1", false));
  ASSERT_EQ(Scalar(nextPlan), "1") << "a day alone stops at the day";

  const ListedDay day = Listed("1", kDay, 0);
  ASSERT_EQ(day.bookings.size(), 1u);
  const BookingResult result = DeleteBooking("1", kDay, day);
  EXPECT_TRUE(result.untilToday);
  EXPECT_EQ(Scalar(nextPlan), "2") << "the engine went on past the empty day";
}

// An empty day has no last booking to compare with, so the code in the day's result row decides:
// 30 has AbsValid3 T and gives true, while 20 gives false for the same edit.
TEST_F(BookingStoreTest, ANewBookingOnAnEmptyDayGoesOnWhenTheDaysCodeStaysValid)
{
  const QString saturday = QStringLiteral("20240113");
  ListedDay day = Listed("1", saturday, -1);
  ASSERT_TRUE(day.bookings.empty());
  CreateCatalogTable("ct202401");
  Exec("INSERT INTO ct202401 (cardnr, datum, mc) VALUES (1, '20240113', 30)");
  BookingEdit edit = Edit(saturday, 600);
  edit.displayedDate = saturday;
  EXPECT_TRUE(StoreBooking(edit, day).untilToday);
  Exec("UPDATE ct202401 SET mc = 20 WHERE datum = '20240113'");
  // Removes the booking stored just before, so the empty list read at the start fits the day again
  // for the second store.
  Exec("DELETE FROM bk202401 WHERE date = '20240113'");
  EXPECT_FALSE(StoreBooking(edit, day).untilToday);
}

// A day outside the years the date fields take (a calendar once gave the
// year 1) is refused by every store with a message, before a table is made
// for it: nothing is written, and no month table of that year appears.
TEST_F(BookingStoreTest, EveryStoreRefusesADayOutsideTheFieldYearsAndMakesNoTableForIt)
{
  // The tables are prepared first, because the counts on absent and countcorr at the end need them
  // even though every store is refused.
  CAbsenceStore absences;
  ASSERT_TRUE(absences.PrepareTables());
  ASSERT_TRUE(CCountCorrStore().Prepare());
  // The stores report success in different ways (an outcome, an index, a bool); each entry turns
  // its own into one bool, so a single loop can check them all.
  const struct {
    const char* name;
    std::function<bool(const QString& date)> stores;  // true when it reports a store
  } stores[] = {
    {"bookings window",
     [](const QString& date) {
       ListedDay day;
       day.newBooking = true;
       const BookingOutcome outcome = StoreBooking(Edit(date, 480), day).outcome;
       return outcome == BookingOutcome::Added || outcome == BookingOutcome::Changed;
     }},
    {"day pane",
     [](const QString& date) {
       DayBookingState state;
       state.person = QStringLiteral("1");
       state.day = date;
       StoredBooking written;
       return StoreDayBooking(state, 0, 480, date, written) >= 0;
     }},
    {"group booking",
     [](const QString& date) { return StoreGroupBookings({{date, 480, 960, std::nullopt}}, {"1"}).stored; }},
    {"absence", [&](const QString& date) { return absences.Insert({"1", 20, date, date, 0}); }},
    {"absence where free",
     [&](const QString& date) { return absences.InsertIfFree({"1", 20, date, date, 0}) != AbsenceInsert::NotStored; }},
    {"correction",
     [](const QString& date) {
       return CCountCorrStore().Write("1", date, {{"Time1", 60}}, CorrectionMode::Add) == BookingOutcome::Changed;
     }},
  };
  // The last day before 1990 and the first after 2089 test both limits exactly. The second text is
  // the date as the message must show it.
  const std::pair<const char*, const char*> days[] = {
    {"00011216", "16.12.0001"}, {"19891231", "31.12.1989"}, {"20900101", "01.01.2090"}};
  // Matches month tables by name, letters followed by year and month, so bk198912 would be counted
  // whichever store had created it.
  const QString tables = QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name REGEXP "
      "'^[a-z]+(0001|1989|2090)[0-9][0-9]$'");
  for (const auto& [date, shown] : days)
    for (const auto& store : stores) {
      SCOPED_TRACE(std::string(store.name) + " " + date);
      MessageScript boxes;
      // The script is made anew for each store and day, so every refusal has to bring its own
      // message.
      boxes.Expect(IDOK, QStringLiteral("Das Datum %1 liegt nicht in den Jahren 1990 bis 2089. Es wurde nichts "
                                        "gespeichert.")
                             .arg(QLatin1String(shown)));
      EXPECT_FALSE(store.stores(QString::fromLatin1(date)));
    }
  EXPECT_EQ(Scalar(tables), "0");
  EXPECT_EQ(Count("absent", "fromdate < '1990' OR todate > '2089'"), 0);
  EXPECT_EQ(Count("countcorr", "datum < '1990' OR datum > '2089'"), 0);
}

// A store the server refuses (here a trigger) is reported as not stored, as
// the window then tells it, and the journal gets one line with the server's
// message, so that an administrator can look the reason up.
TEST_F(BookingStoreTest, EveryStoreTheServerRefusesJournalsTheServersMessageOnce)
{
  CAbsenceStore absences;
  ASSERT_TRUE(absences.PrepareTables());
  ASSERT_TRUE(CCountCorrStore().Prepare());
  CDbTable unassigned;
  ASSERT_TRUE(OpenOrCreateTable(unassigned, "Badbooks"));
  // An unassigned booking of person 99, which one of the stores below tries to move to person 1.
  Exec("INSERT INTO badbooks (PersId, `Date`, `Time`, Mc) VALUES ('99', '20240110', 600, 0)");
  const int badRow = Scalar("SELECT rec_num FROM badbooks").toInt();
  // The triggers come after the test data and refuse inserts only. Each names its table in the
  // message, which shows in the journal which insert failed.
  for (const char* table : {"bk202401", "absent", "countcorr"})
    Exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no rows into %1'")
             .arg(QLatin1String(table)));
  const struct {
    const char* name;
    // For the unassigned booking this is the bookings table's trigger, since the move inserts
    // there.
    const char* message;  // the trigger's
    std::function<bool()> stores;  // true when it reports a store
  } stores[] = {
    {"bookings window", "no rows into bk202401",
     [] {
       ListedDay day = Listed("1", kDay, 0);
       day.newBooking = true;
       return StoreBooking(Edit(kDay, 1000), day).outcome != BookingOutcome::NotStored;
     }},
    {"day pane", "no rows into bk202401",
     [] {
       DayBookingState state;
       state.person = QStringLiteral("1");
       state.day = kDay;
       StoredBooking written;
       return StoreDayBooking(state, 0, 1000, kDay, written) != kBookingNotStored;
     }},
    {"group booking", "no rows into bk202401",
     [] { return StoreGroupBookings({{kDay, 480, 960, std::nullopt}}, {"1"}).stored; }},
    {"unassigned booking", "no rows into bk202401",
     [&] { return MoveBadBooking(badRow, "1") != BadBookingOutcome::NotStored; }},
    {"absence", "no rows into absent", [&] { return absences.Insert({"1", 20, kDay, kDay, 0}); }},
    {"absence where free", "no rows into absent",
     [&] { return absences.InsertIfFree({"1", 20, "20240120", "20240120", 0}) != AbsenceInsert::NotStored; }},
    {"correction", "no rows into countcorr",
     [] { return CCountCorrStore().Write("1", kDay, {{"Time1", 60}}, CorrectionMode::Add) != BookingOutcome::NotStored; }},
  };
  for (const auto& store : stores) {
    SCOPED_TRACE(store.name);
    // Marks the journal's end before the store runs, so lines from earlier stores are not counted
    // for this one.
    const JournalMark journal;
    EXPECT_FALSE(store.stores());
    const QStringList lines = journal.NewLines();
    // Exactly one line: none would hide the reason, and two would mean the failure was reported on
    // two levels. It has to stop the test, as the lines below read the first entry.
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String(store.message))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("45000"))) << lines[0].toStdString();
  }
  // A freshly inserted booking carries sft -1, as the move test shows, so a row that slipped past
  // the trigger would be found here.
  EXPECT_EQ(Count("bk202401", "sft = -1"), 0);
  EXPECT_EQ(Count("absent", "1=1"), 0);
  EXPECT_EQ(Count("countcorr", "1=1"), 0);
  // The unassigned booking must still be in its table, because its insert into the bookings was
  // refused.
  EXPECT_EQ(Count("badbooks", "1=1"), 1);
}
