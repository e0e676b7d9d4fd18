// Mail through a real SMTP server (Debian's aiosmtpd) on loopback.
#include "Golden.h"
#include "SmtpPeers.h"
#include "common/format/DateUtil.h"
#include "platform/TextCodec.h"
#include "statistics/MimeMessage.h"
#include "statistics/SmtpConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kSender = QStringLiteral("zeit@example.test");
const QString kRefused = QStringLiteral("refused@example.test");
// The system clock during the tests: the mails' Date headers come from it.
const QDateTime kNow(QDate(2024, 6, 7), QTime(9, 5, 3, 42), Qt::UTC);

// Records where the progress hook was called; says stop from call cancelAt on.
class RecordingConnection : public CSmtpConnection {
public:
  // The call is recorded before the decision, so the refused one is in the list too. With cancelAt
  // 2 the first call gives 1 < 2 and goes on, the second 2 < 2 and stops; 0 never stops.
  bool OnProgress(qint64 sent, qint64) override
  {
    progress.append(sent);
    return cancelAt == 0 || progress.size() < cancelAt;
  }

  QList<qint64> progress;
  int cancelAt = 0;
};

// Every test gets a server, a folder and a connection of its own, so the count of received mails
// starts at zero. The server refuses kRefused and accepts the other recipients used here.
class SmtpSinkTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    SetClockOverride([] { return kNow; });
    ASSERT_TRUE(m_sink.IsReady()) << "aiosmtpd did not start:\n" << m_sink.StartOutput().toStdString();
    ASSERT_EQ(m_smtp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("testhost"), m_sink.Port()),
              SmtpConnected);
  }
  void TearDown() override
  {
    // GoogleTest calls this even when an assertion in SetUp failed, so the clock override never
    // leaks into the next test.
    m_smtp.Disconnect();
    SetClockOverride(nullptr);
  }

  // The file is closed when the QFile goes out of scope, so its bytes are on disk before the
  // caller uses the path. An existing file of that name is overwritten, which the loops below rely
  // on.
  QString Write(const QString& name, const QByteArray& bytes) const
  {
    QFile file(m_dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  int Send(const QString& to, const QString& body = QStringLiteral("Text"), const QString& cc = QString(),
           const QStringList& attachments = {})
  {
    return m_smtp.SendAll(to, kSender, QStringLiteral("Liste"), body, cc, QString(), attachments);
  }

  QTemporaryDir m_dir;
  SmtpSink m_sink{{kRefused}};
  RecordingConnection m_smtp;
};
} // namespace

