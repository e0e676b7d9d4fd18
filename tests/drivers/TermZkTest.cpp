// The type-16 terminals against the simulated terminal control: the
// connection from the terminal definition, the read with its function codes,
// tables, repeats and ratio, each read stored once across a run ended after
// its commit, the clock and daylight saving, the function keys, and the
// plain failure without the control, from the dialog's table and a time task.

#include "terminals/NativeTermFixture.h"

#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "drivers/TermDispatch.h"
#include "drivers/TermZkDlg.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "platform/TextCodec.h"
#include "support/ForkedChild.h"
#include "terminals/TermShell.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Runs the type-16 driver against simulated devices, one on the network and one on COM2, each
// matched by a row in TermDef. A test puts log records into a device, reads them through the
// driver or the dispatch functions, and compares the booking tables, the journal, the device's
// call list and the records left on it. A read commits its bookings together with a mark in
// TermMark, then erases the terminal's log, and a successful erase clears the mark. The drivers
// derived here override BatchCommitted to step in between commit and erase, where a booking could
// be lost or stored twice.
const QString kNet = QStringLiteral("10.0.0.9:4370");

// Ends the process between the commit and the erase. It may only run in a forked child, since
// _exit takes the whole process down without running destructors.
class DyingZk : public CTermZkDlg {
protected:
  void BatchCommitted() override { _exit(0); }
};

// A booking made at the terminal after the read loaded the log, before it
// is erased.
CZkemLogRecord g_madeDuringRead;
// The record must be set before the read starts, because Read creates the driver itself and leaves
// no chance to hand it over.
class BusyZk : public CTermZkDlg {
protected:
  void BatchCommitted() override { CSimZkem::InjectBooking(kNet, 1, g_madeDuringRead); }
};

// The erase after the commit fails: the reload before it calls the device
// once to load, once per booking and once to find the end.
class EraseFailsZk : public CTermZkDlg {
protected:
  void BatchCommitted() override
  {
    CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) {
      // With two records the load, the two bookings and the end take four calls, so the fifth from
      // here, the erase, is refused.
      device.faults.refuseCall = device.calls + static_cast<int>(device.records.size()) + 3;
    });
  }
};

