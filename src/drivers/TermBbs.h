#pragma once
// The "CPT-Serie" terminals (type 6), reached only through the TMR library
// (platform/BbsLibrary.h). The terminal keeps numbered lists of typed text
// records: list 2 holds the bookings, lists 5, 6 and 7 take what is sent
// (time switch days, function codes, master cards, messages, names, cost
// centres). A read takes the whole booking list, decodes it from the last
// line received to the first into attendance, job and article bookings,
// stores them in one transaction with the terminal's mark, and only then
// empties the list.

#include "terminals/TermBase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class IBbsLibrary;

// One person of the name or cost-centre list: the record type (only its
// low byte reaches the library), the card and the name record.
struct BbsListEntry {
  int Type = 0;
  QString CardText;
  QString NameText;
};

class CTermBbs : public virtual CTermBase {
public:
  CTermBbs();

  // 1 success, 0 failure (also when the terminal could not be opened).
  int ReadBookings(QString& code) override;
  int SendTime(QString& code) override;
  int SendFunctionCodes(QString& code) override;
  // The messages of the terminal's persons into list 6, the last text first.
  int SendResults(QString& code) override;
  // Opens the port and checks that the terminal answers; the port stays
  // open only on success. The code becomes the terminal's TermNr.
  int Open(QString& code) override;
  void Close() override;
  // The person's card and, for a flexible time group, today's balance.
  // Nothing of this driver calls it.
  int BuildPersonRecord(QByteArray& buffer) override;

  // A booking text: date YYMMDD, time hhmm, card (16 characters), then the
  // 16 job characters of a pair. 0 when it could not be written.
  virtual int StoreBbsBooking(const QString& text);
  // The time switch records "SW" DDMMYY of the next switch into and out
  // of summer time.
  virtual QString BuildDstStartRecord();
  virtual QString BuildDstEndRecord();
  // Kind 71 (a pair with job fields) or 72; 1 also when the card's owner
  // books no jobs.
  virtual int StoreBbsJobBooking(const QString& text, int kind);
  // An article booking (a pair: date, time, quantity, then task, position
  // and three sub-positions split at '-') into EC<YYYYMM> with the
  // transport code; 0 when the table could not be written.
  virtual int StoreArticleBooking(const QString& text);
  // The Transport of the month table's latest row by date and time; empty
  // when there is none.
  virtual QString GetLastTransport(const QString& table);
  // One text to the terminal's display. Nothing calls it.
  virtual int SendText(QString& code, const QString& text);
  // The card of every person holding a master card into list 5.
  virtual int SendMasterCards(QString& code);
  // The terminal's persons with their names and whether they are present
  // today into list 7; 0 when the terminal did not take all of them.
  virtual int SendNames(QString& code);
  // Every person's name and card into list 7, typed by the home cost centre.
  virtual int SendCostCentres(QString& code);
  // Lines of three type digits and 19 characters into list 5. Nothing calls it.
  virtual int SendRelayParameters(QString& code, const QStringList& lines);
  // The remaining vacation of the person's current vacation year, two
  // decimals; empty when there is no year.
  virtual QString GetRemainingVacationText(const QString& startCyc, const QString& birthday, const QString& entry,
                                           const QString& fileNr, int department, int vacationMode);
  // Per person of the terminal a card header "080" and message lines
  // "096" by the person's message parameters; the number of texts.
  virtual int BuildMessages(QStringList& messages);
  // Integer day values of a ct column for the person: the month up to
  // yesterday, yesterday, and the week up to yesterday (Monday first, from
  // the previous month's table where the week began there). 0 without the
  // table of yesterday's month.
  virtual int GetMonthSum(const QString& fileNr, const QString& column);
  virtual int GetYesterdayValue(const QString& fileNr, const QString& column);
  virtual int GetWeekSum(const QString& fileNr, const QString& column);
  // Writes the lines of a raw-data journal (the file of the setting
  // "Terminals/BbsReplayFile") back into the booking list, to try the read
  // path. Nothing calls it.
  virtual int ReplayJournal(QString& code);

  quint8 BbsPort = 0;    // TermDef.Interface + 1
  quint8 BbsAddress = 0; // TermDef.TermNr
  quint8 RecordType = 0; // the type of the record read or decoded
  QString TransportCode; // of the last transport record decoded

protected:
  // The intake stores decoded units: the three-digit type, then the data
  // (16 characters, or the 32 of a pair).
  int StoreBooking(const QString& unit) override;
  int StoreJobBooking(const QString& unit) override;
  QStringList TargetTables(const QString& unit) override;
  // A stored batch met again queues nobody: its persons were queued with it.
  bool IsBookingKind(const QString& id) const override;

  // Up to six attempts of writing one record into a list, each followed by
  // afterAttempt with whether it was written. False when all six were refused.
  bool WriteRecord(quint8 list, const QByteArray& data, quint8 type, const std::function<void(bool)>& afterAttempt);
  // The persons of this terminal (TermCode), or every person; 0 when
  // PersStam could not be opened.
  int BuildNameList();
  int BuildCostList();
  // An odd number of today's bookings of the person.
  bool IsPresentToday(const QString& fileNr);

  std::vector<BbsListEntry> ListEntries;
  QString TodayBookings; // this month's booking table while it exists

  IBbsLibrary& m_library;

private:
  // The booking list as "%3d" type and data, type 255 left out; none when
  // the program was asked to end meanwhile.
  std::optional<std::vector<QByteArray>> ReceiveLines();
  // The units of the lines from the last to the first; lines that cannot
  // be decoded are journalled and passed over.
  QStringList DecodeLines(const std::vector<QByteArray>& lines);
  // Stores what the lines add to the stored batch; false when it was not stored.
  bool StoreLines(const std::vector<QByteArray>& lines);
  QString SwitchRecord(const QString& monthDay) const;
  // Name and card of each entry into list 7 until the terminal counts two
  // records per entry, a bounded number of passes; costCentres reads the
  // list out first and confirms each record written.
  int SendListEntries(bool costCentres);
  // Opens the terminal for the list built and sends it; logs the line when
  // it did not go through.
  int TransferList(QString& code, bool costCentres, const QString& failureLine);
  // Removes the old messages of list 6; false when the terminal keeps records.
  bool ClearMessageList();
  // The sum of the column over the days of one month's ct table.
  int SumDayValues(const QString& fileNr, const QString& column, const QDate& from, const QDate& to);
  void ReadListOut(quint8 list);
};
