// The terminal control as the type-16 driver relies on it, on both
// implementations the setting chooses: results, which of like calls each
// model and firmware answers, what removes bookings, event 17 only while
// enabled and on the control's own thread, faults, and two threads calling
// at once.

#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include <gtest/gtest.h>

namespace {
class ZkemTest : public ::testing::Test {
protected:
  // The folder must be set before Simulate writes the setting into it. Waits do nothing by
  // default, so a slow fault does not hold up the run.
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    CSimZkem::Clear();
    SetSimWait([](int) {});
    Simulate(true);
  }
  void TearDown() override
  {
    CSimZkem::Clear();
    // Puts a real sleep back in place of whatever a test installed; ScriptedFaults installs a
    // callback that refers to a local of its body and must not outlive it.
    SetSimWait([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); });
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }
  // Sets the user as text alone; the simulator serves the same booking to NextLogRecord with
  // userNumber 123 when the text is "123".
  static CZkemLogRecord Booking(const QString& user, int state, int minute = 15)
  {
    CZkemLogRecord record;
    record.userText = user;
    record.state = state;
    record.year = 2024;
    record.month = 3;
    record.day = 7;
    record.hour = 8;
    record.minute = minute;
    return record;
  }
  // The connection is the key under which the simulator finds the device, host and port joined by
  // a colon for OpenNetwork. The number stays at its default, which the tests reach as terminal 1.
  // User 123 has one template, "T0" in slot 0.
  static CSimZkemDevice Device(bool extended, const QString& firmware)
  {
    CSimZkemDevice device;
    device.connection = QStringLiteral("10.0.0.9:4370");
    device.extended = extended;
    device.firmware = firmware;
    device.users = {{QStringLiteral("123"), QStringLiteral("Anna"), QStringLiteral("7"), 0, true, 4711,
                     {{0, QStringLiteral("T0")}}}};
    device.records = {Booking(QStringLiteral("123"), 1)};
    return device;
  }

  QTemporaryDir config;
};
} // namespace

