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
  // Every person's card into the entrance list of a Datafox terminal; 1
  // when the terminal took it.
  virtual int SendAccessData(QString& code);
  // The task list; only the Timeboy's yet. 1 when the terminal took it.
  virtual int SendTasks(QString& code);
  // The rows of Task into the open Timeboy; 0 when there is no Task table.
  int SendTimeboyTaskList();
  // Hands a set-up file to the Datafox terminal. Nothing calls it yet.
  int LoadSetup(QString& code, const QString& fileName);

protected:
  // The intake texts are "kind<TAB>booking text".
  int StoreBooking(const QString& record) override;
  int StoreJobBooking(const QString& record) override;
  QStringList TargetTables(const QString& record) override;
  void ClearTimeboyData();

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
  int m_nRecordKind = 0; // of the last record stored

private:
  bool IsTimeboy() const { return TermTypeNo == 10; }
  int ReadDatafox();
  int ReadTimeboy();
  // Stages the collected records of this terminal in one transaction.
  bool StageRecords(const std::vector<QByteArray>& records);
  // Stores the staged records in order; false at the first that could not be.
  bool StoreStaged();
  // The intake text of a decoded record, or none when it is no booking yet
  // stored here (job, trip and GPS records stay where they are).
  std::optional<QString> IntakeText(const CDecodedRecord& record, bool timeboy);
  void RecalcAndReply();
  // False, with a journal line, when the rows do not fit the library's buffer.
  bool FitsListBuffer(int rows, int rowBytes);
  QString NotFoundLine() const;

  IDatafoxLibrary& m_datafox;
  ITimeboyLibrary& m_timeboy;
};
