// The Datafox, Timeboy and TMR libraries as the drivers rely on them, on both
// implementations the setting chooses: results, what removes records,
// Timeboy's single connection, the scripted faults and two threads calling
// at once; the demo files that install their devices.

#include "platform/Profile.h"
#include "platform/SimBbs.h"
#include "platform/SimDatafox.h"
#include "platform/SimRac2000.h"
#include "platform/SimTimeboy.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {
// Each test gets an empty settings folder and no terminals. The simulators keep their terminals in
// static state, which outlives a test object, so they are cleared both before and after each test.
class MakerLibrariesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The last argument makes setenv replace a value inherited from the shell, so the folder of
    // this fixture counts.
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    CSimBbs::Clear();
    // The empty wait keeps a slowMs fault from costing real time. Setting it for each test also
    // replaces the wait of ScriptedFaultsOnBothLibraries, which refers to a local vector of that
    // test.
    SetSimWait([](int) {});
  }
  void TearDown() override
  {
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    CSimBbs::Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  // Only the setting changes here. The tests ask for the library after this call, so that the
  // accessor chooses by the new value.
  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }
  // Port and number together name the terminal: a test reads it back with
  // CSimDatafox::Device(port, number).
  static void InstallDatafox(int port, int number, std::vector<QByteArray> records, const CSimFaults& faults = {})
  {
    CSimDatafoxDevice device;
    device.port = port;
    device.number = number;
    device.records = std::move(records);
    device.faults = faults;
    CSimDatafox::Install(device);
  }
  // No number is set, so the terminal keeps the default of the struct, which the tests address as
  // 1. The connection is a port name such as "COM2" or a network address.
  static void InstallTimeboy(const QString& connection, std::vector<QByteArray> records, const CSimFaults& faults = {})
  {
    CSimTimeboyDevice device;
    device.connection = connection;
    device.records = std::move(records);
    device.faults = faults;
    CSimTimeboy::Install(device);
  }
  // Every record the Datafox library hands out after collecting.
  static std::vector<QByteArray> Collect(IDatafoxLibrary& library, int port, int number, int* result = nullptr)
  {
    int status = 0;
    // Collecting moves the records from the terminal into the library; the loop below then takes
    // them out of the library one at a time until the call returns 0. It runs whatever the
    // collecting call returned.
    const int collected = library.DFCComCollectData(port, number, status);
    if (result)
      *result = collected;
    std::vector<QByteArray> records;
    QByteArray buffer;
    // length says how many bytes of the buffer belong to this record, so anything behind them is
    // cut off.
    for (int length = 0; library.DFCComGetDatensatz(port, buffer, length, status) != 0;)
      records.push_back(buffer.left(length));
    return records;
  }
  // Loads the terminal's records into the library and copies them out by index. Nothing is removed
  // from the terminal, so a second call brings the same records until TBCClrDaten is called.
  static std::vector<QByteArray> Fetch(ITimeboyLibrary& library, int number)
  {
    int status = 0;
    std::vector<QByteArray> records;
    if (library.TBCLoadDaten(number, status) <= 0)
      return records;
    QByteArray buffer;
    // A copy that returns zero or less ends the loop early, which leaves the result too short and
    // makes the caller's comparison fail.
    for (int i = 0; i < library.TBCDatCnt() && library.TBCDatCopy(i, buffer) > 0; ++i)
      records.push_back(buffer);
    return records;
  }

  // The records of a TMR list as "type:data", read by ordinals 153 and 154.
  static QStringList ReadList(IBbsLibrary& library, quint8 port, quint8 address, quint8 list)
  {
    QStringList records;
    CBbsRead read;
    // Ordinal153 starts at the first record and Ordinal154 moves on to the next. An empty or
    // unreadable list has its endFlag set after the first call, so the body never runs.
    for (library.Ordinal153(port, address, list, read); read.endFlag == 0; library.Ordinal154(read)) {
      records << QString::number(read.type) + QLatin1Char(':') + QString::fromLatin1(read.data);
      // Called for each record as a part of reading; TmrOrdinalsOnBothImplementations reads a list
      // twice to see that this removes nothing.
      library.Ordinal134(kBbsAllTypes);
    }
    return records;
  }

  // A demo line and the record it lays out; none for a broken line.
  struct DemoLine {
    QByteArray line;
    QByteArray record;
  };
  // Writes a demo file of a terminal line, the cases' lines and a tail,
  // then lets the simulated libraries load the folder.
  void LoadDemo(const char* name, const QByteArray& terminal, const std::vector<DemoLine>& lines, const QByteArray& tail)
  {
    // The callers pass names ending in .dfx for Datafox, .tbx for Timeboy and .bbs for TMR.
    QFile file(demo.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The terminal line has to come before the cases, because a record belongs to the terminal
    // named above it.
    file.write("# Demo\n" + terminal + '\n');
    for (const DemoLine& line : lines)
      file.write(line.line + '\n');
    file.write(tail);
    // Closing writes out what QFile still buffers; the loader would otherwise find a file that is
    // cut short.
    file.close();
    ApplicationProfile()->setValue(QString::fromLatin1(kDemoFolderSetting), demo.path());
    Simulate(true);
    // The reset comes after both settings are stored, so that the next request for a library
    // starts afresh with them.
    ResetTerminalLibraries();
    // Called for its effect alone: this one request loads the demo files of all three makers. The
    // Timeboy and TMR tests look at their devices right afterwards without asking for their own
    // library.
    DatafoxLibrary();
  }
  // Keeps the order of the lines, so a comparison with the result also checks that loading keeps
  // the order of the file.
  static std::vector<QByteArray> Records(const std::vector<DemoLine>& lines)
  {
    std::vector<QByteArray> records;
    for (const DemoLine& line : lines)
      if (!line.record.isEmpty())
        records.push_back(line.record);
    return records;
  }

  // As members the folders last until the fixture object is destroyed, which is after TearDown.
  // The demo folder is separate from the settings, so it holds nothing but the demo file.
  QTemporaryDir config;
  QTemporaryDir demo;
};

