#pragma once
// The object through which every terminal function runs. A caller builds
// the driver of a terminal's type, links the communication dialog when there
// is one, calls one operation and destroys the object. The base is also the
// driver of the native terminal family and holds what every driver shares:
// the journals, the recalculation queue and the job layouts.

#include "common/data/DbTable.h"
#include "terminals/ImportTables.h"
#include "terminals/JobText.h"
#include "terminals/ModemSettings.h"
#include "terminals/TermTransport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class IClock;
class ITermCalcEngine;
class ITermCommLink;

// Control bytes of the native protocol.
namespace NativeBytes {
constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, DLE = 0x10, NAK = 0x15, ETB = 0x17;
}

// The fields of a raw booking record of the native layout; shorter records
// hold the fields up to their length.
struct CBookingFields {
  QString id, date, hour, minute, gtTn, sft, card, mc, gsTn, job;
  int Minutes() const { return hour.toInt() * 60 + minute.toInt(); }
};
CBookingFields DecodeBookingRecord(const QString& record);
// Id, Date, Time, GtTn, Sft, Mc and GsTn of a booking row, codes without leading zeros.
FieldValues BookingRow(const CBookingFields& fields);

// The nine places of a card number in a person record: blanks as '0', a
// shorter number filled with leading zeros.
QByteArray CardPlaces(const QString& cardNr);

// Marks the person's day in CalcBDE (created before) once, for the
// project-time program; part of the caller's transaction.
bool MarkJobDay(const QString& person, const QString& date);

// A decoded record with the owner of its card.
struct COwnedBooking {
  CBookingFields fields;
  QString card;   // without leading zeros
  QString person; // FileNr; empty when nobody owns the card
  int inJob = 0;
};

// One job booking of a month's job table.
struct CMonthJob {
  QString person; // FileNr
  QString date;   // YYYYMMDD
  int minutes = 0;
  int kind = 72;  // 71 a booking with job fields, 72 a plain one
  QString gtTn, gsTn;
  std::optional<QString> jobStr; // kind 71
  // Written only when set (the Datafox and Timeboy job data).
  std::optional<int> mc;
  std::optional<QString> car;
  std::optional<double> count1, count2;
};
struct COutsideClocking;
struct CBookingFileName;
struct CFileTake;
struct CFileSeen;
struct CStoredLines;

class CTermBase {
public:
  CTermBase();
  virtual ~CTermBase();
  CTermBase(const CTermBase&) = delete;
  CTermBase& operator=(const CTermBase&) = delete;

  // Results: 1 success, 0 failure; ReadBookings gives 100 for no new bookings.
  virtual int ReadBookings(QString& code);
  virtual int SendTime(QString& code);
  virtual int SendFunctionCodes(QString& code);
  virtual int SendDaylightSaving(QString& code);
  virtual int SendResults(QString& code);
  // A booking file (a path), or "SQL:" and the data source of an outside
  // attendance database. The file is renamed first; then what it and the
  // files renamed from its name in the last days hold beyond the part stored
  // before is stored, each in one transaction with a mark of the content,
  // and the persons are recalculated. 1 when the file under the name was
  // renamed and what it held is stored, else 0.
  virtual int ImportBookingFile(const QString& source);
  // The FileNr of the card's owner into person (empty when nobody owns the
  // card); inJob tells whether the owner books jobs, untouched when not found.
  virtual QString& FindCardOwner(const QString& card, QString& person, int& inJob);
  // Moves the rows of CHECKINOUT of the outside data source into the month's
  // booking tables (Badbooks for users without a person); 0 when the source
  // or its table does not open.
  virtual int ImportCheckInOut(const QString& dataSource);
  virtual int StoreBooking(const QString& record);
  virtual int StoreJobBooking(const QString& record);
  // Appends the text unchanged to the text journal and the status list.
  virtual void WriteLog(const QString& text);
  // Appends raw records unchanged to the current month's data journal.
  virtual void WriteDataLog(const QByteArray& records);
  // Enters the person's date in the recalculation queue (CalcTA), as part of
  // the transaction that stores the booking; false when it was not entered.
  virtual bool QueueRecalc(const QString& person, const QString& date);
  // Works off the recalculation queue: each queued person once, from its
  // earliest date up to today; lastPerson gets the person worked off last.
  // Flag 0: from the day before the earliest date, else from the date itself.
  // A person's rows stay queued when its calculation failed or was not made,
  // each with a journal line saying why; a cancel leaves the rest queued.
  virtual void RunQueuedRecalc(QString& lastPerson, int flag);
  virtual int Open(QString& code);
  virtual void Close();
  virtual int SendCommand(int command);
  virtual int Receive(quint8 maxBytes);
  virtual int SendEot();
  virtual int SendEotCrLf();
  virtual int ProcessReply(int step, int command);
  virtual int BuildNak(QByteArray& buffer);
  virtual int BuildAck(QByteArray& buffer);
  virtual void ResetAck();
  virtual int BuildEot(QByteArray& buffer);
  virtual void BuildTimeFrame(QByteArray& buffer);
  virtual char ComputeBcc(const QByteArray& buffer, int length);
  virtual int BuildTimeSelect(int address, QByteArray& buffer);
  virtual int BuildDstSelect(int address, QByteArray& buffer);
  virtual int BuildPoll(int address, QByteArray& buffer);
  virtual int BuildMessageSelect(int address, QByteArray& buffer);
  virtual QString& TrimLeadingBlanks(QString& text);
  virtual QString& TrimLeadingZeros(QString& text);
  virtual int BuildMessageRecord(QByteArray& buffer);
  virtual int BuildPersonRecord(QByteArray& buffer);
  virtual void EncodeMaskRuns(const QString& mask, QByteArray& field);
  virtual QString FormatControlChars(const QByteArray& text, int length);
  // The current time in seconds once StartClock ran, else 0.
  virtual qint64 GetClock();
  virtual int StartClock();
  virtual void FormatCurrentDateTime(QString& date, QString& time);
  virtual int BuildDstFrame(QByteArray& buffer);
  virtual QString& GetDstStartDate(QString& buffer);
  virtual QString& GetDstEndDate(QString& buffer);

