// The length-prefixed socket against a loopback peer of plain system
// sockets: the frame written, messages assembled from every split and from a
// peer that writes a few bytes at a time, lengths at and past the limit, the
// empty message, one message in flight while the peer reads slowly, a send
// that fails, and seeded random lengths in random pieces.

#include "support/FuzzSeed.h"
#include "support/MessageScript.h"
#include "terminals/ConnectSoc.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Puts a four-byte big-endian length before the payload: 10 bytes are preceded by 00 00 00 0A. The
// length is a parameter of its own and is not checked against the payload.
QByteArray Framed(const QByteArray& payload, quint32 length)
{
  QByteArray header(4, '\0');
  qToBigEndian(length, header.data());
  return header + payload;
}

QByteArray Framed(const QByteArray& payload) { return Framed(payload, static_cast<quint32>(payload.size())); }

// Holds the socket under test and a peer made of bare system sockets, both served by the test's
// one thread. Nothing moves on the tested side unless a test calls it, so tests alternate between
// writing or reading at the peer and pumping the socket. Complete messages and the lengths of
// dropped ones are collected in order of arrival.
class ConnectSocTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is 0, so the system picks a free one, and getsockname below tells
    // which. Parallel runs therefore do not collide.
    ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(m_listener, 1), 0);
    ASSERT_EQ(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    m_port = ntohs(address.sin_port);
    socket.onMessage = [this](const QByteArray& message) { messages.push_back(message); };
    socket.onDropped = [this](quint32 length) { dropped.push_back(length); };
  }

  void TearDown() override
  {
    socket.Close();
    // Descriptors still at -1 were never opened or were closed by the test itself, and are
    // skipped.
    for (int fd : {m_peer, m_listener})
      if (fd >= 0)
        ::close(fd);
  }

  void ConnectPeer(int receiveBuffer = 0)
  {
    // The size is set on the listener because the accepted socket inherits it and the window is
    // agreed while connecting. After accept it would come too late to keep the window small from
    // the start.
    if (receiveBuffer > 0)
      ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The system completes the connection from the listen queue, so Connect can return before
    // accept is called and no second thread is needed.
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), m_port, 2000));
    m_peer = ::accept(m_listener, nullptr, nullptr);
    ASSERT_GE(m_peer, 0);
    ::fcntl(m_peer, F_SETFL, ::fcntl(m_peer, F_GETFL) | O_NONBLOCK);
  }

  void PeerWrite(const QByteArray& bytes)
  {
    ASSERT_EQ(::send(m_peer, bytes.constData(), static_cast<size_t>(bytes.size()), 0), bytes.size());
  }

  // Lets the socket work until count messages came and droppedCount were
  // dropped (at most two seconds).
  void PumpUntil(size_t count, size_t droppedCount = 0)
  {
    // Running out of time is not reported here; the caller's comparison of the lists shows what is
    // missing.
    for (int i = 0; i < 400 && (messages.size() < count || dropped.size() < droppedCount); ++i)
      socket.Pump(5);
  }

  // What the peer has received so far, up to maxBytes.
  QByteArray PeerRead(int maxBytes = 1 << 20)
  {
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < maxBytes) {
      const ssize_t got = ::recv(m_peer, buffer, std::min<size_t>(sizeof buffer, size_t(maxBytes - bytes.size())), 0);
      // The peer does not block, so recv gives -1 once nothing is waiting and 0 once the other
      // side has closed. Either way, what was read so far is returned.
      if (got <= 0)
        break;
      bytes.append(buffer, got);
    }
    return bytes;
  }

  CConnectSoc socket;
  std::vector<QByteArray> messages;
  std::vector<quint32> dropped;
  int m_listener = -1;
  int m_peer = -1;
  quint16 m_port = 0;
};
} // namespace

