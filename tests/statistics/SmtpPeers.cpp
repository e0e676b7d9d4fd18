/*
 * Runs the two kinds of loopback mail server that the SMTP tests talk to. One starts aiosmtpd as a
 * child process, waits for its listening message and later reads the accepted mails back from JSON
 * files in a temporary folder. The other plays scripted replies from a thread of its own and
 * records what the client sends. Both have their port settled when the constructor returns, so a
 * test can connect at once, provided the real server reports ready. The recorded commands are
 * handed out only after the thread has ended.
 */
#include "SmtpPeers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>
#include <utility>

namespace {
// Python starts slowly on a loaded machine.
constexpr int kStartTimeoutMs = 90000;
constexpr int kPeerWaitMs = 10000;
constexpr unsigned long kLinePauseMs = 50;
} // namespace

// Only the part before the first empty line is searched, so body text cannot pass for a header.
// The name must match in case, and just one blank after the colon is removed: "To:  Bert" yields "
// Bert". A header without a value gives an empty result, not "(missing)".
QByteArray ReceivedMail::Header(const QByteArray& name) const
{
  const QByteArray headers = content.left(content.indexOf("\r\n\r\n"));
  for (const QByteArray& line : headers.split('\n'))
    if (line.startsWith(name + ": "))
      return line.mid(name.size() + 2).chopped(line.endsWith('\r') ? 1 : 0);
  return "(missing)";
}

// Listening on port 0 lets the system choose a port. The server is destroyed on return, which
// releases the port for the caller; 0 means that listening failed.
int FreeLoopbackPort()
{
  QTcpServer server;
  return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

SmtpSink::SmtpSink(const QStringList& refused) : m_port(FreeLoopbackPort())
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(QV_STATISTICS_TESTS));
  m_process.setProcessEnvironment(environment);
  // With both channels merged, readAll sees the listening message and any Python error, whichever
  // stream they were written to.
  m_process.setProcessChannelMode(QProcess::MergedChannels);
  // Debian's own python3: one earlier on PATH may lack Debian's modules.
  // -d makes it say when it listens.
  m_process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{"-m", "aiosmtpd", "-n", "-d", "-l", QStringLiteral("127.0.0.1:%1").arg(m_port), "-c",
                              "smtp_sink.SavingHandler", m_folder.path()} +
                    refused);
  // A failed start is not thrown but kept in m_ready; tests must ask IsReady before they connect.
  m_ready = WaitForListening();
}

SmtpSink::~SmtpSink()
{
  // The process must be gone before the members are destroyed, as it writes into m_folder. It gets
  // five seconds to end by itself, then it is killed and waited for once more.
  m_process.terminate();
  if (!m_process.waitForFinished(5000))
    m_process.kill();
  m_process.waitForFinished(5000);
}

bool SmtpSink::WaitForListening()
{
  const QByteArray listening = QStringLiteral("Server is listening on 127.0.0.1:%1").arg(m_port).toLatin1();
  const QDeadlineTimer deadline(kStartTimeoutMs);
  // Output is collected across reads because the message may arrive in pieces. It is also read
  // after a failed wait, so the last words of a process that ended reach StartOutput.
  while (!m_output.contains(listening) && !deadline.hasExpired()) {
    const bool more = m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    m_output += m_process.readAll();
    if (!more && m_process.state() == QProcess::NotRunning)
      break;  // it ended: no use waiting
  }
  return m_output.contains(listening);
}

// Reads the whole folder anew on each call, so the result includes mails returned by earlier
// calls. The order is that of the file names.
QList<ReceivedMail> SmtpSink::Received() const
{
  QList<ReceivedMail> mails;
  const QDir folder(m_folder.path());
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    ReceivedMail mail;
    mail.from = record.value("mail_from").toString();
    for (const QJsonValue& to : record.value("rcpt_tos").toArray())
      mail.to.append(to.toString());
    mail.content = QByteArray::fromBase64(record.value("content").toString().toLatin1());
    mails.append(mail);
  }
  return mails;
}

ScriptedSmtpPeer::ScriptedSmtpPeer(const QList<QByteArray>& replies)
    : ScriptedSmtpPeer(QList<QList<QByteArray>>{replies})
{
}

ScriptedSmtpPeer::ScriptedSmtpPeer(const QList<QList<QByteArray>>& sessions)
{
  // The promise brings the port out of the thread and makes the constructor wait until the server
  // listens. It is set to 0 when listening fails, so the wait ends in that case too.
  std::promise<int> port;
  std::future<int> listening = port.get_future();
  m_thread = std::thread([this, sessions, port = std::move(port)]() mutable {
    // The server is created inside the thread because Qt sockets must be used in the thread they
    // belong to.
    QTcpServer server;
    port.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
    for (const QList<QByteArray>& replies : sessions) {
      if (!server.isListening() || !server.waitForNewConnection(kPeerWaitMs))
        return;
      QTcpSocket* socket = server.nextPendingConnection();
      Run(replies, *socket);
      delete socket;
    }
  });
  m_port = listening.get();
}

ScriptedSmtpPeer::~ScriptedSmtpPeer()
{
  // Destroying a std::thread that is still joinable would terminate the program.
  if (m_thread.joinable())
    m_thread.join();
}

QList<QByteArray> ScriptedSmtpPeer::Commands()
{
  // Joining first means that the thread no longer writes m_commands when the list is copied. A
  // second call finds nothing to join and returns the same list.
  if (m_thread.joinable())
    m_thread.join();
  return m_commands;
}

void ScriptedSmtpPeer::Run(const QList<QByteArray>& replies, QTcpSocket& socket)
{
  QByteArray buffer;
  bool inData = false;
  // The next command, or after a 354 the data; false when none came.
  const auto receive = [&] {
    const QByteArray end = inData ? "\r\n.\r\n" : "\r\n";
    // Bytes beyond the terminator stay in the buffer for the next call: from "A\r\nB\r\n" the
    // first call records "A" and leaves "B\r\n".
    while (!buffer.contains(end)) {
      if (!socket.waitForReadyRead(kPeerWaitMs))
        return false;
      buffer += socket.readAll();
    }
    const qsizetype length = buffer.indexOf(end);
    m_commands.append(buffer.left(length));
    buffer.remove(0, length + end.size());
    return true;
  };
  for (qsizetype i = 0; i < replies.size(); ++i) {
    // The greeting goes out unasked; each later reply first waits for a command. With "220 x" and
    // "250 y" the peer greets, reads HELO, answers it, then reads one more command and closes.
    if (i > 0 && !receive())
      return;
    for (const QByteArray& line : replies[i].split('\n')) {
      socket.write(line + "\r\n");
      socket.waitForBytesWritten(kPeerWaitMs);
      QThread::msleep(kLinePauseMs);
    }
    inData = replies[i].startsWith("354");
  }
  receive();
  socket.close();
}
