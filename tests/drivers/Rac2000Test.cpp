// The access terminals (types 13 and 14) against simulated devices: access
// bookings into ac<YYYYMM>, the acknowledge count, card matching, the clock,
// the card run, each batch stored once across a run ended after its commit,
// and the plain failure without the library, from the dialog's table and a
// time task.

#include "terminals/NativeTermFixture.h"

#include "common/data/TableColumns.h"
#include "drivers/TermDispatch.h"
#include "drivers/TermRac2000.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/SimRac2000.h"
#include "platform/TerminalLibraries.h"
#include "support/ForkedChild.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
const QString kHost = QStringLiteral("10.0.0.7");

// Ends the process inside the hook the driver calls once a batch is committed, so the poll that
// would acknowledge the batch is not made. _exit skips destructors and exit handlers, which is why
// this driver may run in a forked child only: in the test process it would end the whole run.
class DyingRac : public CTermRac2000 {
protected:
  void RecordCommitted() override { _exit(0); }
};

class Rac2000Test : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // One test leaves ac202403 behind with other columns, and the row counts below need an empty
    // start, so the month's table goes before each test.
    Exec(QStringLiteral("DROP TABLE IF EXISTS ac202403"));
    CSimRac2000::Clear();
    ResetTerminalLibraries();
    Simulate(true);
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, port) VALUES"
                        " (5, '1', 'Haupttor', 13, 'IP=10.0.0.7  ', 0)"));
    // The four persons cover the forms an access card takes: padded with a trailing blank, a bare
    // zero, empty, and unpadded. A booking with card 0 finds person 8, yet the card run sends
    // neither the zero nor the empty card.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, accesscard) VALUES ('Anna', 7, '0000012345 '),"
                        " ('Null', 8, '0'), ('Leer', 9, ''), ('Bert', 11, '777')"));
    CSimRacDevice device;
    device.host = kHost;
    CSimRac2000::Install(device);
  }
  void TearDown() override
  {
    CSimRac2000::Clear();
    NativeTermTest::TearDown();
  }

  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }
  // Port 8000 and address 1 are what a CSimRacDevice has when the tests set its host alone, so
  // these three values find the device that SetUp installed. A test that installs another device
  // must keep them, or Edit and Device miss it.
  static void Edit(const std::function<void(CSimRacDevice&)>& change) { CSimRac2000::Edit(kHost, 8000, 1, change); }
  // Appends in the order given, which is the order the bookings are expected in afterwards. Each
  // entry holds the record's kind, its time and its card.
  static void AddRecords(std::initializer_list<std::tuple<int, const char*, const char*>> records)
  {
    Edit([&](CSimRacDevice& device) {
      for (const auto& [kind, at, card] : records)
        device.records.push_back(RacRecord(kind, QString::fromLatin1(at), QString::fromLatin1(card)));
    });
  }
  // Returns a copy of the device's state at this moment, so it has to be called again after a read
  // to see what changed.
  static CSimRacDevice Device() { return CSimRac2000::Device(kHost, 8000, 1); }
  // The calls of one name, without the open and close.
  static QStringList Calls(const QString& name) { return CSimRac2000::Calls().filter(QRegularExpression(QLatin1Char('^') + name)); }
  // One word per row in order of storing. Time is in minutes of the day: 08:15:30 gives 8 * 60 +
  // 15 = 495, the seconds dropped. Mc carries the record's kind and GsTn the terminal's code.
  // CONCAT_WS leaves out NULL columns, so a NULL would shorten the word and fail the comparison.
  static QString AccessRows()
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, Sft, PersId, Mc, GsTn, GtTn)"
                                 " ORDER BY rec_num SEPARATOR ' ') FROM ac202403"));
  }

  // Makes a new driver for each call, so whatever one run knows of the run before comes from the
  // database or the device, not from the object. Naming Driver explicitly lets a derived driver
  // take a pointer to a CTermRac2000 method. The code is a local because the operations take it by
  // non-const reference.
  template <class Driver = CTermRac2000>
  int Run(int (Driver::*operation)(QString&))
  {
    Driver term;
    term.SetClock(clock);
    term.CommDlg = &link;
    QString code = QStringLiteral("5");
    return (term.*operation)(code);
  }
  int Read() { return Run(&CTermRac2000::ReadBookings); }
  // Stands apart from Run because the card run takes a mode besides the code.
  int SendCards(int mode)
  {
    CTermRac2000 term;
    term.SetClock(clock);
    term.CommDlg = &link;
    QString code = QStringLiteral("5");
    return term.SendCards(code, mode);
  }

  // Compares equal to QString() when terminal 5 has no mark left, the state expected once a batch
  // has been acknowledged.
  static QString StoredMarkOf5() { return Scalar(QStringLiteral("SELECT `Record` FROM TermMark WHERE TermCode = '5'")); }

  // Lives for the whole test, so its status texts and busy ticks pile up over several runs unless
  // a test clears them.
  RecordingCommLink link;
};
} // namespace

