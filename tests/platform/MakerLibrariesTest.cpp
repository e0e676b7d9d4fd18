// The Datafox, Timeboy and TMR libraries as the drivers rely on them, on both
// implementations the setting chooses: results, what removes records,
// Timeboy's single connection, the scripted faults and two threads calling
// at once.

#include "platform/Profile.h"
#include "platform/SimBbs.h"
#include "platform/SimDatafox.h"
#include "platform/SimTimeboy.h"
#include "platform/TerminalLibraries.h"

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {
class MakerLibrariesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    CSimBbs::Clear();
    SetSimWait([](int) {});
  }
  void TearDown() override
  {
    CSimDatafox::Clear();
    CSimTimeboy::Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }
  static void InstallDatafox(int port, int number, std::vector<QByteArray> records, const CSimFaults& faults = {})
  {
    CSimDatafoxDevice device;
    device.port = port;
    device.number = number;
    device.records = std::move(records);
    device.faults = faults;
    CSimDatafox::Install(device);
  }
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
    const int collected = library.DFCComCollectData(port, number, status);
    if (result)
      *result = collected;
    std::vector<QByteArray> records;
    QByteArray buffer;
    for (int length = 0; library.DFCComGetDatensatz(port, buffer, length, status) != 0;)
      records.push_back(buffer.left(length));
    return records;
  }
  static std::vector<QByteArray> Fetch(ITimeboyLibrary& library, int number)
  {
    int status = 0;
    std::vector<QByteArray> records;
    if (library.TBCLoadDaten(number, status) <= 0)
      return records;
    QByteArray buffer;
    for (int i = 0; i < library.TBCDatCnt() && library.TBCDatCopy(i, buffer) > 0; ++i)
      records.push_back(buffer);
    return records;
  }

  // The records of a TMR list as "type:data", read by ordinals 153 and 154.
  static QStringList ReadList(IBbsLibrary& library, quint8 port, quint8 address, quint8 list)
  {
    QStringList records;
    CBbsRead read;
    for (library.Ordinal153(port, address, list, read); read.endFlag == 0; library.Ordinal154(read)) {
      records << QString::number(read.type) + QLatin1Char(':') + QString::fromLatin1(read.data);
      library.Ordinal134(kBbsAllTypes);
    }
    return records;
  }

  QTemporaryDir config;
};

const std::vector<QByteArray> kTwo{"B 0815 123", "B 1630 123"};
} // namespace

TEST_F(MakerLibrariesTest, DatafoxResultsOnBothImplementations)
{
  InstallDatafox(3, 1, kTwo);
  for (const bool simulated : {false, true}) {
    SCOPED_TRACE(simulated ? "simulated" : "absent");
    Simulate(simulated);
    IDatafoxLibrary& library = DatafoxLibrary();
    EXPECT_EQ(library.Absence().isEmpty(), simulated);
    int status = 0;
    EXPECT_EQ(library.DFCComOpenIV(3, 1, 3, QStringLiteral("10.0.0.9"), 8000, 3000) != 0, simulated);
    EXPECT_EQ(library.DFCCheckAE(3, 1) != 0, simulated);
    EXPECT_EQ(library.DFCComSetTime(3, 1, QByteArray(8, '\1')) >= 0, simulated);
    EXPECT_LT(library.DFCComSetTime(3, 2, QByteArray(8, '\1')), 0) << "an unknown terminal";
    EXPECT_EQ(library.DFCComSendMessage(3, 1, 5, 0, 1, QStringLiteral("Saldo +1:30"), 11) != 0, simulated);
    EXPECT_EQ(library.DFCClrListenBuffer(3) != 0, simulated);
    EXPECT_EQ(library.DFCMakeListe(3, 1, 1, 4, "MSG1", 0) != 0, simulated);
    EXPECT_EQ(library.DFCMakeListe(3, 0, 1, 4, "FKT0", 0) != 0, simulated);
    EXPECT_EQ(library.DFCLoadListen(3, 1, status) != 0, simulated);
    EXPECT_EQ(library.DFCClearEntranceListBuffer(3, -1) != 0, simulated);
    EXPECT_EQ(library.DFCMakeEntranceList(3, 2, 1, 19, QByteArray(19, 'E'), status) != 0, simulated);
    EXPECT_EQ(library.DFCLoadEntranceList(3, 1, 2, status) != 0, simulated);
    EXPECT_EQ(library.DFCSetupLaden(3, 1, QStringLiteral("setup.aes"), status) != 0, simulated);
    EXPECT_EQ(Collect(library, 3, 1), simulated ? kTwo : std::vector<QByteArray>{});
    library.DFCComClose(3);
    EXPECT_EQ(library.DFCCheckAE(3, 1), 0) << "closed";
  }
  const CSimDatafoxDevice device = CSimDatafox::Device(3, 1);
  EXPECT_TRUE(device.records.empty()) << "collected into the library";
  EXPECT_EQ(device.lists.at(1), "MSG1");
  EXPECT_EQ(device.lists.at(0), "FKT0");
  EXPECT_EQ(device.entranceList, QByteArray(19, 'E'));
  EXPECT_EQ(device.messages, QStringList{QStringLiteral("Saldo +1:30")});
  EXPECT_EQ(device.setupFile, QStringLiteral("setup.aes"));
  EXPECT_EQ(device.timeBlock, QByteArray(8, '\1'));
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
    EXPECT_EQ(library.TBCComInit(2) != 0, simulated);
    library.TBCNurTbIIOn();
    EXPECT_EQ(library.TBCCheckTB(1, status) != 0, simulated);
    EXPECT_EQ(library.TBCSetDateTime(1, status, QByteArray(8, '\2')) != 0, simulated);
    EXPECT_EQ(library.TBCMessage(1, QStringLiteral("Saldo +1:30"), status) != 0, simulated);
    EXPECT_EQ(library.TBCClrListenBuffer() != 0, simulated);
    EXPECT_EQ(library.TBCMakeListe(0, 1, 31, QByteArray(31, 'T'), 3) != 0, simulated);
    EXPECT_EQ(library.TBCLoadListen(1, status) != 0, simulated);
    EXPECT_EQ(Fetch(library, 1), simulated ? kTwo : std::vector<QByteArray>{});
    QByteArray buffer;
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
  EXPECT_EQ(library.TBCComOpen(QStringLiteral("10.0.0.5")), 0);
  library.TBCComClose();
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
  EXPECT_EQ(waits, std::vector<int>(4, 500)) << "the check and the fetch of each library";
}

