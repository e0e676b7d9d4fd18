// The local message communicator: the byte form of the messages that the
// installation's receivers read, the listener on the loopback address and
// the notices to the receivers' ports, over real loopback sockets.
#include "common/data/CommMsg.h"
#include "common/data/TACommunicator.h"
#include "platform/Profile.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// A port on the loopback address that was free a moment ago.
uint16_t FreePort()
{
  // Listening on port 0 lets the system choose a number. The probe closes when the function
  // returns, so nothing holds the port until the caller binds it.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}
} // namespace

TEST(CommMsg, ElementsAreTwentyBytesAfterMagicVersionAndCount)
{
  COXCommMsg number;
  number.AddLong(7);
  // Numbers are little-endian: two bytes of magic, version 1, count 1, then the element: four zero
  // bytes, type 3 (VT_I4), six zero bytes and the value in eight bytes, 4 + 2 + 6 + 8 = 20.
  EXPECT_EQ(number.Write(), Hex("fe01" "0100" "0100" "00000000" "0300" "000000000000" "0700000000000000"));

  COXCommMsg text;
  text.AddText(QStringLiteral("changed"));
  const QByteArray bytes = text.Write();
  // A header of 6 plus one element of 20: the seven characters add nothing to the length.
  ASSERT_EQ(bytes.size(), 26);
  // The type stands at 6 + 4 = 10, and 8 is VT_BSTR.
  EXPECT_EQ(bytes.mid(10, 2), Hex("0800"));
  EXPECT_EQ(bytes.mid(12), QByteArray(14, '\0')); // none of the text's characters

  COXCommMsg mixed;
  mixed.AddLong(-2);
  mixed.AddDouble(1.5);
  const auto read = COXCommMsg::Read(mixed.Write());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Elements().size(), 2u);
  EXPECT_EQ(read->Elements()[0].type, VT_I4);
  EXPECT_EQ(read->Elements()[0].Long(), -2);
  EXPECT_EQ(read->Elements()[1].type, VT_R8);
  EXPECT_EQ(read->Elements()[1].Double(), 1.5);
}

TEST(CommMsg, CountFrom65535OnTakesThe32BitForm)
{
  for (const int count : {65534, 65535, 70000}) {
    COXCommMsg message;
    for (int i = 0; i < count; ++i)
      message.AddLong(i);
    const QByteArray bytes = message.Write();
    // A 16-bit count of ffff marks the long form, so 65535 itself no longer fits the short one:
    // the real count follows in four more bytes and the header grows from 6 to 10.
    const int header = count < 65535 ? 6 : 10;
    ASSERT_EQ(bytes.size(), header + 20 * count) << count;
    if (count >= 65535) {
      EXPECT_EQ(bytes.mid(4, 2), Hex("ffff"));
      EXPECT_EQ(qFromLittleEndian<uint32_t>(bytes.constData() + 6), uint32_t(count));
    }
    qsizetype used = 0;
    // Bytes after the message must be left alone: used has to stop where the tail begins.
    const auto read = COXCommMsg::Read(bytes + "tail", &used);
    ASSERT_TRUE(read) << count;
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(read->Elements().back().Long(), count - 1);
  }
}

TEST(CommMsg, ReaderRefusesAnotherMagicOrVersionOrAShortMessage)
{
  COXCommMsg message;
  message.AddLong(7);
  const QByteArray good = message.Write();
  QByteArray magic = good;
  magic[0] = char(0xff);
  QByteArray version = good;
  version[2] = 2;
  // The whole message is 26 bytes, so left(25) lacks just the last byte and left(3) ends inside
  // the version.
  for (const QByteArray& bytes : {magic, version, good.left(25), good.left(3), QByteArray()})
    EXPECT_FALSE(COXCommMsg::Read(bytes)) << bytes.toHex().constData();
  EXPECT_TRUE(COXCommMsg::Read(good));
}

// Ports are read from the profile, so each test gets a profile folder of its own and cannot change
// the numbers another test sees.
class CommunicatorTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1); }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  void SetPort(LocalPort port, uint16_t number) { ApplicationProfile()->setValue(LocalPortKey(port), number); }

  QTemporaryDir m_config;
};