TEST_F(Rac2000Test, ABatchStoresItsAccessBookingsAndTheNextPollAcknowledgesAllOfIt)
{
  AddRecords({{0, "2024-03-07 08:15:30", "12345"}, {5, "2024-03-07 08:16:00", "12345"}, {14, "2024-03-07 17:02:59", "99"}});
  EXPECT_EQ(Read(), 1);
  // Two rows come from three records: the one of kind 5 is not stored. Card 12345 becomes person
  // 7, while card 99 matches nobody and is kept as the person number itself.
  EXPECT_EQ(AccessRows(), QStringLiteral("31/20240307/495/0/7/0/5/0 31/20240307/1022/0/99/14/5/0"));
  EXPECT_EQ(Calls(QStringLiteral("hacOpenChannel")), QStringList{QStringLiteral("hacOpenChannel 10.0.0.7,8000")});
  const QStringList polls = Calls(QStringLiteral("hacPolling"));
  // The first poll acknowledges nothing and brings the three records; the second acknowledges 3,
  // the unstored kind 5 included, and ends the loop by bringing none. Counting stored rows instead
  // would acknowledge 2 and leave a record on the device.
  ASSERT_EQ(polls.size(), 2);
  EXPECT_TRUE(polls[0].startsWith(QLatin1String("hacPolling 1,0,")));
  EXPECT_TRUE(polls[1].startsWith(QLatin1String("hacPolling 1,3,")));
  EXPECT_EQ(Calls(QStringLiteral("hacCloseChannel")).size(), 1);
  EXPECT_TRUE(Device().records.empty());
  EXPECT_EQ(Rows(QStringLiteral("calcta")), 0) << "access bookings start no recalculation";
  EXPECT_EQ(StoredMarkOf5(), QString());
  const QByteArray journal = Journal();
  EXPECT_TRUE(journal.contains("05.03.24 10:00 Initialisiere Terminal Haupttor.\r\n"));
  // The literal is split after \xf6, the Latin-1 o umlaut, because a hex escape takes in every hex
  // digit that follows and would swallow the two letters f.
  EXPECT_TRUE(journal.contains("Portnr. 8000 (IP=10.0.0.7) wurde ge\xf6" "ffnet !\r\n"));
  EXPECT_TRUE(journal.contains("Kartennummer: 12345\r\nKartennummer: 99\r\n"));
  EXPECT_FALSE(journal.contains("Keine Daten"));
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Schnittstelle schließen.\r\n")));
}