class TermZkTest : public NativeTermTest {
protected:
  // The tables are dropped before the rows are inserted, and the devices are installed last, after
  // Clear has removed those of an earlier test.
  void SetUp() override
  {
    NativeTermTest::SetUp();
    for (const char* table : {"ac202403", "McDef", "GeneralOptions", "TermGroup"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    CSimZkem::Clear();
    // Waits of the simulator move the fixture's clock instead of passing in real time, so a probe
    // of five seconds costs the test nothing.
    SetSimWait([this](int ms) { clock.Wait(ms); });
    Simulate(true);
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, port, Mc, Cost) VALUES"
                        " (6, '1', 'Eingang', 16, 'IP=10.0.0.9   ', 0, '4', ''),"
                        " (7, '2', 'Lager', 16, '', 0, '', '12')"));
    Exec(QStringLiteral("UPDATE TermDef SET Interface = 'COM2' WHERE Code = 7"));
    Exec(QStringLiteral("UPDATE TermDef SET userid = '0', cardnr = '1'"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123'), ('Bert', 8, '124')"));
    CDbTable mcDef;
    ASSERT_TRUE(OpenOrCreateTable(mcDef, QStringLiteral("McDef")));
    // The driver reaches these codes from the booking's state, seven higher: state 9 is code 2 and
    // state 10 is code 3.
    Exec(QStringLiteral("INSERT INTO McDef (Code, Name, `Function`, AbsCalc) VALUES (2, 'Zutritt', 2, 0),"
                        " (3, 'Info Saldo', 3, 7), (5, 'Dienstgang lang und breit', 0, 0)"));
    CSimZkemDevice net;
    net.connection = kNet;
    CSimZkem::Install(net);
    CSimZkemDevice serial;
    serial.connection = QStringLiteral("COM2");
    serial.number = 2;
    CSimZkem::Install(serial);
  }
  // The wait function holds a pointer to this fixture and must be removed before the fixture goes.
  // Resetting TermShell also undoes the background mode that one test sets.
  void TearDown() override
  {
    CSimZkem::Clear();
    SetSimWait({});
    TermShell() = {};
    NativeTermTest::TearDown();
  }

  // Any test can take the terminal control away in mid-run by switching this setting, which is how
  // the failure without the library is reached.
  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }
  // The day is fixed to 4 March, the day before the fixture's clock; only the year can be chosen,
  // for bookings that are too old.
  static CZkemLogRecord Booking(const QString& user, int state, const QTime& at, int year = 2024)
  {
    CZkemLogRecord record;
    record.userText = user;
    record.state = state;
    record.detail = 1;
    record.year = year;
    record.month = 3;
    record.day = 4;
    record.hour = at.hour();
    record.minute = at.minute();
    record.second = at.second();
    return record;
  }
  // Appends to the log, so records that an earlier read left on the terminal are read again with
  // the new ones.
  static void AddBookings(const std::vector<CZkemLogRecord>& records, const QString& connection = kNet, int number = 1)
  {
    CSimZkem::Edit(connection, number, [&](CSimZkemDevice& device) {
      device.records.insert(device.records.end(), records.begin(), records.end());
    });
  }
  static CSimZkemDevice Net() { return CSimZkem::Device(kNet, 1); }
  // The start anchor and the blank behind the name keep NextLogRecord from also matching
  // NextLogRecordText.
  static QStringList Calls(const QString& name)
  {
    return CSimZkem::Calls().filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char(' ')));
  }
  // Each read gets a new driver, so whatever keeps a second read from storing twice must come from
  // the database or the terminal, not from the driver's memory.
  template <class Driver = CTermZkDlg>
  bool Read(const QString& code = QStringLiteral("6"))
  {
    Driver driver;
    driver.SetClock(clock);
    driver.m_pCommDlg = &link;
    return driver.ReadBookings(code);
  }
  // One group per row in the order stored, with times in minutes: 08:15 is 495. CONCAT_WS leaves
  // out NULL columns, so a missing value shortens the group and fails the comparison.
  static QString BookingRows(const QString& table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, OrgTime, RndTime, Sec, GtTn, GsTn,"
                                 " Sft, PersId, Mc, Cost) ORDER BY rec_num SEPARATOR ' ') FROM ")
                  + table);
  }
  // Set while stored bookings are still waiting for their erase; empty once the erase has gone
  // through.
  static QString Mark() { return Scalar(QStringLiteral("SELECT `Record` FROM TermMark WHERE TermCode = '6'")); }

  RecordingCommLink link;
};
} // namespace

TEST_F(TermZkTest, TheDefinitionChoosesTheLineAndAFailedOpenIsJournalled)
{
  Exec(QStringLiteral("INSERT INTO ComParam (Port, BaudRate) VALUES ('COM3', 11520)"));
  Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface) VALUES"
                      " (8, '3', 'Halle', 16, 'COM3'), (9, '4', 'Tor', 16, 'COM5')"));
  struct Case {
    const char* code;
    const char* open;
    const char* journal;
  };
  // Terminal 8 shows the stored rate 11520 being opened as 115200. Terminal 9 names COM5, for
  // which the driver passes port 0. No device is installed on either line, so both fail to open.
  const Case cases[] = {
    {"6", "OpenNetwork 10.0.0.9,4370", "Portnr. 4370 (IP=10.0.0.9) wurde geöffnet !\r\n"},
    {"7", "OpenSerial 2,2,9600", "Portnr. 2 () wurde geöffnet !\r\n"},
    {"8", "OpenSerial 3,3,115200", "Portnr. 3 () lässt sich nicht öffnen !\r\nInitialisierung fehlgeschlagen !\r\n"},
    {"9", "OpenSerial 0,4,57600", "Portnr. 0 () lässt sich nicht öffnen !\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    link.statusTexts.clear();
    CTermZkDlg driver;
    driver.SetClock(clock);
    driver.m_pCommDlg = &link;
    const int connected = driver.Connect(QString::fromLatin1(c.code));
    // The expected result is taken from the journal text: "geöffnet" stands only in the lines for
    // a successful open, the others say "öffnen".
    EXPECT_EQ(connected, QByteArray(c.journal).contains("geöffnet") ? 1 : 0);
    // The call list is not cleared between the cases, so only its last open belongs to this one.
    EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("Open")).constLast(), QString::fromUtf8(c.open));
    EXPECT_TRUE(link.statusTexts.join(QString()).contains(QString::fromUtf8(c.journal))) << link.statusTexts.join('|').toStdString();
    driver.Disconnect();
  }
  // The texts are cleared at the start of each case, so these are the ones of the last, terminal
  // 9.
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("05.03.24 10:00 Initialisiere Terminal Tor.\r\n")));

  Simulate(false);
  link.statusTexts.clear();
  CTermZkDlg absent;
  absent.m_pCommDlg = &link;
  EXPECT_FALSE(absent.ReadBookings(QStringLiteral("6")));
  EXPECT_TRUE(link.statusTexts.contains(
    QStringLiteral("Bibliothek Terminal-Steuerelement (CZkem) fehlt (Einstellung \"Terminals/Libraries\").\r\n")));
}

