// The Datafox and Timeboy terminals (types 10 to 12) against simulated
// devices: how each type opens, bookings into their month tables with the
// recalculation from the day before, the balance reply, the clock, and each
// record stored once when a read ends after staging (Datafox) or between
// the commit and the clearing (Timeboy), from the dialog's table and a time
// task.

#include "terminals/NativeTermFixture.h"

#include "common/data/TableColumns.h"
#include "drivers/TermDatafox.h"
#include "drivers/TermDispatch.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/SimDatafox.h"
#include "platform/SimTimeboy.h"
#include "platform/TerminalLibraries.h"

#include <QFile>
#include <QRegularExpression>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// The bookings are dated on this day, so the month tables under test end in 202403. It is two days
// after the fixture's clock, which the clock test shows as 5 March 2024, 10:00.
const QDate kDay(2024, 3, 7);

// Ends the process at the moment the driver reports its records as secured: for a Datafox after
// staging, for a Timeboy after the commit and before the clearing. It must run in a child process,
// since _exit would take the whole test run with it.
class DyingDatafox : public CTermDatafox {
protected:
  // _exit skips destructors and exit handlers, so nothing in the driver gets a chance to finish or
  // tidy up, much as in a sudden power loss.
  void RecordsSecured() override { _exit(0); }
};

// A job layout for function code 0: the widths of the eleven pieces.
class LaidOutDatafox : public CTermDatafox {
public:
  LaidOutDatafox()
  {
    // The widths add up to 17 characters. They are put under key 0 of the driver's layouts, so a
    // job record of function code 0 is cut by them.
    CJobLayout layout;
    layout.widths = {2, 1, 1, 1, 2, 1, 1, 1, 3, 2, 2};
    JobLayouts[0] = layout;
  }
};

class DatafoxTest : public NativeTermTest {
protected:
  // Builds the same start for each test: tables dropped, simulators emptied, two persons, and one
  // device of each make that the TermDef row from Define can reach.
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // Month and job tables outlive a test in the database. Dropping them keeps row counts exact
    // and means that a test needing Cars or Task has to create it first.
    for (const char* table : {"ac202403", "DatafoxStage", "jb202403", "cd202403", "CalcBDE", "ConvertionTableJob",
                              "ConvertionTableGPS", "FailList", "Cars", "Task"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    // The simulators keep devices and call logs in static state shared by the whole process, so
    // leftovers would show up in the next test's calls.
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    // The setting is written before the reset, so that the libraries chosen after it follow the
    // new value.
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
    ResetTerminalLibraries();
    // Anna is person 7 with card 345678 and Bert is person 8 with card 1234. The expected rows
    // name the persons by these numbers, and 999 stands for a card that nobody holds.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '345678'), ('Bert', 8, '1234')"));
    // Port and number must agree with Interface 'COM3' and TermNr '2' in Define, or the driver
    // would look for a device that is not there.
    CSimDatafoxDevice datafox;
    datafox.port = 3;
    datafox.number = 2;
    CSimDatafox::Install(datafox);
    CSimTimeboyDevice timeboy;
    timeboy.connection = QStringLiteral("COM3");
    timeboy.number = 2;
    CSimTimeboy::Install(timeboy);
  }
  void TearDown() override
  {
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    NativeTermTest::TearDown();
  }

  // Replaces the terminal definition, so code 5 is the one row whatever type a test switches to.
  // An empty telephon means the serial line, a text with "IP=" means TCP. The name has trailing
  // blanks on purpose: the journal lines are expected to show it without them.
  static void Define(int type, const char* telephon = "")
  {
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface, Telephon) VALUES"
                        " (5, '2', 'Halle  ', %1, 'COM3', '%2')")
           .arg(type)
           .arg(QString::fromLatin1(telephon)));
  }
  // Appends to what the device still holds, so a second call adds to records that were not
  // collected or cleared yet.
  static void AddDatafox(std::initializer_list<QByteArray> records)
  {
    CSimDatafox::Edit(3, 2, [&](CSimDatafoxDevice& device) { device.records.insert(device.records.end(), records); });
  }
  static void AddTimeboy(std::initializer_list<QByteArray> records)
  {
    CSimTimeboy::Edit(QStringLiteral("COM3"), 2,
                      [&](CSimTimeboyDevice& device) { device.records.insert(device.records.end(), records); });
  }
  // Picks the logged calls of one library function. The blank after the name keeps out functions
  // whose names merely start the same, and it also means that a call logged without a blank behind
  // its name is not found.
  static QStringList Calls(const QStringList& all, const QString& name)
  {
    return all.filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char(' ')));
  }
  // Shows a booking table as one string, rows in the order they were stored. Times are minutes
  // after midnight, so 11:59 reads 719. CONCAT_WS leaves out NULL columns altogether, so a NULL
  // makes a row one piece shorter instead of showing a gap.
  static QString BookingRows(const QString& table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, OrgTime, RndTime, GtTn, Sft, PersId,"
                                 " Mc, GsTn) ORDER BY rec_num SEPARATOR ' ') FROM ")
                  + table);
  }
  static int Staged() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM DatafoxStage")).toInt(); }

  // Runs one operation on a new driver, so nothing kept in a driver object passes from one read to
  // the next; what a later read knows comes from the database or the device. The code is a local
  // because the operations take it by non-const reference. In these tests a result of 1 means
  // done, 0 failed and 100 nothing new.
  template <class Driver = CTermDatafox>
  int Run(int (CTermBase::*operation)(QString&))
  {
    Driver term;
    term.SetClock(clock);
    term.CommDlg = &link;
    QString code = QStringLiteral("5");
    CTermBase& base = term;
    return (base.*operation)(code);
  }
  int Read() { return Run(&CTermBase::ReadBookings); }

  // The read in a child that ends once the records are secured.
  void ReadInChildEndingWhenSecured()
  {
    // What the child wrote to the database stays, but its changes to the simulated devices die
    // with it. The parent's device therefore still holds the records afterwards, and a test must
    // empty it by hand where a real terminal would be empty.
    ReadInDyingChild([this] { Run<DyingDatafox>(&CTermBase::ReadBookings); });
  }

  RecordingCommLink link;
};
} // namespace

