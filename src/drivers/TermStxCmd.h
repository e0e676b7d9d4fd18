#pragma once
// "Zebex-Serie" terminals: a byte command protocol of their own over the
// line. A wake-up handshake (ENQ, ACK, 'U', BEL, 'T', ACK), commands framed
// by STX and ETX ("CU1" upload, "CE1" end of upload, "CD" date, "CT" time)
// and an upload of blocks of up to 20 bytes, each acknowledged. Every five
// data blocks form one staged row of tempAMX; a complete upload is staged
// whole with the terminal's mark before "CE1" lets the terminal forget it,
// and the staged rows are then decoded into attendance and job bookings.

#include "terminals/TermBase.h"

#include <vector>

class CTermStxCmd : public CTermBase {
public:
  int ReadBookings(QString& code) override;
  int SendTime(QString& code) override;
  void Close() override;
  int SendCommand(int command) override;
  // Staging a text of the upload (the store step of a batch).
  int StoreBooking(const QString& record) override;
  int StoreJobBooking(const QString& record) override;

  virtual int ProcessRecordReply(int step, int command);
  virtual int ProcessWakeUpReply(int step, int command);
  virtual int WakeUp();
  virtual void SendEscape();
  virtual int ReceiveRecords();
  virtual int StoreStxBooking(const QString& booking);
  virtual int StoreStxJobBooking(const QString& booking, int kind);
  virtual void SendEndCommand();

  // The first 14 characters (date and time) of a staged text, its parts
  // (the pieces ended by '/' up to the first ';') and, returned, the head
  // followed by the rest from where the scan stopped (at most 50 characters).
  static QString SplitRecord(const QString& text, QStringList& parts);

protected:
  QStringList TargetTables(const QString& record) override;

private:
  static constexpr int StepFinished = 300; // a handshake loop is done
  // Runs a handshake loop until it ends at 6, 7 (time-out) or 300 (done);
  // a protocol error on the way shows its message and sets failed.
  int RunLoop(int (CTermStxCmd::*reply)(int, int), bool& failed);
  void JournalTimeout();
  // One byte of a handshake checked against the step table (the expected
  // byte, the answer written, the result); steps beyond the table end it.
  struct CHandshakeStep {
    char expected;
    QByteArray answer;
    int result;
  };
  int HandshakeByte(const std::vector<CHandshakeStep>& steps);
  bool StageUpload();
  int DecodeStagedRow(int recNo, const QString& buffer);
  bool CreateBookingTables(const QStringList& bookings);

  int Step = 0;
  quint8 ReceiveLength = 1;
  int BlockCount = 0;
  QString PendingRecords;
  QStringList m_groups;       // staged texts of this upload, in order
  bool m_bComplete = false;   // the terminal said the upload ended
};
