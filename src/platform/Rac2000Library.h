#pragma once
// The access terminals' library (the maker's RAC2000 library on Windows),
// reached through one interface with the calls the driver makes. Which
// implementation answers is a profile setting (TerminalLibraries.h): none
// (every open fails with a line naming the library and the setting) or the
// simulated devices, which tests and the demo fill.

#include <QByteArray>
#include <QString>

// Results of the calls: 0 is success.
constexpr int kRacOk = 0;
constexpr int kRacNoData = 1010;
constexpr int kRacFailed = 1; // any other result: the terminal was not reached
constexpr int kRacRecordSize = 65;
constexpr int kRacBufferRecords = 1000;

// One booking record as the library delivers it: the kind (5 bytes), date
// and time "YYYY-MM-DD hh:mm:ss" (20 bytes) and the card (40 bytes), each a
// zero-terminated text.
QByteArray RacRecord(int kind, const QString& dateTime, const QString& card);
struct CRacFields {
  int kind = -1;
  QString dateTime, card;
};
CRacFields DecodeRacRecord(const QByteArray& record);

class IRac2000Library {
public:
  virtual ~IRac2000Library() = default;
  // Why the library cannot be used; empty when it can.
  virtual QString Absence() const { return {}; }
  virtual int hacOpenChannel(const QString& host, int port, int& channel) = 0;
  // Confirms the previous batch's ackCount records, then fills buffer with
  // up to maxRecords records of kRacRecordSize bytes and sets count.
  virtual int hacPolling(int termNr, int ackCount, QByteArray& buffer, int& count, int channel, int timeout,
                         int flag) = 0;
  virtual int hacSetDateTime(int termNr, const QString& date, const QString& time, int channel, int timeout) = 0;
  virtual int hacDelCard(int termNr, const QString& card, int length, int channel, int timeout) = 0;
  virtual int hacAddCard(int termNr, const QString& card, int length, const QString& text, int a, int b, int mode,
                         int channel, int timeout) = 0;
  virtual void hacCloseChannel(int channel) = 0;
};