// These records are only compared byte by byte; no test here takes them apart.
const std::vector<QByteArray> kTwo{"B 0815 123", "B 1630 123"};
// The day written as 2024-03-07 in the valid demo lines.
const QDate kDay(2024, 3, 7);
// A terminal line too short for its keys, with a record that belongs to no
// terminal, then a terminal without records.
const QByteArray kBrokenTerminalTail = "terminal 9\nrecord 30 1 2024-03-07 09:00 1\nterminal 4 1\n";
} // namespace

// Runs the same calls on both implementations, against a terminal installed once. The absent one
// comes first, while the terminal is still full, so its empty collection shows that it reaches no
// device and not that there was nothing left to collect.
TEST_F(MakerLibrariesTest, DatafoxResultsOnBothImplementations)
{
  InstallDatafox(3, 1, kTwo);
  for (const bool simulated : {false, true}) {
    SCOPED_TRACE(simulated ? "simulated" : "absent");
    Simulate(simulated);
    IDatafoxLibrary& library = DatafoxLibrary();
    EXPECT_EQ(library.Absence().isEmpty(), simulated);
    int status = 0;
    // For most of these calls nonzero means success, so comparing with simulated expects failure
    // in the first round and success in the second.
    EXPECT_EQ(library.DFCComOpenIV(3, 1, 3, QStringLiteral("10.0.0.9"), 8000, 3000) != 0, simulated);
    EXPECT_EQ(library.DFCCheckAE(3, 1) != 0, simulated);
    // DFCComSetTime reports differently: zero or more is success and a negative value is failure.
    EXPECT_EQ(library.DFCComSetTime(3, 1, QByteArray(8, '\1')) >= 0, simulated);
    EXPECT_LT(library.DFCComSetTime(3, 2, QByteArray(8, '\1')), 0) << "an unknown terminal";
    EXPECT_EQ(library.DFCComSendMessage(3, 1, 5, 0, 1, QStringLiteral("Saldo +1:30"), 11) != 0, simulated);
    EXPECT_EQ(library.DFCClrListenBuffer(3) != 0, simulated);
    // The second argument is the number of the list and not of the terminal: lists 1 and 0 are
    // prepared here, and DFCLoadListen then sends them to terminal 1. The 4 is the length of the
    // text.
    EXPECT_EQ(library.DFCMakeListe(3, 1, 1, 4, "MSG1", 0) != 0, simulated);
    EXPECT_EQ(library.DFCMakeListe(3, 0, 1, 4, "FKT0", 0) != 0, simulated);
    EXPECT_EQ(library.DFCLoadListen(3, 1, status) != 0, simulated);
    EXPECT_EQ(library.DFCClearEntranceListBuffer(3, -1) != 0, simulated);
    EXPECT_EQ(library.DFCMakeEntranceList(3, 2, 1, 19, QByteArray(19, 'E'), status) != 0, simulated);
    EXPECT_EQ(library.DFCLoadEntranceList(3, 1, 2, status) != 0, simulated);
    EXPECT_EQ(library.DFCSetupLaden(3, 1, QStringLiteral("setup.aes"), status) != 0, simulated);
    EXPECT_EQ(Collect(library, 3, 1), simulated ? kTwo : std::vector<QByteArray>{});
    library.DFCComClose(3);
    // Expected in both rounds, although the simulated terminal answered the same call before the
    // port was closed.
    EXPECT_EQ(library.DFCCheckAE(3, 1), 0) << "closed";
  }
  const CSimDatafoxDevice device = CSimDatafox::Device(3, 1);
  EXPECT_TRUE(device.records.empty()) << "collected into the library";
  EXPECT_EQ(device.lists.at(1), "MSG1");
  EXPECT_EQ(device.lists.at(0), "FKT0");
  EXPECT_EQ(device.entranceList, QByteArray(19, 'E'));
  // Exactly one message, so the call in the absent round left no trace on the terminal.
  EXPECT_EQ(device.messages, QStringList{QStringLiteral("Saldo +1:30")});
  EXPECT_EQ(device.setupFile, QStringLiteral("setup.aes"));
  EXPECT_EQ(device.timeBlock, QByteArray(8, '\1'));
  // The log holds the name of the function, a space and the arguments joined by commas.
  EXPECT_EQ(CSimDatafox::Calls().first(), QStringLiteral("DFCComOpenIV 3,1,3,10.0.0.9,8000,3000"));
}

