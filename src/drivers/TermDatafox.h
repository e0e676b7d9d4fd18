#pragma once
// The terminals of types 10 (Timeboy, TBC library) and 11, 12 (Datafox, DFC
// library; 12 opened with the extended call). A read stores each booking
// once: the Datafox library empties the terminal as it collects, so the
// records are staged raw in one transaction first and stored from the stage,
// each with the removal of its staged copy; a Timeboy keeps its records until
// they are cleared, which happens only after they were stored (TakeBatch,
// with a mark that lets the next read skip what an interrupted one stored).

#include "drivers/DatafoxRecords.h"
#include "terminals/TermBase.h"

class IDatafoxLibrary;
struct CListRow;
class ITimeboyLibrary;

class CTermDatafox : public virtual CTermBase {
public:
  CTermDatafox();

  // The reachability of the terminal; 0 also when it could not be opened or
  // a record could not be stored.
  int ReadBookings(QString& code) override;
  // 1 when the clock was set; negative when the Datafox library did not find
  // the terminal.
  int SendTime(QString& code) override;
  // Looks the terminal up in TermDef (its number goes into code) and opens
  // the library connection; 1 when it is open.
  int Open(QString& code) override;
  void Close() override;
  // The message list, the function codes and, with tasks, the task list
  // into a Datafox terminal; nothing is sent while nobody has a message.
  // 1 when the terminal took them.
  virtual int SendLists(QString& code, bool withTasks);
  virtual int SendListsWithoutTasks(QString& code) { return SendLists(code, false); }
  // Every person's card into the entrance list of a Datafox terminal; 1
  // when the terminal took it.
  virtual int SendAccessData(QString& code);
  // The task list: a Datafox of type 11 with its other lists. 1 when the
  // terminal took it.
  virtual int SendTasks(QString& code);
  // A Timeboy's clock set, its records read and stored, then its tasks
  // sent, in one connection; 0 when it was not reached or the records
  // could not be stored.
  virtual int ExchangeTimeboy(QString& code);
  // The rows of Task into the open Timeboy; 0 when there is no Task table.
  int SendTimeboyTaskList();
  // Hands a set-up file to the Datafox terminal. Nothing calls it yet.
  int LoadSetup(QString& code, const QString& fileName);

  // Pairs of key (card number, code) and text, one per list row.
  using CListPairs = QList<QPair<QString, QString>>;
  virtual int BuildMessageList(CListPairs& pairs);
  virtual int BuildFunctionCodeList(CListPairs& pairs);
  virtual int BuildTaskList(CListPairs& pairs);
  // The person's vacation left in the current vacation year, two decimals.
  virtual QString GetVacationValue(const QString& startCyc, const QString& birthday, const QString& entry,
                                   const QString& fileNr, int department, int mode);
  // Values of a day-result column (ct<YYYYMM>): yesterday's, the sums of
  // yesterday's month and week up to yesterday; the day-plan column summed
  // from today to the month's end. -999999 when the column is unknown.
  virtual int GetYesterdayValue(const QString& fileNr, const QString& column);
  virtual int GetMonthToDateSum(const QString& fileNr, const QString& column);
  virtual int GetWeekToDateSum(const QString& fileNr, const QString& column);
  virtual int GetRemainingMonthPlan(const QString& fileNr, const QString& column, const QString& timeGroup);

protected:
  // The intake texts are "step<TAB>kind<TAB>job kind<TAB>payload": a
  // booking with its job part, job data alone, the start of a trip, a GPS
  // record, or the end of a read.
  int StoreBooking(const QString& record) override;
  int StoreJobBooking(const QString& record) override;
  QStringList TargetTables(const QString& record) override;
  void ClearTimeboyData();

  // The job data of a booking text into jb<YYYYMM> (kind 51 with Id 80),
  // and for job records also ConvertionTableJob and FailList; persons who
  // book no jobs are passed over. 0 when a row could not be written.
  int StoreJobData(const QString& text, int jobKind);
  // A trip record into cd<YYYYMM> and ConvertionTableGPS; adds its distance
  // by the car's impulses. 0 when a row could not be written.
  int StoreGpsRecord(const QByteArray& record);

  // The booking text of a record; a record that does not fit its layout is
  // journalled and gives none.
  std::optional<CDecodedRecord> DecodeDatafoxRecord(const QByteArray& record);
  std::optional<CDecodedRecord> DecodeTimeboyRecord(const QByteArray& record);

  // Called once the Datafox records are staged, and once a Timeboy batch is
  // stored, before the terminal is cleared.
  virtual void RecordsSecured() {}

  int m_nTermNr = 0;
  int m_nPort = 0;
  QString m_strName;
  int m_nRecordKind = 0; // of the last record decoded
  // The trip of a Timeboy read: its driver, car, start text and distance.
  QString m_strDriverCard;
  QString m_strCar;
  QString m_strPendingJob;
  double m_dDistance = 0.0;

private:
  bool IsTimeboy() const { return TermTypeNo == 10; }
  int ReadDatafox();
  int ReadTimeboy();
  // Stages the collected records of this terminal in one transaction.
  bool StageRecords(const std::vector<QByteArray>& records);
  // Stores the staged records in order; false at the first that could not be.
  bool StoreStaged();
  // What storing a decoded record takes, as an intake text.
  QString IntakeText(const CDecodedRecord& record, bool timeboy);
  // The records the Timeboy delivered, each journalled; the exchange stops
  // at a copy that gave nothing and journals records whole.
  std::vector<QByteArray> CopyTimeboyRecords(bool exchange);
  // Stores the records with one mark, then clears the terminal; false when
  // they could not be stored (the terminal keeps them).
  bool StoreTimeboyRecords(const std::vector<QByteArray>& records);
  // The start of a trip: the one before it is stored.
  int StartTrip(const QString& text);
  int FinishTrip();
  bool StoreJobFollowUps(const CMonthJob& job);
  void RecalcAndReply();
  // False, with a journal line, when the rows do not fit the library's buffer.
  bool FitsListBuffer(int rows, int rowBytes);
  bool MakeDatafoxList(int list, const CListPairs& pairs, const CListRow& layout);
  std::optional<QString> AccountText(int field, const QString& column, const QString& mask, CDbTable& person);
  QDate Yesterday() const;
  int ExchangeWithTimeboy();
  QString NotFoundLine() const;

  IDatafoxLibrary& m_datafox;
  ITimeboyLibrary& m_timeboy;
};
