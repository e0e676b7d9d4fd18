#pragma once
// "Control Message": mails every person block of a computed report as an
// HTML attachment to the block's address, one connection and one message
// per mail, on a worker thread while the window shows "n von m" and can
// cancel after the current mail. Then it names every address whose mail did
// not go (also in the journal) and closes on "OK"; after 3 seconds by
// itself only when every mail went, so that a failure stays to be read.

#include "common/gui/AppDialog.h"
#include "statistics/gui/ReportMail.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

class CTestDoc;
struct CReportRow;

enum : int {
  IDD_MAIL_REPORT = 187,
  IDC_MAIL_MESSAGE = 1268,
};

class CMailReportDlg : public CAppDialog {
  Q_OBJECT
public:
  static constexpr int kCloseTimerId = 1000;
  static constexpr int kCloseDelayMs = 3000;

  explicit CMailReportDlg(QWidget* parent = nullptr);
  ~CMailReportDlg() override;

  // The report whose blocks go out; set before the dialog runs.
  CTestDoc* m_pDocument = nullptr;
  // Each mail's page lies in a private folder below this one.
  QString m_strTempFolder;

  // Timer 1000 closes the dialog as "OK" does, once the mails are out.
  void OnTimer(int id);
  bool IsSending() const { return m_worker.joinable(); }
  bool IsCloseTimerActive() const { return m_closeTimer.isActive(); }

  struct MailRecord {
    QString address;
    MailOutcome outcome;
  };
  // Every mail of the last run, in the order of the blocks.
  const std::vector<MailRecord>& Records() const { return m_records; }

  // Boundaries from a fixed time and seed, so that tests get the same mails.
  void FixBoundarySource(const QDateTime& utcTime, quint32 seed) { m_boundarySource = {utcTime, seed}; }

  // Writes the block's page; false when the file could not be written whole.
  static bool WriteReportHtml(const CTestDoc& document, const CReportRow& block, const QString& path);

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  struct MailJob {
    const CReportRow* block;
    QString address;
  };

  void BuildControls();
  // Collects the blocks with an address and starts the worker; stops before
  // any mail when the settings will not do or no block has an address.
  void SendReports();
  void RunMails(std::vector<MailJob> jobs);
  MailOutcome MailBlock(const MailJob& job) const;
  MailOutcome MailOne(const QString& address, const QString& subject, const QString& htmlPath) const;
  void ShowProgress(int number, int total);
  void SetMessage(const QString& text);
  void OnMailsDone();
  void Finish(const QString& outcome);

  QLabel m_message;
  QScrollArea* m_pScroll = nullptr;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
  QTimer m_closeTimer;
  std::thread m_worker;
  std::atomic<bool> m_bCancel = false;
  std::vector<MailRecord> m_records;
  std::optional<std::pair<QDateTime, quint32>> m_boundarySource;
};

// Makes the dialog the report view's mail command.
void RegisterMailReportDlg();