TEST_F(SmtpSinkTest, MimeMessageArrivesWithItsHeadersAndAttachment)
{
  // The page has an umlaut and a line with a lone dot, two things that a wrong encoding or an
  // early end of the data would damage.
  const QByteArray html = ToCp1252(QStringLiteral("<html><body>\n<b>Müller, Anna</b>\n.\n</body></html>\n"));
  CMimeMessage message;
  // A fixed time and number keep the MIME boundary the same in every run; the golden comparison of
  // the complete mail depends on that.
  message.FixBoundarySource(kNow, 7);
  ASSERT_EQ(message.AddAttachment(Write("report.html", html), "Application/Octet-stream", MimeBase64), 0);
  ASSERT_EQ(message.AddPartHeader("Content_Description: This is the first file"), 0);
  const QString subject = QStringLiteral("Wochenübersicht");
  ASSERT_EQ(m_smtp.SendMime(QStringLiteral("Anna Müller <anna@example.test>"), kSender, subject, QString(),
                            QString(), message),
            SmtpAccepted);
  // Again on the same connection: each mail carries its own MIME headers only.
  ASSERT_EQ(m_smtp.SendMime(QStringLiteral("anna@example.test"), kSender, subject, QString(), QString(), message),
            SmtpAccepted);

  const QList<ReceivedMail> mails = m_sink.Received();
  ASSERT_EQ(mails.size(), 2);
  ExpectGolden(QStringLiteral("sent_mime_mail.eml"), mails[0].content);
  // The header keeps the display name with its umlaut as a Windows-1252 byte, while the envelope
  // recipient checked below is the bare address.
  EXPECT_EQ(mails[0].Header("To"), ToCp1252(QStringLiteral("Anna Müller <anna@example.test>")));
  for (const ReceivedMail& mail : mails) {
    EXPECT_EQ(mail.from, kSender);
    EXPECT_EQ(mail.to, QStringList{"anna@example.test"});
    EXPECT_EQ(mail.Header("From"), kSender.toLatin1());
    // SendMime puts the subject into the header as raw Windows-1252 bytes; it does not turn it
    // into encoded words itself.
    EXPECT_EQ(mail.Header("Subject"), ToCp1252(subject));
    EXPECT_EQ(mail.Header("Date"), "07 Jun 2024 09:05:03 +0000");
    EXPECT_EQ(mail.Header("MIME-Version"), "1.0");
    // Were the MIME headers of the first mail kept on the connection, the second mail would count
    // 2 here.
    EXPECT_EQ(mail.content.count("Content-Type: Multipart/Mixed"), 1);

    // The way back: the received mail is parsed by the same class, and the extracted attachment
    // must equal the original bytes.
    CMimeMessage reader;
    ASSERT_EQ(reader.Open(Write("received.eml", mail.content)), 0);
    ASSERT_EQ(reader.Parse(), 0);
    ASSERT_EQ(reader.GetPartCount(), 1);
    EXPECT_EQ(reader.FoundPart(0)->name, "report.html");
    EXPECT_EQ(reader.FoundPart(0)->encoding, MimeBase64);
    ASSERT_EQ(reader.ExtractPart(0, m_dir.filePath("extracted.html")), 0);
    QFile extracted(m_dir.filePath("extracted.html"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), html);
  }
}

TEST_F(SmtpSinkTest, EveryRecipientGetsATransactionOfItsOwn)
{
  const QString to = QStringLiteral("a@example.test, Bert <b@example.test>");
  ASSERT_EQ(m_smtp.SendAll(to, kSender, QStringLiteral("Liste"), QStringLiteral("Hallo"),
                           QStringLiteral("c@example.test"), QStringLiteral("d@example.test"), {}),
            SmtpAccepted);
  // A To recipient sees only its own list entry, while copies see the complete To list. The entry
  // is cut at the comma and keeps the blank after it, hence " Bert".
  const struct {
    const char* recipient;
    QByteArray toHeader;
  } expected[] = {
    {"a@example.test", "a@example.test"},
    {"b@example.test", " Bert <b@example.test>"},
    {"c@example.test", to.toLatin1()},
    {"d@example.test", to.toLatin1()},
  };
  const QList<ReceivedMail> mails = m_sink.Received();
  ASSERT_EQ(mails.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < mails.size(); ++i) {
    SCOPED_TRACE(expected[i].recipient);
    EXPECT_EQ(mails[i].to, QStringList{expected[i].recipient});
    EXPECT_EQ(mails[i].Header("To"), expected[i].toHeader);
    EXPECT_EQ(mails[i].Header("cc"), "c@example.test");
    EXPECT_FALSE(mails[i].content.contains("d@example.test")); // blind copies stay blind
    EXPECT_TRUE(mails[i].content.endsWith("\r\n\r\nHallo\r\n"));
  }

  // Without a To list the copies still go, one each.
  ASSERT_EQ(Send(QString(), QStringLiteral("Hallo"), QStringLiteral("e@example.test,f@example.test")),
            SmtpAccepted);
  // The server still holds the four mails from above, so the first four are skipped.
  const QList<ReceivedMail> copies = m_sink.Received().mid(4);
  ASSERT_EQ(copies.size(), 2);
  EXPECT_EQ(copies[1].to, QStringList{"f@example.test"});
  // An empty value, not "(missing)": the To header is sent even when there is no To list.
  EXPECT_EQ(copies[1].Header("To"), "");
}

TEST_F(SmtpSinkTest, RefusedRecipientEndsTheRunWithItsResult)
{
  EXPECT_EQ(Send(QStringLiteral("a@example.test,%1,b@example.test").arg(kRefused)), SmtpRecipientRefused);
  const QList<ReceivedMail> mails = m_sink.Received();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails[0].to, QStringList{"a@example.test"});
}

