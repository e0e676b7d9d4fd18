#pragma once
// The SMTP dialogue without authentication: greeting and "HELO", then one
// mail transaction per recipient, with extra header lines after the standard
// ones and a progress hook. All calls block, each reply waits up to 20 s.

#include "statistics/SmtpSocket.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CMimeMessage;

// Results of CSmtpConnection::Connect.
enum SmtpConnectResult {
  SmtpConnected = 0,
  SmtpServerUnknown = 1,
  SmtpConnectFailed = 2,
  SmtpHeloRefused = 3,
};

// Results of one transaction, and so of SendAll and SendMime.
enum SmtpSendResult {
  SmtpAccepted = 0,
  SmtpNotConnected = 1,
  SmtpRecipientTooShort = 2,
  SmtpSenderRefused = 3, // or the end of the data not accepted
  SmtpRecipientRefused = 4,
  SmtpDataRefused = 5,
  SmtpSendFailed = 6,
  SmtpCancelled = 7,
  SmtpAttachmentUnreadable = 9,
  // A sender, recipient, To, cc or subject text holds a line break, which
  // would add commands or headers; nothing was sent.
  SmtpLineBreakInText = 10,
  // No temporary file, or the message could not be written into it.
  SmtpNoMimeFile = -40,
};

// The command whose reply the last failure came with.
enum class SmtpStep {
  Connect, // connecting and "HELO"
  Sender,
  Recipient,
  Data,    // "DATA" and the data itself
  DataEnd, // the end of the data: only its 2xx means the mail was taken
};

class CSmtpConnection : public CSmtpSocket {
public:
  CSmtpConnection() = default;
  ~CSmtpConnection() override;

  int Connect(const QString& server, const QString& ownHost, int port);
  // Sends "Quit" when a socket is open, without waiting for the reply.
  void Disconnect();
  int SendOne(const QString& recipient, const QString& toText, const QString& sender, const QString& subject,
              const QString& body, const QString& ccList, const QStringList& attachments);
  // One transaction for every address of the three ","-separated lists;
  // the first failure ends the run and is returned.
  int SendAll(const QString& toList, const QString& sender, const QString& subject, const QString& body,
              const QString& ccList, const QString& bccList, const QStringList& attachments);
  // Sends the message after the body; without parts only the body goes.
  int SendMime(const QString& toList, const QString& sender, const QString& subject, const QString& body,
               const QString& ccList, CMimeMessage& message);
  // A header line for every following transaction; a trailing line end goes.
  void AddHeader(const QString& text);
  void ClearHeaders();

  // Called while the data goes out; false cancels the transaction.
  virtual bool OnProgress(qint64 sent, qint64 total);

  // The i-th non-empty address of a ","-separated list, blanks kept; empty
  // beyond the last.
  static QString GetToken(const QString& list, int index);
  // The bare address of "Name <address>" or of "address comment"; false for
  // a text shorter than 3 characters.
  static bool ExtractAddress(const QString& text, QString& address);
  // "07 Jun 2024 10:00:00 +0000"; the mails carry the system clock's time.
  static QByteArray MakeDateHeader(const QDateTime& utc);

  // Where the last Connect or transaction stopped, and the code of the last
  // reply read (1 when none arrived, 0 before any).
  SmtpStep LastStep() const { return m_step; }
  int LastReply() const { return m_nLastReply; }

private:
  int ReadReply(int timeoutSeconds);
  int Command(const QByteArray& line);
  // Without a To text each mail names its own address in "To: ".
  int SendEach(const QString& list, const std::optional<QString>& toText, const QString& sender,
               const QString& subject, const QString& body, const QString& ccList, const QStringList& attachments);
  QByteArray HeaderBlock(const QString& toText, const QString& sender, const QString& subject,
                         const QString& ccList) const;
  int SendData(const QByteArray& body, const QStringList& attachments, qint64 total);
  bool SendStuffed(const QByteArray& bytes, char& previous);
  int BodyPieceSize();

  QList<QByteArray> m_headers;
  SmtpStep m_step = SmtpStep::Connect;
  int m_nLastReply = 0;
};