  // Tests let time pass faster; the clock must outlive the object.
  void SetClock(IClock& clock) { m_pClock = &clock; }
  IClock& Clock() const { return *m_pClock; }

  // The communication dialog of this run; null in time tasks and background modes.
  ITermCommLink* CommDlg = nullptr;

protected:
  // What a terminal's definition gives beyond the members LookUpDefinition sets.
  struct CTermDefinition {
    int port = 0;
    QString name;
    QString interfaceName;
  };
  // Looks the terminal code up in TermDef: TermCode, Telephon, TermNr and
  // TermTypeNo set, code replaced by the TermNr. None when there is no such
  // terminal (the members stay as they were).
  std::optional<CTermDefinition> LookUpDefinition(QString& code);

  // Steps of the native exchanges.
  enum Step { StepSend = 0, StepRead = 1, StepReply = 4, StepDone = 5, StepEnd = 6, StepTimeout = 7, StepFailure = 8 };

  // The reply of the last Receive.
  QByteArray Reply() const { return Frame.left(static_cast<int>(BytesRead)); }
  // Writes a frame to the line; false when there is none or it refused.
  bool WriteFrame(const QByteArray& frame);
  void SetReadTotalConstant(int milliseconds);
  // ProcessReply of the reply read; a reply that leaves the step unchanged
  // is passed over and the next one read, up to the repeat limit, after
  // which the exchange ends with overLimit.
  int HandleReply(int command, int overLimit);
  // A booking record received: stored and acknowledged, or answered with NAK
  // when it is incomplete (no CR LF where the terminal sends one) or names a
  // date or time that does not exist.
  struct CRecordChecks {
    bool crLf = true;        // the record ends with CR LF
    bool showFailure = true; // a record that cannot be stored shows a message
  };
  int RecordReply(const QByteArray& reply, const CRecordChecks& checks);
  // Record kinds that are bookings; the others are passed over.
  virtual bool IsBookingKind(const QString& id) const;
  // A booking record whose date and time are real (the date names a table).
  virtual bool IsRealRecord(const QByteArray& record) const;
  // The tables a record is stored into, created before the record's
  // transaction (creating a table would commit it early).
  virtual QStringList TargetTables(const QString& record);
  bool CreateTargetTables(const QString& record);
  // The terminal's mark and the recalculation queue, created before the
  // first TakeRecord or TakeBatch of a function.
  bool EnsureIntakeTables();
  // Stores a record once: the booking, its job part, its person's queue entry
  // and the terminal's mark in one transaction. A record equal to the mark
  // (sent again after a lost acknowledgement) only queues its person. 0 when
  // it was not stored.
  int TakeRecord(const QByteArray& record);
  // TakeRecord for records a device delivers together: all stored in one
  // transaction, the last one becoming the mark; before the device is
  // acknowledged or erased.
  int TakeBatch(const std::vector<QByteArray>& records);
  // The same with a mark of the caller's own: a batch whose mark equals the
  // stored one was taken already and only queues its persons. 0 when it was
  // not stored.
  int TakeBatch(const QStringList& records, const QString& mark);
  // The terminal's mark as stored; empty when there is none.
  QString StoredMark() const;
  // Once the device confirmed the marked records, the mark has done its work.
  bool ClearMark();
  // Called after a record's transaction committed, before it is acknowledged.
  virtual void RecordCommitted() {}
  // Writes the booking row of a card into the month table of its date, or
  // into Badbooks (the card without leading zeros) when nobody owns the card,
  // and queues the owner. A JobStr the table has no column for is left out.
  int StoreBookingRow(const QString& card, const QString& date, FieldValues row);