// The second case also fixes the batch size. With 1001 records the three polls bring 1000, then 1,
// then none, so the last one acknowledges 1.
TEST_F(Rac2000Test, NoDataIsSaidOnlyWhenNoBatchCame)
{
  struct Case {
    int records;
    int polls;
    bool noDataLine;
  };
  for (const Case c : {Case{0, 1, true}, Case{1001, 3, false}}) {
    SCOPED_TRACE(c.records);
    // Clearing the simulator and removing the journal in each pass makes the counts of polls and
    // lines belong to that case alone.
    CSimRac2000::Clear();
    CSimRacDevice device;
    device.host = kHost;
    for (int i = 0; i < c.records; ++i)
      device.records.push_back(RacRecord(0, QStringLiteral("2024-03-07 08:15:30"), QString::number(i)));
    CSimRac2000::Install(device);
    QFile::remove(JournalPath());
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(Calls(QStringLiteral("hacPolling")).size(), c.polls);
    EXPECT_EQ(Journal().count("Keine Daten vorhanden!\r\n"), c.noDataLine ? 1 : 0);
    EXPECT_EQ(Device().records.size(), 0u);
  }
  // Both cases write to the same table, but the first stores nothing, so the 1001 rows are those
  // of the second.
  EXPECT_EQ(Rows(QStringLiteral("ac202403")), 1001);
  EXPECT_TRUE(Calls(QStringLiteral("hacPolling")).last().startsWith(QLatin1String("hacPolling 1,1,")));
}

// Both sides are padded before they are compared: 0012345 finds 0000012345 and 0000000777 finds
// the stored 777. Card 1234 must not match as a part of 12345 and stays 1234. Card 0 must find
// person 8 with the stored 0, not the persons whose card is empty or blank.
TEST_F(Rac2000Test, CardsMatchAccessCardsPaddedToTenPlaces)
{
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, accesscard) VALUES ('Blank', 12, ' ')"));
  AddRecords({{0, "2024-03-07 08:00:00", "0012345"},
              {0, "2024-03-07 08:01:00", "0000000777"},
              {0, "2024-03-07 08:02:00", "99"},
              {0, "2024-03-07 08:03:00", "0"},
              {0, "2024-03-07 08:04:00", "1234"}});
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(PersId ORDER BY rec_num SEPARATOR ' ') FROM ac202403")),
            QStringLiteral("7 11 99 8 1234"));
}

TEST_F(Rac2000Test, APollFailingAfterAStoredBatchKeepsItMarkedAndTheNextReadOnlyAcknowledgesIt)
{
  AddRecords({{0, "2024-03-07 08:15:30", "12345"}, {14, "2024-03-07 09:00:00", "99"}});
  // Two calls succeed, the opening and the first poll, so the link is lost at the second poll,
  // after the batch was stored but before the device heard of it.
  Edit([](CSimRacDevice& device) { device.faults.loseLinkAfter = 2; });
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(Journal().contains("Terminal konnte nicht angesprochen werden.\r\n"));
  EXPECT_EQ(link.busyTicks.back(), 0);
  EXPECT_EQ(Rows(QStringLiteral("ac202403")), 2);
  EXPECT_EQ(Device().records.size(), 2u);
  // Meanwhile another booking; the link is back.
  AddRecords({{0, "2024-03-07 10:00:00", "777"}});
  Edit([](CSimRacDevice& device) { device.faults = {}; });
  EXPECT_EQ(Read(), 1);
  // The two stored records come again together with the new one, and just the new one, at 10:00 or
  // minute 600, is added.
  EXPECT_EQ(AccessRows(), QStringLiteral("31/20240307/495/0/7/0/5/0 31/20240307/540/0/99/14/5/0 31/20240307/600/0/11/0/5/0"));
  EXPECT_TRUE(Device().records.empty());
  // The acknowledgement counts what the device delivered, 3 records, not the single row this read
  // stored. The call list still holds the first read's polls, hence the look at the last one.
  EXPECT_TRUE(Calls(QStringLiteral("hacPolling")).last().startsWith(QLatin1String("hacPolling 1,3,")));
}