TEST_F(TermZkTest, AReadStoresEachBookingByItsFunctionCodeAndErasesTheTerminal)
{
  // Of the seven records two reach bk202403, one ac202403 and one Badbooks; the repeat, the
  // information key and the old one are stored nowhere.
  AddBookings({Booking("123", 1, QTime(8, 15, 0)),       // 0, the terminal's Mc 4 in its place
               Booking("123", 8, QTime(12, 0, 0)),       // 1
               Booking("123", 8, QTime(12, 0, 3)),       // a repeat within 3 seconds
               Booking("124", 9, QTime(13, 0, 0)),       // 2: McDef Function 2, an access booking
               Booking("124", 10, QTime(13, 5, 0)),      // 3: an information key, counted, not stored
               Booking("999", 1, QTime(14, 0, 0)),       // nobody's: Badbooks
               Booking("123", 1, QTime(7, 0, 0), 2000)}); // before 2001: journalled, not counted
  EXPECT_TRUE(Read());
  EXPECT_EQ(BookingRows("bk202403"), "31/20240304/495/495/495/0/6/6/0/7/4/-1 31/20240304/720/720/720/0/6/6/0/7/1/-1");
  EXPECT_EQ(BookingRows("ac202403"), "31/20240304/780/780/780/0/6/6/0/8/2/-1");
  EXPECT_EQ(BookingRows("Badbooks"), "31/20240304/840/840/840/0/6/6/0/999/4/-1");
  EXPECT_TRUE(Net().records.empty());
  EXPECT_EQ(Mark(), QString()) << "the erase confirmed the batch";
  // Anna's two bookings lead to one calculation, from the day before to the day after. Neither
  // Bert's access booking nor the unknown card asks for one.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240303", "20240305", "7"}}));
  // Seven records and the call that finds the end make eight, done twice.
  EXPECT_EQ(Calls("NextLogRecord").size(), 16) << "the plain model's call, up to the end, for the read and the erase";
  const QByteArray journal = Journal();
  EXPECT_TRUE(journal.contains("*************** Auslesen der Buchungen ***************\r\n"));
  // The time is written as a number padded to six places, so 08:15:00 appears as a blank and
  // 81500.
  EXPECT_TRUE(journal.contains("1;20240304; 81500;123;1;1;0\r\n"));
  EXPECT_TRUE(journal.contains("1;20240304;140000;999;1;1;0\r\n"));
  EXPECT_TRUE(journal.contains("nicht gespeichert: 1;20000304; 70000;123;1;1;0\r\n"));
  // The literal is split after the hex escape, since the following e would be read as another hex
  // digit. The byte is the ß of code page 1252.
  EXPECT_TRUE(journal.contains("Schnittstelle schlie\xdf" "en.\r\n"));
}

TEST_F(TermZkTest, ARepeatWithinTheWindowIsDropped)
{
  struct Case {
    const char* nminute;
    int gap;
    int rows;
  };
  // The limit itself still counts as a repeat: with NMINUTE 0 a gap of 3 seconds is dropped and 4
  // is stored, with 2 minutes 120 is dropped and 121 is stored.
  for (const Case c : {Case{"0", 3, 1}, Case{"0", 4, 2}, Case{"2", 120, 1}, Case{"2", 121, 2}}) {
    SCOPED_TRACE(QStringLiteral("%1 min, %2 s").arg(c.nminute).arg(c.gap).toStdString());
    // Every case uses the same first booking, so the rows of the case before have to go.
    Exec(QStringLiteral("DROP TABLE IF EXISTS bk202403"));
    ASSERT_TRUE(WriteGeneralOption(QStringLiteral("NMINUTE"), QString::fromLatin1(c.nminute)));
    AddBookings({Booking("123", 8, QTime(12, 0, 0)), Booking("123", 8, QTime(12, 0, 0).addSecs(c.gap))});
    EXPECT_TRUE(Read());
    EXPECT_EQ(Rows("bk202403"), c.rows);
  }
}