// Checks the library call that opens each type, and that a line that was opened is closed again at
// the end, while one that failed to open is not.
TEST_F(DatafoxTest, EachTypeOpensItsLibraryOnItsLineOrByTcp)
{
  struct Case {
    int type;
    const char* telephon;
    const char* open;
  };
  // The trailing blanks in the first TCP entry must be gone from the address in the expected call.
  for (const Case c : {Case{11, "", "DFCComInit 3"}, Case{11, "IP=10.0.0.9  ", "DFCComOpen 3,10.0.0.9"},
                       Case{12, "", "DFCComOpenIV 3,1,1,COM3,38400,150"},
                       Case{12, "IP=10.0.0.9", "DFCComOpenIV 3,1,3,10.0.0.9,8000,3000"}}) {
    SCOPED_TRACE(c.open);
    // Clears the call log too, so that first() below is the opening call of this case and not of
    // the one before.
    CSimDatafox::Clear();
    CSimDatafoxDevice device;
    device.port = 3;
    device.number = 2;
    CSimDatafox::Install(device);
    Define(c.type, c.telephon);
    // The device has no records, so the read ends with 100, yet it has opened and closed the line.
    EXPECT_EQ(Read(), 100);
    const QStringList calls = CSimDatafox::Calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), QString::fromLatin1(c.open));
    EXPECT_EQ(calls.last(), QStringLiteral("DFCComClose 3"));
  }
  for (const Case c : {Case{10, "", "TBCComInit 3"}, Case{10, "IP=10.0.0.9", "TBCComOpen 10.0.0.9"}}) {
    SCOPED_TRACE(c.open);
    Define(c.type, c.telephon);
    CSimTimeboyDevice device;
    // A simulated Timeboy is found by its connection text: the address for TCP, the port name for
    // the serial line.
    device.connection = c.telephon[0] ? QStringLiteral("10.0.0.9") : QStringLiteral("COM3");
    device.number = 2;
    CSimTimeboy::Install(device);
    EXPECT_EQ(Read(), 100);
    const QStringList calls = CSimTimeboy::Calls();
    EXPECT_TRUE(calls.contains(QString::fromLatin1(c.open))) << qPrintable(calls.join(QLatin1Char('|')));
    // trimmed() makes the comparison independent of a blank behind a call without arguments.
    EXPECT_EQ(calls.last().trimmed(), QStringLiteral("TBCComClose"));
    CSimTimeboy::Clear();
  }
  Define(11);
  CSimDatafox::Clear();
  CSimDatafoxDevice unreachable;
  unreachable.port = 3;
  unreachable.number = 2;
  unreachable.faults.unreachable = true;
  CSimDatafox::Install(unreachable);
  EXPECT_EQ(Read(), 0);
  // The literal is split after \xf6 because a hex escape takes in every hex digit that follows,
  // and "ff" would become part of it. The same split appears in the other expected texts where a
  // letter from a to f follows an umlaut.
  EXPECT_TRUE(Journal().contains("Portnr. 3 l\xe4sst sich nicht \xf6" "ffnen !\r\nInitialisierung fehlgeschlagen !\r\n"));
  EXPECT_FALSE(CSimDatafox::Calls().contains(QStringLiteral("DFCComClose 3"))) << "nothing was opened";
}

// Sends six records through one read and checks where each kind ends up: bookings in bk202403, the
// unknown card in Badbooks, code 99 in ac202403, and the impossible date as a journal line.
TEST_F(DatafoxTest, ADatafoxReadStoresBookingsRecalculatesFromTheDayBeforeAndRepliesTheBalance)
{
  Define(11);
  // Minus 95 minutes is 1:35 below zero. Both persons get the same balance, so the reply's text
  // cannot tell whose it is.
  engine.balances[QStringLiteral("7")] = -95;
  engine.balances[QStringLiteral("8")] = -95;
  // The eight-digit card 12345678 must be booked for Anna, whose stored card is 345678. The
  // explicit lengths keep the NUL bytes inside the records, where a plain literal would end. The
  // record with the null QDate stands for one whose date cannot be used.
  AddDatafox({DatafoxRecord(30, 2, kDay, 11, 59, "12345678", QByteArray("A1\0#", 4)),
              DatafoxRecord(30, 1, kDay, 12, 0, "999", "#"), DatafoxRecord(99, 0, kDay, 7, 0, "1234", ""),
              DatafoxRecord(71, 3, kDay, 9, 0, "1234", QByteArray("J\0#", 3)), DatafoxRecord(30, 1, QDate(), 8, 0, "1", "#"),
              DatafoxRecord(30, 4, kDay, 12, 30, "1234", "#")});
  EXPECT_EQ(Read(), 1);
  // Record code 30 is stored as Id 31, and the terminal's number 2 plus the times 11:59 (719) and
  // 12:30 (750) show that order and values survive the staging.
  EXPECT_EQ(BookingRows(QStringLiteral("bk202403")),
            QStringLiteral("31/20240307/719/719/719/2/0/7/2/3 31/20240307/750/750/750/2/0/8/4/3"));
  EXPECT_EQ(BookingRows(QStringLiteral("Badbooks")), QStringLiteral("31/20240307/720/720/720/2/0/999/1/3"));
  EXPECT_EQ(BookingRows(QStringLiteral("ac202403")), QStringLiteral("31/20240307/420/420/420/2/0/8/0/3"));
  // 11:59 queues the 6th, 12:30 the 7th; the run starts one day earlier still.
  QStringList froms;
  for (const CalcCall& call : engine.calls)
    froms << call.person + QLatin1Char('@') + call.from;
  EXPECT_EQ(froms, (QStringList{QStringLiteral("7@20240305"), QStringLiteral("8@20240306")}));
  const QStringList calls = CSimDatafox::Calls();
  // Two bookings are stored but one reply is expected. The last number is the length of the text:
  // "Saldo: -  1:35" has 14 characters.
  EXPECT_EQ(Calls(calls, QStringLiteral("DFCComSendMessage")),
            QStringList{QStringLiteral("DFCComSendMessage 3,2,5,0,1,Saldo: -  1:35,14")});
  // An empty stage shows that each staged record was removed, including those that went to
  // Badbooks or were passed over.
  EXPECT_EQ(Staged(), 0);
  const QByteArray journal = Journal();
  EXPECT_TRUE(journal.contains("Fehlerhafter Datensatz \xfc" "bergangen: x30 1   \x14\x18\x02\x1f"));
  QFile data(LogFolder() + QStringLiteral("/db202403.txt"));
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  // Six lines for six records: the data journal also keeps the faulty record and the unknown card.
  EXPECT_EQ(data.readAll().count("\r\n"), 6);
}