TEST_F(MakerLibrariesTest, TimeboyResultsOnBothImplementations)
{
  InstallTimeboy(QStringLiteral("COM2"), kTwo);
  for (const bool simulated : {false, true}) {
    SCOPED_TRACE(simulated ? "simulated" : "absent");
    Simulate(simulated);
    ITimeboyLibrary& library = TimeboyLibrary();
    EXPECT_EQ(library.Absence().isEmpty(), simulated);
    int status = 0;
    // The port number 2 leads to the terminal installed as "COM2".
    EXPECT_EQ(library.TBCComInit(2) != 0, simulated);
    library.TBCNurTbIIOn();
    EXPECT_EQ(library.TBCCheckTB(1, status) != 0, simulated);
    EXPECT_EQ(library.TBCSetDateTime(1, status, QByteArray(8, '\2')) != 0, simulated);
    EXPECT_EQ(library.TBCMessage(1, QStringLiteral("Saldo +1:30"), status) != 0, simulated);
    EXPECT_EQ(library.TBCClrListenBuffer() != 0, simulated);
    // The list is only prepared here; TBCLoadListen brings it to terminal 1, where it is found as
    // taskList. The 31 is its length in bytes.
    EXPECT_EQ(library.TBCMakeListe(0, 1, 31, QByteArray(31, 'T'), 3) != 0, simulated);
    EXPECT_EQ(library.TBCLoadListen(1, status) != 0, simulated);
    EXPECT_EQ(Fetch(library, 1), simulated ? kTwo : std::vector<QByteArray>{});
    QByteArray buffer;
    // Two fetched records have the indexes 0 and 1, so 2 is the first one past the end. The absent
    // library has fetched nothing, so 0 is already too far.
    EXPECT_LT(library.TBCDatCopy(simulated ? 2 : 0, buffer), 0) << "past the fetched records";
    library.TBCComClose();
  }
  const CSimTimeboyDevice device = CSimTimeboy::Device(QStringLiteral("COM2"), 1);
  EXPECT_EQ(device.records, kTwo) << "fetching leaves the records in the terminal";
  EXPECT_EQ(device.taskList, QByteArray(31, 'T'));
  EXPECT_EQ(device.timeBlock, QByteArray(8, '\2'));
}