TEST_F(TermZkTest, EightOfTenKnownIsRolledBackNineIsStored)
{
  for (const int known : {8, 9}) {
    SCOPED_TRACE(known);
    for (const char* table : {"bk202403", "Badbooks", "calcta"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    link.statusTexts.clear();
    // The rolled-back round leaves its ten records on the terminal; without this the second round
    // would read twenty and its ratio would be wrong.
    CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.records.clear(); });
    std::vector<CZkemLogRecord> records;
    // The bookings are a minute apart, so none is dropped as a repeat and the ratio is taken over
    // all ten.
    for (int i = 0; i < 10; ++i)
      records.push_back(Booking(i < known ? "123" : "999", 8, QTime(8, i, 0)));
    AddBookings(records);
    EXPECT_EQ(Read(), known == 9);
    // -1 stands for a table that does not exist, which is stricter than an empty one.
    EXPECT_EQ(Rows("bk202403"), known == 9 ? 9 : -1) << "a rolled-back read creates no booking rows";
    EXPECT_EQ(Rows("Badbooks"), 10 - known) << "cards nobody owns are kept either way";
    EXPECT_EQ(Net().records.size(), known == 9 ? 0u : 10u);
    EXPECT_EQ(link.statusTexts.join(QString()).contains(QLatin1String("Es sind zuviele nicht zuordnenbare")), known == 8);
  }
}

TEST_F(TermZkTest, OnlyOldOrImpossibleBookingsStoreAndEraseNothing)
{
  CZkemLogRecord impossible = Booking("123", 1, QTime(9, 0, 0));
  impossible.day = 31; // no 31st of April
  impossible.month = 4;
  AddBookings({Booking("123", 1, QTime(8, 0, 0), 2000), Booking("123", 1, QTime(9, 0, 0), 1999), impossible});
  // The read succeeds although nothing was stored, but the log must stay, because erasing it would
  // lose bookings that exist only there.
  EXPECT_TRUE(Read());
  EXPECT_EQ(Rows("bk202403"), -1);
  EXPECT_EQ(Rows("bk202404"), -1);
  EXPECT_EQ(Net().records.size(), 3u);
  EXPECT_TRUE(Calls("EraseLogRecords").isEmpty());
  EXPECT_TRUE(Journal().contains("nicht gespeichert: 1;20240431; 90000;123;1;1;0\r\n"));
}

TEST_F(TermZkTest, ACancelledReadStoresNothingAndTheTerminalKeepsItsBookings)
{
  AddBookings({Booking("123", 8, QTime(8, 0, 0)), Booking("124", 8, QTime(8, 1, 0))});
  // The link reports the cancel from the start, so the read stops before anything is committed.
  link.cancelled = true;
  EXPECT_FALSE(Read());
  EXPECT_EQ(Rows("bk202403"), -1);
  EXPECT_EQ(Net().records.size(), 2u);
  EXPECT_TRUE(link.statusTexts.join(QString()).contains(QLatin1String("Auslesen abgebrochen")));
}

TEST_F(TermZkTest, AReadKilledAfterItsCommitIsNotStoredTwiceAndTheNextReadErases)
{
  AddBookings({Booking("123", 8, QTime(8, 0, 0)), Booking("124", 8, QTime(8, 1, 0))});
  ForkedChild child([this] {
    Read<DyingZk>();
    // Reached only if the read returned without calling BatchCommitted; the exit status 3 then
    // differs from the 0 of DyingZk.
    return 3;
  });
  ASSERT_TRUE(child.Ended("the child reading the terminal"));
  ASSERT_TRUE(WIFEXITED(child.Status()));
  ASSERT_EQ(WEXITSTATUS(child.Status()), 0) << "the read ended before its commit";
  EXPECT_EQ(Rows("bk202403"), 2);
  // The mark was committed with the rows, which is how the next read knows that they are already
  // stored.
  EXPECT_NE(Mark(), QString());
  // This process's terminal was never erased; a booking came meanwhile.
  AddBookings({Booking("123", 8, QTime(9, 0, 0))});
  ASSERT_EQ(Net().records.size(), 3u);
  EXPECT_TRUE(Read());
  // The second read finds all three records and stores only the one from 09:00.
  EXPECT_EQ(Rows("bk202403"), 3);
  EXPECT_TRUE(Net().records.empty());
  EXPECT_EQ(Mark(), QString());
}

