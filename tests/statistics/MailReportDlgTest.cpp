// "Control Message" mailing the blocks of a report: against aiosmtpd on
// loopback, and a scripted peer for replies and closes a real server won't
// give; the settings rows in the test database, the journal of the test run.
#include "Golden.h"
#include "MailFixture.h"
#include "SmtpPeers.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "reports/TestDoc.h"
#include "statistics/gui/MailReportDlg.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QString kSender = QStringLiteral("zeit@example.test");
// Stored in the settings beside the server: it must show up nowhere.
const QString kPassword = QStringLiteral("Geheim-4711");
// Fixed in UTC, so the Date header ends in +0000 in every time zone.
const QDateTime kNow(QDate(2024, 6, 7), QTime(9, 5, 3, 42), Qt::UTC);
const QByteArray kGreeting = "220 peer ready";
// A whole successful session, with a HELO reply over three lines.
const QList<QByteArray> kGoodSession = {kGreeting, "250-peer greets you\n250-SIZE 100000\n250 HELP", "250 sender ok",
                                        "250 recipient ok", "354 go ahead", "250 queued"};

// What a test needs after the run, copied while the dialog still exists.
struct DialogRun {
  int result = 0;
  QString text;
  bool closeTimerStarted = false;
  std::vector<CMailReportDlg::MailRecord> records;
};