TEST_F(Rac2000Test, ARunEndedAfterTheCommitStoresNothingTwice)
{
  AddRecords({{0, "2024-03-07 08:15:30", "12345"}, {5, "2024-03-07 08:16:00", "1"}});
  // The simulated device lives in memory, so the child works on its own copy while the database is
  // shared. Afterwards the booking is stored, but this process's device still holds both records,
  // just as a real one would after a crash.
  ForkedChild child([this] {
    Run<DyingRac>(&CTermRac2000::ReadBookings);
    // Reached only if the read returns without passing the commit hook; the exit status then tells
    // 3 from the hook's 0.
    return 3;
  });
  ASSERT_TRUE(child.Ended("the child reading the terminal"));
  ASSERT_TRUE(WIFEXITED(child.Status()));
  ASSERT_EQ(WEXITSTATUS(child.Status()), 0) << "the read ended before its commit";
  EXPECT_EQ(Rows(QStringLiteral("ac202403")), 1);
  // This process's device never heard of the acknowledgement.
  ASSERT_EQ(Device().records.size(), 2u);
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Rows(QStringLiteral("ac202403")), 1);
  EXPECT_TRUE(Device().records.empty());
  EXPECT_EQ(StoredMarkOf5(), QString());
}

TEST_F(Rac2000Test, ABatchThatCannotBeStoredStaysOnTheDevice)
{
  // A table of the month that lacks the booking columns makes the insert fail while the device
  // itself works without fault.
  Exec(QStringLiteral("CREATE TABLE ac202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY, Other INT)"));
  AddRecords({{0, "2024-03-07 08:15:30", "12345"}, {14, "2024-03-07 09:00:00", "99"}});
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Device().records.size(), 2u);
  EXPECT_EQ(Calls(QStringLiteral("hacPolling")).size(), 1) << "no poll acknowledges the batch";
  EXPECT_EQ(Rows(QStringLiteral("ac202403")), 0);
  EXPECT_TRUE(link.statusTexts.join(QString()).contains(QLatin1String("konnten nicht gespeichert werden")));
  EXPECT_EQ(link.busyTicks.back(), 0);
}

TEST_F(Rac2000Test, SendTimeSetsTheClocksDateAndTime)
{
  clock.Set(QDateTime(QDate(2024, 3, 7), QTime(8, 5, 9)));
  EXPECT_EQ(Run(&CTermRac2000::SendTime), 1);
  // The fourth value is the channel, 1 here because the channel was opened over the network; the
  // serial test below expects 0 in its place.
  EXPECT_EQ(Calls(QStringLiteral("hacSetDateTime")), QStringList{QStringLiteral("hacSetDateTime 1,20240307,080509,1,1000")});
  EXPECT_EQ(Device().date + Device().time, QStringLiteral("20240307080509"));
  // The next run opens the channel as its first call and sets the clock as its second, so adding 2
  // to the calls made so far refuses the setting and not the opening.
  Edit([](CSimRacDevice& device) { device.faults.refuseCall = device.calls + 2; });
  EXPECT_EQ(Run(&CTermRac2000::SendTime), 0);
}