TEST_F(MakerLibrariesTest, TwoThreadsCollectFromTwoDatafoxPortsAtOnce)
{
  Simulate(true);
  IDatafoxLibrary& library = DatafoxLibrary();
  std::vector<QByteArray> many;
  for (int i = 0; i < 3000; ++i)
    many.push_back(QByteArray::number(i));
  InstallDatafox(1, 1, many);
  InstallDatafox(2, 1, many);
  std::vector<QByteArray> got[2];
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
  device.lists[2] = {{1, "0120240307081500"}, {3, "0120240307163000"}};
  device.lists[5] = {{80, "MC1Kommen"}, {96, "S0331"}};
  CSimBbs::Install(device);
  for (const bool simulated : {false, true}) {
    SCOPED_TRACE(simulated ? "simulated" : "absent");
    Simulate(simulated);
    IBbsLibrary& library = BbsLibrary();
    EXPECT_EQ(library.Absence().isEmpty(), simulated);
    library.Ordinal9();
    EXPECT_EQ(library.Ordinal2(2) == 0, simulated);
    EXPECT_EQ(library.Ordinal130(2, 7) == 0, simulated);
    EXPECT_NE(library.Ordinal130(2, 8), 0) << "no terminal at that address";
    const QStringList bookings{QStringLiteral("1:0120240307081500"), QStringLiteral("3:0120240307163000")};
    EXPECT_EQ(ReadList(library, 2, 7, 2), simulated ? bookings : QStringList{});
    EXPECT_EQ(ReadList(library, 2, 7, 2), simulated ? bookings : QStringList{}) << "reading removes nothing";
    library.Ordinal135(2, 7, 2, kBbsAllTypes);
    library.Ordinal135(2, 7, 5, 80);
    EXPECT_EQ(library.Ordinal157(2, 7, 5, "MC2Gehen", 80) == 0, simulated);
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
  EXPECT_TRUE(after.lists.at(2).empty());
  EXPECT_EQ(after.lists.at(5), (std::vector<std::pair<quint8, QByteArray>>{{96, "S0331"}, {80, "MC2Gehen"}}));
  EXPECT_EQ(after.clockSets, 1);
  EXPECT_EQ(after.texts, QStringList{QStringLiteral("Hallo")});
}

TEST_F(MakerLibrariesTest, TmrAnswersOnlyWhileStartedAndAsItsFaultsSay)
{
  Simulate(true);
  IBbsLibrary& library = BbsLibrary();
  CSimBbsDevice device;
  device.lists[2] = {{1, "A"}};
  CSimBbs::Install(device);
  EXPECT_NE(library.Ordinal2(1), 0) << "not started";
  library.Ordinal9();
  ASSERT_EQ(library.Ordinal2(1), 0);
  CSimBbs::Edit(1, 1, [](CSimBbsDevice& changed) { changed.faults.unreachable = true; });
  EXPECT_NE(library.Ordinal130(1, 1), 0);
  CSimBbs::Edit(1, 1, [](CSimBbsDevice& changed) { changed.faults = {.noData = true}; });
  EXPECT_EQ(library.Ordinal130(1, 1), 0);
  EXPECT_TRUE(ReadList(library, 1, 1, 2).isEmpty());
  library.Ordinal28();
  EXPECT_NE(library.Ordinal130(1, 1), 0) << "ended";
  EXPECT_EQ(CSimBbs::Device(1, 1).lists.at(2).size(), 1u);
}
