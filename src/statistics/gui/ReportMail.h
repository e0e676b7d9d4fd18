#pragma once
// The steps of mailing a report's person blocks that need no window: the
// mail settings, a block's HTML page, the subject line, and the texts that
// say which mails did not go.

#include <QByteArray>
#include <QString>

struct CReportRow;
class CTestDoc;

// The three mail rows of GeneralOptions. The password row is not read: the
// mails go without authentication.
struct MailSettings {
  QString server;
  QString port; // as stored
  QString sender;

  int PortNumber() const; // 0 unless 1 .. 65535
};
MailSettings ReadMailSettings();
// Why no mail can go with these settings (no server, a port outside
// 1 .. 65535); empty when they will do.
QString MailSettingsProblem(const MailSettings& settings);

// Where a mail stopped.
enum class MailStep { File, Connect, Sender, Recipient, Data, DataEnd, Cancelled };

struct MailOutcome {
  bool sent = false;
  MailStep step = MailStep::File;
  int reply = 0; // the server's last reply code; below 100: none
};

// "address: Empfänger, Antwort 550": the failed mail's address, its step and
// the reply code. Never any report text or setting.
QString MailFailureText(const QString& address, const MailOutcome& outcome);

// The block's page as the mail attaches it, in Windows-1252. Every text is
// HTML-escaped.
QByteArray ReportHtml(const CTestDoc& document, const CReportRow& block);
// A subject beyond ASCII as RFC 2047 words of Windows-1252 bytes; ASCII as
// it stands.
QString EncodeMailSubject(const QString& subject);