TEST_F(Rac2000Test, TheCardRunSendsEveryCardButZeroOnesTheSameInBothModes)
{
  std::string modes[2];
  for (int mode : {0, 1}) {
    CSimRac2000::Clear();
    CSimRacDevice device;
    device.host = kHost;
    // A card the device already holds and no person has. It must still be there after the run,
    // which replaces cards one by one and does not empty the device first.
    device.cards = {QStringLiteral("0000000001")};
    CSimRac2000::Install(device);
    EXPECT_EQ(SendCards(mode), 1);
    modes[mode] = CSimRac2000::Calls().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_EQ(modes[0], modes[1]);
  // A card is deleted before it is added, even when the device does not hold it, and is then added
  // twice with a different seventh value. The persons with card 0 or an empty card cause no call.
  EXPECT_EQ(modes[0], "hacOpenChannel 10.0.0.7,8000\n"
                      "hacDelCard 1,0000012345,10,1,1000\n"
                      "hacAddCard 1,0000012345,10,,0,0,0,1,1000\n"
                      "hacAddCard 1,0000012345,10,,0,0,2,1,1000\n"
                      "hacDelCard 1,0000000777,10,1,1000\n"
                      "hacAddCard 1,0000000777,10,,0,0,0,1,1000\n"
                      "hacAddCard 1,0000000777,10,,0,0,2,1,1000\n"
                      "hacCloseChannel 1");
  EXPECT_EQ(Device().cards, (std::set<QString>{QStringLiteral("0000000001"), QStringLiteral("0000012345"),
                                               QStringLiteral("0000000777")}));
  EXPECT_TRUE(Journal().contains("Sende Kartennummer 0000000777.\r\n"));
}

TEST_F(Rac2000Test, ARefusedCardIsTriedAgainAfterAPauseAndFiveFailuresEndTheRun)
{
  // The first deletion refused: that attempt makes no confirming add.
  Edit([](CSimRacDevice& device) { device.faults.refuseCall = 2; });
  const QDateTime start = clock.Now();
  EXPECT_EQ(SendCards(0), 1);
  const QStringList calls = CSimRac2000::Calls();
  // In the list, index 0 is the opening and 1 the refused deletion. The attempt still makes its
  // first add at 2, and the retry starts over with the deletion at 3.
  EXPECT_TRUE(calls[2].startsWith(QLatin1String("hacAddCard 1,0000012345,10,,0,0,0")));
  EXPECT_TRUE(calls[3].startsWith(QLatin1String("hacDelCard 1,0000012345")));
  // The pause is measured on the clock handed to the driver, where one retry costs one second.
  EXPECT_EQ(start.secsTo(clock.Now()), 1);

  CSimRac2000::Clear();
  CSimRacDevice device;
  device.host = kHost;
  // The channel opens and every later call fails, so the first person uses up all five attempts.
  device.faults.loseLinkAfter = 1;
  CSimRac2000::Install(device);
  EXPECT_EQ(SendCards(1), 0);
  EXPECT_EQ(Calls(QStringLiteral("hacDelCard")).size(), 5);
  EXPECT_TRUE(Calls(QStringLiteral("hacDelCard 1,0000000777")).isEmpty()) << "persons after the failed one are not sent";
  EXPECT_EQ(link.busyTicks.back(), 0);
}

TEST_F(Rac2000Test, CancellingTheCardRunIsAFailure)
{
  // Set before the run starts, yet the first card is still tried once: the cancel takes effect
  // after it, and the channel is closed all the same.
  link.cancelled = true;
  EXPECT_EQ(SendCards(1), 0);
  EXPECT_EQ(Calls(QStringLiteral("hacDelCard")).size(), 1);
  EXPECT_EQ(Calls(QStringLiteral("hacCloseChannel")).size(), 1);
}

TEST_F(Rac2000Test, WithoutTheLibraryEveryFunctionFailsWithOneLineNamingIt)
{
  Simulate(false);
  AddRecords({{0, "2024-03-07 08:15:30", "12345"}});
  for (const int type : {13, 14}) {
    for (const int function : {TF_READ_BOOKINGS, TF_SEND_TIME, TF_MASTER_CARDS, TF_NAMES}) {
      SCOPED_TRACE(testing::Message() << "dialog function " << function << " type " << type);
      link.statusTexts.clear();
      EXPECT_EQ(RunTermOperation(function, {&link, QStringLiteral("5"), type}), 0);
      // Both filters may hit the same status line, since the message names the library and the
      // setting together. The texts are cleared before each function, so 1 means one line per
      // call.
      EXPECT_EQ(link.statusTexts.filter(QStringLiteral("Bibliothek RAC2000 fehlt")).size(), 1);
      EXPECT_EQ(link.statusTexts.filter(QStringLiteral("Terminals/Libraries")).size(), 1);
    }
    for (const int function : {TT_READ_BOOKINGS, TT_SEND_TIME, TT_MASTER_CARDS, TT_NAMES}) {
      SCOPED_TRACE(testing::Message() << "task function " << function << " type " << type);
      EXPECT_EQ(RunTaskOperation(function, {nullptr, QStringLiteral("5"), type}), 0);
    }
  }
  // Two types times four dialog and four task functions make 16 lines; the task functions run
  // without a dialog and still write to the journal.
  EXPECT_EQ(Journal().count("Bibliothek RAC2000 fehlt (Einstellung \"Terminals/Libraries\")"), 16);
  EXPECT_TRUE(CSimRac2000::Calls().isEmpty());
  EXPECT_EQ(Device().records.size(), 1u);
}

TEST_F(Rac2000Test, TheDemoFolderServesTheDialogAndTimeTasks)
{
  // Removes the device that SetUp installed, so the one read below can come only from the demo
  // folder.
  CSimRac2000::Clear();
  QTemporaryDir demo;
  QFile file(demo.filePath(QStringLiteral("haupttor.rac")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("terminal 10.0.0.7 8000 1\nrecord 0 2024-03-07 08:15:30 12345\nrecord 14 2024-03-07 16:45:00 777\n");
  file.close();
  ApplicationProfile()->setValue(QString::fromLatin1(kDemoFolderSetting), demo.path());
  // The fixture's reset came before the folder was set, so another one is needed for the setting
  // to take effect.
  ResetTerminalLibraries();
  EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("5"), 14}), 1);
  EXPECT_EQ(AccessRows(), QStringLiteral("31/20240307/495/0/7/0/5/0 31/20240307/1005/0/11/14/5/0"));
  EXPECT_EQ(RunTaskOperation(TT_NAMES, {nullptr, QStringLiteral("5"), 13}), 1);
  EXPECT_EQ(RunTaskOperation(TT_SEND_TIME, {nullptr, QStringLiteral("5"), 13}), 1);
  EXPECT_EQ(Device().cards.size(), 2u);
  EXPECT_FALSE(Device().date.isEmpty());
}

