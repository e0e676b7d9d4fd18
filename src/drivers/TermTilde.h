#pragma once
// "RECO-Serie" terminals (type 8): short text frames between '~' characters
// ("~~", 0x01, the terminal's address, a command byte, a payload, "~") for
// reading bookings, the clock and the results, and binary card frames with
// a CRC-16/ARC for the door cards. Over TCP (port 8000 unless the definition
// names one) every frame goes out as one length-prefixed message and the
// replies are read raw; otherwise the base's serial line or modem.
//
// A reply to "read" holds 8 header characters and records
// "card:YYMMDD:hhmm:code" each ended by '#'. "next" makes the terminal
// forget the records of the last reply; it goes out only after those
// records, their persons' queue entries and the terminal's mark (a digest of
// the reply) were committed together, so a reply sent again is not stored
// twice.

#include "drivers/TextTermBase.h"

#include <functional>

class CTermTilde : public CTextTermBase {
public:
  enum CardCommand : char { AddCard = 0x05, DeleteCard = 0x06 };

  int ReadBookings(QString& code) override;
  // 1, or 0 when the terminal was not reachable or did not answer.
  int SendTime(QString& code) override;
  int SendResults(QString& code) override;
  int Open(QString& code) override;
  void Close() override;
  // 7 when nothing came. Over TCP one read of up to 200 bytes; on the
  // serial line up to 255, whatever count is asked for.
  int Receive(quint8 maxBytes) override;

  // One booking record: 1 stored (or journalled as undecodable), 0 when its
  // table could not be written. Also appends it to cards.txt.
  virtual int StoreRecord(const QString& record);
  // The card numbers (CardNr) of every person, as text frames. No
  // dispatcher calls it. 1 when every frame was answered.
  virtual int SendCardList(QString& code);
  // CRC-16/ARC of one more byte.
  virtual quint16 UpdateCrc(quint8 byte, quint16 crc);
  // Every person's access card: master cards (true) adds the cards of
  // persons with Time2 'T' and deletes the others, names (false) adds every
  // card; disabled persons' cards are deleted. 1 when every frame was
  // answered within 20 attempts; 0 also when the terminal was not reachable.
  virtual int SendAccessData(QString& code, bool masterCards);

  QByteArray TextFrame(char command, const QByteArray& payload = QByteArray()) const;
  // The card frame of a card number of ten characters.
  QByteArray CardFrame(CardCommand command, const QByteArray& card);
  static std::optional<CTextBooking> DecodeRecord(const QString& record);
  // The records of a reply (from its ninth character on). False when the
  // reply stops inside a record: it was cut and more is to come.
  static bool SplitReply(const QByteArray& reply, QStringList& records);

protected:
  int StoreBooking(const QString& record) override { return StoreRecord(record); }
  int StoreJobBooking(const QString& /*record*/) override { return 1; }
  QStringList TargetTables(const QString& record) override;
  // A reply taken again queues nobody: its persons were queued with it.
  bool IsBookingKind(const QString& /*id*/) const override { return false; }

private:
  // Reads until the reply holds whole records; false when the rest never came.
  bool ReceiveWholeReply(QByteArray& reply, QStringList& records);
  // The reply's records and the terminal's mark in one transaction.
  bool TakeReply(const QByteArray& reply, const QStringList& records);
  // Sends a frame and waits for any answer; false when none came.
  bool Exchange(const QByteArray& frame);
  // Opens the line, exchanges the frames (made once the address is known) in
  // turn until one goes unanswered, closes; 1 when all were answered.
  int ExchangeAll(QString& code, const std::function<std::vector<QByteArray>()>& makeFrames);
  void WriteCardsFile(const QString& record);

  char m_address = 0;
};

// The payload of the results frame: the setting "Terminals/TildeResults",
// by default "81926:0#Gallant".
QByteArray TildeResultsPayload();