TEST_F(ConnectSocTest, AMessageGoesOutBehindItsLengthMostSignificantByteFirst)
{
  ConnectPeer();
  const QByteArray full(CConnectSoc::kMaxPayload, 'x');
  // The payloads are an ordinary one, an empty one that goes out as four zero bytes, and one of
  // exactly the largest size allowed.
  for (const QByteArray& payload : {QByteArray("0123456789"), QByteArray(), full}) {
    ASSERT_TRUE(socket.AsyncSendBuff(payload));
    ASSERT_TRUE(socket.WaitSent(2000));
    QByteArray received;
    for (int i = 0; i < 100 && received.size() < payload.size() + 4; ++i) {
      socket.Pump(5);
      received += PeerRead();
    }
    EXPECT_EQ(received, Framed(payload)) << payload.size();
  }
  EXPECT_EQ(Framed("0123456789").left(4), QByteArray("\x00\x00\x00\x0A", 4));

  MessageScript script;
  script.Expect(IDOK, QStringLiteral("can't accept more data"));
  // One byte past the limit is refused before anything is sent, so the socket is idle afterwards.
  EXPECT_FALSE(socket.AsyncSendBuff(full + 'x'));
  EXPECT_FALSE(socket.IsSending());
}

TEST_F(ConnectSocTest, EverySplitOfAMessageIsAssembledIntoOneMessage)
{
  ConnectPeer();
  const QByteArray wire = Framed("Buchung 0815") + Framed("zweite");
  // The two frames take 16 and 10 bytes, so the cuts run from 1 to 25. Cut 2 falls inside the
  // first length, 16 exactly between the frames, and 18 inside the second length.
  for (qsizetype cut = 1; cut < wire.size(); ++cut) {
    messages.clear();
    PeerWrite(wire.left(cut));
    // Reads the first piece before the second is written; without this the two could arrive
    // together and the cut would not be tested.
    socket.Pump(2);
    PeerWrite(wire.mid(cut));
    PumpUntil(2);
    EXPECT_EQ(messages, (std::vector<QByteArray>{"Buchung 0815", "zweite"})) << "cut at " << cut;
  }
  // A peer that writes one byte at a time.
  messages.clear();
  for (const char byte : wire) {
    PeerWrite(QByteArray(1, byte));
    socket.Pump(2);
  }
  PumpUntil(2);
  EXPECT_EQ(messages, (std::vector<QByteArray>{"Buchung 0815", "zweite"}));
  EXPECT_EQ(socket.Message(), "zweite");
}

TEST_F(ConnectSocTest, LengthsPastTheLimitAreReadAndDroppedAndAnEmptyMessageIsOne)
{
  ConnectPeer();
  const QByteArray atLimit(CConnectSoc::kMaxPayload, 'a');
  const QByteArray pastLimit(CConnectSoc::kMaxPayload + 1, 'b');
  const QByteArray far(20000, 'c');
  // The oversized frames stand between valid ones on purpose. Their payload has to be read off to
  // the last byte, or its bytes would be taken for the next length and the messages behind it
  // would be lost.
  PeerWrite(Framed(atLimit) + Framed(pastLimit) + Framed(QByteArray()) + Framed(far) + Framed("danach"));
  PumpUntil(3);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], atLimit);
  EXPECT_EQ(messages[1], QByteArray());
  EXPECT_EQ(messages[2], "danach");
  EXPECT_EQ(dropped, (std::vector<quint32>{4097, 20000}));
}