// The erase takes the whole log: with a booking made since the load the log
// stays, and the next read stores just that one and erases.
TEST_F(TermZkTest, ABookingMadeDuringTheReadIsNotErasedUnstored)
{
  AddBookings({Booking("123", 8, QTime(8, 0, 0)), Booking("124", 8, QTime(8, 1, 0))});
  g_madeDuringRead = Booking("124", 8, QTime(9, 0, 0));
  EXPECT_TRUE(Read<BusyZk>());
  EXPECT_EQ(Rows("bk202403"), 2);
  EXPECT_EQ(Net().records.size(), 3u);
  EXPECT_TRUE(FromCp1252(Journal()).contains(
      QStringLiteral("Neue Buchungen während des Auslesens, der Speicher des Terminals wurde nicht gelöscht. "
                     "Die Buchungen werden beim nächsten Auslesen gelesen.\r\n")))
      << Journal().toStdString();
  EXPECT_TRUE(Read());
  EXPECT_EQ(BookingRows("bk202403").count(' '), 2) << "three rows, the first two not again";
  EXPECT_TRUE(Net().records.empty());
  EXPECT_EQ(Mark(), QString());
}

// The stored bookings keep their mark, so the next read stores nothing twice.
TEST_F(TermZkTest, AnEraseThatFailsIsJournalledAndFailsTheReadWhoseBookingsStayStored)
{
  AddBookings({Booking("123", 8, QTime(8, 0, 0)), Booking("124", 8, QTime(8, 1, 0))});
  // The read reports failure although its rows are committed, so a caller cannot take the result
  // alone as proof that nothing was stored.
  EXPECT_FALSE(Read<EraseFailsZk>());
  EXPECT_EQ(Calls("EraseLogRecords").size(), 1);
  EXPECT_EQ(Rows("bk202403"), 2);
  EXPECT_EQ(Net().records.size(), 2u);
  EXPECT_NE(Mark(), QString());
  EXPECT_TRUE(FromCp1252(Journal()).contains(QStringLiteral("Der Speicher des Terminals konnte nicht gelöscht werden.")))
      << Journal().toStdString();
  // The refused call number has passed by now, so this erase works; the two records are recognised
  // by their mark and not stored again.
  EXPECT_TRUE(Read());
  EXPECT_EQ(Rows("bk202403"), 2);
  EXPECT_TRUE(Net().records.empty());
  EXPECT_EQ(Mark(), QString());
}

TEST_F(TermZkTest, AReadThatCannotBeStoredStaysOnTheTerminal)
{
  // The month table exists but has no booking columns, so every insert fails.
  Exec(QStringLiteral("CREATE TABLE bk202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY, Other INT)"));
  AddBookings({Booking("123", 8, QTime(8, 0, 0)), Booking("124", 8, QTime(8, 1, 0))});
  // The driver is created here and not by Read, because StoredBookings is asked after the read.
  CTermZkDlg driver;
  driver.SetClock(clock);
  driver.m_pCommDlg = &link;
  EXPECT_FALSE(driver.ReadBookings(QStringLiteral("6")));
  EXPECT_EQ(driver.StoredBookings(), 0);
  EXPECT_EQ(Net().records.size(), 2u);
  EXPECT_TRUE(Calls("EraseLogRecords").isEmpty());
  // Zero and not -1: the table is there but holds no calculation request for bookings that were
  // not stored.
  EXPECT_EQ(Rows("calcta"), 0);
  EXPECT_TRUE(link.statusTexts.join(QString()).contains(QLatin1String("konnten nicht gespeichert werden")));
}