// Checks that the journal reports success or failure by what the device answered, and not merely
// that the call was made.
TEST_F(DatafoxTest, TheClockLineFollowsWhatTheTerminalAnswered)
{
  Define(11);
  EXPECT_EQ(Run(&CTermBase::SendTime), 1);
  // The bytes follow the fixture's clock: 20 and 24 for the year, then 3, 5 and 10 for month, day
  // and hour, with zeros behind.
  EXPECT_EQ(Calls(CSimDatafox::Calls(), QStringLiteral("DFCComSetTime")),
            QStringList{QStringLiteral("DFCComSetTime 3,2,") + QString::fromLatin1(QByteArray("\x14\x18\x03\x05\x0a\x00\x00\x00", 8).toHex())});
  EXPECT_TRUE(Journal().contains("05.03.24 10:00:00 Uhrzeit auf Terminal Halle gestellt.\r\n"));
  Define(10);
  // The simulated device turns down the second library call, so the line opens but the clock
  // cannot be set.
  CSimTimeboy::Edit(QStringLiteral("COM3"), 2, [](CSimTimeboyDevice& device) { device.faults.refuseCall = 2; });
  // Without a new journal, the checks below could be met by lines from the Datafox run above.
  QFile::remove(JournalPath());
  EXPECT_EQ(Run(&CTermBase::SendTime), 0);
  EXPECT_TRUE(Journal().contains("Uhrzeit auf Terminal Halle konnte nicht gestellt werden.\r\n")) << Journal().constData();
  // The closing line is written after a failure as well.
  EXPECT_TRUE(Journal().contains("*** Ende - Uhrzeit synchronisieren ***\r\n"));
}

// The stage table carries the records over a crash: the next read must store the two staged ones
// and then the new one, and a further read must find nothing.
TEST_F(DatafoxTest, ADatafoxReadEndedAfterStagingLosesNothingAndStoresNothingTwice)
{
  Define(12);
  AddDatafox({DatafoxRecord(30, 2, kDay, 8, 0, "345678", "#"), DatafoxRecord(30, 2, kDay, 9, 0, "1234", "#")});
  ReadInChildEndingWhenSecured();
  EXPECT_EQ(Staged(), 2);
  // At most 0, so that a negative count from Rows passes as well.
  EXPECT_LE(Rows(QStringLiteral("bk202403")), 0) << "none stored yet";
  // The collect emptied the real terminal; this process's device never heard of it.
  CSimDatafox::Edit(3, 2, [](CSimDatafoxDevice& device) { device.records.clear(); });
  AddDatafox({DatafoxRecord(30, 2, kDay, 10, 0, "1234", "#")});
  EXPECT_EQ(Read(), 1);
  // 480 and 540 are the staged records (8:00 and 9:00), 600 is the new one. The order shows that
  // the stage is worked off before the records just collected.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(Time ORDER BY rec_num) FROM bk202403")), QStringLiteral("480,540,600"));
  EXPECT_EQ(Staged(), 0);
  // A result of 100 with three rows still in the table proves that nothing staged was left to be
  // stored again.
  EXPECT_EQ(Read(), 100);
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 3);
}

// Two reads of the terminal at once: the staged record the other read took
// is passed over once it committed, never stored again.
TEST_F(DatafoxTest, AStagedRecordAnotherReadTookIsNotStoredAgain)
{
  Define(12);
  AddDatafox({DatafoxRecord(30, 2, kDay, 8, 0, "345678", "#"), DatafoxRecord(30, 2, kDay, 9, 0, "1234", "#")});
  ReadInChildEndingWhenSecured();
  ASSERT_EQ(Staged(), 2);
  CSimDatafox::Edit(3, 2, [](CSimDatafoxDevice& device) { device.records.clear(); });
  // The month table has to exist before the other connection's INSERT, because no read has created
  // it yet.
  CDbTable bookings;
  ASSERT_TRUE(OpenOrCreateTable(bookings, QStringLiteral("bk202403")));
  // The lowest Id is the record staged first, Anna's 8:00 booking. It is the same booking that the
  // other read inserts as minute 480.
  const QString first = Scalar(QStringLiteral("SELECT MIN(`Id`) FROM DatafoxStage"));
  EXPECT_EQ(ReadBesideAnotherWalk({QStringLiteral("INSERT INTO bk202403 (Id, PersId, `Date`, Time) VALUES (1, 7, "
                                                  "'20240307', 480)"),
                                   QStringLiteral("DELETE FROM DatafoxStage WHERE `Id` = ") + first},
                                  [this] { return Read() == 1; }),
            3);
  // The 480 is the other read's row and the 540 is this read's. Storing the taken record again
  // would show a second 480.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(Time ORDER BY rec_num) FROM bk202403")), QStringLiteral("480,540"));
  EXPECT_EQ(Staged(), 0);
}

