// Replies and closes that a real server does not give on request, from a
// scripted peer on loopback.
#include "SmtpPeers.h"
#include "statistics/SmtpConnection.h"

#include <gtest/gtest.h>

namespace {
const QString kSender = QStringLiteral("zeit@example.test");
const QString kRecipient = QStringLiteral("a@example.test");

int SendOneMail(CSmtpConnection& smtp)
{
  return smtp.SendOne(kRecipient, kRecipient, kSender, QStringLiteral("Liste"), QStringLiteral("Text"), QString(),
                      {});
}
} // namespace

TEST(SmtpDialogue, MultiLineReplyIsReadToItsLastLine)
{
  // Were the reply taken as done after its first line, "250 last" would
  // answer "MAIL" and the refusal would land on "RCPT".
  ScriptedSmtpPeer peer({"220 scripted", "250-first\n250-second\n250 last", "550 sender refused"});
  CSmtpConnection smtp;
  ASSERT_EQ(smtp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("testhost"), peer.Port()), SmtpConnected);
  EXPECT_EQ(SendOneMail(smtp), SmtpSenderRefused);
  smtp.Disconnect();
  EXPECT_EQ(peer.Commands(), (QList<QByteArray>{"HELO testhost", "MAIL from:<zeit@example.test>", "Quit"}));
}

TEST(SmtpDialogue, ReplyLineLongerThanOneReadCountsByItsCode)
{
  ScriptedSmtpPeer peer(
    {"220 scripted", "250 hello", "250 " + QByteArray(300, 'x'), "250 ok", "354 go", "250 queued"});
  CSmtpConnection smtp;
  ASSERT_EQ(smtp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("testhost"), peer.Port()), SmtpConnected);
  EXPECT_EQ(SendOneMail(smtp), SmtpAccepted);
  smtp.Disconnect();
  const QList<QByteArray> commands = peer.Commands();
  ASSERT_EQ(commands.size(), 6);
  EXPECT_EQ(commands[2], "RCPT to:<a@example.test>");
  EXPECT_TRUE(commands[4].endsWith("\r\n\r\nText")) << commands[4].toStdString();
  EXPECT_EQ(commands[5], "Quit");
}

TEST(SmtpDialogue, PeerClosingMidConversationIsNoSuccess)
{
  const struct {
    QList<QByteArray> script; // the peer closes after the command that follows
    int connect;
    int send;
  } cases[] = {
    {{"220 scripted"}, SmtpHeloRefused, SmtpNotConnected},
    {{"220 scripted", "250 hello"}, SmtpConnected, SmtpSenderRefused},
    {{"220 scripted", "250 hello", "250 ok"}, SmtpConnected, SmtpRecipientRefused},
    {{"220 scripted", "250 hello", "250 ok", "250 ok"}, SmtpConnected, SmtpDataRefused},
    {{"220 scripted", "250 hello", "250 ok", "250 ok", "354 go"}, SmtpConnected, SmtpSenderRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script.size());
    ScriptedSmtpPeer peer(c.script);
    CSmtpConnection smtp;
    EXPECT_EQ(smtp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("testhost"), peer.Port()), c.connect);
    EXPECT_EQ(SendOneMail(smtp), c.send);
    smtp.Disconnect();
  }
}
