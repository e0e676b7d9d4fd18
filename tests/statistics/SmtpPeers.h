#pragma once
// Mail servers on loopback for the SMTP tests: Debian's aiosmtpd as the real
// peer, and a scripted one for replies and closes a real server won't give.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <thread>

class QTcpSocket;

struct ReceivedMail {
  QString from;
  QStringList to;
  QByteArray content;

  // The value of the first header line of that name; "(missing)" without one.
  QByteArray Header(const QByteArray& name) const;
};

// aiosmtpd on a free loopback port with a handler that saves every accepted
// mail and refuses the given recipients with 550.
class SmtpSink {
public:
  explicit SmtpSink(const QStringList& refused = {});
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  bool IsReady() const { return m_ready; }
  // What the server said while it started (why it did not, when it did not).
  QString StartOutput() const { return QString::fromLocal8Bit(m_output); }
  int Port() const { return m_port; }
  // The mails accepted so far, in order.
  QList<ReceivedMail> Received() const;

private:
  bool WaitForListening();

  QTemporaryDir m_folder;
  QProcess m_process;
  int m_port = 0;
  QByteArray m_output;
  bool m_ready = false;
};

// A server that follows a script: the first reply is its greeting, every
// further reply answers one command (after a 354: the data up to the lone
// dot). When the script runs out it reads one more command and closes without
// answering. The lines of a reply go out one by one with a pause, so a client
// cannot take a multi-line reply in as one read.
class ScriptedSmtpPeer {
public:
  // Lines of one reply are separated by "\n".
  explicit ScriptedSmtpPeer(const QList<QByteArray>& replies);
  // One script per connection, in the order the connections come.
  explicit ScriptedSmtpPeer(const QList<QList<QByteArray>>& sessions);
  ~ScriptedSmtpPeer();
  ScriptedSmtpPeer(const ScriptedSmtpPeer&) = delete;
  ScriptedSmtpPeer& operator=(const ScriptedSmtpPeer&) = delete;

  int Port() const { return m_port; }
  // The commands received (of every connection), without their line ends;
  // waits until the peer has closed.
  QList<QByteArray> Commands();

private:
  void Run(const QList<QByteArray>& replies, QTcpSocket& socket);

  std::thread m_thread;
  int m_port = 0;
  QList<QByteArray> m_commands;
};

// A loopback port that nothing listens on right now.
int FreeLoopbackPort();