// A failure in the middle must keep what was stored before it, stop there, and leave the failed
// record and those behind it staged for the next read.
TEST_F(DatafoxTest, ARecordThatCannotBeStoredEndsTheReadAndWaitsWithTheRestInTheStage)
{
  Define(11);
  // The view occupies the month table's name but has none of its columns, so storing into March
  // fails while February still works.
  Exec(QStringLiteral("CREATE VIEW bk202403 AS SELECT 1 AS rec_num"));
  AddDatafox({DatafoxRecord(30, 2, QDate(2024, 2, 29), 8, 0, "345678", "#"), DatafoxRecord(30, 2, kDay, 8, 0, "345678", "#"),
              DatafoxRecord(30, 2, kDay, 9, 0, "1234", "#")});
  EXPECT_EQ(Read(), 0);
  Exec(QStringLiteral("DROP VIEW bk202403"));
  EXPECT_EQ(Rows(QStringLiteral("bk202402")), 1);
  // Of three records, the first went to bk202402. The second failed, and the third was not tried,
  // so two wait in the stage.
  EXPECT_EQ(Staged(), 2);
  EXPECT_TRUE(Journal().contains("Datensatz 2 konnte nicht gespeichert werden"));
  // The terminal gets no new records here; both rows stored now come from the stage.
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 2);
  EXPECT_EQ(Staged(), 0);
}

// Unlike a Datafox, a Timeboy keeps its records until it is told to clear them. A read that ends
// between commit and clearing therefore meets the same records again and must recognise them.
TEST_F(DatafoxTest, ATimeboyIsClearedOnlyOnceItsRecordsAreStored)
{
  Define(10);
  // One record can carry several cards. The first has four places, of which the empty one and "0"
  // count as unused, so it gives two bookings, for persons 8 and 7. The record with 1000 adds no
  // booking and is expected in the journal as faulty.
  AddTimeboy({TimeboyRecord(32, 1, kDay, 6, 30, {"1234", "", "0", "345678"}, "J1"),
              TimeboyRecord(205, 2, kDay, 13, 0, {"999", "", "", ""}, "J2"),
              TimeboyRecord(32, 1000, kDay, 6, 30, {"1234", "", "", ""}, "J1")});
  ReadInChildEndingWhenSecured();
  EXPECT_EQ(BookingRows(QStringLiteral("bk202403")),
            QStringLiteral("31/20240307/390/390/390/2/0/8/1/3 31/20240307/390/390/390/2/0/7/1/3"));
  EXPECT_EQ(BookingRows(QStringLiteral("Badbooks")), QStringLiteral("31/20240307/780/780/780/2/0/999/2/3"));
  // Ended before the clearing: the terminal still has them, and one more.
  AddTimeboy({TimeboyRecord(32, 3, kDay, 14, 0, {"1234", "", "", ""}, "J3")});
  // The device offers all four records again, but just the 14:00 booking (minute 840) is new.
  // Badbooks stays at one row too, so unknown cards are also recognised as already stored.
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Rows(QStringLiteral("Badbooks")), 1);
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 3);
  EXPECT_TRUE(BookingRows(QStringLiteral("bk202403")).endsWith(QLatin1String(" 31/20240307/840/840/840/2/0/8/3/3")));
  EXPECT_TRUE(CSimTimeboy::Device(QStringLiteral("COM3"), 2).records.empty());
  EXPECT_TRUE(CSimTimeboy::Device(QStringLiteral("COM3"), 2).messages.contains(QStringLiteral("Auslesen    erfolgreich!")));
  EXPECT_TRUE(Journal().contains("Fehlerhafter Datensatz"));
}