TEST_F(MakerLibrariesTest, TimeboyRecordsLeaveOnlyByClrDatenAndOnlyThoseFetched)
{
  Simulate(true);
  ITimeboyLibrary& library = TimeboyLibrary();
  InstallTimeboy(QStringLiteral("10.0.0.5"), kTwo);
  ASSERT_NE(library.TBCComOpen(QStringLiteral("10.0.0.5")), 0);
  EXPECT_EQ(Fetch(library, 1), kTwo);
  EXPECT_EQ(Fetch(library, 1), kTwo) << "fetched again until cleared";
  // A record booked between fetching and clearing. The terminal now holds three, of which
  // TBCClrDaten may remove only the two that were fetched, so "B 1700 9" has to stay.
  CSimTimeboy::Edit(QStringLiteral("10.0.0.5"), 1, [](CSimTimeboyDevice& device) { device.records.push_back("B 1700 9"); });
  int status = 0;
  EXPECT_NE(library.TBCClrDaten(1, status), 0);
  EXPECT_EQ(CSimTimeboy::Device(QStringLiteral("10.0.0.5"), 1).records, std::vector<QByteArray>{"B 1700 9"});
  library.TBCComClose();
}

TEST_F(MakerLibrariesTest, TimeboyHoldsOneConnectionEvenWhenTwoThreadsOpenAtOnce)
{
  Simulate(true);
  ITimeboyLibrary& library = TimeboyLibrary();
  InstallTimeboy(QStringLiteral("COM1"), {});
  InstallTimeboy(QStringLiteral("10.0.0.5"), {});
  ASSERT_NE(library.TBCComInit(1), 0);
  // COM1 is still open, so a second connection is refused even though it leads to another
  // terminal.
  EXPECT_EQ(library.TBCComOpen(QStringLiteral("10.0.0.5")), 0);
  library.TBCComClose();
  // Repeated because a single round may not bring the threads together inside the library. Either
  // of them may win, but exactly one does, and closing frees the connection for the next round.
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> opened{0};
    std::thread a([&] { opened += library.TBCComInit(1) != 0; });
    std::thread b([&] { opened += library.TBCComOpen(QStringLiteral("10.0.0.5")) != 0; });
    a.join();
    b.join();
    ASSERT_EQ(opened, 1);
    library.TBCComClose();
  }
}

