// The access terminals' library as the driver relies on it, on both
// implementations the setting chooses: the results, what removes records,
// the scripted faults, the demo folder and two threads calling at once.

#include "platform/Profile.h"
#include "platform/SimRac2000.h"
#include "platform/TerminalLibraries.h"

#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include <gtest/gtest.h>

namespace {
const QString kHost = QStringLiteral("10.0.0.7");

class Rac2000LibraryTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so config is a new, empty folder and a setting
  // written by one test is not there for the next.
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    CSimRac2000::Clear();
    ResetTerminalLibraries();
  }
  void TearDown() override
  {
    CSimRac2000::Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // Must run before the Rac2000Library() call that should see it: the implementation is picked
  // when the library is asked for, not when the setting is written.
  static void Choose(const QString& implementation)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), implementation);
  }

  // Record i gets minute i and card 100 + i, so i = 2 gives 08:02:00 and card 102. The minute
  // makes sense only below 60, so larger devices are filled through Edit. The port stays at its
  // default, which the tests reach as 8000.
  static CSimRacDevice Device(int termNr, int records)
  {
    CSimRacDevice device;
    device.host = kHost;
    device.termNr = termNr;
    for (int i = 0; i < records; ++i)
      device.records.push_back(RacRecord(0, QStringLiteral("2024-03-07 08:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                                         QString::number(100 + i)));
    return device;
  }

  // Polls once; the records delivered, or the result when it is not 0.
  static int Poll(IRac2000Library& library, int channel, int ackCount, std::vector<CRacFields>* delivered = nullptr,
                  int termNr = 1)
  {
    QByteArray buffer;
    // Starts at -1 so that a failing call that leaves count alone makes the decoding loop run zero
    // times.
    int count = -1;
    const int result = library.hacPolling(termNr, ackCount, buffer, count, channel, 1000, 0);
    if (delivered) {
      delivered->clear();
      for (int i = 0; i < count; ++i)
        delivered->push_back(DecodeRacRecord(buffer.mid(i * kRacRecordSize, kRacRecordSize)));
    }
    // Puts count and result into one number: zero or more is a count, below zero a refused poll,
    // so two delivered records give 2 and an empty device gives -kRacNoData. This relies on the
    // failing result codes being positive.
    return result == kRacOk ? count : -result;
  }

  QTemporaryDir config;
};
} // namespace

TEST_F(Rac2000LibraryTest, RecordLayoutRoundTripsAndLongFieldsStayTerminated)
{
  const QByteArray record = RacRecord(14, QStringLiteral("2024-03-07 08:15:30"), QStringLiteral("0000012345"));
  ASSERT_EQ(record.size(), kRacRecordSize);
  // The length of 3 is passed so that the terminating zero byte is compared too; the kind starts
  // at offset 0, the date and time at offset 5.
  EXPECT_EQ(record.mid(0, 3), QByteArray("14\0", 3));
  EXPECT_EQ(record.mid(5, 19), "2024-03-07 08:15:30");
  const CRacFields fields = DecodeRacRecord(record);
  EXPECT_EQ(fields.kind, 14);
  EXPECT_EQ(fields.dateTime, QStringLiteral("2024-03-07 08:15:30"));
  EXPECT_EQ(fields.card, QStringLiteral("0000012345"));
  EXPECT_EQ(DecodeRacRecord(RacRecord(0, QString(30, QLatin1Char('9')), QString())).dateTime.size(), 19);
}

TEST_F(Rac2000LibraryTest, AbsentByDefaultEveryCallFailsAndSaysWhichLibraryAndSetting)
{
  IRac2000Library& library = Rac2000Library();
  CSimRac2000::Install(Device(1, 2)); // not reached without the setting
  int channel = 0;
  EXPECT_NE(library.hacOpenChannel(kHost, 8000, channel), kRacOk);
  EXPECT_EQ(channel, 0);
  EXPECT_LT(Poll(library, 1, 0), 0);
  EXPECT_NE(library.hacSetDateTime(1, QStringLiteral("20240307"), QStringLiteral("081530"), 1, 1000), kRacOk);
  EXPECT_NE(library.hacDelCard(1, QStringLiteral("0000012345"), 10, 1, 1000), kRacOk);
  EXPECT_NE(library.hacAddCard(1, QStringLiteral("0000012345"), 10, QString(), 0, 0, 0, 1, 1000), kRacOk);
  EXPECT_TRUE(library.Absence().contains(QLatin1String("RAC2000")));
  EXPECT_TRUE(library.Absence().contains(QString::fromLatin1(kLibrariesSetting)));
  // The simulator logs the calls that reach it, so an empty log and two untouched records show
  // that nothing was passed on.
  EXPECT_TRUE(CSimRac2000::Calls().isEmpty());
  EXPECT_EQ(CSimRac2000::Device(kHost, 8000, 1).records.size(), 2u);
}

TEST_F(Rac2000LibraryTest, RecordsLeaveOnlyByTheNextPollsAcknowledgeCount)
{
  Choose(QStringLiteral("simulated"));
  IRac2000Library& library = Rac2000Library();
  EXPECT_TRUE(library.Absence().isEmpty());
  CSimRac2000::Install(Device(1, 3));
  int channel = 0;
  ASSERT_EQ(library.hacOpenChannel(kHost, 8000, channel), kRacOk);
  std::vector<CRacFields> delivered;
  ASSERT_EQ(Poll(library, channel, 0, &delivered), 3);
  EXPECT_EQ(delivered[2].card, QStringLiteral("102"));
  // Not acknowledged (a new channel after a lost run): delivered again.
  library.hacCloseChannel(channel);
  ASSERT_EQ(library.hacOpenChannel(kHost, 8000, channel), kRacOk);
  EXPECT_EQ(Poll(library, channel, 0), 3);
  // An acknowledgement beyond the batch confirms only what was delivered.
  CSimRac2000::Edit(kHost, 8000, 1, [](CSimRacDevice& device) { device.records.push_back(RacRecord(5, {}, {})); });
  // Three records were delivered and a fourth was added since. Acknowledging 2 removes cards 100
  // and 101, and the poll then delivers what is left: card 102 and the new record.
  EXPECT_EQ(Poll(library, channel, 2, &delivered), 2);
  EXPECT_EQ(delivered[0].card, QStringLiteral("102"));
  EXPECT_EQ(Poll(library, channel, 9), -kRacNoData);
  EXPECT_TRUE(CSimRac2000::Device(kHost, 8000, 1).records.empty());
  // Another terminal number on the channel's host is another device.
  EXPECT_EQ(Poll(library, channel, 0, nullptr, 2), -kRacFailed);
  EXPECT_EQ(CSimRac2000::Calls().first(), QStringLiteral("hacOpenChannel 10.0.0.7,8000"));
  // The log line holds terminal, acknowledge count, channel and the last two arguments of the
  // poll; the channel is 2 because reopening gave out a new number.
  EXPECT_TRUE(CSimRac2000::Calls().contains(QStringLiteral("hacPolling 1,2,2,1000,0")));
}

TEST_F(Rac2000LibraryTest, CardsAndClockChangeTheDeviceAndClosedChannelsReachNothing)
{
  Choose(QStringLiteral("simulated"));
  IRac2000Library& library = Rac2000Library();
  CSimRacDevice device = Device(4, 0);
  device.cards = {QStringLiteral("0000000001")};
  CSimRac2000::Install(device);
  int channel = 0;
  ASSERT_EQ(library.hacOpenChannel(kHost, 8000, channel), kRacOk);
  EXPECT_EQ(library.hacDelCard(4, QStringLiteral("0000000001"), 10, channel, 1000), kRacOk);
  EXPECT_EQ(library.hacAddCard(4, QStringLiteral("0000000002"), 10, QString(), 0, 0, 0, channel, 1000), kRacOk);
  EXPECT_EQ(library.hacSetDateTime(4, QStringLiteral("20240307"), QStringLiteral("081530"), channel, 1000), kRacOk);
  const CSimRacDevice changed = CSimRac2000::Device(kHost, 8000, 4);
  EXPECT_EQ(changed.cards, std::set<QString>{QStringLiteral("0000000002")});
  EXPECT_EQ(changed.date + changed.time, QStringLiteral("20240307081530"));
  library.hacCloseChannel(channel);
  EXPECT_NE(library.hacSetDateTime(4, QStringLiteral("20240308"), QStringLiteral("000000"), channel, 1000), kRacOk);
  EXPECT_NE(library.hacDelCard(4, QStringLiteral("0000000002"), 10, 0, 1000), kRacOk); // channel 0
  EXPECT_NE(library.hacOpenChannel(QStringLiteral("10.9.9.9"), 8000, channel), kRacOk);
}

TEST_F(Rac2000LibraryTest, ScriptedFaults)
{
  Choose(QStringLiteral("simulated"));
  IRac2000Library& library = Rac2000Library();
  std::vector<int> waits;
  SetSimWait([&waits](int ms) { waits.push_back(ms); });
  struct Case {
    const char* name;
    CSimFaults faults;
    bool opens;
    std::vector<int> polls; // count delivered, or minus the result
  };
  // Calls are counted from the open. With refuseCall = 2 the open passes, the first poll fails,
  // the second delivers 2 records and the third, acknowledging them, finds nothing. With
  // loseLinkAfter = 2 the open and the first poll pass and the later polls fail.
  const Case cases[] = {
    {"unreachable", {.unreachable = true}, false, {}},
    {"second call refused", {.refuseCall = 2}, true, {-kRacFailed, 2, -kRacNoData}},
    {"no data", {.noData = true}, true, {-kRacNoData}},
    {"slow", {.slowMs = 700}, true, {2, -kRacNoData}},
    {"link lost after the first poll", {.loseLinkAfter = 2}, true, {2, -kRacFailed, -kRacFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSimRac2000::Clear();
    CSimRacDevice device = Device(1, 2);
    device.faults = c.faults;
    CSimRac2000::Install(device);
    int channel = 0;
    ASSERT_EQ(library.hacOpenChannel(kHost, 8000, channel) == kRacOk, c.opens);
    int ack = 0;
    for (const int expected : c.polls) {
      const int polled = Poll(library, channel, ack);
      EXPECT_EQ(polled, expected);
      // A failed poll delivered nothing to confirm, so its negative value becomes an acknowledge
      // count of 0.
      ack = std::max(polled, 0);
    }
  }
  // The recording callback refers to the local waits, so it has to be replaced before the function
  // ends.
  SetSimWait([](int) {});
  // Only the slow case waits, once for each of its two polls; its open adds no wait.
  EXPECT_EQ(waits, (std::vector<int>{700, 700}));
}

TEST_F(Rac2000LibraryTest, TwoThreadsPollingAtOnceEachTakeTheirDeviceWhole)
{
  Choose(QStringLiteral("simulated"));
  IRac2000Library& library = Rac2000Library();
  CSimRac2000::Install(Device(1, 0));
  CSimRac2000::Install(Device(2, 0));
  for (int termNr : {1, 2})
    CSimRac2000::Edit(kHost, 8000, termNr, [](CSimRacDevice& device) {
      for (int i = 0; i < 2500; ++i)
        device.records.push_back(RacRecord(0, QStringLiteral("2024-03-07 08:00:00"), QString::number(i)));
    });
  // Runs on both threads and makes no assertions itself: if the open fails, taken stays 0 and the
  // checks after the joins report it.
  auto drain = [&library](int termNr, int& taken) {
    int channel = 0;
    if (library.hacOpenChannel(kHost, 8000, channel) != kRacOk)
      return;
    // Each round acknowledges the batch of the round before, which is what empties the device. The
    // loop ends on a negative value alone, so it needs the drained device to answer kRacNoData and
    // not a successful count of 0.
    for (int ack = 0;;) {
      const int polled = Poll(library, channel, ack, nullptr, termNr);
      if (polled < 0)
        break;
      taken += polled;
      ack = polled;
    }
    library.hacCloseChannel(channel);
  };
  int first = 0, second = 0;
  // std::thread copies its arguments, so std::ref is needed for the counts to arrive here; each
  // thread writes its own, and they are read after both joins.
  std::thread a(drain, 1, std::ref(first));
  std::thread b(drain, 2, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first, 2500);
  EXPECT_EQ(second, 2500);
  EXPECT_TRUE(CSimRac2000::Device(kHost, 8000, 1).records.empty());
  EXPECT_TRUE(CSimRac2000::Device(kHost, 8000, 2).records.empty());
}

TEST_F(Rac2000LibraryTest, TheDemoFolderLoadsItsDevicesOnceWhenSimulated)
{
  QTemporaryDir demo;
  QFile file(demo.filePath(QStringLiteral("tor.rac")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# Haupteingang\nterminal 192.168.1.20 8000 1\nrecord 0 2024-03-07 08:15:30 12345\n"
             "record 14 2024-03-07 17:02:00 99\ncard 0000012345\nterminal 192.168.1.21 4001 2\n");
  file.close();
  ApplicationProfile()->setValue(QString::fromLatin1(kDemoFolderSetting), demo.path());
  Rac2000Library(); // absent: nothing loaded
  EXPECT_TRUE(CSimRac2000::Device(QStringLiteral("192.168.1.20"), 8000, 1).host.isEmpty());
  Choose(QStringLiteral("simulated"));
  Rac2000Library();
  // Asked twice on purpose: a second load that added its records again would make the count below
  // 4 instead of 2.
  Rac2000Library();
  const CSimRacDevice loaded = CSimRac2000::Device(QStringLiteral("192.168.1.20"), 8000, 1);
  ASSERT_EQ(loaded.records.size(), 2u);
  EXPECT_EQ(DecodeRacRecord(loaded.records[1]).kind, 14);
  EXPECT_EQ(loaded.cards.size(), 1u);
  EXPECT_EQ(CSimRac2000::Device(QStringLiteral("192.168.1.21"), 4001, 2).termNr, 2);
}