  // Writes the job booking into jb<YYYYMM> of its date and marks the person
  // and date in CalcBDE once; both tables exist before the transaction.
  // 0 when the row could not be written.
  int StoreMonthJobBooking(const CMonthJob& job);

  // Reading by polling: the data journal, the staging walk after the line
  // closed, and the closing exchange that some terminals expect.
  struct CReadSteps {
    bool dataJournal = true;
    bool walkStaging = true;
    bool closingExchange = false;
  };
  int ReadPolled(QString& code, const CReadSteps& steps);
  // The end of every read: job layouts released, the queued persons
  // recalculated, or a result other than 0 turned into 100 when none was
  // queued; the data journal closed.
  int FinishRead(int result);
  void SendClosingExchange();
  // The staging table with the column that tags each row with the type of
  // the terminal that staged it; a walk takes only its own type's rows.
  bool OpenStagingTable();
  bool StageRecord(const QString& text);
  // Staged records of this terminal's type: each claimed, stored and deleted
  // in one transaction; the walk stops at the first that cannot be stored.
  void WalkStaging();
  // In the walker's open transaction: locks the staged row whose key column
  // (a constant name) holds key, and deletes it. A second walk of the same
  // rows waits for this transaction and then finds the row gone: it skips
  // the row instead of storing it twice.
  enum class StagedClaim { Taken, Gone, Failed };
  static StagedClaim ClaimStagedRow(const QString& table, const QString& keyColumn, const QVariant& key);
  // A failed exchange of the results; the base journals nothing.
  virtual void ResultsFailed(const QString& /*code*/) {}
  void JournalCommError(const QString& code);
  // From the current person of PersTable on, the first whose time group
  // exists, and whether that group is flexible; none when no person is left.
  std::optional<bool> SeekPersonWithGroup();
  // Today's balance of a person while results are sent.
  int BalanceToday(const QString& fileNr) const;

  // Lets the linked dialog handle its events; true (and CancelRead set) once
  // its abort was pressed or the program was asked to end. Reads of the line
  // ask it while they wait.
  bool PumpAndCheckCancel();

  // The text journal and the data journal, open for one terminal function.
  bool OpenJournal();
  void CloseJournal();
  // "DD.MM.YY HH:MM:SS " of the clock, the start of every journal line.
  QString JournalStamp() const;
  // Writes into the open text journal and hands the lines to the status list.
  void JournalWrite(const QString& text);
  bool OpenDataJournal();
  void CloseDataJournal();
  QString DataJournalFileName() const;

  // The job string of a job booking by the layout of its function code;
  // none while no layout is defined for the code.
  std::optional<QString> BuildJobStr(int functionCode, const QString& jobPart, JobPlacement placement) const;
  void ReleaseJobLayouts();