TEST_F(DatafoxTest, ATimeboyTripStoresItsJobsTripAndDistanceOnceAndThenClearsTheTerminal)
{
  Define(10);
  // Only Anna takes part in job booking, so Bert's job record at the end of the list must leave no
  // trace in the job tables.
  Exec(QStringLiteral("UPDATE PersStam SET InJob = 'T' WHERE FileNr = 7"));
  CDbTable table;
  for (const char* name : {"Cars", "Task"})
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  // The impulses are divided by the car's own figure: 1500 / 100 gives 15.00 for car 77. Car 78
  // has 0 there, so its 900 impulses must add nothing and must not break the sum.
  Exec(QStringLiteral("INSERT INTO Cars (Code, Name, Impulses) VALUES (77, 'Sprinter', '100'), (78, 'Alt', '0')"));
  Exec(QStringLiteral("INSERT INTO Task (Code, Name, FINISHED) VALUES ('T1', 'Erledigt', 'T'), ('T2', 'Offen', 'F')"));
  AddTimeboy({TimeboyRecord(51, 5, kDay, 7, 0, {"345678", "", "", ""}, "FAHRT1"),
              GpsRecord(10101, "77", kDay, 7, 30, "1500", "N50"), GpsRecord(10102, "78", kDay, 7, 40, "900", "N51"),
              TimeboyRecord(71, 0, kDay, 8, 0, {"345678", "", "", ""}, "T1"),
              TimeboyRecord(71, 0, kDay, 8, 10, {"345678", "", "", ""}, "T2"),
              TimeboyRecord(30, 1, kDay, 9, 0, {"345678", "", "", ""}, "X"),
              TimeboyRecord(71, 0, kDay, 9, 30, {"1234", "", "", ""}, "T1")});
  // Ended between the commit and the clearing: the next read stores nothing twice.
  ReadInChildEndingWhenSecured();
  // The read reports nothing new but still clears the terminal, because its records are known to
  // be stored.
  EXPECT_EQ(Read(), 100) << "nothing new";
  EXPECT_TRUE(CSimTimeboy::Device(QStringLiteral("COM3"), 2).records.empty());
  const QString jobs = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, Time, PersId, Mc, IFNULL(Car, '-'),"
                                      " IFNULL(Count1, '-'), IFNULL(TRIM(JobStr), '-')) ORDER BY rec_num SEPARATOR ' ') FROM ");
  // Bert books no jobs; the trip's start is stored last, with the distance
  // the Sprinter drove (the car without impulses adds nothing).
  EXPECT_EQ(Scalar(jobs + QStringLiteral("jb202403")),
            QStringLiteral("71/480/7/0/78/0.00/T1 71/490/7/0/78/0.00/T2 72/540/7/1/-/-/- 80/420/7/5/78/15.00/FAHRT1"));
  EXPECT_EQ(Scalar(jobs + QStringLiteral("ConvertionTableJob")), QStringLiteral("71/480/7/0/78/-/T1 71/490/7/0/78/-/T2"));
  // T1 is marked finished, so Anna's booking on it is listed here as well as being stored; the
  // open T2 is not. Mc is NULL in this table and CONCAT_WS drops it, which is why the row has six
  // pieces and not seven.
  EXPECT_EQ(Scalar(jobs + QStringLiteral("FailList")), QStringLiteral("1/480/7/-/-/T1"));
  // One entry, although Anna has several job rows on that day.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`)) FROM CalcBDE")),
            QStringLiteral("7/20240307"));
  const QString trips = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, Driver, Car, Impulses, gps)"
                                       " ORDER BY rec_num SEPARATOR ' ') FROM ");
  EXPECT_EQ(Scalar(trips + QStringLiteral("cd202403")),
            QStringLiteral("10101/20240307/450/7/77/1500/N50 10102/20240307/460/7/78/900/N51"));
  EXPECT_EQ(Scalar(trips + QStringLiteral("ConvertionTableGPS")), Scalar(trips + QStringLiteral("cd202403")));
  EXPECT_EQ(BookingRows(QStringLiteral("bk202403")), QStringLiteral("31/20240307/540/540/540/2/0/7/1/3"));
}

// Uses the layout set up in LaidOutDatafox to check which column of JobStr each piece of a job
// record lands in, and that the counts go to Count1 and Count2.
TEST_F(DatafoxTest, DatafoxJobRecordsArePlacedByTheJobLayoutOfCodeZero)
{
  Define(11);
  Exec(QStringLiteral("UPDATE PersStam SET InJob = 'T'"));
  // The length 17 covers the NUL in the middle and the one that closes the literal.
  AddDatafox({DatafoxRecord(80, 3, kDay, 8, 0, "345678", QByteArray("ABCDE12\0FGH4207#", 17)),
              DatafoxRecord(71, 3, kDay, 8, 5, "1234", QByteArray("A\0#", 3)),
              DatafoxRecord(30, 1, kDay, 9, 0, "345678", "#"), DatafoxRecord(99, 1, kDay, 9, 5, "345678", ""),
              DatafoxRecord(30, 1, kDay, 9, 10, "999", "#")});
  EXPECT_EQ(Run<LaidOutDatafox>(&CTermBase::ReadBookings), 1);
  // Builds the expected text from blanks. C and D from the record appear in no column. Column 0 is
  // filled, so trimmed() cuts blanks on the right alone, as RTRIM does.
  QString placed(110, QLatin1Char(' '));
  for (const auto& [column, piece] : {std::pair{0, "AB"}, {9, "E"}, {36, "12"}, {43, "F"}, {50, "G"}, {57, "H"}, {64, "4"}})
    placed.replace(column, int(qstrlen(piece)), QString::fromLatin1(piece));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT RTRIM(JobStr) FROM jb202403 WHERE Id = 80")), placed.trimmed());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, Time, PersId, Mc, IFNULL(Count1, '-'),"
                                  " IFNULL(Count2, '-')) ORDER BY rec_num SEPARATOR ' ') FROM jb202403")),
            QStringLiteral("80/480/7/3/42.00/7.00 71/485/8/3/0.00/0.00 30/540/7/1/-/-"));
  EXPECT_EQ(Rows(QStringLiteral("ConvertionTableJob")), 0) << "no trip runs on a Datafox";
  EXPECT_EQ(Rows(QStringLiteral("ac202403")), 1);
  // Three job rows lead to two entries, one for each of the two persons.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CalcBDE")), QStringLiteral("2"));
}

// Runs the same operations through both dispatch tables. The time task passes no dialog link, so
// the driver has to work with a null one.
TEST_F(DatafoxTest, ReadAndClockRunFromTheDialogAndATimeTask)
{
  for (int type : {10, 11, 12}) {
    SCOPED_TRACE(type);
    Define(type);
    if (type == 10)
      AddTimeboy({TimeboyRecord(32, 1, kDay, 6, 30, {"1234", "", "", ""}, "J1")});
    else
      AddDatafox({DatafoxRecord(30, 2, kDay, 8, 0, "345678", "#")});
    EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("5"), type}), 1);
    EXPECT_EQ(RunTermOperation(TF_SEND_TIME, {&link, QStringLiteral("5"), type}), 1);
    // The dialog's read has just taken the one record, so the task's read finds nothing.
    EXPECT_EQ(RunTaskOperation(TT_READ_BOOKINGS, {nullptr, QStringLiteral("5"), type}), 100);
    EXPECT_EQ(RunTaskOperation(TT_SEND_TIME, {nullptr, QStringLiteral("5"), type}), 1);
  }
  // One row per type. The records for types 11 and 12 are identical and both are stored: a Datafox
  // booking that comes in with a separate read is not taken for a repeat.
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 3);
}