TEST_F(TermZkTest, TheClockIsSetAndDaylightSavingOnlyWhenTheTerminalDiffers)
{
  struct Case {
    int mode;
    const char* start;
    bool background;
    QStringList written;
  };
  // For 2024 the change runs from 31 March 02:00 to 27 October 03:00, written as month, day, hour
  // and minute. A terminal still starting on 26 March gets the new entries; in background mode the
  // call that follows them is left out.
  const Case cases[] = {
    {1, "03-31 02:00", false, {}}, // this year's entries already
    {0, "01-01 00:00", false, {}}, // the terminal keeps no daylight saving
    {1, "03-26 02:00", false, {"WriteDaylightSaving 1,1,03310200,10270300", "AfterDaylightSaving 1"}},
    {1, "03-26 02:00", true, {"WriteDaylightSaving 1,1,03310200,10270300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CSimZkem::Edit(kNet, 1, [&](CSimZkemDevice& device) {
      device.dstMode = c.mode;
      device.dstStart = QString::fromLatin1(c.start);
      device.clockSyncs = 0;
    });
    TermShell().backgroundMode = c.background;
    const QStringList before = CSimZkem::Calls();
    CTermZkDlg driver;
    driver.SetClock(clock);
    EXPECT_TRUE(driver.SendTime(QStringLiteral("6")));
    // Only the calls made since the copy above belong to this case, as the list keeps growing.
    const QStringList calls = CSimZkem::Calls().mid(before.size());
    EXPECT_EQ(calls.filter(QRegularExpression("^(Write|After)Daylight")), c.written);
    EXPECT_EQ(Net().clockSyncs, 1);
  }
}

TEST_F(TermZkTest, ASlowOrFailedProbeClosesTheConnection)
{
  struct Case {
    int slowMs;
    int refuse;
    int result;
  };
  // Exactly 5000 ms still passes and 5001 does not. In the last case the probe is refused
  // outright, with 5 being the number of the call counted from the reset below.
  for (const Case c : {Case{0, 0, 1}, Case{5000, 0, 1}, Case{5001, 0, 0}, Case{0, 5, 0}}) {
    SCOPED_TRACE(c.slowMs);
    CSimZkem::Edit(kNet, 1, [&](CSimZkemDevice& device) {
      device.faults = {};
      device.calls = 0;
    });
    link.statusTexts.clear();
    CTermZkDlg driver;
    driver.SetClock(clock);
    driver.m_pCommDlg = &link;
    ASSERT_EQ(driver.Connect(QStringLiteral("6")), 1);
    // The faults are set only after connecting, so that they hit the probe and not the opening of
    // the line.
    CSimZkem::Edit(kNet, 1, [&](CSimZkemDevice& device) {
      device.faults.slowMs = c.slowMs;
      device.faults.refuseCall = c.refuse;
    });
    const QStringList before = CSimZkem::Calls();
    EXPECT_EQ(driver.CheckStatus(), c.result);
    const QString journal = link.statusTexts.join(QString());
    EXPECT_EQ(journal.contains(QLatin1String("10:00 Eingang: Verbindung abgebrochen !!!")), c.result == 0) << journal.toStdString();
    // A failed probe must close the line itself, before the Disconnect below.
    EXPECT_EQ(CSimZkem::Calls().mid(before.size()).contains(QStringLiteral("Close ")), c.result == 0);
    driver.Disconnect();
  }
}