  bool QueuedRecalc = false; // this function queued a recalculation
  quint32 BytesRead = 0;
  int RecordLength = 85;
  int PersonRecordLength = 130; // without the check byte
  int TermTypeNo = -1;          // TermDef.TermType of the terminal Open found
  int TermAddress = 0;
  int TimeoutSeconds = 5;
  qint64 LastActivity = 0;
  char AckDigit = '0';
  quint8 Retries = 0;
  bool FrameSent = false;
  QByteArray Frame = QByteArray(256, '\0');
  bool ListEnd = false;
  CDbTable WorkTable;
  CDbTable PersTable;
  CDbTable GroupTable;
  CDbTable StagingTable;
  QFile Journal;
  qint64 ClockStart = 0;
  int BlockRecords = 0;
  bool CancelRead = false;
  bool StoreFailed = false; // a record of this read could not be stored
  std::array<std::optional<CJobLayout>, 100> JobLayouts;
  CJobFields JobFields; // JobFieldStart, JobFieldWidth
  QString TermCode;
  QString TermNr;
  QString Telephon;
  CModemSettings ModemSettings;
  bool TimerElapsed = false;
  QFile DataJournal;
  std::unique_ptr<ITermTransport> Port; // the serial line or the TCP connection
  bool ModemDialled = false;            // Open dialled: Close hangs up
  QByteArray LastRecord;                // the last result or message record written, check byte included
  int SkippedReplies = 0;

private:
  // Changed: another importer stored from the same name, or the same file, meanwhile.
  enum class FileStore { Failed, StoredBefore, Stored, Changed };
  // Takes the file under its name by renaming it to the first free name
  // from counter on, when it is not empty and its last line is whole; the
  // renamed name, empty when there was none to take. The first rename moves
  // it to a name private to the take, recorded in its claim. inPlace: the
  // folder may not be changed, and the file is to be read where it lies;
  // refusal: the server's message where it refused the claim.
  QString TakeBookingFile(const CBookingFileName& name, int counter, bool& inPlace, QString& refusal);
  // Gives the file under a take's private name its renamed name target, or
  // past a file found there the next free one of its day; the renamed name,
  // empty when it could not (journalled; the claim stays for a later run).
  QString PlaceTakenFile(const CBookingFileName& name, QString target, const QString& privateName);
  // Gives the files that takes of the name left under their private names
  // (a run that ended between its renames) their renamed names.
  void FinishTakes(const CBookingFileName& name);
  // A journal line of a lasting state (a file's name and a reason), once in the process.
  void JournalOnce(const QString& text);
  // A statement on the import's own tables that failed and stopped the run,
  // journalled once with its table and the server's message; 0.
  int JournalTableFailure(const QString& path, const CTableFailure& failure);
  // A renamed file of lines lines that no longer starts with its stored
  // lines (how its lines compare with them, where its row keeps their sums):
  // its lines are not stored, journalled once with those of its lines that
  // were not stored and what to do. Its row is left as it was, so that the
  // row's own file, a copy's original, goes on being read.
  void LeaveChangedFile(const CBookingFileName& name, const QString& path,
                        const std::optional<CStoredLines>& compared, qsizetype lines);
  // What a taken file holds beyond the part stored from it before; begins
  // again a few times when another importer stored meanwhile. whole turns
  // false when the file could not be stored up to its end.
  FileStore StoreTakenFile(const CBookingFileName& name, const QString& path, bool inPlace, bool& whole);
  // The lines of a taken file beyond its stored part (for a file with none,
  // beyond what the name's takes and marks describe), their persons' queue
  // entries and the file's row in one transaction; Changed when the name's
  // stores are no longer runs (or an importer of the last release, which
  // counts oldRuns, stored from it meanwhile), or the file's row no longer
  // holds what take holds.
  FileStore StoreBookingFile(const CBookingFileName& name, const QString& path, CFileTake take,
                             const QByteArray& bytes, const QByteArray& lines, CFileSeen seen, qint64 runs,
                             qint64 oldRuns, bool inPlace);
  // A clocking of the outside database and the mark of its id in one transaction.
  bool StoreClocking(const QString& source, const COutsideClocking& clocking);
  bool OpenTcp();
  bool OpenSerial(const QString& portName, const QString& deviceControl);
  bool DialModem();
  bool DialAttempt();
  bool SendInitCommands();
  bool DialNumber();
  bool WaitRetryPause();
  void HangUp();
  // The time select (100) or daylight-saving select (103) with its frame;
  // true when the time phase hands over to the daylight-saving phase.
  bool RunFramePhase(int command, const QString& code, int& result);
  int FrameAck(int command, bool crLf);
  int ListAck(int command, char digit);
  int NextListRecord(int command);
  bool MoveToNextPerson();
  int PollLoop(const QString& code);
  bool QueueOwner(const QString& record);
  void JournalRepeat(const QString& record);
  COwnedBooking LookUpOwner(const QString& record);

  IClock* m_pClock;
  std::unique_ptr<ITermCalcEngine> m_pResultEngine; // balances while results are sent
  // Which columns that a run can go without this run's tables have.
  CWantedColumns m_wanted;
};