TEST_F(ZkemTest, WithoutTheControlEveryOpenFailsAndTheLineNamesTheSetting)
{
  Simulate(false);
  CSimZkem::Install(Device(false, QStringLiteral("Ver 6.60")));
  const auto control = MakeZkem();
  EXPECT_EQ(control->Absence(),
            QStringLiteral("Bibliothek Terminal-Steuerelement (CZkem) fehlt (Einstellung \"Terminals/Libraries\").\r\n"));
  EXPECT_FALSE(control->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
  EXPECT_FALSE(control->OpenSerial(1, 1, 57600));
  EXPECT_FALSE(control->LoadLogRecords(1));
  EXPECT_TRUE(CSimZkem::Calls().isEmpty());
}

// Tries the variants of each operation one after the other on one device and collects the names of
// those that return true. The lists are compared in order as well, so the calls below and the
// table must keep the same sequence.
TEST_F(ZkemTest, EachModelAndFirmwareAnswersOnlyItsOwnVariants)
{
  struct Case {
    bool extended;
    const char* firmware;
    QStringList answered;
  };
  // The firmware numbers lie on both sides of 660. On a plain model 650 uses GetTemplate and
  // WriteTemplate, 660 GetTemplateFlag and WriteTemplateNew, while deleting stays the same. On an
  // extended model 661 deletes and writes templates with the New variants, while reading stays
  // GetTemplateText.
  const Case cases[] = {
    {false, "Ver 6.50 Jan", {"NextUser", "GetTemplate", "WriteUser", "DeleteTemplate", "WriteTemplate", "NextLogRecord"}},
    {false, "Ver 6.60 Jan", {"NextUser", "GetTemplateFlag", "WriteUser", "DeleteTemplate", "WriteTemplateNew", "NextLogRecord"}},
    {true, "Ver 6.59 Jan", {"NextUserText", "GetTemplateText", "WriteUserText", "DeleteTemplateText", "WriteTemplateText", "NextLogRecordText"}},
    {true, "Ver 6.61 Jan", {"NextUserText", "GetTemplateText", "WriteUserText", "DeleteTemplateNew", "WriteTemplateNew", "NextLogRecordText"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    CSimZkem::Clear();
    CSimZkem::Install(Device(c.extended, QString::fromLatin1(c.firmware)));
    const auto zk = MakeZkem();
    ASSERT_TRUE(zk->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
    EXPECT_EQ(zk->IsExtendedModel(1), c.extended);
    QString firmware;
    ASSERT_TRUE(zk->GetFirmware(1, firmware));
    // The four characters after "Ver " lose their point: "Ver 6.59 Jan" gives "6.59", then 659.
    EXPECT_EQ(FirmwareNumber(firmware), QString::fromLatin1(c.firmware).mid(4, 4).remove('.').toInt());
    QStringList answered;
    CZkemUser user;
    ASSERT_TRUE(zk->LoadUsers(1));
    if (zk->NextUser(1, user))
      answered << "NextUser";
    if (zk->NextUserText(1, user))
      answered << "NextUserText";
    QString data;
    int length = 0, flag = 0;
    if (zk->GetTemplateText(1, "123", 0, data, length))
      answered << "GetTemplateText";
    if (zk->GetTemplateFlag(1, 123, 0, flag, data, length))
      answered << "GetTemplateFlag";
    if (zk->GetTemplate(1, 123, 0, data, length))
      answered << "GetTemplate";
    // One variant has filled data; the refused ones called after it must have left it alone.
    EXPECT_EQ(data, "T0");
    if (zk->WriteUserText(1, "124", "Bert", "", 0, true))
      answered << "WriteUserText";
    if (zk->WriteUser(1, 124, "Bert", "", 0, true))
      answered << "WriteUser";
    if (zk->DeleteTemplateText(1, "123", 0))
      answered << "DeleteTemplateText";
    if (zk->DeleteTemplateNew(1, "123", 0))
      answered << "DeleteTemplateNew";
    if (zk->DeleteTemplate(1, 123, 0))
      answered << "DeleteTemplate";
    if (zk->WriteTemplateText(1, "124", 1, "T1"))
      answered << "WriteTemplateText";
    if (zk->WriteTemplateNew(1, "124", 1, 1, "T1"))
      answered << "WriteTemplateNew";
    if (zk->WriteTemplate(1, 124, 1, "T1"))
      answered << "WriteTemplate";
    ASSERT_TRUE(zk->LoadLogRecords(1));
    CZkemLogRecord record;
    int reserved = 0;
    if (zk->NextLogRecordText(1, record) && record.userText == "123")
      answered << "NextLogRecordText";
    if (zk->NextLogRecord(1, record, reserved) && record.userNumber == 123)
      answered << "NextLogRecord";
    EXPECT_EQ(answered, c.answered);
    const CSimZkemDevice device = CSimZkem::Device(QStringLiteral("10.0.0.9:4370"), 1);
    // The end state shows that the accepted calls took effect: user 123 lost its only template,
    // and user 124 was added and holds "T1" in slot 1.
    ASSERT_EQ(device.users.size(), 2u);
    EXPECT_TRUE(device.users[0].templates.empty());
    EXPECT_EQ(device.users[1].templates.at(1), "T1");
  }
}

TEST_F(ZkemTest, BookingsLeaveOnlyByEraseWhichTakesTheWholeLog)
{
  CSimZkemDevice device = Device(true, QStringLiteral("Ver 6.60"));
  device.connection = QStringLiteral("COM3");
  device.number = 2;
  device.records.push_back(Booking(QStringLiteral("124"), 8));
  CSimZkem::Install(device);
  const auto zk = MakeZkem();
  EXPECT_FALSE(zk->OpenSerial(3, 1, 57600)) << "no terminal 1 on the line";
  ASSERT_TRUE(zk->OpenSerial(3, 2, 115200));
  auto readAll = [&] {
    QStringList users;
    CZkemLogRecord record;
    zk->LoadLogRecords(2);
    while (zk->NextLogRecordText(2, record))
      users << record.userText;
    return users;
  };
  EXPECT_EQ(readAll(), (QStringList{"123", "124"}));
  EXPECT_EQ(readAll(), (QStringList{"123", "124"})) << "reading removes nothing";
  CSimZkem::InjectBooking(QStringLiteral("COM3"), 2, Booking(QStringLiteral("125"), 1));
  EXPECT_TRUE(zk->EraseLogRecords(2));
  EXPECT_EQ(readAll(), QStringList()) << "a booking made since the load goes too";
  CSimZkem::InjectBooking(QStringLiteral("COM3"), 2, Booking(QStringLiteral("126"), 1));
  zk->Close();
  EXPECT_FALSE(zk->EraseLogRecords(2)) << "closed";
  EXPECT_EQ(CSimZkem::Device(QStringLiteral("COM3"), 2).records.size(), 1u);
  // The log also keeps calls that failed: this was the open for the absent terminal 1.
  EXPECT_EQ(CSimZkem::Calls().first(), QStringLiteral("OpenSerial 3,1,57600"));
}

TEST_F(ZkemTest, ClockDaylightSavingAndKeysReachTheDevice)
{
  CSimZkem::Install(Device(false, QStringLiteral("Ver 6.60")));
  const auto zk = MakeZkem();
  ASSERT_TRUE(zk->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
  EXPECT_TRUE(zk->SyncClock(1));
  // Month, day, hour and minute go in as eight digits and come back with separators: 03300200 is
  // read as 03-30 02:00.
  EXPECT_TRUE(zk->WriteDaylightSaving(1, 1, QStringLiteral("03300200"), QStringLiteral("10260300")));
  int mode = 0;
  QString start, end;
  EXPECT_TRUE(zk->ReadDaylightSaving(1, mode, start, end));
  EXPECT_EQ(QStringList({QString::number(mode), start, end}), (QStringList{"1", "03-30 02:00", "10-26 03:00"}));
  // The first argument is the key, not the terminal as in the calls around it; the device stores
  // the definition under 2 with code 9.
  EXPECT_TRUE(zk->DefineFunctionKey(2, 1, 9, QStringLiteral("Dienstgang"), 0, QStringLiteral("00:00")));
  EXPECT_FALSE(zk->SyncClock(2)) << "no terminal 2 behind the address";
  const CSimZkemDevice device = CSimZkem::Device(QStringLiteral("10.0.0.9:4370"), 1);
  EXPECT_EQ(device.clockSyncs, 1);
  EXPECT_EQ(device.keys.at(2).name, QStringLiteral("Dienstgang"));
  EXPECT_EQ(device.keys.at(2).code, 9);
}

TEST_F(ZkemTest, EventSeventeenComesOnlyWhileEnabledAndOnTheControlsOwnThread)
{
  CSimZkem::Install(Device(true, QStringLiteral("Ver 6.60")));
  const auto zk = MakeZkem();
  QStringList seen;
  bool ownThread = true;
  // Runs from processEvents, with references to seen and ownThread, and needs an application
  // object to compare threads with. ownThread stays false once one booking has come on another
  // thread.
  zk->SetBookingEvent([&](const CZkemLogRecord& record, int) {
    seen << record.userText;
    ownThread = ownThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  });
  ASSERT_TRUE(zk->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
  auto injectFromAnotherThread = [](const QString& user) {
    // The join makes sure the booking has been injected before events are processed, and keeps
    // user alive for the lambda that refers to it.
    std::thread([&] { CSimZkem::InjectBooking(QStringLiteral("10.0.0.9:4370"), 1, Booking(user, 1)); }).join();
    QCoreApplication::processEvents();
  };
  injectFromAnotherThread(QStringLiteral("201"));
  ASSERT_TRUE(zk->EnableEvents(1, 65535));
  injectFromAnotherThread(QStringLiteral("202"));
  ASSERT_TRUE(zk->EnableEvents(1, 0));
  injectFromAnotherThread(QStringLiteral("203"));
  ASSERT_TRUE(zk->EnableEvents(1, 65535));
  // Injected from the control's own thread and still not delivered at once: the event waits for
  // processEvents, and Close comes first and drops it.
  CSimZkem::InjectBooking(QStringLiteral("10.0.0.9:4370"), 1, Booking(QStringLiteral("204"), 1));
  zk->Close();
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, QStringList{"202"}) << "204 was pending when the control closed";
  EXPECT_TRUE(ownThread);
  EXPECT_EQ(CSimZkem::Device(QStringLiteral("10.0.0.9:4370"), 1).records.size(), 5u) << "every booking is kept";
}

TEST_F(ZkemTest, ScriptedFaults)
{
  CSimZkemDevice device = Device(false, QStringLiteral("Ver 6.60"));
  device.faults.unreachable = true;
  CSimZkem::Install(device);
  const auto zk = MakeZkem();
  EXPECT_FALSE(zk->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));

  device.faults = {};
  device.faults.refuseCall = 3; // the open counts as the first
  device.faults.slowMs = 6000;
  CSimZkem::Install(device);
  int waited = 0;
  SetSimWait([&](int ms) { waited += ms; });
  ASSERT_TRUE(zk->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
  // This sync is call 2, so the next one is refused and the one after it passes again.
  EXPECT_TRUE(zk->SyncClock(1));
  EXPECT_FALSE(zk->SyncClock(1));
  EXPECT_TRUE(zk->SyncClock(1));
  EXPECT_EQ(waited, 18000) << "each call waits on the test's clock";

  device.faults = {};
  device.faults.noData = true;
  // The control stays open from here on while Install replaces the device behind it under the same
  // connection.
  CSimZkem::Install(device);
  CZkemLogRecord record;
  int reserved = 0;
  EXPECT_TRUE(zk->LoadLogRecords(1));
  EXPECT_FALSE(zk->NextLogRecord(1, record, reserved));

  device.faults = {};
  // Counting starts afresh with Install and no open is made, so the first sync uses up the one
  // call.
  device.faults.loseLinkAfter = 1;
  CSimZkem::Install(device);
  EXPECT_TRUE(zk->SyncClock(1));
  EXPECT_FALSE(zk->SyncClock(1)) << "the link is lost after the first call";
}

TEST_F(ZkemTest, TwoThreadsWritingAtOnceLoseNoUser)
{
  CSimZkemDevice device = Device(false, QStringLiteral("Ver 6.60"));
  device.users.clear();
  CSimZkem::Install(device);
  const auto one = MakeZkem();
  const auto two = MakeZkem();
  ASSERT_TRUE(one->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
  ASSERT_TRUE(two->OpenNetwork(QStringLiteral("10.0.0.9"), 4370));
  auto writeUsers = [](CZkem* zk, quint32 first) {
    for (quint32 user = first; user < first + 200; ++user) {
      // The card number is a property of the control that the following WriteUser stores with the
      // user, so the two calls belong together in this order.
      zk->SetCardNumber(0, user * 10);
      zk->WriteUser(1, user, QStringLiteral("U"), QString(), 0, true);
    }
  };
  // The ranges 1000 to 1199 and 5000 to 5199 do not meet, so a count below 400 means a lost write.
  // The controls stay owned here, and the threads get plain pointers that remain valid until the
  // joins.
  std::thread a(writeUsers, one.get(), 1000);
  std::thread b(writeUsers, two.get(), 5000);
  a.join();
  b.join();
  const CSimZkemDevice result = CSimZkem::Device(QStringLiteral("10.0.0.9:4370"), 1);
  ASSERT_EQ(result.users.size(), 400u);
  // User 1000 must carry card 10000; a number shared between the controls could let one thread's
  // value slip into the other's user.
  for (const CSimZkemUser& user : result.users)
    EXPECT_EQ(user.card, user.number.toUInt() * 10) << "each control keeps its own card property";
}
