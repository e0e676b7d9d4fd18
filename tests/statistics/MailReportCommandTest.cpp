// A stored list computed into the report view, mailed through the view's
// mail command: each person's block goes to that person's address only.
#include "MailFixture.h"
#include "SmtpPeers.h"
#include "reports/ReportFixture.h"
#include "reports/ReportTables.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"
#include "statistics/gui/MailReportDlg.h"
#include "support/ModalScript.h"
#include "support/Shot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Goes the whole way from stored day rows to received mails: the list is computed, shown in the
// view and mailed by the view's command, and a local SMTP server keeps what arrives. TearDown
// empties the tables that the tests fill and takes back the global printer, clock and mailer.
class MailReportCommandTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"ct202406", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }

  void SetUp() override
  {
    SetClockOverride([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 5)); });
    // A PDF printer with a file in the temporary folder makes the view independent of the printers
    // of the machine.
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(m_dir.filePath(QStringLiteral("report.pdf")));
    SetDefaultPrinter(&m_printer);
  }
  void TearDown() override
  {
    // The global pointer must be cleared before m_printer is destroyed with the fixture.
    SetDefaultPrinter(nullptr);
    SetClockOverride({});
    // Removes the mailer that the test registered, so later tests start without one.
    RegisterReportMailer({});
    Exec("DELETE FROM ct202406");
    Exec("DELETE FROM generaloptions");
    ReportTest::TearDown();
  }

  QTemporaryDir m_dir;
  QPrinter m_printer{QPrinter::HighResolution};
};

TEST_F(MailReportCommandTest, ViewCommandMailsEachPersonItsOwnBlock)
{
  SmtpSink sink;
  ASSERT_TRUE(sink.IsReady()) << sink.StartOutput().toStdString();
  // The server listens on a port known only at run time, so the settings row is written after it
  // is ready.
  Exec(QStringLiteral("INSERT INTO generaloptions (id, buffer) VALUES ('mailserver', '127.0.0.1'),"
                      " ('mailserver_port', '%1'), ('mailserver_user', 'zeit@example.test')")
         .arg(sink.Port()));
  // Bauer has no address and must get no mail; Clara's address has trailing blanks, which must be
  // gone in the mail.
  Exec("INSERT INTO persstam (FileNr, Name, CardNr, StartCyc, Time1, EMAIL) VALUES"
       " (7, 'Adam', '4711', '20230101', 1, 'adam@example.test'), (8, 'Bauer', '4712', '20230101', 1, ''),"
       " (9, 'Clara', '4713', '20230101', 1, 'clara@example.test   ')");
  Exec("INSERT INTO departm (Code, Name, Flex) VALUES (1, 'Gleitzeit', 0)");
  std::vector<DayRow> rows;
  for (int card : {7, 8, 9})
    for (int day = 3; day <= 7; ++day)
      rows.emplace_back(card, QStringLiteral("2024060%1").arg(day), 480 + card, 480, card, card * day);
  WriteDayRows(QStringLiteral("ct"), rows);
  AddDefinition(QStringLiteral("Woche"), {{"Header", "Wochenübersicht"}, {"PageFormat", "0"}, {"Period", "T"},
                                          {"Firm", "T"}, {"Sums", "T"}, {"Header0", "Datum"}, {"Field0", "10"},
                                          {"Header1", "Zeit 3"}, {"Field1", "21"}});
  RequestScope scope(QStringLiteral("Woche"), {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")},
                     QStringLiteral("20240603"), QStringLiteral("20240607"));
  auto* doc = new CTestDoc;
  ASSERT_TRUE(doc->Calculate());
  CReportView view(doc);
  // The view becomes the parent and deletes the document with itself, so the test must not delete
  // it.
  doc->setParent(&view);
  view.resize(900, 600);
  view.OnInitialUpdate();

  // Without a registered mailer the view has nothing to run for its mail command; register before
  // asking CanMail.
  RegisterMailReportDlg();
  ASSERT_TRUE(view.CanMail());
  ModalScript script;
  QString outcome;
  // The handler runs inside OnPageCommand, while the dialog is open. It captures local variables
  // by reference, which is fine because the command returns before they go out of scope.
  script.Expect<CMailReportDlg>([&](CMailReportDlg& dialog) {
    EXPECT_EQ(dialog.parent(), nullptr);
    EXPECT_EQ(dialog.m_pDocument, doc);
    // Sending needs the event loop, so the wait keeps processing events; the deadline of three
    // minutes stops a hanging run.
    const QDeadlineTimer deadline(180000);
    while (dialog.IsSending() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The text is copied now, because the dialog is closed when the command returns.
    outcome = dialog.GetDlgItemText(IDC_MAIL_MESSAGE);
    SaveShot(dialog, QStringLiteral("mail_report_done"));
    // Fires the close timer by hand instead of waiting for it, which ends the modal dialog.
    dialog.OnTimer(CMailReportDlg::kCloseTimerId);
  });
  EXPECT_TRUE(view.OnPageCommand(ID_REPORT_MAIL));
  EXPECT_EQ(outcome, QStringLiteral("E-Mails wurden übertragen !"));

  const QList<ReceivedMail> mails = sink.Received();
  // Must be an ASSERT: the loop uses the same index for the two entries of expected.
  ASSERT_EQ(mails.size(), 2);
  const struct {
    const char* to;
    const char* own;
    const char* other;
  } expected[] = {{"adam@example.test", "Eintrag 7", "Eintrag 9"}, {"clara@example.test", "Eintrag 9", "Eintrag 7"}};
  for (qsizetype n = 0; n < mails.size(); ++n) {
    SCOPED_TRACE(expected[n].to);
    EXPECT_EQ(mails[n].to, QStringList{QString::fromLatin1(expected[n].to)});
    // The title contains an umlaut, so the subject arrives as an encoded word in windows-1252, the
    // code page the page is decoded from below.
    EXPECT_EQ(mails[n].Header("Subject"), "=?windows-1252?B?V29jaGVu/GJlcnNpY2h0?=");
    const QString page = FromCp1252(DecodedAttachment(mails[n]));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>%1</b>\n").arg(QLatin1String(expected[n].own)))) << page.toStdString();
    // The other person's entry must be missing, or a block would have gone to the wrong address.
    EXPECT_FALSE(page.contains(QLatin1String(expected[n].other)));
    EXPECT_TRUE(page.contains(QStringLiteral("Wochenübersicht 03.06.24 - 07.06.24\n")));
  }
}
} // namespace
