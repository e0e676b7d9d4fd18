#pragma once
// A thin blocking TCP client for the mail dialogue: connect, send, read one
// reply line with a time-out, close. Every wait is bounded.

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

class CSmtpSocket {
public:
  CSmtpSocket() = default;
  virtual ~CSmtpSocket();
  CSmtpSocket(const CSmtpSocket&) = delete;
  CSmtpSocket& operator=(const CSmtpSocket&) = delete;

  // 0; 1 when a socket is open already, 2 when no socket can be made,
  // 3 when the connection is refused or fails.
  int ConnectTo(int port, const QString& address);
  void Close();
  // The number of bytes sent, -1 when they could not be sent.
  qint64 Send(const QByteArray& bytes);
  // One reply line up to and including its CR LF, at most kMaxLineBytes; the
  // number of bytes read, 0 on time-out or a closed connection.
  int ReadLine(QByteArray& line, int timeoutSeconds);
  bool IsConnected();
  bool IsOpen() const;
  // The first IPv4 address of the name's part after its last "@", as dotted
  // text: 0, or 2 when it does not resolve.
  static int ResolveHost(const QString& name, QString& address);

protected:
  // Waits up to this long for a connection or for sent bytes to leave.
  static constexpr int kSocketTimeoutMs = 30000;
  // The longest piece of a reply line one read returns.
  static constexpr qsizetype kMaxLineBytes = 255;

  QTcpSocket m_socket;
};