// Each test writes the mail settings, builds a report and calls RunDialog, which shows the dialog,
// waits for the mails and returns the text and the records. The journal is shared by the whole
// run, so m_journalStart marks where the lines of the present test or case begin.
class MailReportDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("GeneralOptions")));
  }

  void SetUp() override
  {
    SetClockOverride([] { return kNow; });
    // A journal that does not exist yet has size 0, so the first lines written count as new.
    m_journalStart = QFile(JournalPath()).size();
  }
  void TearDown() override
  {
    Exec("DELETE FROM generaloptions");
    SetClockOverride(nullptr);
  }

  // Replaces all settings rows, so it can be called again within a test. The port is text and may
  // be nonsense on purpose; the 'absender' row holds a second address that must not be taken for
  // the sender.
  static void SetMailSettings(const QString& server, const QString& port)
  {
    Exec("DELETE FROM generaloptions");
    Exec(QStringLiteral("INSERT INTO generaloptions (id, buffer) VALUES ('mailserver', %1), ('mailserver_port', %2),"
                        " ('mailserver_user', %3), ('mailserver_pass', %4), ('absender', 'absender@example.test')")
           .arg(SqlLiteral(server), SqlLiteral(port), SqlLiteral(kSender), SqlLiteral(kPassword)));
  }
  static void UsePort(int port) { SetMailSettings(QStringLiteral("127.0.0.1"), QString::number(port)); }

  // Runs the dialog as the user sees it: the mails go while it shows; then
  // its close timer ends it. during works the running dialog first.
  static DialogRun RunDialog(CTestDoc& doc, const std::function<void(CMailReportDlg&)>& prepare = {},
                             const std::function<void(CMailReportDlg&)>& during = {})
  {
    DialogRun run;
    ModalScript script;
    CMailReportDlg dialog;
    dialog.m_pDocument = &doc;
    // The MIME boundary depends on time and a random seed; fixing both makes the mail equal to its
    // golden file byte for byte.
    dialog.FixBoundarySource(kNow, 7);
    // prepare runs before the dialog is shown and thus before any mail starts.
    if (prepare)
      prepare(dialog);
    // Queued here, run by DoModal below.
    script.Expect<CMailReportDlg>([&](CMailReportDlg& shown) {
      if (during)
        during(shown);
      WaitUntilSent(shown);
      run.text = shown.GetDlgItemText(IDC_MAIL_MESSAGE);
      // The close timer runs after full success only, so this flag tells success from failure.
      run.closeTimerStarted = shown.IsCloseTimerActive();
      SaveShot(shown, QStringLiteral("mail_report_") +
                        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
      // A foreign timer id must leave the dialog open.
      shown.OnTimer(CMailReportDlg::kCloseTimerId + 1); // not the dialog's timer
      EXPECT_TRUE(shown.isVisible());
      if (run.closeTimerStarted)
        shown.OnTimer(CMailReportDlg::kCloseTimerId);
      else // a failure waits for the user
        static_cast<QAbstractButton*>(shown.GetDlgItem(IDOK))->click();
      EXPECT_FALSE(shown.isVisible());
    });
    run.result = dialog.DoModal();
    // The records are read after DoModal, when all outcomes are settled, and copied because the
    // dialog ends with this function.
    run.records = dialog.Records();
    return run;
  }

  // Processes events until the dialog has finished sending, at most three minutes. The ASSERT at
  // the end leaves only this helper; the caller goes on with its own checks.
  static void WaitUntilSent(const CMailReportDlg& dialog)
  {
    const QDeadlineTimer deadline(180000);
    while (dialog.IsSending() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(dialog.IsSending());
  }

  // Returns the lines added since m_journalStart, without empty ones; a journal that cannot be
  // opened counts as no lines. The bytes are windows-1252 and must be converted before comparing
  // umlauts.
  QStringList NewJournalLines() const
  {
    QFile journal(JournalPath());
    if (!journal.open(QIODevice::ReadOnly))
      return {};
    journal.seek(m_journalStart);
    return FromCp1252(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // The addresses of the mails that did not go, in order.
  static QStringList FailedAddresses(const DialogRun& run)
  {
    QStringList addresses;
    // Mails left untried after a cancel count as not sent and are listed too.
    for (const auto& record : run.records)
      if (!record.outcome.sent)
        addresses += record.address;
    return addresses;
  }

  // Dialog and journal name exactly these failures, and the password nowhere.
  void ExpectFailuresNamed(const DialogRun& run, const QStringList& failures) const
  {
    const QStringList journal = NewJournalLines();
    // One journal line per failure, in the order of the mails. A wrong count does not stop the
    // loop, hence the check of n before journal is indexed.
    EXPECT_EQ(journal.size(), failures.size()) << journal.join(QLatin1Char('\n')).toStdString();
    for (qsizetype n = 0; n < failures.size(); ++n) {
      EXPECT_TRUE(run.text.contains(failures[n])) << run.text.toStdString();
      if (n < journal.size()) {
        // Only the end of the line is compared, as other text may stand before it.
        EXPECT_TRUE(journal[n].endsWith(QStringLiteral("nicht übertragen an ") + failures[n]))
          << journal[n].toStdString();
      }
    }
    // The failure heading must be there exactly when something failed; an empty list also demands
    // that it is absent.
    EXPECT_EQ(run.text.startsWith(QStringLiteral("Transfer der E-Mail schlug fehl !!")), !failures.isEmpty());
    EXPECT_FALSE(run.text.contains(kPassword));
    EXPECT_FALSE(journal.join(QString()).contains(kPassword));
  }

  qint64 m_journalStart = 0;
};

TEST_F(MailReportDlgTest, EveryAddressGetsItsOwnBlockAsAnAttachment)
{
  SmtpSink sink;
  ASSERT_TRUE(sink.IsReady()) << sink.StartOutput().toStdString();
  UsePort(sink.Port());
  CTestDoc doc;
  FillWeekReport(doc, true);
  const DialogRun run = RunDialog(doc);

  EXPECT_EQ(run.result, IDOK);
  EXPECT_TRUE(run.closeTimerStarted);
  EXPECT_EQ(run.text, QStringLiteral("E-Mails wurden übertragen !"));
  ExpectFailuresNamed(run, {});
  // Lena's blank and Otto's missing address are skipped; Anna's trailing
  // blanks go; Bert's two weeks are two mails, each with its own page.
  const QList<ReceivedMail> mails = sink.Received();
  // Stops the test on a wrong count, because the loop indexes expected with the same n.
  ASSERT_EQ(mails.size(), 3);
  const struct {
    const char* to;
    const char* golden;
  } expected[] = {{"anna@example.test", "report_anna.html"},
                  {"bert@example.test", "report_bert_week1.html"},
                  {"bert@example.test", "report_bert_week2.html"}};
  for (qsizetype n = 0; n < mails.size(); ++n) {
    SCOPED_TRACE(expected[n].golden);
    const ReceivedMail& mail = mails[n];
    // The sender must be the 'mailserver_user' value, both in the SMTP dialogue and in the header.
    EXPECT_EQ(mail.from, kSender);
    EXPECT_EQ(mail.to, QStringList{QString::fromLatin1(expected[n].to)});
    EXPECT_EQ(mail.Header("From"), kSender.toLatin1());
    EXPECT_EQ(mail.Header("To"), QByteArray(expected[n].to));
    EXPECT_EQ(mail.Header("Subject"), "Wochenliste");
    EXPECT_EQ(mail.Header("Date"), "07 Jun 2024 09:05:03 +0000");
    EXPECT_FALSE(mail.content.contains(kPassword.toLatin1()));
    QString name;
    // Bert's mails share an address, so only the page tells the two weeks apart; this also fixes
    // the order of sending.
    ExpectGolden(QString::fromLatin1(expected[n].golden), DecodedAttachment(mail, &name));
    EXPECT_EQ(name, QStringLiteral("report.html"));
  }
  // One whole mail is compared raw, headers and boundary included, which works because clock and
  // boundary are fixed.
  ExpectGolden(QStringLiteral("report_mail.eml"), mails[0].content);
}

TEST_F(MailReportDlgTest, RefusedRecipientIsNamedAndTheOthersGo)
{
  const QString refused = QStringLiteral("refused@example.test");
  // The server turns down this one recipient and takes the others.
  SmtpSink sink({refused});
  ASSERT_TRUE(sink.IsReady()) << sink.StartOutput().toStdString();
  UsePort(sink.Port());
  CTestDoc doc;
  FillWeekReport(doc, true);
  // The second block normally has a blank address and is skipped. With an address there are four
  // mails, Anna, this one and Bert twice, so "3 von 4" is expected.
  doc.m_pFirstRow->m_pNext->m_strEmail = refused; // Lena
  const DialogRun run = RunDialog(doc);

  EXPECT_FALSE(run.closeTimerStarted) << "the failure stays until the user closes it";
  ASSERT_EQ(run.records.size(), 4u);
  EXPECT_EQ(FailedAddresses(run), QStringList{refused});
  // The text names address, step and reply code: 550 came as the answer to the recipient.
  ExpectFailuresNamed(run, {refused + QStringLiteral(": Empfänger, Antwort 550")});
  EXPECT_TRUE(run.text.contains(QStringLiteral("3 von 4 E-Mails übertragen.")));
  const QList<ReceivedMail> mails = sink.Received();
  ASSERT_EQ(mails.size(), 3);
  for (const ReceivedMail& mail : mails)
    EXPECT_NE(mail.to, QStringList{refused});
}

// A server that is not there, and a page that cannot be written: every
// mail fails at its step and none counts as sent.
TEST_F(MailReportDlgTest, NoServerOrNoPageFailsEveryMail)
{
  QTemporaryDir folder;
  // An ordinary file used as a folder name: no page can be created below it, whatever the rights
  // of the user.
  const QString notAFolder = folder.filePath(QStringLiteral("file"));
  QFile file(notAFolder);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  SmtpSink sink;
  ASSERT_TRUE(sink.IsReady()) << sink.StartOutput().toStdString();
  // Case one has nobody listening on the port and fails at the connection. Case two has a working
  // server but fails earlier, while the page is written.
  const struct {
    int port;
    QString tempFolder;
    QString step;
  } cases[] = {
    {FreeLoopbackPort(), QString(), QStringLiteral("Verbindung")},
    {sink.Port(), notAFolder, QStringLiteral("Berichtsdatei")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step.toStdString());
    // Starts the count of journal lines anew, so each case sees only its own.
    m_journalStart = QFile(JournalPath()).size();
    UsePort(c.port);
    CTestDoc doc;
    FillWeekReport(doc, false);
    const DialogRun run = RunDialog(doc, [&](CMailReportDlg& dialog) {
      if (!c.tempFolder.isEmpty())
        dialog.m_strTempFolder = c.tempFolder;
    });
    // Bert appears twice because failures are listed per mail, not per person.
    const QStringList addresses{"anna@example.test", "bert@example.test", "bert@example.test"};
    EXPECT_EQ(FailedAddresses(run), addresses);
    QStringList failures;
    for (const QString& address : addresses)
      failures += address + QStringLiteral(": ") + c.step;
    ExpectFailuresNamed(run, failures);
    EXPECT_TRUE(run.text.contains(QStringLiteral("0 von 3 E-Mails übertragen.")));
  }
  // In the second case the server was reachable, yet it must not have received anything.
  EXPECT_TRUE(sink.Received().isEmpty());
}

// The middle mail meets a peer that refuses or closes at one step; the mails
// before and after it go, and only its address is named, with its step.
TEST_F(MailReportDlgTest, PeerFailingMidDialogueFailsThatMailOnly)
{
  // Replies are given in order: greeting, HELO, sender, recipient, DATA, end of data. A list that
  // ends early makes the peer close at that point. With "451" as the third reply the sender is
  // refused; with five replies the connection closes after the data. A close is named by its step
  // alone, a refusal with its code as well.
  const struct {
    QList<QByteArray> session;
    QString failure;
  } cases[] = {
    {{kGreeting}, QStringLiteral("Verbindung")}, // closes after HELO
    {{kGreeting, "250 hello", "451 try later"}, QStringLiteral("Absender, Antwort 451")},
    {{kGreeting, "250 hello", "250 ok", "550 no such user"}, QStringLiteral("Empfänger, Antwort 550")},
    {{kGreeting, "250 hello", "250 ok", "250 ok", "554 no data"}, QStringLiteral("Daten, Antwort 554")},
    {{kGreeting, "250 hello", "250 ok", "250 ok"}, QStringLiteral("Daten")},        // closes at DATA
    {{kGreeting, "250 hello", "250 ok", "250 ok", "354 go"}, QStringLiteral("Datenende")}, // closes after the data
    {{kGreeting, "250 hello", "250 ok", "250 ok", "354 go", "452 no room"}, QStringLiteral("Datenende, Antwort 452")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.toStdString());
    m_journalStart = QFile(JournalPath()).size();
    // One session per mail, in order, so the faulty one meets the second mail. Were a connection
    // reused or a mail retried, the sessions would no longer line up.
    ScriptedSmtpPeer peer(QList<QList<QByteArray>>{kGoodSession, c.session, kGoodSession});
    UsePort(peer.Port());
    CTestDoc doc;
    // Set here because AddWeekBlock fills the three columns but does not set their number.
    doc.m_nLastColumn = 2;
    AddWeekBlock(doc, QStringLiteral("A"), QStringLiteral("a@example.test"), QStringLiteral("Mo 03.06."));
    AddWeekBlock(doc, QStringLiteral("B"), QStringLiteral("b@example.test"), QStringLiteral("Mo 03.06."));
    AddWeekBlock(doc, QStringLiteral("C"), QStringLiteral("c@example.test"), QStringLiteral("Mo 03.06."));
    const DialogRun run = RunDialog(doc);

    // The third mail must go although the second failed, so a failure does not end the run.
    EXPECT_EQ(FailedAddresses(run), QStringList{"b@example.test"});
    ExpectFailuresNamed(run, {QStringLiteral("b@example.test: ") + c.failure});
    // Both good sessions saw a whole mail, ended by the end of data.
    const QList<QByteArray> commands = peer.Commands();
    EXPECT_EQ(commands.count("RCPT to:<a@example.test>"), 1);
    EXPECT_EQ(commands.count("RCPT to:<c@example.test>"), 1);
    // Counts the mail bodies that arrived by the name of their attachment. The two good sessions
    // give 2. In the cases starting with "Datenende" the middle mail had sent its body too, which
    // makes 3; "Daten, Antwort 554" stops before the body and stays at 2.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const QByteArray& data) { return data.contains("name=\"report.html\""); }),
              c.failure.startsWith(QStringLiteral("Datenende")) ? 3 : 2);
  }
}

TEST_F(MailReportDlgTest, CancelStopsAfterTheCurrentMail)
{
  // One session only: a mail tried after the cancel would fail to connect.
  ScriptedSmtpPeer peer(kGoodSession);
  UsePort(peer.Port());
  CTestDoc doc;
  FillWeekReport(doc, false);
  const DialogRun run = RunDialog(doc, {}, [](CMailReportDlg& dialog) {
    // Cancel has to be pressed while mails are still on their way, or the test would prove
    // nothing.
    ASSERT_TRUE(dialog.IsSending());
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    // Of the five blocks three have an address, so the progress text counts up to 3.
    EXPECT_TRUE(dialog.GetDlgItemText(IDC_MAIL_MESSAGE).contains(QStringLiteral("von 3")));
    SaveShot(dialog, QStringLiteral("mail_report_sending"));
    // Invokes the click by name, so the widget needs no cast to a button.
    QMetaObject::invokeMethod(dialog.GetDlgItem(IDCANCEL), "click");
    EXPECT_TRUE(dialog.isVisible()); // it waits for the current mail
  });

  ASSERT_EQ(run.records.size(), 3u);
  int sent = 0;
  for (const auto& record : run.records)
    sent += record.outcome.sent ? 1 : 0;
  // The click may come before or during the first mail, so none or one can have gone; the checks
  // below work with either.
  EXPECT_LE(sent, 1);
  // The records keep the order of sending, so all from index sent on are the cancelled ones. With
  // one sent, records 1 and 2 are cancelled and the text must say 2.
  for (std::size_t n = sent; n < run.records.size(); ++n)
    EXPECT_EQ(run.records[n].outcome.step, MailStep::Cancelled);
  EXPECT_TRUE(run.text.contains(QStringLiteral("Nach dem Abbruch nicht versucht: %1.").arg(3 - sent)))
    << run.text.toStdString();
  QStringList failures;
  for (std::size_t n = sent; n < run.records.size(); ++n)
    failures += run.records[n].address + QStringLiteral(": abgebrochen, nicht versucht");
  // Untried mails are named in the dialog and the journal just like failed ones.
  ExpectFailuresNamed(run, failures);
}

// Settings that cannot serve, and a report without addresses: the dialog
// says that nothing was sent, and why, before any mail is tried.
TEST_F(MailReportDlgTest, NothingIsTriedWithoutServerPortOrAddress)
{
  // A working server runs in every case, so a mail sent in spite of the bad settings would be
  // received and noticed.
  SmtpSink sink;
  ASSERT_TRUE(sink.IsReady()) << sink.StartOutput().toStdString();
  const QString port = QString::number(sink.Port());
  // Each case spoils one thing: no server, port 0, port 70000 above the limit of 65535, a port
  // that is no number, and last a report without addresses under good settings.
  const struct {
    QString server;
    QString port;
    bool addresses;
    QString reason;
  } cases[] = {
    {QString(), port, true, QStringLiteral("kein Mailserver eingetragen")},
    {QStringLiteral("127.0.0.1"), QStringLiteral("0"), true, QStringLiteral("Port des Mailservers \"0\"")},
    {QStringLiteral("127.0.0.1"), QStringLiteral("70000"), true, QStringLiteral("\"70000\" liegt nicht zwischen")},
    {QStringLiteral("127.0.0.1"), QStringLiteral("smtp"), true, QStringLiteral("\"smtp\"")},
    {QStringLiteral("127.0.0.1"), port, false, QStringLiteral("Kein Eintrag der Liste hat eine E-Mail-Adresse")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason.toStdString());
    m_journalStart = QFile(JournalPath()).size();
    SetMailSettings(c.server, c.port);
    CTestDoc doc;
    FillWeekReport(doc, false);
    // A single blank must count as no address, just like an empty one.
    if (!c.addresses)
      for (CReportRow* block = doc.m_pFirstRow; block; block = block->m_pNext)
        block->m_strEmail = QStringLiteral(" ");
    const DialogRun run = RunDialog(doc);
    // No records at all: the run ends before a mail is set up, rather than failing mail by mail.
    EXPECT_TRUE(run.records.empty());
    EXPECT_TRUE(run.text.startsWith(QStringLiteral("Es wurde keine E-Mail versendet."))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(c.reason)) << run.text.toStdString();
    // Unusable settings leave one journal line for the whole run; a list without addresses leaves
    // none.
    EXPECT_EQ(NewJournalLines().size(), c.addresses ? 1 : 0);
  }
  EXPECT_TRUE(sink.Received().isEmpty());
}
} // namespace