TEST_F(DatafoxTest, TheSampleDemoFolderGivesADatafoxToReadFromTheDialog)
{
  // Removes the device from SetUp, so the records read below can come from the demo folder alone.
  CSimDatafox::Clear();
  Define(11);
  ApplicationProfile()->setValue(QString::fromLatin1(kDemoFolderSetting), QStringLiteral(QV_DEMO_DIR));
  ResetTerminalLibraries();
  EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("5"), 11}), 1);
  EXPECT_EQ(BookingRows(QStringLiteral("bk202403")), QStringLiteral("31/20240307/480/480/480/2/0/7/2/3 31/20240307/990/990/990/2/0/8/1/3"));
  EXPECT_EQ(RunTaskOperation(TT_READ_BOOKINGS, {nullptr, QStringLiteral("5"), 11}), 100) << "the terminal is empty";
  // Drops the libraries that were set up with the demo folder, so they do not reach into the next
  // test.
  ResetTerminalLibraries();
}

TEST_F(DatafoxTest, NamesSendEveryCardAsAnEntranceRow)
{
  Define(12);
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Lang', 9, '12345678')"));
  EXPECT_EQ(RunTermOperation(TF_NAMES, {&link, QStringLiteral("5"), 12}), 1);
  // Each row has 19 bytes: 6 for the card, 8 zeros and this 5-byte ending. Three rows give the 57
  // in the expected call. Short cards are filled up with zeros and Lang's eight digits are cut to
  // the first six.
  const QByteArray tail = QByteArray(8, '\0') + QByteArray("10\0" "9\0", 5);
  EXPECT_EQ(CSimDatafox::Device(3, 2).entranceList,
            QByteArray("345678", 6) + tail + QByteArray("1234\0\0", 6) + tail + QByteArray("123456", 6) + tail);
  EXPECT_EQ(Calls(CSimDatafox::Calls(), QStringLiteral("DFCMakeEntranceList")),
            QStringList{QStringLiteral("DFCMakeEntranceList 3,2,3,57")});
  EXPECT_TRUE(Journal().contains("*** Zutrittsdaten wurden \xfc" "bermittelt. ***"));
  // A list larger than the library's buffer is not sent.
  QStringList more;
  // With the three persons already there this makes 5264 rows, one more than fits. At 19 bytes a
  // row, 5263 rows take 99997 bytes and 5264 would take 100016. The numbers start at 100 to stay
  // clear of persons 7 to 9.
  for (int i = 0; i < 5261; ++i)
    more << QStringLiteral("('X', %1, '1')").arg(100 + i);
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ") + more.join(QLatin1Char(',')));
  EXPECT_EQ(RunTermOperation(TF_NAMES, {&link, QStringLiteral("5"), 12}), 0);
  // Still the one call from the first list, so the oversized list was refused before it reached
  // the library.
  EXPECT_EQ(Calls(CSimDatafox::Calls(), QStringLiteral("DFCMakeEntranceList")).size(), 1);
  EXPECT_TRUE(Journal().contains("Die Liste hat 5264 Zeilen, mehr als der Puffer fasst (5263)"));
}

TEST_F(DatafoxTest, ATimeTaskSendsTheTasksToTheTimeboy)
{
  Define(10);
  Exec(QStringLiteral("DROP TABLE IF EXISTS Task"));
  EXPECT_EQ(RunTaskOperation(TT_SEND_JOB_TASKS, {nullptr, QStringLiteral("5"), 10}), 0) << "no Task table";
  CDbTable tasks;
  ASSERT_TRUE(OpenOrCreateTable(tasks, QStringLiteral("Task")));
  Exec(QStringLiteral("INSERT INTO Task (Code, Name) VALUES ('A123456789', 'Montage Halle Süd und Nord')"));
  EXPECT_EQ(RunTaskOperation(TT_SEND_JOB_TASKS, {nullptr, QStringLiteral("5"), 10}), 1);
  // A row has 31 bytes: the code cut to 9 characters plus a zero, then the name cut to 20
  // characters plus a zero. The name is sent with one byte for the umlaut.
  EXPECT_EQ(CSimTimeboy::Device(QStringLiteral("COM3"), 2).taskList,
            QByteArray("A12345678\0Montage Halle S\xfc" "d un\0", 31));
  EXPECT_TRUE(CSimTimeboy::Calls().contains(QStringLiteral("TBCMakeListe 0,1,31,3")));
}

