/*
 * Runs the mailing of report blocks as a modal window with one worker thread. SendReports checks
 * the settings, collects the jobs, prepares one record per job and starts RunMails, which writes,
 * attaches and sends one page after another. The worker shares m_records and the atomic m_bCancel
 * with the window; it reports through queued calls, the last of which, OnMailsDone, joins it and
 * sums up the records. Until that join IsSending stays true, and neither OK nor the timer can
 * close the window.
 */
#include "statistics/gui/MailReportDlg.h"

#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"
#include "statistics/MimeMessage.h"
#include "statistics/SmtpConnection.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kAllSent = QStringLiteral("E-Mails wurden übertragen !");
const QString kSomeFailed = QStringLiteral("Transfer der E-Mail schlug fehl !!");
const QString kNothingSent = QStringLiteral("Es wurde keine E-Mail versendet.");
constexpr int kMaxHostName = 128;
constexpr int kMaxMessageHeight = 400;

// The address without trailing blanks; empty when it holds nothing else.
QString MailAddress(const CReportRow& block)
{
  QString address = block.m_strEmail;
  while (!address.isEmpty() && address.back().isSpace())
    address.chop(1);
  return address.trimmed().isEmpty() ? QString() : address;
}

MailStep StepOf(SmtpStep step)
{
  switch (step) {
  case SmtpStep::Connect: return MailStep::Connect;
  case SmtpStep::Sender: return MailStep::Sender;
  case SmtpStep::Recipient: return MailStep::Recipient;
  case SmtpStep::Data: return MailStep::Data;
  case SmtpStep::DataEnd: return MailStep::DataEnd;
  }
  // Reached only by a value outside the enum; it counts as a failure to connect.
  return MailStep::Connect;
}

// The outcome of SendMime: only 0 means the server took the mail.
MailOutcome SendOutcome(int result, const CSmtpConnection& smtp)
{
  switch (result) {
  case SmtpAccepted: return {true, MailStep::DataEnd, smtp.LastReply()};
  case SmtpNotConnected: return {false, MailStep::Connect, 0};
  case SmtpRecipientTooShort:
  case SmtpLineBreakInText: return {false, MailStep::Recipient, 0};
  case SmtpSendFailed: return {false, MailStep::Data, 0}; // the last reply was the go-ahead
  case SmtpCancelled: return {false, MailStep::Cancelled, 0};
  case SmtpAttachmentUnreadable:
  case SmtpNoMimeFile: return {false, MailStep::File, 0};
  // For the remaining results the connection knows best: the step it last took and the server's
  // reply to it.
  default: return {false, StepOf(smtp.LastStep()), smtp.LastReply()};
  }
}
} // namespace

CMailReportDlg::CMailReportDlg(QWidget* parent)
    : CAppDialog(IDD_MAIL_REPORT, parent)
    , m_strTempFolder(QDir::tempPath())
{
  BuildControls();
  m_closeTimer.setSingleShot(true);
  m_closeTimer.setInterval(kCloseDelayMs);
  connect(&m_closeTimer, &QTimer::timeout, this, [this] { OnTimer(kCloseTimerId); });
}

// The worker uses members of this object, and destroying a thread that is still joinable would end
// the program. The flag keeps further mails from starting, so the join waits for the current one
// at most.
CMailReportDlg::~CMailReportDlg()
{
  m_bCancel = true;
  if (m_worker.joinable())
    m_worker.join();
}

void CMailReportDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Control Message"));
  auto* layout = new QVBoxLayout(this);
  m_message.setTextFormat(Qt::PlainText); // addresses are shown as they stand
  m_message.setWordWrap(true);
  m_message.setMinimumWidth(360);
  m_message.setAlignment(Qt::AlignCenter);
  // A long list of failed addresses scrolls instead of outgrowing the screen.
  m_pScroll = new QScrollArea;
  m_pScroll->setWidgetResizable(true);
  m_pScroll->setFrameShape(QFrame::NoFrame);
  m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The label is a member, not a heap object: it is destroyed, and so leaves the scroll area,
  // before the base class deletes its child widgets.
  m_pScroll->setWidget(AddControl(IDC_MAIL_MESSAGE, &m_message));
  layout->addWidget(m_pScroll);
  // Needs both the label and the scroll area, so it comes after they are joined.
  SetMessage(kAllSent);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btnOk.setText(QStringLiteral("OK"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  m_btnCancel.setText(QStringLiteral("Abbrechen"));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  buttons->addStretch();
  layout->addLayout(buttons);
}

void CMailReportDlg::OnInitDialog()
{
  // Must be cleared before SendReports, or the worker of a repeated run would stop before its
  // first mail.
  m_bCancel = false;
  m_records.clear();
  SendReports();
}

void CMailReportDlg::OnOK()
{
  if (IsSending())
    return;
  m_closeTimer.stop();
  CAppDialog::OnOK();
}

void CMailReportDlg::OnCancel()
{
  if (!IsSending()) {
    m_closeTimer.stop();
    CAppDialog::OnCancel();
    return;
  }
  // The window stays open: the worker looks at the flag only between two mails, and OnMailsDone
  // then shows what was sent.
  m_bCancel = true;
  m_btnCancel.setEnabled(false);
  SetMessage(QStringLiteral("Abbruch nach der laufenden E-Mail ..."));
}

void CMailReportDlg::OnTimer(int id)
{
  if (id == kCloseTimerId && !IsSending())
    OnOK();
}

void CMailReportDlg::SendReports()
{
  // Checked once up front, so unusable settings give one message and not a failure per address. No
  // worker is started here or for an empty job list, so OK closes the window at once, and the
  // close timer does not run.
  const QString problem = MailSettingsProblem(ReadMailSettings());
  if (!problem.isEmpty()) {
    WriteJournalLine(QStringLiteral("E-Mail-Berichte nicht versendet: ") + problem);
    Finish(kNothingSent + QLatin1Char('\n') + problem);
    return;
  }
  std::vector<MailJob> jobs;
  for (const CReportRow* block = m_pDocument ? m_pDocument->m_pFirstRow : nullptr; block; block = block->m_pNext)
    if (const QString address = MailAddress(*block); !address.isEmpty())
      jobs.push_back({block, address});
  if (jobs.empty()) {
    Finish(kNothingSent + QStringLiteral("\nKein Eintrag der Liste hat eine E-Mail-Adresse."));
    return;
  }
  // All records are made before the thread starts, so the worker only fills in outcomes and the
  // vector never grows under it. Each begins as cancelled; mails that are not reached keep that
  // mark and are counted in OnMailsDone.
  for (const MailJob& job : jobs)
    m_records.push_back({job.address, {false, MailStep::Cancelled, 0}});
  m_btnOk.setEnabled(false);
  m_btnCancel.setEnabled(true);
  ShowProgress(1, static_cast<int>(jobs.size()));
  // The jobs move into the thread, but their block pointers still lead into the document, which
  // must stay unchanged until the worker ends.
  m_worker = std::thread([this, jobs = std::move(jobs)]() mutable { RunMails(std::move(jobs)); });
}

// On the worker: the window only learns of progress through queued calls,
// and reads the records once the worker has ended.
void CMailReportDlg::RunMails(std::vector<MailJob> jobs)
{
  const int total = static_cast<int>(jobs.size());
  for (int n = 0; n < total && !m_bCancel; ++n) {
    QMetaObject::invokeMethod(this, [this, n, total] { ShowProgress(n + 1, total); }, Qt::QueuedConnection);
    m_records[n].outcome = MailBlock(jobs[n]);
  }
  // Queued after the progress calls, so it runs on the window's thread once they have been
  // handled. It is sent after a cancellation too, as it alone joins the worker.
  QMetaObject::invokeMethod(this, [this] { OnMailsDone(); }, Qt::QueuedConnection);
}

MailOutcome CMailReportDlg::MailBlock(const MailJob& job) const
{
  // A folder of the mail's own: no other user can put a file in the page's place.
  QTemporaryDir folder(m_strTempFolder + QStringLiteral("/qv-mail-XXXXXX"));
  // The folder and the page in it are removed when this method returns, so MailOne has to finish
  // with the file before then.
  const QString path = folder.filePath(QStringLiteral("report.html"));
  if (!folder.isValid() || !WriteReportHtml(*m_pDocument, *job.block, path))
    return {false, MailStep::File, 0};
  return MailOne(job.address, job.block->m_Header.m_strTitle, path);
}

bool CMailReportDlg::WriteReportHtml(const CTestDoc& document, const CReportRow& block, const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const QByteArray html = ReportHtml(document, block);
  // A short write, a failed flush and an error on closing all count as failure, so that no cut-off
  // page is mailed.
  const bool written = file.write(html) == html.size() && file.flush();
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

MailOutcome CMailReportDlg::MailOne(const QString& address, const QString& subject, const QString& htmlPath) const
{
  // Read again for each mail; settings that have become unusable since the start fail this mail
  // only.
  const MailSettings settings = ReadMailSettings();
  if (!MailSettingsProblem(settings).isEmpty())
    return {false, MailStep::Connect, 0};
  CMimeMessage message;
  // The attachment is read before connecting, so an unreadable page fails without contacting the
  // server.
  if (message.AddAttachment(htmlPath, QStringLiteral("Application/Octet-stream"), MimeBase64) != 0)
    return {false, MailStep::File, 0};
  message.AddPartHeader(QStringLiteral("Content_Description: This is the first file"));
  if (m_boundarySource)
    message.FixBoundarySource(m_boundarySource->first, m_boundarySource->second);
  CSmtpConnection smtp;
  if (smtp.Connect(settings.server, QHostInfo::localHostName().left(kMaxHostName), settings.PortNumber())
      != SmtpConnected)
    return {false, MailStep::Connect, smtp.LastReply()};
  const int result = smtp.SendMime(address, settings.sender, EncodeMailSubject(subject), QString(), QString(), message);
  // Taken before Disconnect, so the reply code belongs to the mail and not to the closing of the
  // connection.
  const MailOutcome outcome = SendOutcome(result, smtp);
  smtp.Disconnect();
  return outcome;
}

void CMailReportDlg::ShowProgress(int number, int total)
{
  // Progress calls may still be queued when the user cancels; they must not overwrite the message
  // that OnCancel has set.
  if (!m_bCancel)
    SetMessage(QStringLiteral("E-Mail %1 von %2 wird übertragen ...").arg(number).arg(total));
}

void CMailReportDlg::OnMailsDone()
{
  // Comes first: the join makes the worker's records complete for this thread and turns IsSending
  // false, without which OnOK would refuse to close.
  m_worker.join();
  QStringList failures;
  int notTried = 0;
  for (const MailRecord& record : m_records) {
    if (record.outcome.sent)
      continue;
    const QString text = MailFailureText(record.address, record.outcome);
    failures += text;
    WriteJournalLine(QStringLiteral("E-Mail-Bericht nicht übertragen an ") + text);
    notTried += record.outcome.step == MailStep::Cancelled ? 1 : 0;
  }
  if (failures.isEmpty()) {
    Finish(kAllSent);
    m_closeTimer.start(); // only a whole success closes by itself
    return;
  }
  const qsizetype total = static_cast<qsizetype>(m_records.size());
  // Failures include the mails not tried. Of 5 mails with 1 refused and 2 not reached, failures
  // holds 3 lines, the text says "2 von 5" and the last count is 2.
  QString text = kSomeFailed + QStringLiteral("\n%1 von %2 E-Mails übertragen.").arg(total - failures.size()).arg(total);
  if (notTried > 0)
    text += QStringLiteral("\nNach dem Abbruch nicht versucht: %1.").arg(notTried);
  Finish(text + QLatin1Char('\n') + failures.join(QLatin1Char('\n')));
}

void CMailReportDlg::SetMessage(const QString& text)
{
  m_message.setText(text);
  // Before the first layout the viewport can be narrower than the label's minimum width, so the
  // larger of the two is measured.
  const int width = std::max(m_message.minimumWidth(), m_pScroll->viewport()->width());
  // A text needing 250 pixels gets 250; one needing 900 gets 400 and scrolls.
  m_pScroll->setMinimumHeight(std::min(m_message.heightForWidth(width), kMaxMessageHeight));
}

// Every run ends here, with or without mails: OK becomes the way out and cancelling is no longer
// offered.
void CMailReportDlg::Finish(const QString& outcome)
{
  SetMessage(outcome);
  m_btnOk.setEnabled(true);
  m_btnCancel.setEnabled(false);
}

void RegisterMailReportDlg()
{
  RegisterReportMailer([](CTestDoc& document, QWidget*) {
    CMailReportDlg dialog; // without parent, as the view's command builds it
    dialog.m_pDocument = &document;
    // Blocks until the dialog is closed, which keeps both the dialog and the document pointer
    // valid for the whole run.
    dialog.DoModal();
  });
}
