#pragma once
// The text-protocol terminals on the far end of a pty pair or a loopback TCP
// port, for tests and the developer program textsim. Over TCP every command
// or frame comes as one message with a four-byte length in front; replies go
// out raw. On a pty the commands come as they stand.
//
// Type 15 ("(10000,kqnewdata)" and friends): the reply to kqnewdata is a
// header of 23 characters with the count at 15 to 19, the records of 29
// characters ("(kqdata," + field + ")\n") and a trailer of 20 characters, so
// that a reply without records has 43 bytes. Records leave when sent (the
// terminal expects no acknowledgement). A greeting goes out at every
// connection.
//
// Type 8 ('~'-framed text frames and binary card frames): a read is
// answered with up to recordsPerReply records, each ended by '#', behind a
// header of 8 characters and before the trailer "E~"; "next" forgets them.
// Card frames with a wrong CRC are not answered; good ones add to or delete
// from the card table.
//
// Faults are scripted in order; each is used by the first reply (or card
// frame) it applies to.

#include "support/SimLine.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class CTextTermSim {
public:
  enum class Protocol { Paren, Tilde };
  enum class Fault {
    Pass,        // the next reply goes out as usual (the faults behind it hit later ones)
    Silence,     // the next reply is not sent
    CutReply,    // the next reply comes in two parts (cut at cutAt) with a pause between
    CorruptCard, // type 8: the next card frame arrives with a byte changed (its CRC fails)
  };

  explicit CTextTermSim(Protocol protocol);
  ~CTextTermSim();
  CTextTermSim(const CTextTermSim&) = delete;
  CTextTermSim& operator=(const CTextTermSim&) = delete;

  QString OpenPty();
  quint16 ListenTcp(quint16 port = 0);

  // Settings, before the first connection.
  int address = 1;             // type 8: answers frames of this address only
  int recordsPerReply = 5;     // type 8
  int emptyReplyLength = 7;    // type 8: 6 or 7
  int cutAt = 30;              // CutReply: bytes of the first part
  int cutPauseMs = 400;        // CutReply: the pause
  std::atomic<bool> mute{false}; // answers nothing at all, from the moment it is set
  QByteArray greeting = "(10000,ready)\r\n"; // type 15, at every connection
  QByteArray countField;       // type 15: five characters in place of the record count
  std::function<void(const QString&)> log;  // commands in and replies out, readable

  // Type 15: a booking field of 19 characters and a record around it.
  static QByteArray ParenField(const QByteArray& card2, const QByteArray& yymmdd, const QByteArray& hhmm, char status);
  // Type 8: a booking record "card:YYMMDD:hhmm:code" (without '#').
  static QByteArray TildeRecord(const QByteArray& card, const QByteArray& yymmdd, const QByteArray& hhmm, char code);
  // CRC-16/ARC, bit by bit (the driver uses a table).
  static quint16 Crc16Arc(const QByteArray& bytes);

  // Type 15: a field becomes a record; type 8: a record is sent as it stands
  // (with its '#'). Malformed ones are welcome.
  void AddRecord(const QByteArray& record);
  // Type 15: bytes put into the reply as they stand, in place of a record.
  void AddRawRecord(const QByteArray& bytes);
  void Script(Fault fault);
  void SetCards(const std::set<QByteArray>& cards);

  // What happened, for checks.
  std::vector<QByteArray> Commands() const;  // every command or frame received, whole
  std::vector<QByteArray> CommandsStartingWith(const QByteArray& start) const;
  std::vector<QByteArray> Replies() const;   // every reply written, whole
  std::vector<QByteArray> PendingRecords() const;
  std::set<QByteArray> Cards() const;        // type 8: the card table
  int BadCrcFrames() const;
  int Connections() const;
  // Waits until the line was quiet for quietMs since the call or the last
  // traffic (at most timeoutMs in all).
  void Settle(int quietMs = 60, int timeoutMs = 3000) const;

private:
  void Input(const QByteArray& bytes);
  void Connected();
  // The length of the command at the start of the input; 0 while incomplete.
  qsizetype CommandLength() const;
  void Handle(const QByteArray& command);
  void HandleParen(const QByteArray& command);
  void HandleTilde(const QByteArray& frame);
  void HandleCard(QByteArray frame);
  QByteArray ParenReply();
  QByteArray TildeReply();
  QByteArray TildeAck(char command) const;
  void Reply(const QByteArray& reply);
  bool TakeFault(Fault fault);
  void Log(const QString& direction, const QByteArray& bytes);

  Protocol m_protocol;
  mutable std::mutex m_lock;
  QByteArray m_input;
  std::deque<QByteArray> m_records;
  std::deque<Fault> m_faults;
  std::vector<QByteArray> m_commands;
  std::vector<QByteArray> m_replies;
  std::set<QByteArray> m_cards;
  size_t m_sentRecords = 0; // type 8: records of the last reply, forgotten at "next"
  int m_badCrc = 0;
  int m_connections = 0;
  CSimLine m_line; // last: its thread ends before the state it serves goes
};