TEST_F(CommunicatorTest, PortsAreSettingsWithTheSystemsNumbersAsDefaults)
{
  EXPECT_EQ(LocalPortNumber(LocalPort::BookingServer), 1000);
  EXPECT_EQ(LocalPortNumber(LocalPort::Listener), 1001);
  EXPECT_EQ(LocalPortNumber(LocalPort::ChangeNotice), 1003);
  SetPort(LocalPort::Listener, 42001);
  // A text that is not a number must give the default, not port 0.
  ApplicationProfile()->setValue(LocalPortKey(LocalPort::ChangeNotice), "x");
  EXPECT_EQ(LocalPortNumber(LocalPort::Listener), 42001);
  EXPECT_EQ(LocalPortNumber(LocalPort::ChangeNotice), 1003);
}

TEST_F(CommunicatorTest, ListenerReadsEachLineOnTheLoopbackAddress)
{
  COXTACommunicator listener;
  ASSERT_TRUE(listener.Create(FreePort()));
  EXPECT_TRUE(listener.IsListening());
  QSignalSpy lines(&listener, &COXTACommunicator::LineReceived);

  COXTACommunicator client;
  ASSERT_TRUE(client.Create(0));
  ASSERT_TRUE(client.Connect(listener.BoundPort(), 1000));
  // Eleven characters and the line feed.
  EXPECT_EQ(client.SendLine(QStringLiteral("newBookings")), 12);
  EXPECT_EQ(client.SendLine(QString()), 1); // one line feed
  // The lines may arrive separately; wait() runs the event loop that delivers them and gives up
  // after two seconds without a signal.
  while (lines.size() < 2)
    ASSERT_TRUE(lines.wait(2000));
  EXPECT_EQ(lines[0][0].toString(), "newBookings");
  EXPECT_EQ(lines[1][0].toString(), "");

  // A second listener on the same port cannot be bound and says why.
  COXTACommunicator second;
  EXPECT_FALSE(second.Create(listener.BoundPort()));
  EXPECT_FALSE(second.IsListening());
  EXPECT_FALSE(second.ErrorText().isEmpty());
}

TEST_F(CommunicatorTest, NoticesReachTheirReceiversAsOneTextElement)
{
  QTcpServer changed;
  QTcpServer bookingServer;
  ASSERT_TRUE(changed.listen(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(bookingServer.listen(QHostAddress::LocalHost, 0));
  // The settings lead the notices to the test's own servers instead of ports 1003 and 1000.
  SetPort(LocalPort::ChangeNotice, changed.serverPort());
  SetPort(LocalPort::BookingServer, bookingServer.serverPort());

  const struct {
    QTcpServer* receiver;
    std::function<bool()> send;
  } cases[] = {
    {&changed, [] { return SendChangedNotice(); }},
    {&bookingServer, [] { return SendBookingServerMessage(QStringLiteral("Terminal 3: Papier")); }},
  };
  for (const auto& notice : cases) {
    // Sending succeeds before the receiver has accepted, since the system queues connections for a
    // listening socket.
    ASSERT_TRUE(notice.send());
    ASSERT_TRUE(notice.receiver->waitForNewConnection(2000));
    QTcpSocket* peer = notice.receiver->nextPendingConnection();
    // TCP may split the 26 bytes (6 + 20), so read until they are there or a wait of two seconds
    // brings nothing.
    while (peer->bytesAvailable() < 26 && peer->waitForReadyRead(2000)) {
    }
    const auto message = COXCommMsg::Read(peer->readAll());
    ASSERT_TRUE(message);
    ASSERT_EQ(message->Elements().size(), 1u);
    EXPECT_EQ(message->Elements()[0].type, VT_BSTR);
  }
}

TEST_F(CommunicatorTest, NoticeToAClosedPortSendsNothingAndReportsNothing)
{
  SetPort(LocalPort::ChangeNotice, FreePort());
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(SendChangedNotice());
  // A closed port must be noticed at once, without sitting out a long timeout.
  EXPECT_LT(timer.elapsed(), 1000);
}