TEST_F(Rac2000Test, ATerminalOnASerialLineOpensTheLineAndItsCallsGetChannelZero)
{
  sim = std::make_unique<CNativeTermSim>();
  ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM2"), sim->OpenPty());
  Exec(QStringLiteral("UPDATE TermDef SET Telephon = '', Interface = 'COM2' WHERE Code = 5"));
  EXPECT_EQ(Run(&CTermRac2000::SendTime), 0);
  // No channel is opened through the library, and channel 0 belongs to no simulated device, so
  // setting the clock fails. The close is still made.
  EXPECT_EQ(CSimRac2000::Calls(), (QStringList{QStringLiteral("hacSetDateTime 1,20240305,100000,0,1000"),
                                               QStringLiteral("hacCloseChannel 0")}));
  EXPECT_TRUE(Journal().contains("Initialisiere Terminal 1."));
}

TEST_F(Rac2000Test, AGroupBelongsToTheTerminalsItsDayProgramNames)
{
  CDbTable table;
  for (const char* name : {"ACGroups", "ACDayPro"}) {
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(name));
  }
  // Program 1 names terminals 3 and 5; program 2 ends at its 0 slot before 5;
  // program 4 has two rows, the second names 5.
  Exec(QStringLiteral("INSERT INTO ACDayPro (Code, Terminal) VALUES (1, '003 005 '), (2, '003 000 005 '),"
                      " (4, '007 '), (4, '005 ')"));
  // Group 10 takes program 1 from the digits before its letters, 13 names a program that does not
  // exist, and 14 does not start with a number. For terminal 5 this leaves 10 and 12, the latter
  // through the second row of program 4; group 11 drops out because program 2 stops at its zero
  // slot.
  Exec(QStringLiteral("INSERT INTO ACGroups (Code, Name, Days) VALUES (10, 'Halle', '001xyz'), (11, 'Lager', '002'),"
                      " (12, 'Hof', '004'), (13, 'Tor', '009'), (14, 'Kaputt', 'x1')"));
  CTermRac2000 term;
  EXPECT_EQ(term.CollectAccessGroups(QStringLiteral("5")), (QStringList{QStringLiteral("10"), QStringLiteral("12")}));
  EXPECT_EQ(term.CollectAccessGroups(QStringLiteral("3")), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
  EXPECT_EQ(term.CollectAccessGroups(QStringLiteral("8")), QStringList());
}