namespace {
// The message rows, function codes and tasks that the lists tests read.
class DatafoxListsTest : public DatafoxTest {
protected:
  void SetUp() override
  {
    DatafoxTest::SetUp();
    CDbTable table;
    // The tables may exist with rows from an earlier test, so they are emptied as well as created.
    for (const char* name : {"MsgParam", "MsgFlds", "McDef", "ct202402", "ct202403", "Task"}) {
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
      Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(name));
    }
    // Group 7 asks for four fields, which gives each person four messages.
    Exec(QStringLiteral("INSERT INTO MsgParam (Code, Field1, Line1, Field2, Line2, Field3, Line3, Field4, Line4)"
                        " VALUES (7, 5, '', 9, '', 1, '', 2, '')"));
    Exec(QStringLiteral("INSERT INTO MsgFlds (Code, Field) VALUES (1, 'Ist'), (2, 'Ist')"));
    // Bert's group is unknown: he keeps Anna's messages. Carl belongs to
    // another terminal, Dora has no group.
    Exec(QStringLiteral("UPDATE PersStam SET Pass = '000000007' WHERE FileNr = 7"));
    Exec(QStringLiteral("UPDATE PersStam SET Pass = '000000009' WHERE FileNr = 8"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Pass, Free6) VALUES"
                        " ('Carl', 9, '55', '000000007', 3), ('Dora', 10, '66', '000000000', 5)"));
    // The clock stands on the 5th, so the month up to yesterday is 60 + 30 = 90 minutes. The row
    // with sall 'T' and today's 500 must stay out of the sum.
    Exec(QStringLiteral("INSERT INTO ct202403 (CardNr, Datum, Ist, sall, correction) VALUES ('7', '20240301', 60, 'F', 'F'),"
                        " ('7', '20240304', 30, 'F', 'F'), ('7', '20240302', 999, 'T', 'F'), ('7', '20240305', 500, 'F', 'F')"));
    Exec(QStringLiteral("INSERT INTO McDef (Code, Name) VALUES (9, 'Dienstgang außer Haus'), (12, 'Zwölf')"));
    Exec(QStringLiteral("INSERT INTO Task (Code, Name) VALUES ('A123456789', 'Montage')"));
    engine.balances[QStringLiteral("7")] = -95;
    engine.balances[QStringLiteral("8")] = 30;
  }

  // Builds one zero-filled list row with the key at the front and the text at its own offset. The
  // text must end before the row does, or replace() would make the row longer than asked.
  static QByteArray Row(int bytes, int textAt, const QByteArray& key, const QByteArray& text)
  {
    QByteArray row(bytes, '\0');
    row.replace(0, key.size(), key);
    row.replace(textAt, text.size(), text);
    return row;
  }
  // A message row has 28 bytes with the text from byte 7, which leaves 6 characters and a zero for
  // the card.
  static QByteArray Messages(const QByteArray& card, const QList<QByteArray>& texts)
  {
    QByteArray rows;
    for (const QByteArray& text : texts)
      rows += Row(28, 7, card, text);
    return rows;
  }
};
} // namespace

TEST_F(DatafoxListsTest, ResultsSendTheMessagesOfTheTerminalsPersonsAndTheFunctionCodes)
{
  Define(11);
  CTermDatafox term;
  term.SetClock(clock);
  term.CommDlg = &link;
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendListsWithoutTasks(code), 1);
  const CSimDatafoxDevice device = CSimDatafox::Device(3, 2);
  // Name, balance, the month up to yesterday and yesterday (the 4th).
  EXPECT_EQ(device.lists.at(1), Messages("345678", {"Anna", "-  1:35", " 1:30", " 0:30"})
                                  + Messages("001234", {"Bert", "+  0:30", " 0:00", " 0:00"}));
  // Code 12 is not in the list. The text is cut after 20 characters, which leaves a closing zero
  // in the 25-byte row.
  EXPECT_EQ(device.lists.at(0), Row(25, 4, "9", "Dienstgang au\xdf" "er Hau"));
  EXPECT_EQ(device.lists.count(2), 0u) << "results carry no tasks";
  // Two persons with four messages each make 8 rows, and 8 times 28 bytes is 224.
  EXPECT_TRUE(CSimDatafox::Calls().contains(QStringLiteral("DFCMakeListe 3,1,8,224,0")));

  // Nobody with a message: nothing at all is sent.
  Exec(QStringLiteral("UPDATE PersStam SET Pass = ''"));
  CSimDatafox::Clear();
  CSimDatafoxDevice fresh;
  fresh.port = 3;
  fresh.number = 2;
  CSimDatafox::Install(fresh);
  EXPECT_EQ(term.SendListsWithoutTasks(code), 0);
  EXPECT_TRUE(CSimDatafox::Calls().isEmpty());
}

// The week's sum is 100 from the 26th plus 60 from the 1st. Sunday the 25th lies in the week
// before, and the 7 is left out because it is marked as a correction.
TEST_F(DatafoxListsTest, WeekAndMonthSumsReadYesterdaysWeekAcrossTheMonths)
{
  Exec(QStringLiteral("INSERT INTO ct202402 (CardNr, Datum, Ist, sall, correction) VALUES ('7', '20240225', 1000, 'F', 'F'),"
                      " ('7', '20240226', 100, 'F', 'F'), ('7', '20240229', 7, 'F', 'T')"));
  CTermDatafox term;
  term.SetClock(clock);
  // Yesterday is Friday the 1st; its week began on Monday the 26th.
  clock.Set(QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
  EXPECT_EQ(term.GetWeekToDateSum(QStringLiteral("7"), QStringLiteral("Ist")), 160);
  EXPECT_EQ(term.GetMonthToDateSum(QStringLiteral("7"), QStringLiteral("Ist")), 60);
  EXPECT_EQ(term.GetYesterdayValue(QStringLiteral("8"), QStringLiteral("Ist")), 0) << "no row counts 0";
  // A field name that is not a plain column yields the error value instead of a sum.
  EXPECT_EQ(term.GetYesterdayValue(QStringLiteral("7"), QStringLiteral("Ist` FROM persstam; --")), -999999);
}

TEST_F(DatafoxListsTest, EveryListFunctionRunsFromTheDialogAndATimeTask)
{
  Define(12);
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 12}), 1);
  EXPECT_EQ(RunTermOperation(TF_FUNCTION_CODES, {&link, QStringLiteral("5"), 12}), 1);
  EXPECT_EQ(RunTaskOperation(TT_SEND_RESULTS, {nullptr, QStringLiteral("5"), 12}), 1);
  // Each of the three operations loads its lists once, whether it came from the dialog or the time
  // task.
  EXPECT_EQ(Calls(CSimDatafox::Calls(), QStringLiteral("DFCLoadListen")).size(), 3);
  EXPECT_EQ(CSimDatafox::Device(3, 2).lists.count(2), 0u);

  Define(11);
  EXPECT_EQ(RunTaskOperation(TT_SEND_JOB_TASKS, {nullptr, QStringLiteral("5"), 11}), 1);
  EXPECT_EQ(CSimDatafox::Device(3, 2).lists.at(2), Row(31, 10, "A12345678", "Montage"));

  Define(10);
  AddTimeboy({TimeboyRecord(32, 1, kDay, 6, 30, {"1234", "", "", ""}, "J1")});
  // One operation reads the bookings, clears the terminal, sends the tasks and sets the clock; the
  // checks below look at each of these.
  EXPECT_EQ(RunTaskOperation(TT_READ_AND_JOB_TASKS, {nullptr, QStringLiteral("5"), 10}), 1);
  const CSimTimeboyDevice timeboy = CSimTimeboy::Device(QStringLiteral("COM3"), 2);
  EXPECT_TRUE(timeboy.records.empty());
  EXPECT_EQ(timeboy.taskList, Row(31, 10, "A12345678", "Montage"));
  EXPECT_FALSE(timeboy.timeBlock.isEmpty());
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1);
  EXPECT_TRUE(Journal().contains("Auftr\xe4" "ge wurden gesendet.\r\n"));
}

