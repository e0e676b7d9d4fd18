#pragma once
// A native terminal on the far end of a pty pair or a loopback TCP port, for
// tests and the developer program termsim. It answers polls with the booking
// records it holds (a record leaves only when acknowledged, so unacknowledged
// records stay across connections), acknowledges clock selects and their
// frames, takes result records, and can sit behind a Hayes modem. Faults are
// scripted in order; each is used by the first event it applies to. Replies
// are written in one piece each, and nothing is sent before the first frame.

#include "support/SimLine.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class CNativeTermSim {
public:
  enum class Fault {
    Silence,       // the next reply is not sent
    Garbage,       // the next reply is random bytes
    SplitByPause,  // the next reply comes in two parts with a pause between
    NoCrLf,        // the next booking record comes without its CR LF
    DropMidRecord, // the next booking record breaks off halfway; the line goes dead
    LoseAck,       // the next acknowledgement of a record is lost: the record comes again
    RepeatDigit,   // the next result record is asked for again
    WrongByte,     // type 9: a reply of one byte is '?' instead
    CutUpload,     // type 9: the upload stops here; silence until the next ESC
  };

  CNativeTermSim();
  ~CNativeTermSim();
  CNativeTermSim(const CNativeTermSim&) = delete;
  CNativeTermSim& operator=(const CNativeTermSim&) = delete;

  // Opens a pty pair and serves its master side; the slave's path.
  QString OpenPty();
  // Listens on 127.0.0.1 (port 0: a free one) and serves one connection at
  // a time; the port, 0 when it cannot listen.
  quint16 ListenTcp(quint16 port = 0);

  // Settings, before the first connection.
  int address = 1;              // answers frames of this terminal address only
  int ackLength = 2;            // acknowledgements of selects and frames: 2 or 4 bytes
  bool modem = false;           // a Hayes modem in front: commands until CONNECT
  int failedDials = 0;          // dials answered with NO CARRIER before one connects
  int connectDelayMs = 150;     // between the echo of a dial and CONNECT
  int splitPauseMs = 150;       // the pause of SplitByPause
  int resultLength = 131;       // a result record with its check byte: 131, or 21 (type 5)
  std::function<void(const QString&)> log; // frames in and out, readable
  // Type 9: the STX command protocol in place of the native one. Its data are
  // blocks of at most 18 bytes of text, sent framed by STX and ETX after a
  // header block, the first with four characters of its own in front; "CE1"
  // erases them.
  bool stx = false;

  void AddRecord(const QByteArray& record);
  void Script(Fault fault);
  void AddStxBlock(const QByteArray& text);
  // A block sent as it stands (no STX and ETX added).
  void AddStxRawBlock(const QByteArray& bytes);
  // A fault at the type-9 reply of this number (0: the first reply written).
  void ScriptStxReply(int reply, Fault fault);
  std::vector<QByteArray> StxBlocks() const; // as sent, framed
  // The five block texts of one type-9 record: "kind DDMMYYYY", "hhmm" and
  // the cards each ended by '/', then the job data over three blocks.
  static std::vector<QByteArray> StxRecordBlocks(const QByteArray& kind, const QByteArray& date, const QByteArray& time,
                                                 const QByteArray& cards, const QByteArray& job = QByteArray());

  // What happened, for checks.
  std::vector<QByteArray> PendingRecords() const;
  std::vector<QByteArray> FramesIn() const;  // every frame and modem command received, whole
  std::vector<QByteArray> Replies() const;   // every reply written, whole
  std::vector<QByteArray> FramesStartingWith(const QByteArray& start) const;
  int Dials() const;
  // Waits until the line was quiet for quietMs since the call or the last
  // traffic, whichever came later (at most timeoutMs in all).
  void Settle(int quietMs = 60, int timeoutMs = 3000) const;

  // "<EOT>0000<ENQ><CR><LF>": control bytes by name.
  static QString Readable(const QByteArray& bytes);
  // A booking record of the native layout (85 bytes with CR LF).
  static QByteArray BookingRecord(const QString& type, const QString& dateTime, const QString& card,
                                  const QString& functionCode = QStringLiteral("00"),
                                  const QString& job = QString());
  // A booking record of a terminal type's own length and layout (0: 86
  // bytes, 1: 52 with a job text of 15, 2 and 4: 36, 5: 36 with the code at
  // 18); dateTime is YYYYMMDDhhmmss.
  static QByteArray TypeRecord(int termType, const QString& kind, const QString& dateTime, const QString& card,
                               const QString& mc = QStringLiteral("00"), const QString& job = QString());

private:
  void Connected();
  void ServeInput(const QByteArray& bytes);
  void HandleModemLine(const QByteArray& line);
  void HandleFrame(const QByteArray& frame);
  void ServeStx();
  void HandleStx(const QByteArray& frame);
  void StxReply(const QByteArray& reply);
  qsizetype FrameLength() const;
  void SendRecordOrEot();
  void Reply(QByteArray reply);
  void WriteRaw(const QByteArray& bytes);
  void DropLine();
  bool TakeFault(Fault fault);
  bool TakeAnyFault(std::initializer_list<Fault> faults, Fault& taken);
  void Log(const QString& direction, const QByteArray& bytes);
  QByteArray Ack(char digit) const;

  mutable std::mutex m_lock;
  bool m_commandMode = false;
  bool m_deaf = false;      // after a dropped line, until the next poll or connection
  bool m_polling = false;   // a record is out and waits for its acknowledgement
  int m_blockRecords = 0;
  char m_resultDigit = '0';
  QByteArray m_input;
  std::deque<QByteArray> m_records;
  std::deque<Fault> m_faults;
  std::vector<QByteArray> m_framesIn;
  std::vector<QByteArray> m_replies;
  int m_dials = 0;
  enum class StxPhase { Asleep, WakeU, WakeT, Awake, UploadReady, Uploading, Cut } m_stxPhase = StxPhase::Asleep;
  std::vector<QByteArray> m_stxBlocks; // as sent, framed
  std::map<int, Fault> m_stxFaults;
  int m_stxReplies = 0;
  size_t m_nextBlock = 0; // of the upload: 0 the header, n the block of text n-1
  CSimLine m_line; // last: its thread ends before the state it serves goes
};