TEST_F(MakerLibrariesTest, ScriptedFaultsOnBothLibraries)
{
  Simulate(true);
  IDatafoxLibrary& datafox = DatafoxLibrary();
  ITimeboyLibrary& timeboy = TimeboyLibrary();
  std::vector<int> waits;
  SetSimWait([&waits](int ms) { waits.push_back(ms); });
  struct Case {
    const char* name;
    CSimFaults faults;
    // What the open, the check and the fetch are expected to do, the same for both libraries.
    bool opens, answers, records;
  };
  // Calls reaching a device: the open, the check, the fetch.
  const Case cases[] = {
    {"unreachable", {.unreachable = true}, false, false, false},
    {"check refused", {.refuseCall = 2}, true, false, true},
    {"no data", {.noData = true}, true, true, false},
    {"slow", {.slowMs = 500}, true, true, true},
    {"link lost after the check", {.loseLinkAfter = 2}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New devices for each case, so that no fault or record of the case before is left.
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    InstallDatafox(4, 1, kTwo, c.faults);
    InstallTimeboy(QStringLiteral("COM4"), kTwo, c.faults);
    int status = 0;
    EXPECT_EQ(datafox.DFCComInit(4) != 0, c.opens);
    EXPECT_EQ(timeboy.TBCComInit(4) != 0, c.opens);
    EXPECT_EQ(datafox.DFCCheckAE(4, 1) != 0, c.answers);
    EXPECT_EQ(timeboy.TBCCheckTB(1, status) != 0, c.answers);
    EXPECT_EQ(Collect(datafox, 4, 1).size(), c.records ? 2u : 0u);
    EXPECT_EQ(Fetch(timeboy, 1).size(), c.records ? 2u : 0u);
    datafox.DFCComClose(4);
    timeboy.TBCComClose();
  }
  // Only the slow case waits: two libraries with two calls each make four waits of 500 ms. The
  // opens add none.
  EXPECT_EQ(waits, std::vector<int>(4, 500)) << "the check and the fetch of each library";
}

TEST_F(MakerLibrariesTest, TwoThreadsCollectFromTwoDatafoxPortsAtOnce)
{
  Simulate(true);
  IDatafoxLibrary& library = DatafoxLibrary();
  std::vector<QByteArray> many;
  // Numbered records make a lost, doubled or misplaced one show in the comparison.
  for (int i = 0; i < 3000; ++i)
    many.push_back(QByteArray::number(i));
  InstallDatafox(1, 1, many);
  InstallDatafox(2, 1, many);
  std::vector<QByteArray> got[2];
  // Each thread writes only its own element of got, and the elements are read after both joins, so
  // no lock is needed. If the port does not open, the element stays empty and the comparison
  // fails.
  auto read = [&](int port) {
    if (library.DFCComInit(port))
      got[port - 1] = Collect(library, port, 1);
    library.DFCComClose(port);
  };
  std::thread a(read, 1);
  std::thread b(read, 2);
  a.join();
  b.join();
  EXPECT_EQ(got[0], many);
  EXPECT_EQ(got[1], many);
}

TEST_F(MakerLibrariesTest, TmrOrdinalsOnBothImplementations)
{
  CSimBbsDevice device;
  device.port = 2;
  device.address = 7;
  // A list is a sequence of pairs of type and data, kept under the number of the list.
  device.lists[2] = {{1, "0120240307081500"}, {3, "0120240307163000"}};
  device.lists[5] = {{80, "MC1Kommen"}, {96, "S0331"}};
  CSimBbs::Install(device);
  for (const bool simulated : {false, true}) {
    SCOPED_TRACE(simulated ? "simulated" : "absent");
    Simulate(simulated);
    IBbsLibrary& library = BbsLibrary();
    EXPECT_EQ(library.Absence().isEmpty(), simulated);
    // Has to come before a port is opened; Ordinal28 at the end of the round is its counterpart.
    library.Ordinal9();
    // In these calls 0 means success, the reverse of the Datafox and Timeboy calls.
    EXPECT_EQ(library.Ordinal2(2) == 0, simulated);
    EXPECT_EQ(library.Ordinal130(2, 7) == 0, simulated);
    EXPECT_NE(library.Ordinal130(2, 8), 0) << "no terminal at that address";
    const QStringList bookings{QStringLiteral("1:0120240307081500"), QStringLiteral("3:0120240307163000")};
    EXPECT_EQ(ReadList(library, 2, 7, 2), simulated ? bookings : QStringList{});
    EXPECT_EQ(ReadList(library, 2, 7, 2), simulated ? bookings : QStringList{}) << "reading removes nothing";
    // With kBbsAllTypes the whole list 2 is emptied, while the 80 takes only "MC1Kommen" out of
    // list 5. Ordinal157 then appends "MC2Gehen", so list 5 has two records again, with the one of
    // type 96 now first.
    library.Ordinal135(2, 7, 2, kBbsAllTypes);
    library.Ordinal135(2, 7, 5, 80);
    EXPECT_EQ(library.Ordinal157(2, 7, 5, "MC2Gehen", 80) == 0, simulated);
    // Starts at a value that no list can have, so the 0 expected of the absent library must have
    // been written by the call.
    qint16 count = -1;
    library.Ordinal138(2, 7, 5, count);
    EXPECT_EQ(count, simulated ? 2 : 0);
    library.Ordinal148(2, 7);
    library.Ordinal146(2, 7, "Hallo");
    library.Ordinal131(2, 7);
    library.Ordinal3(2);
    EXPECT_NE(library.Ordinal130(2, 7), 0) << "the port is closed";
    library.Ordinal28();
  }
  const CSimBbsDevice after = CSimBbs::Device(2, 7);
  // Emptying a list keeps its entry in the map; at() would throw if the entry were gone.
  EXPECT_TRUE(after.lists.at(2).empty());
  EXPECT_EQ(after.lists.at(5), (std::vector<std::pair<quint8, QByteArray>>{{96, "S0331"}, {80, "MC2Gehen"}}));
  EXPECT_EQ(after.clockSets, 1);
  EXPECT_EQ(after.texts, QStringList{QStringLiteral("Hallo")});
}

TEST_F(MakerLibrariesTest, TmrAnswersOnlyWhileStartedAndAsItsFaultsSay)
{
  Simulate(true);
  IBbsLibrary& library = BbsLibrary();
  // Port and address keep their defaults, which the calls below use as 1 and 1.
  CSimBbsDevice device;
  device.lists[2] = {{1, "A"}};
  CSimBbs::Install(device);
  EXPECT_NE(library.Ordinal2(1), 0) << "not started";
  library.Ordinal9();
  ASSERT_EQ(library.Ordinal2(1), 0);
  // The fault is set while the port is open, so the next call already meets it.
  CSimBbs::Edit(1, 1, [](CSimBbsDevice& changed) { changed.faults.unreachable = true; });
  EXPECT_NE(library.Ordinal130(1, 1), 0);
  // Assigning all the faults at once also takes back unreachable: the terminal answers again but
  // gives no records.
  CSimBbs::Edit(1, 1, [](CSimBbsDevice& changed) { changed.faults = {.noData = true}; });
  EXPECT_EQ(library.Ordinal130(1, 1), 0);
  EXPECT_TRUE(ReadList(library, 1, 1, 2).isEmpty());
  // Ends the library without closing the port first; the terminal must not answer after that
  // either.
  library.Ordinal28();
  EXPECT_NE(library.Ordinal130(1, 1), 0) << "ended";
  // The record that noData kept from being read is still in its list.
  EXPECT_EQ(CSimBbs::Device(1, 1).lists.at(2).size(), 1u);
}

TEST_F(MakerLibrariesTest, DatafoxDemoFilesInstallTheirTerminalsWithTheirRecords)
{
  // The expected records show how the job text ends: "A1 B" becomes "A1 B#", and a line without a
  // job leaves a lone "#".
  const std::vector<DemoLine> lines{
    {"record 30 2 2024-03-07 08:15 345678 A1 B", DatafoxRecord(30, 2, kDay, 8, 15, "345678", "A1 B#")},
    {"record 99 0 2024-03-07 07:00 1234", DatafoxRecord(99, 0, kDay, 7, 0, "1234", "#")},
    {"record 30 12 2024-03-07 08:15 1", {}}, // the code has one digit
    {"record 100 1 2024-03-07 08:15 1", {}},
    {"record 30 1 2024-02-30 08:15 1", {}}, // no real date
    {"record 30 1 2024-03-07 8.15 1", {}},
    {"record 30 1 2024-03-07 08:15", {}}, // no card
    {"record 30 1 2024-03-07 08:15 " + QByteArray(28, '1'), {}}, // into the job text
    {"recrod 30 1 2024-03-07 08:15 1", {}},
  };
  LoadDemo("halle.dfx", "terminal 3 2", lines, kBrokenTerminalTail);
  EXPECT_EQ(CSimDatafox::Device(3, 2).records, Records(lines));
  // The record below the broken line "terminal 9" must go neither to terminal 3 2 above it nor to
  // terminal 4 1 after it. The result of Edit shows that 4 1 was installed all the same.
  EXPECT_TRUE(CSimDatafox::Edit(4, 1, [](CSimDatafoxDevice& device) { EXPECT_TRUE(device.records.empty()); }));
}

TEST_F(MakerLibrariesTest, TimeboyDemoFilesInstallTheirTerminalsWithTheirRecords)
{
  // Day and minute are fixed, and of the four texts only the first, the card, is filled.
  const auto record = [](int kind, int code, int hour, const char* card, const QByteArray& job) {
    return TimeboyRecord(kind, code, kDay, hour, 0, {QString::fromLatin1(card), QString(), QString(), QString()}, job);
  };
  // The lines lie on both sides of the limits: a job of 57 characters fits and one of 58 does not,
  // a card may have six digits but not seven, and code 1000 is taken while 10000 is refused.
  const std::vector<DemoLine> lines{
    {"record 32 1 2024-03-07 06:00 1234 J1", record(32, 1, 6, "1234", "J1")},
    {"record 205 1000 2024-03-07 13:00 999999", record(205, 1000, 13, "999999", "")},
    {"record 32 1 2024-03-07 07:00 1 " + QByteArray(57, 'J'), record(32, 1, 7, "1", QByteArray(57, 'J'))},
    {"record 32 1 2024-03-07 07:00 1 " + QByteArray(58, 'J'), {}}, // over the '#'
    {"record 32 1 2024-03-07 06:00 1234567", {}},                  // the card fills its seven bytes
    {"record 1000 1 2024-03-07 06:00 1", {}},
    {"record 32 10000 2024-03-07 06:00 1", {}},
    {"record 32 1 2024-03-07 25:00 1", {}},
  };
  // Timeboy terminals are named by their connection, so this tail has its own broken line,
  // "terminal COM4" without a number, before the complete one.
  LoadDemo("lager.tbx", "terminal 10.0.0.5 2", lines, "terminal COM4\nrecord 32 1 2024-03-07 09:00 1\nterminal COM4 1\n");
  EXPECT_EQ(CSimTimeboy::Device(QStringLiteral("10.0.0.5"), 2).records, Records(lines));
  EXPECT_TRUE(CSimTimeboy::Edit(QStringLiteral("COM4"), 1,
                                [](CSimTimeboyDevice& device) { EXPECT_TRUE(device.records.empty()); }));
}

// The expected text is put together below from list number, type and data. The three spaces in
// "MC1   Kommen" are expected back as one.
TEST_F(MakerLibrariesTest, TmrDemoFilesInstallTheirTerminalsWithTheirLists)
{
  // Each record as "list:type:data".
  const std::vector<DemoLine> lines{
    {"line 2 1 2403070815001234", "2:1:2403070815001234"},
    {"line 5 80 MC1   Kommen", "5:80:MC1 Kommen"},
    {"line 2 2 2403071630000777", "2:2:2403071630000777"},
    {"line 2 255 2403071630000777", {}}, // the type of all types
    {"line 256 1 2403071630000777", {}},
    {"line zwei 1 2403071630000777", {}},
    {"line 2 1", {}},
  };
  LoadDemo("werk.bbs", "terminal 4 3", lines, kBrokenTerminalTail);
  std::vector<QByteArray> records;
  for (const auto& [list, entries] : CSimBbs::Device(4, 3).lists)
    for (const auto& [type, data] : entries)
      records.push_back(QByteArray::number(list) + ':' + QByteArray::number(type) + ':' + data);
  // The map goes through the lists by number while the file names them as 2, 5, 2, so both sides
  // are sorted before they are compared.
  std::sort(records.begin(), records.end());
  std::vector<QByteArray> expected = Records(lines);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(records, expected);
  EXPECT_TRUE(CSimBbs::Edit(4, 1, [](CSimBbsDevice& device) { EXPECT_TRUE(device.lists.empty()); }));
}

TEST_F(MakerLibrariesTest, TheSampleDemoFolderHoldsATerminalOfEachLibrary)
{
  const QString folder = QStringLiteral(QV_DEMO_DIR);
  // The five loaders share one folder, and each returns the number of terminals it installed from
  // it.
  EXPECT_EQ(CSimRac2000::LoadFolder(folder), 1);
  EXPECT_EQ(CSimZkem::LoadFolder(folder), 1);
  EXPECT_EQ(CSimDatafox::LoadFolder(folder), 1);
  EXPECT_EQ(CSimTimeboy::LoadFolder(folder), 1);
  EXPECT_EQ(CSimBbs::LoadFolder(folder), 1);
  EXPECT_EQ(CSimDatafox::Device(3, 2).records.size(), 2u);
  EXPECT_EQ(CSimTimeboy::Device(QStringLiteral("COM3"), 2).records.size(), 2u);
  EXPECT_EQ(CSimBbs::Device(4, 3).lists[2].size(), 2u);
  // TearDown clears only the Datafox, Timeboy and TMR simulators, so the other two filled here are
  // emptied by hand.
  CSimRac2000::Clear();
  CSimZkem::Clear();
}