TEST_F(DatafoxListsTest, ThePlanToTheMonthsEndAndTheVacationLeftComeFromTheEnginesTables)
{
  CDbTable table;
  for (const char* name : {"Departm", "Cyclus", "DayProg", "DpChange", "Vacation"}) {
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(name));
  }
  // Weekdays plan 1 (8 hours), weekends plan 2; Friday the 8th is changed to plan 2.
  Exec(QStringLiteral("INSERT INTO Departm (Code, Name, Cyclus) VALUES (1, 'Tag', 1)"));
  // Week0 holds one three-digit plan number per day. The cycle starts on a Monday, so five times
  // 001 and twice 002 fall on weekdays and weekend.
  Exec(QStringLiteral("INSERT INTO Cyclus (Code, StartDate, NrDays, Week0) VALUES (1, '20240101', 7, '001001001001001002002')"));
  Exec(QStringLiteral("INSERT INTO DayProg (Code, Name, SollZeit) VALUES (1, 'Früh', 480), (2, 'Frei', 0)"));
  Exec(QStringLiteral("INSERT INTO DpChange (Persid, `Date`, DP) VALUES ('7', '20240308', 2)"));
  Exec(QStringLiteral("INSERT INTO Vacation (persid, `Year`, Holidays, Taken) VALUES ('7', 2024, 30, 5.5)"));
  Exec(QStringLiteral("UPDATE PersStam SET Time1 = 1, StartCyc = '20240101', HCT = 0 WHERE FileNr = 7"));
  CTermDatafox term;
  term.SetClock(clock);
  // From Tuesday the 5th: 19 weekdays, one of them changed.
  EXPECT_EQ(term.GetRemainingMonthPlan(QStringLiteral("7"), QStringLiteral("SollZeit"), QStringLiteral("1")), 18 * 480);
  EXPECT_EQ(term.GetRemainingMonthPlan(QStringLiteral("7"), QStringLiteral("SollZeit"), QStringLiteral("4")), -999999);
  // 30 days of holiday less 5.5 taken, given as text with two decimals.
  EXPECT_EQ(term.GetVacationValue(QStringLiteral("20240101"), QString(), QString(), QStringLiteral("7"), 0, 0),
            QStringLiteral("24.50"));
}

// Three exchanges with the same record: the clock is refused, then storing fails, then everything
// works. The record may leave the terminal in the last one alone.
TEST_F(DatafoxTest, TheTimeboyExchangeReadsOnlyWithItsClockSetAndClearsOnlyWhatItStored)
{
  Define(10);
  AddTimeboy({TimeboyRecord(32, 1, kDay, 6, 30, {"1234", "", "", ""}, "J1")});
  const auto exchange = [this] {
    CTermDatafox term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    return term.ExchangeTimeboy(code);
  };
  const auto device = [] { return CSimTimeboy::Device(QStringLiteral("COM3"), 2); };
  // The open, the check, then the clock is refused: nothing is read.
  CSimTimeboy::Edit(QStringLiteral("COM3"), 2, [](CSimTimeboyDevice& timeboy) { timeboy.faults.refuseCall = 3; });
  // A refused clock still gives 1 and the success message, so the return value alone does not tell
  // that the records were read.
  EXPECT_EQ(exchange(), 1);
  EXPECT_TRUE(Journal().contains("Uhrzeit konnte nicht gestellt werden.\r\n"));
  EXPECT_EQ(device().records.size(), 1u);
  EXPECT_TRUE(device().messages.contains(QStringLiteral("Auslesen    erfolgreich!")));

  // Records that cannot be stored stay, and the terminal says no success.
  CSimTimeboy::Edit(QStringLiteral("COM3"), 2, [](CSimTimeboyDevice& timeboy) {
    timeboy.faults.refuseCall = 0;
    // The message from the first exchange is removed, so that the check for no messages below
    // speaks about the second one.
    timeboy.messages.clear();
  });
  Exec(QStringLiteral("CREATE VIEW bk202403 AS SELECT 1 AS rec_num"));
  EXPECT_EQ(exchange(), 0);
  Exec(QStringLiteral("DROP VIEW bk202403"));
  EXPECT_EQ(device().records.size(), 1u);
  EXPECT_TRUE(device().messages.isEmpty());
  EXPECT_TRUE(device().taskList.isEmpty());

  EXPECT_EQ(exchange(), 1);
  EXPECT_TRUE(device().records.empty());
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1);
  QFile data(LogFolder() + QStringLiteral("/db202403.txt"));
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  EXPECT_TRUE(data.readAll().contains("1234<<<")) << "the exchange journals NUL as '<'";
}