TEST_F(TermZkTest, FunctionKeysAreClearedThenDefinedFromCodesBelowTen)
{
  // Code 12 must not reach a key and code 3 is removed, which leaves 2 and 5 to be defined.
  Exec(QStringLiteral("INSERT INTO McDef (Code, Name, `Function`) VALUES (12, 'Zwoelf', 0)"));
  Exec(QStringLiteral("DELETE FROM McDef WHERE Code = 3"));
  const QStringList before = CSimZkem::Calls();
  CTermZkDlg driver;
  EXPECT_TRUE(driver.SendFunctionCodes(QStringLiteral("6")));
  const QStringList keys = CSimZkem::Calls().mid(before.size()).filter(QStringLiteral("DefineFunctionKey"));
  QStringList expected;
  // All eight keys are cleared first, so a key whose code was deleted does not keep its old
  // meaning.
  for (int key = 1; key <= 8; ++key)
    expected << QStringLiteral("DefineFunctionKey %1,0,%1,,0,00:00").arg(key);
  // A key sends its code plus seven, the same states the read turns back into codes: key 2 sends 9
  // and key 5 sends 12. The longer name is cut to 14 characters.
  expected << "DefineFunctionKey 2,1,9,Zutritt,0,00:00" << "DefineFunctionKey 5,1,12,Dienstgang lan,0,00:00";
  EXPECT_EQ(keys, expected);

  Exec(QStringLiteral("DROP TABLE McDef"));
  CTermZkDlg withoutTable;
  EXPECT_FALSE(withoutTable.SendFunctionCodes(QStringLiteral("6")));
  // The connection is closed even when the codes cannot be loaded.
  EXPECT_EQ(CSimZkem::Calls().constLast(), QStringLiteral("Close "));
}

TEST_F(TermZkTest, TheDialogsRowsAndTheTimeTasksRunTheDriver)
{
  AddBookings({Booking("123", 8, QTime(8, 0, 0))});
  EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("6"), 16}), 1);
  // 100 tells the dialog that the read worked but found nothing, which is different from both
  // success with bookings and failure.
  EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("6"), 16}), 100) << "nothing new";
  // Type 15 is passed here, and it reaches the same driver as type 16.
  EXPECT_EQ(RunTermOperation(TF_SEND_TIME, {&link, QStringLiteral("7"), 15}), 1);
  EXPECT_EQ(CSimZkem::Device(QStringLiteral("COM2"), 2).clockSyncs, 1);
  AddBookings({Booking("124", 8, QTime(9, 0, 0))});
  // A time task has no dialog, so the driver must work with a null link.
  EXPECT_EQ(RunTaskOperation(TT_READ_BOOKINGS, {nullptr, QStringLiteral("6"), 16}), 1);
  EXPECT_EQ(RunTaskOperation(TT_SEND_TIME, {nullptr, QStringLiteral("6"), 16}), 1);
  EXPECT_EQ(Rows("bk202403"), 2);
  // The other clock was set on COM2, so the network terminal counts only the time task's call.
  EXPECT_EQ(Net().clockSyncs, 1);

  Simulate(false);
  // Without a link the message can be seen only in the journal, which is emptied first so that it
  // must come from this task.
  QFile::remove(JournalPath());
  EXPECT_EQ(RunTaskOperation(TT_READ_BOOKINGS, {nullptr, QStringLiteral("6"), 16}), 0);
  EXPECT_TRUE(Journal().contains("Bibliothek Terminal-Steuerelement (CZkem) fehlt"));
}

TEST_F(TermZkTest, TheDemoFolderGivesATerminalToReadAndUsersToReceive)
{
  // Removes the devices of SetUp, so that the terminal found at the same address can only come
  // from the demo file.
  CSimZkem::Clear();
  QTemporaryDir demo;
  QFile file(demo.filePath(QStringLiteral("eingang.zk")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# Eingang\nterminal 10.0.0.9:4370 1\nmodel KVR300\nfirmware Ver 6.61 Jan 2012\nextended\n"
             "booking 123 8 2024-03-04 08:15:30\nuser 77 4711 Demo Person\n");
  file.close();
  ApplicationProfile()->setValue(QString::fromLatin1(kDemoFolderSetting), demo.path());
  // The reset comes after the setting is written, so that the libraries are set up again with the
  // demo folder.
  ResetTerminalLibraries();
  EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("6"), 16}), 1);
  EXPECT_EQ(BookingRows("bk202403"), "31/20240304/495/495/495/30/6/6/0/7/1/-1");
  // One record and the end make two calls, done twice. The extended model is read with
  // NextLogRecordText in place of the plain call.
  EXPECT_EQ(Calls("NextLogRecordText").size(), 4) << "the demo terminal is an extended model (read, then before the erase)";
  EXPECT_EQ(RunTermOperation(TF_RECEIVE_USERS, {&link, QStringLiteral("6"), 16}), 1);
  // The terminal's user number becomes the FileNr and the card from the demo file lands in
  // accesscard.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT accesscard FROM PersStam WHERE TRIM(FileNr) = '77'")), "4711");
  ResetTerminalLibraries();
}