TEST_F(ConnectSocTest, OneMessageIsInFlightWhileThePeerReadsAFewBytesAtATime)
{
  // The small receive buffer makes the peer stop taking data early, so a send soon stays
  // unfinished.
  ConnectPeer(2048);
  std::vector<QByteArray> sent;
  // Until the system takes no more: the last message stays partly in the socket.
  for (int i = 0; i < 2000 && !socket.IsSending(); ++i) {
    // The letter changes from message to message, so a lost or swapped one shows in the comparison
    // at the end.
    sent.push_back(QByteArray(CConnectSoc::kMaxPayload, static_cast<char>('A' + i % 26)));
    ASSERT_TRUE(socket.AsyncSendBuff(sent.back()));
  }
  ASSERT_TRUE(socket.IsSending());
  {
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("can't accept more data"));
    // The refused text is not added to sent: none of its bytes may appear in the stream.
    EXPECT_FALSE(socket.AsyncSendBuff("zu früh"));
  }
  QByteArray received;
  // Each turn frees at most 64 bytes at the peer and then lets the socket send on, so the rest of
  // the message leaves in many small parts.
  while (socket.IsSending()) {
    received += PeerRead(64);
    socket.WaitSent(5);
  }
  ASSERT_TRUE(socket.AsyncSendBuff("zuletzt"));
  sent.push_back("zuletzt");
  ASSERT_TRUE(socket.WaitSent(2000));
  QByteArray expected;
  for (const QByteArray& message : sent)
    expected += Framed(message);
  for (int i = 0; i < 2000 && received.size() < expected.size(); ++i) {
    received += PeerRead();
    socket.Pump(1);
  }
  EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size();
}

TEST_F(ConnectSocTest, ASendThatFailsLeavesTheSenderIdleAndSaysSo)
{
  ConnectPeer(2048);
  while (!socket.IsSending())
    ASSERT_TRUE(socket.AsyncSendBuff(QByteArray(CConnectSoc::kMaxPayload, 'z')));
  // The peer goes away without reading: its system answers with a reset.
  const linger abort{1, 0};
  ::setsockopt(m_peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(m_peer);
  // TearDown would otherwise close this number again, which by then could belong to another
  // descriptor.
  m_peer = -1;
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Server Socket failed to send"));
  EXPECT_FALSE(socket.WaitSent(2000));
  EXPECT_FALSE(socket.IsSending());
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_FALSE(socket.AsyncSendBuff("danach")); // no line: refused without a box
}

TEST_F(ConnectSocTest, RandomLengthsInRandomPiecesGiveEveryMessageWithinTheLimitWhole)
{
  ConnectPeer();
  // Lengths, contents and pieces all come from this one generator, so the same seed repeats the
  // whole run.
  QRandomGenerator random(FuzzSeed());
  std::vector<QByteArray> within;
  std::vector<quint32> beyond;
  QByteArray wire;
  for (int i = 0; i < 150; ++i) {
    const int kind = random.bounded(6);
    // One kind in six is empty, one sits on the limit or one byte past it (4096 or 4097), and one
    // is oversized, from 4097 up to 34096. The other three are anywhere from 0 to 4096.
    const int length = kind == 0   ? 0
                       : kind == 1 ? CConnectSoc::kMaxPayload + random.bounded(2)
                       : kind == 2 ? CConnectSoc::kMaxPayload + 1 + random.bounded(30000)
                                   : random.bounded(CConnectSoc::kMaxPayload + 1);
    QByteArray payload(length, '\0');
    for (char& byte : payload)
      byte = static_cast<char>(random.bounded(256));
    wire += Framed(payload);
    if (length <= CConnectSoc::kMaxPayload)
      within.push_back(payload);
    else
      beyond.push_back(static_cast<quint32>(length));
  }
  for (qsizetype at = 0; at < wire.size();) {
    // Pieces of 1 to 3000 bytes, cut to what is left, ignore where frames begin. One piece may
    // hold several short frames, and a long frame may need a dozen pieces.
    const qsizetype piece = std::min<qsizetype>(1 + random.bounded(3000), wire.size() - at);
    PeerWrite(wire.mid(at, piece));
    at += piece;
    // Pumping after each piece empties the connection as it fills; the peer's send does not block
    // and would fall short if the buffers ran full.
    socket.Pump(1);
  }
  // The last frames may be oversized ones, dropped after the last message.
  PumpUntil(within.size(), beyond.size());
  EXPECT_TRUE(messages == within) << messages.size() << " of " << within.size();
  EXPECT_EQ(dropped, beyond);
}