TEST_F(SmtpSinkTest, LineBreaksInTextsAreRefusedBeforeAnythingIsSent)
{
  // The breaks sit in the subject, the recipient's address, its display name, the sender and the
  // cc list. Both "\r\n" and a lone "\n" must be caught, since either could start a new header or
  // command.
  const struct {
    const char* to;
    const char* sender;
    const char* subject;
    const char* cc;
  } cases[] = {
    {"a@example.test", "zeit@example.test", "Liste\r\nBcc: evil@example.test", ""},
    {"a@example.test\r\nRCPT to:<evil@example.test>", "zeit@example.test", "Liste", ""},
    {"Anna <a@example.test>\nBcc: evil@example.test", "zeit@example.test", "Liste", ""},
    {"a@example.test", "zeit@example.test>\r\nRCPT to:<evil@example.test", "Liste", ""},
    {"a@example.test", "zeit@example.test", "Liste", "c@example.test\nBcc: evil@example.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to << c.sender << c.subject << c.cc);
    EXPECT_EQ(m_smtp.SendAll(c.to, c.sender, c.subject, QStringLiteral("Text"), c.cc, QString(), {}),
              SmtpLineBreakInText);
  }
  // Checked once after the loop, which covers all five cases because the server keeps everything
  // it accepts.
  EXPECT_TRUE(m_sink.Received().isEmpty());

  // Nothing went out, so the connection still serves.
  ASSERT_EQ(Send(QStringLiteral("a@example.test")), SmtpAccepted);
  const QList<ReceivedMail> mails = m_sink.Received();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_FALSE(mails[0].content.contains("evil"));
}

TEST_F(SmtpSinkTest, DotsAtLineStartsCannotEndTheDataEarly)
{
  // A line holding only "." would end the data; what follows it would
  // reach the server as commands.
  const QByteArray attachment = "line\r\n.\r\n.dot\r\nQUIT\r\n";
  // On the wire a leading dot is doubled: "." goes out as ".." and "..two" as "...two", and the
  // server removes one again. Body and attachment are both tested, as each has lines that start
  // with a dot.
  ASSERT_EQ(Send(QStringLiteral("a@example.test"), QStringLiteral(".first\r\nmid\r\n.\r\n..two\r\nlone\r.cr"),
                 QString(), {Write("dots.txt", attachment)}),
            SmtpAccepted);
  const QList<ReceivedMail> mails = m_sink.Received();
  ASSERT_EQ(mails.size(), 1);
  // The server takes the doubled dots at line starts away again; after a
  // lone CR (no line start for it) the doubled dot stays.
  EXPECT_TRUE(mails[0].content.endsWith("\r\n\r\n.first\r\nmid\r\n.\r\n..two\r\nlone\r..cr\r\n\r\n" + attachment +
                                        "\r\n"))
    << mails[0].content.toStdString();
}

TEST_F(SmtpSinkTest, ProgressReportsEveryPieceAndTheEnd)
{
  // The numbers are running totals over body and attachment, and the last call repeats the total.
  // A body of 255 goes in one piece, one of 256 as 254 + 2. An attachment goes in pieces of 256:
  // after a body of 10 come 10 + 256 = 266 and 266 + 44 = 310.
  const struct {
    int body;
    int attachment;
    QList<qint64> progress;
  } cases[] = {
    {255, 0, {255, 255}},
    {256, 0, {254, 256, 256}},
    {10, 300, {10, 266, 310, 310}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.body << "+" << c.attachment);
    // All cases share one connection, so calls recorded for the previous mail must be dropped
    // first.
    m_smtp.progress.clear();
    QStringList attachments;
    if (c.attachment > 0)
      attachments.append(Write("piece.bin", QByteArray(c.attachment, 'x')));
    ASSERT_EQ(Send(QStringLiteral("a@example.test"), QString(c.body, QLatin1Char('b')), QString(), attachments),
              SmtpAccepted);
    EXPECT_EQ(m_smtp.progress, c.progress);
  }
}

TEST_F(SmtpSinkTest, CancelledAttachmentIsNotAccepted)
{
  m_smtp.cancelAt = 2; // the body goes on, the first attachment piece stops
  EXPECT_EQ(Send(QStringLiteral("a@example.test"), QStringLiteral("Text"), QString(),
                 {Write("big.bin", QByteArray(600, 'x'))}),
            SmtpCancelled);
  // The connection is closed before looking, so the server has no open transaction left that could
  // still be completed. TearDown disconnects a second time, which Disconnect has to tolerate.
  m_smtp.Disconnect();
  EXPECT_TRUE(m_sink.Received().isEmpty());
}

TEST_F(SmtpSinkTest, UnusableInputFailsWithItsResultAndSendsNothing)
{
  EXPECT_EQ(Send(QStringLiteral("a@example.test"), QStringLiteral("Text"), QString(), {m_dir.filePath("missing")}),
            SmtpAttachmentUnreadable);
  // Two characters are too short for a recipient; this has a result of its own and does not count
  // as a refusal by the server.
  EXPECT_EQ(Send(QStringLiteral("ab")), SmtpRecipientTooShort);
  // A separate object that never called Connect, since m_smtp is already connected by SetUp.
  CSmtpConnection unconnected;
  EXPECT_EQ(unconnected.SendAll(QStringLiteral("a@example.test"), kSender, QString(), QString(), QString(),
                                QString(), {}),
            SmtpNotConnected);

  // A message whose part cannot be written goes nowhere rather than without it.
  CMimeMessage message;
  ASSERT_EQ(message.AddAttachment(Write("gone.html", "x"), QString(), MimeBase64), 0);
  // The file exists while it is added and is removed afterwards, so the failure arises only when
  // SendMime needs its content.
  QFile::remove(m_dir.filePath("gone.html"));
  EXPECT_EQ(m_smtp.SendMime(QStringLiteral("a@example.test"), kSender, QString(), QString(), QString(), message),
            SmtpNoMimeFile);
  // Covers every attempt of this test, the missing attachment and the short recipient included.
  EXPECT_TRUE(m_sink.Received().isEmpty());
}

TEST_F(SmtpSinkTest, MessageWithoutPartsSendsTheBodyAlone)
{
  // A message without parts is no error: the mail goes out as plain text, without MIME headers.
  CMimeMessage empty;
  ASSERT_EQ(m_smtp.SendMime(QStringLiteral("a@example.test"), kSender, QStringLiteral("Liste"),
                            QStringLiteral("Nur Text"), QString(), empty),
            SmtpAccepted);
  const QList<ReceivedMail> mails = m_sink.Received();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_FALSE(mails[0].content.contains("MIME-Version"));
  EXPECT_TRUE(mails[0].content.endsWith("\r\n\r\nNur Text\r\n"));
}

TEST_F(SmtpSinkTest, ServerIsFoundByNameOrFailsWithItsResult)
{
  // SetUp has already connected m_smtp, so this also shows that Connect may be called again
  // without a Disconnect in between.
  ASSERT_EQ(m_smtp.Connect(QStringLiteral("localhost"), QStringLiteral("testhost"), m_sink.Port()), SmtpConnected);
  ASSERT_EQ(Send(QStringLiteral("a@example.test")), SmtpAccepted);
  EXPECT_EQ(m_sink.Received().size(), 1);

  // The top-level domain "invalid" is reserved and never resolves, so the lookup fails whatever
  // network the test runs in.
  EXPECT_EQ(m_smtp.Connect(QStringLiteral("no-such-host.invalid"), QStringLiteral("testhost"), m_sink.Port()),
            SmtpServerUnknown);
  // Here the address is valid but nothing listens on the port, which must give a different result
  // from an unknown name.
  EXPECT_EQ(m_smtp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("testhost"), FreeLoopbackPort()),
            SmtpConnectFailed);
  // The object was connected before the two failures; a failed Connect must not leave it looking
  // connected to the old server.
  EXPECT_FALSE(m_smtp.IsConnected());
}
