#pragma once
// The TCP connection of the drivers that reach their terminals over the
// network. Messages in both directions carry a four-byte length, most
// significant byte first, and at most 4096 bytes of payload. One message is
// sent at a time: what the socket does not take at once goes out when it can
// write again. Received messages are assembled in two phases, header and
// payload, and handed over with a zero byte behind them; drivers whose
// terminals answer without the length read the socket raw instead.
//
// The socket does not block: its notices (connected, bytes written, data
// arrived, closed) come through the event loop of the thread that made it,
// which the drivers pump while they wait.

#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <array>
#include <functional>

class CConnectSoc {
public:
  static constexpr int kHeaderSize = 4;
  static constexpr int kMaxPayload = 4096;

  // Messages: every arrival goes through OnReceive. Raw: arrivals wait in
  // the socket until ReadRaw takes them.
  enum class Replies { Messages, Raw };

  explicit CConnectSoc(Replies replies = Replies::Messages);
  virtual ~CConnectSoc();
  CConnectSoc(const CConnectSoc&) = delete;
  CConnectSoc& operator=(const CConnectSoc&) = delete;

  // Connects within timeoutMs; the result of OnConnect.
  bool Connect(const QString& host, quint16 port, int timeoutMs);
  bool IsConnected() const { return m_bConnected; }
  // Sends what is still queued, shuts the socket down for sending and closes it.
  void Close();

  // Queues one message and starts sending it. False when it was refused (a
  // message still being sent, more than 4096 bytes, no connection) or the
  // socket failed; a refusal is shown in a message box.
  bool AsyncSendBuff(const QByteArray& data);
  bool IsSending() const { return m_nBytesToSend != 0; }
  // Lets the socket work until the message left (true) or timeoutMs passed
  // or the socket failed (false, and the sender is idle again).
  bool WaitSent(int timeoutMs);

  // Lets the socket work for the given time, whatever arrives.
  void Pump(int milliseconds);
  // Lets the socket work until raw data wait to be read (true) or the time
  // is up (false).
  bool WaitForData(int milliseconds);
  // Raw replies: up to maxBytes of what has arrived, empty when nothing has.
  QByteArray ReadRaw(int maxBytes);
  // The peer has closed its side (what it sent before can still be read).
  bool PeerClosed() const { return m_bPeerClosed; }

  // The message assembled last (without its zero byte), until the next
  // header arrives.
  QByteArray Message() const;
  // Called with each message once it is complete; messages announced longer
  // than 4096 bytes are read and dropped, never handed over.
  std::function<void(const QByteArray&)> onMessage;
  // Every message the receiver dropped for its length, for the caller's journal.
  std::function<void(quint32 length)> onDropped;

  // The notices of the socket. Public so that the socket's signals and tests
  // can deliver them.
  virtual void OnConnect(int error);
  virtual void OnSend(int error);
  virtual void OnReceive(int error);
  virtual void OnClose(int error);

protected:
  // The raw operations: bytes taken or read, 0 for none now, -1 for an error.
  virtual qint64 Send(const char* data, qint64 length);
  virtual qint64 Receive(char* buffer, qint64 length);
  void FlushSendBuffer();

private:
  // One step of the assembly; false when nothing more can be read now.
  bool ReceiveStep();
  void PhaseComplete();
  void SendFailed(int error);

  QTcpSocket m_socket;
  Replies m_replies;
  std::array<char, kHeaderSize + kMaxPayload> m_sendBuffer{};
  qint64 m_nBytesToSend = 0;
  qint64 m_nBytesSent = 0;
  qint64 m_nHandedOver = 0; // of the message, given to the socket's own buffer
  std::array<char, kHeaderSize + kMaxPayload + 1> m_receiveArea{};
  quint32 m_nExpected = kHeaderSize;
  quint32 m_nReceived = 0;
  quint32 m_nMessageLength = 0; // of the message standing in the area
  bool m_bConnected = false;
  bool m_bHeaderPhase = true;
  bool m_bReceiverStopped = false;
  bool m_bPeerClosed = false;
  bool m_bSendFailed = false;
};
