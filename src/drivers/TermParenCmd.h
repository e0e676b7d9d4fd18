#pragma once
// "KVR xx vendaro" terminals (type 15): parenthesised, comma-separated text
// commands such as "(10000,kqnewdata)", over TCP (port 5010 unless the
// definition names one) or the base's serial line. The reply to
// "(10000,kqnewdata)" carries the number of records at characters 15 to 19
// and the records of 29 characters from character 23 on; each record's
// characters 8 to 26 are its booking field. The terminal expects no
// acknowledgement: the raw replies go to the data journal.

#include "drivers/TextTermBase.h"

class CTermParenCmd : public CTextTermBase {
public:
  static constexpr int kHeaderLength = 23;
  static constexpr int kRecordLength = 29;
  static constexpr int kFieldLength = 19;
  static constexpr int kEmptyReplyLength = 43;

  // 1 records stored and recalculated, 100 none new, 0 not reachable, no
  // reply, or a record that could not be stored (journalled; the others are
  // stored all the same).
  int ReadBookings(QString& code) override;
  // 1, or 0 when the terminal was not reachable or a command not answered.
  int SendTime(QString& code) override;
  // One booking field of 19 characters: 1 stored (or journalled as
  // undecodable), 0 when it could not be stored.
  virtual int StoreRecord(const QString& field);
  // The booking records of a file the user chooses ("(kqdata,..." lines);
  // the file is renamed with "qv" appended.
  virtual int ImportRecordFile();
  // Today's balance of every person whose Free6 is 0, -1 or this terminal's
  // code, as notices on the terminal. No dispatcher calls it.
  virtual int SendNotices(QString& code);

  int SendResults(QString& code) override { return SendNotices(code); }
  int Open(QString& code) override;
  void Close() override;
  // 7 when nothing came; over TCP maxBytes is the room left for the reply.
  int Receive(quint8 maxBytes) override;

  // The booking of a field; none when the field's comma pushes a part past
  // its end, or its date, time or status digit is no real one.
  static std::optional<CTextBooking> DecodeField(const QString& field);
  // The notice text of a person: card, YYMMDD, name of 16 and balance.
  static QString NoticeText(int card, const QString& date, const QString& name, int balance);

private:
  bool Command(const QByteArray& command);
  // Reads until the buffer holds at least wanted bytes beyond what it kept;
  // false when the terminal stopped answering.
  bool ReceiveMore(QByteArray& buffer, qsizetype wanted);
  int ReadRecords(const QString& code);
};
