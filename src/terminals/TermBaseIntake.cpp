// Booking intake: the poll loop of the native protocol, the staging table,
// and the decoding and storing of raw booking records. A record reaches its
// table once: it is acknowledged only after its transaction committed, and
// the terminal's mark tells a record sent again from a new one.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/data/TableColumns.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

namespace {
const QString kMarkTable = QStringLiteral("TermMark");

// The last record each terminal delivered, so that a record sent again after
// a lost acknowledgement is not stored twice.
bool EnsureMarkTable()
{
  // The primary key on TermCode holds one row per terminal. EnsureMarkRow's INSERT IGNORE and
  // WriteMark's ON DUPLICATE KEY both depend on it.
  return theDatabase.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS TermMark (`TermCode` VARCHAR(20) NOT NULL "
                                            "PRIMARY KEY, `Record` VARCHAR(255) NOT NULL DEFAULT '')"));
}

// Locked, the mark holds off a second reader of the same records (another
// workstation, the terminal service) until this batch committed or failed.
QString ReadMark(const QString& terminal, bool lock = false)
{
  Snapshot rows;
  const QString sql = QStringLiteral("SELECT `Record` FROM TermMark WHERE `TermCode` = ?")
                      + (lock ? QStringLiteral(" FOR UPDATE") : QString());
  // A failed query, a missing row and a NULL all come back as an empty string.
  if (!theDatabase.Query(sql, {terminal}, rows)
      || rows.rows.empty() || !rows.rows[0][0])
    return {};
  return *rows.rows[0][0];
}

// Before the batch's transaction, so that its lock takes an existing row.
bool EnsureMarkRow(const QString& terminal)
{
  // IGNORE leaves an existing row and its mark untouched. A new row starts with the default empty
  // mark.
  return theDatabase.Execute(QStringLiteral("INSERT IGNORE INTO TermMark (`TermCode`) VALUES (?)"), {terminal});
}

// Inserts or overwrites, so it also works for a terminal that has no row yet, as when ClearMark
// runs before the first batch.
bool WriteMark(const QString& terminal, const QString& record)
{
  return theDatabase.Execute(QStringLiteral("INSERT INTO TermMark (`TermCode`, `Record`) VALUES (?, ?) "
                                            "ON DUPLICATE KEY UPDATE `Record` = VALUES(`Record`)"),
                             {terminal, record});
}

// The sign tests are needed because toInt accepts "+5", which also has two characters. The size
// test comes first in the chain, so at(0) is not reached for an empty array. With max 23, "07"
// passes while "24" and "7" fail.
bool IsTwoDigits(const QByteArray& digits, int max)
{
  bool ok = false;
  const int value = digits.toInt(&ok);
  return digits.size() == 2 && ok && value >= 0 && value <= max && digits.at(0) != '-' && digits.at(0) != '+';
}

// The lookup is made in lower case, so it relies on DescribeTable listing lower-case names. A
// table that cannot be described counts as lacking the column.
bool HasColumn(const QString& table, const QString& column)
{
  QStringList columns;
  return theDatabase.DescribeTable(table, &columns) && columns.contains(column.toLower());
}
} // namespace

// Builds the columns that the booking tables share; PersId and JobStr are appended by the callers.
// Mc and GsTn are copied first because TrimLeadingZeros changes its argument and the decoded
// fields must stay as they came.
FieldValues BookingRow(const CBookingFields& fields)
{
  QString mc = fields.mc;
  QString gsTn = fields.gsTn;
  return {{QStringLiteral("Id"), fields.id},
          {QStringLiteral("Date"), fields.date},
          {QStringLiteral("Time"), fields.Minutes()},
          {QStringLiteral("GtTn"), fields.gtTn},
          {QStringLiteral("Sft"), fields.sft},
          {QStringLiteral("Mc"), TrimLeadingZeros(mc)},
          {QStringLiteral("GsTn"), TrimLeadingZeros(gsTn)}};
}

// Cuts the record at fixed columns; positions 0, 15 and 16 are not read. For example, "20240315"
// at 3 to 10 is the date, and "07" and "30" at 11 to 14 are hour and minute. mid() past the end
// yields a shorter or empty string, so a short record gives empty trailing fields instead of an
// error.
CBookingFields DecodeBookingRecord(const QString& record)
{
  CBookingFields fields;
  fields.id = record.mid(1, 2);
  fields.date = record.mid(3, 8);
  fields.hour = record.mid(11, 2);
  fields.minute = record.mid(13, 2);
  fields.gtTn = record.mid(17, 1);
  fields.sft = record.mid(18, 1);
  fields.card = record.mid(19, 10);
  fields.mc = record.mid(29, 2);
  fields.gsTn = record.mid(31, 2);
  fields.job = record.mid(33, 50);
  return fields;
}

int CTermBase::ReadBookings(QString& code) { return ReadPolled(code, CReadSteps{}); }

int CTermBase::ReadPolled(QString& code, const CReadSteps& steps)
{
  StartClock();
  if (steps.dataJournal)
    OpenDataJournal();
  // The tables are made ready before the terminal is opened, so no record is polled that could not
  // be stored. The data journal is already open by now and has to be closed on this way out.
  if (!OpenStagingTable() || !EnsureIntakeTables() || !Open(code)) {
    CloseDataJournal();
    return 0;
  }
  int result = PollLoop(code);
  // Needs the link, so it has to run before Close().
  if (steps.closingExchange)
    SendClosingExchange();
  Close();
  // Runs after the link is closed, so the terminal is not kept waiting for the database, but
  // before StagingTable is closed, since it reads its rows through that table.
  if (steps.walkStaging)
    WalkStaging();
  StagingTable.Close();
  return FinishRead(result);
}

// Coming from ReadPolled, a failed read stays 0 and a successful one stays 1 if QueuedRecalc is
// set; otherwise it becomes 100.
int CTermBase::FinishRead(int result)
{
  ReleaseJobLayouts();
  if (!QueuedRecalc && result != 0)
    result = 100;
  // Also works off what a read that ended early left in the queue.
  QString lastPerson;
  RunQueuedRecalc(lastPerson, 0);
  CloseDataJournal();
  return result;
}

// Ends a read on the terminals that expect it, whatever came before: the
// select "19" to address 01, then the frame "1911" with twelve blanks. The
// replies are not looked at.
void CTermBase::SendClosingExchange()
{
  WriteFrame(QByteArray(1, NativeBytes::EOT) + "1901" + NativeBytes::ENQ);
  Receive(2);
  QByteArray frame = NativeBytes::STX + QByteArray("1911") + QByteArray(12, ' ') + NativeBytes::ETX;
  // ComputeBcc starts at index 1, so the check byte covers everything after STX, including the ETX
  // already in place.
  frame += ComputeBcc(frame, int(frame.size()));
  WriteFrame(frame);
  Receive(2);
  WriteFrame(QByteArray(1, NativeBytes::EOT));
}

// Step machine of one read: Receive and HandleReply return the next step, and the loop ends at
// StepDone. The result starts as 1 and drops to 0 on a time-out, a protocol failure or a record
// that could not be stored.
int CTermBase::PollLoop(const QString& code)
{
  StoreFailed = false;
  int result = 1;
  int step = StepSend;
  while (step != StepDone) {
    // Cancelling replaces whatever step was due, so the terminal still gets its EOT before the
    // loop ends.
    if (PumpAndCheckCancel())
      step = StepEnd;
    if (CommDlg)
      CommDlg->TickBusyIcon(1);
    switch (step) {
    case StepSend:
      SendCommand(101);
      // ProcessReply polls again when exactly 8 records came since the last poll. Without this
      // reset a second full block would count to 16 and end the read early.
      BlockRecords = 0;
      [[fallthrough]];
    case StepRead:
      Clock().Wait(TransportTimings().pollPause);
      step = Receive(static_cast<quint8>(RecordLength));
      break;
    case StepReply:
      step = HandleReply(101, StepFailure);
      // Checked after the reply is handled, so a record that has just arrived is still stored and
      // acknowledged before the read stops.
      if (CancelRead)
        step = StepEnd;
      break;
    case StepTimeout:
      if (Journal.isOpen())
        JournalWrite(JournalStamp() + QStringLiteral("Kommunikationsfehler Terminal ") + code + QStringLiteral(".\n"));
      result = 0;
      step = SendEot();
      break;
    case StepEnd:
      step = SendEot();
      break;
    default:
      step = SendEot();
      result = 0;
    }
  }
  // The record that could not be stored stays on the terminal: no success.
  return StoreFailed ? 0 : result;
}

// Checks one record, then stores it, then acknowledges it. StepRead makes the caller wait for the
// next record or for the repeat of a refused one.
int CTermBase::RecordReply(const QByteArray& reply, const CRecordChecks& checks)
{
  if ((checks.crLf && !reply.endsWith("\r\n")) || !IsRealRecord(reply)) {
    // Retries counts refused records in a row. Starting from 0, four bad ones are answered with
    // NAK and the fifth ends the read as a failure.
    if (Retries > 3) {
      Retries = 0;
      return StepFailure;
    }
    QByteArray nak;
    BuildNak(nak);
    WriteFrame(nak);
    LastActivity = GetClock();
    ++Retries;
    return StepRead;
  }
  // Written before storing, so the raw bytes are kept even when the database refuses the record. A
  // record sent again appears here again.
  if (DataJournal.isOpen())
    DataJournal.write(reply);
  if (!TakeRecord(reply)) {
    // StepDone alone would look like a normal end to PollLoop; this flag turns its result into 0.
    StoreFailed = true;
    if (checks.showFailure)
      ShowMessage(QStringLiteral("Datenbank läßt sich nicht öffnen !\nKommunikation wird abgebrochen."),
                  MB_OK | MB_ICONSTOP, QStringLiteral("FEHLER"));
    return StepDone;
  }
  QByteArray ack;
  BuildAck(ack);
  WriteFrame(ack);
  ++BlockRecords;
  // A good record clears the count, so the limit applies to one run of bad records and not to the
  // whole read.
  Retries = 0;
  return StepRead;
}

// Besides, the kind, date, time and card carry no control bytes (a record
// garbled on the line).
bool CTermBase::IsRealRecord(const QByteArray& record) const
{
  // The cast matters: where char is signed, bytes from 0x80 up would be negative and be taken for
  // control bytes.
  for (int i = 1; i < 29 && i < record.size(); ++i)
    if (static_cast<unsigned char>(record.at(i)) < 0x20 || record.at(i) == 0x7f)
      return false;
  // Rejects days the calendar does not have, such as 20230229. A record too short to hold date and
  // time fails here too, because the cut pieces come out too short.
  const QDate date = QDate::fromString(QString::fromLatin1(record.mid(3, 8)), QStringLiteral("yyyyMMdd"));
  return date.isValid() && IsTwoDigits(record.mid(11, 2), 23) && IsTwoDigits(record.mid(13, 2), 59);
}

// A booking dated 20240315 goes to bk202403 if the card has an owner, otherwise to Badbooks. An
// inJob of 1 adds TmpBooks. StoreBookingRow and StoreJobBooking pick their tables by the same
// rules, so changes must be made in both places.
QStringList CTermBase::TargetTables(const QString& record)
{
  const COwnedBooking booking = LookUpOwner(record);
  QStringList tables{booking.person.isEmpty() ? QStringLiteral("Badbooks")
                                              : QStringLiteral("bk") + booking.fields.date.left(6)};
  if (booking.inJob == 1)
    tables << QStringLiteral("TmpBooks");
  return tables;
}

// Has to run before a transaction starts: in MySQL and MariaDB a CREATE TABLE commits the open
// transaction, which would separate the bookings from their mark.
bool CTermBase::CreateTargetTables(const QString& record)
{
  for (const QString& table : TargetTables(record)) {
    CDbTable target;
    if (!OpenOrCreateTable(target, table))
      return false;
  }
  return true;
}

bool CTermBase::EnsureIntakeTables() { return EnsureMarkTable() && EnsureCalcQueue(); }

// A batch of one, so the record itself becomes the mark. Returns 1 for a record stored now or
// earlier, and 0 when it must not be acknowledged.
int CTermBase::TakeRecord(const QByteArray& record) { return TakeBatch({record}); }

int CTermBase::TakeBatch(const std::vector<QByteArray>& records)
{
  if (records.empty())
    return 1;
  QStringList texts;
  for (const QByteArray& record : records)
    texts << FromCp1252(record);
  // The last record stands for the whole batch: a batch sent again is recognised by that record
  // alone.
  return TakeBatch(texts, texts.back());
}

// Stores all records of the batch and the new mark in one transaction, or none of them. Each
// return of 0 leaves without a commit.
int CTermBase::TakeBatch(const QStringList& texts, const QString& mark)
{
  for (const QString& text : texts) {
    if (!CreateTargetTables(text))
      return 0;
  }
  if (!EnsureIntakeTables() || !EnsureMarkRow(TermCode))
    return 0;
  CDbTransaction transaction;
  if (!transaction.IsOpen())
    return 0;
  // Read with the lock, so a second reader waits here and then compares with the mark that the
  // first one committed.
  if (ReadMark(TermCode, true) == mark) {
    // Sent again after a lost acknowledgement, or swiped twice: stored already.
    for (const QString& text : texts) {
      JournalRepeat(text);
      // Nothing is stored again, but the owner's day is put in the calculation queue once more.
      // The commit below keeps that entry.
      if (!QueueOwner(text))
        return 0;
    }
    return transaction.Commit() ? 1 : 0;
  }
  for (const QString& text : texts) {
    if (!StoreBooking(text) || !StoreJobBooking(text))
      return 0;
  }
  // The mark belongs to the same transaction as the bookings. Written separately, a break between
  // the two would either store a repeated record twice or drop a new one as already stored.
  if (!WriteMark(TermCode, mark) || !transaction.Commit())
    return 0;
  RecordCommitted();
  return 1;
}

// The record equals the last one stored: sent again after a lost
// acknowledgement, or a card swiped twice within the same second. Either
// way it is not stored again, and the journal says so.
void CTermBase::JournalRepeat(const QString& record)
{
  // CR and LF are taken out to keep the entry on one journal line. remove() changes the string in
  // place, hence the copy.
  JournalWrite(JournalStamp() + QStringLiteral("Buchung doppelt empfangen, nicht gespeichert: ")
               + QString(record).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QString CTermBase::StoredMark() const { return ReadMark(TermCode); }

// With an empty mark the next batch counts as new, even if it equals the one stored last.
bool CTermBase::ClearMark() { return WriteMark(TermCode, QString()); }

// Kinds that are not stored and cards without an owner have nothing to queue and count as success;
// false means that QueueRecalc failed.
bool CTermBase::QueueOwner(const QString& record)
{
  const COwnedBooking booking = LookUpOwner(record);
  return !IsBookingKind(booking.fields.id) || booking.person.isEmpty()
         || QueueRecalc(booking.person, booking.fields.date);
}

// booking.card loses its leading zeros for the lookup while fields.card keeps them. Callers take
// an empty person as "no owner".
COwnedBooking CTermBase::LookUpOwner(const QString& record)
{
  COwnedBooking booking;
  booking.fields = DecodeBookingRecord(record);
  booking.card = booking.fields.card;
  FindCardOwner(TrimLeadingZeros(booking.card), booking.person, booking.inJob);
  return booking;
}

bool CTermBase::OpenStagingTable()
{
  static const QString kTable = QStringLiteral("tempAMX");
  if (!OpenOrCreateTable(StagingTable, kTable))
    return false;
  // A staging table without TermType gets the column below and is then opened again, so that
  // StagingTable works with the new layout.
  if (HasColumn(kTable, QStringLiteral("TermType")))
    return true;
  // Two workstations may meet here once; the second finds the column there.
  return theDatabase.Execute(QStringLiteral("ALTER TABLE tempAMX ADD COLUMN IF NOT EXISTS `TermType` INT NULL"))
         && StagingTable.Open(kTable);
}

// TermType marks the row for WalkStaging, which fetches only the rows of its own type.
bool CTermBase::StageRecord(const QString& text)
{
  return StagingTable.AppendRow({{QStringLiteral("buffer"), text}, {QStringLiteral("TermType"), TermTypeNo}});
}

// Moves staged records into the booking tables in rec_num order, one transaction per row. The mark
// plays no part here: deleting the row in the transaction that stores its booking keeps it from
// being stored twice.
void CTermBase::WalkStaging()
{
  if (!StagingTable.Query(QStringLiteral("select * from tempamx where termtype = %1 order by rec_num").arg(TermTypeNo),
                          true))
    return;
  for (bool row = StagingTable.First(); row; row = StagingTable.Next()) {
    const QString record = StagingTable.GetField(QStringLiteral("buffer"));
    const int recNo = StagingTable.GetRecNo();
    if (!CreateTargetTables(record))
      return;
    CDbTransaction transaction;
    const StagedClaim claim =
      transaction.IsOpen() ? ClaimStagedRow(QStringLiteral("tempamx"), QStringLiteral("rec_num"), recNo)
                           : StagedClaim::Failed;
    // Another reader has already taken this row, so the walk goes on with the next one.
    if (claim == StagedClaim::Gone)
      continue;
    // The first failure ends the walk. The deletion was not committed, so the row stays and a
    // later walk meets it again.
    if (claim == StagedClaim::Failed || !StoreBooking(record) || !StoreJobBooking(record) || !transaction.Commit())
      return;
  }
}

// Must run inside an open transaction, or the row lock would end with the SELECT. A second reader
// waits at that SELECT and finds no row once the first has committed. Table and column names are
// put into the text because a placeholder can stand only for a value.
CTermBase::StagedClaim CTermBase::ClaimStagedRow(const QString& table, const QString& keyColumn, const QVariant& key)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? FOR UPDATE").arg(table, keyColumn), {key}, rows))
    return StagedClaim::Failed;
  if (rows.rows.empty())
    return StagedClaim::Gone;
  return theDatabase.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key})
           ? StagedClaim::Taken
           : StagedClaim::Failed;
}

int CTermBase::StoreBooking(const QString& record)
{
  const CBookingFields fields = DecodeBookingRecord(record);
  // Reported as success, so that a record of such a kind does not block its batch and still gets
  // acknowledged.
  if (!IsBookingKind(fields.id))
    return 1;
  return StoreBookingRow(fields.card, fields.date, BookingRow(fields));
}

// An id that is not a number converts to 0 and therefore counts as a booking kind.
bool CTermBase::IsBookingKind(const QString& id) const
{
  const int kind = id.toInt();
  return kind != 71 && kind != 82;
}

int CTermBase::StoreBookingRow(const QString& card, const QString& date, FieldValues row)
{
  QString person;
  QString trimmed = card;
  int inJob = 0;
  FindCardOwner(TrimLeadingZeros(trimmed), person, inJob);
  const bool known = !person.isEmpty();
  const QString target = known ? QStringLiteral("bk") + date.left(6) : QStringLiteral("Badbooks");
  if (!OpenOrCreateTable(WorkTable, target))
    return 0;
  // A card without owner keeps its number without leading zeros.
  row.emplace_back(QStringLiteral("PersId"), known ? person : trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
  // A caller's row may carry JobStr although the target table has no such column; the field is
  // then dropped so that the rest can be stored.
  if (!HasColumn(target, QStringLiteral("JobStr")))
    std::erase_if(row, [](const auto& field) { return field.first == QLatin1String("JobStr"); });
  const bool stored = WorkTable.AppendRow(row);
  WorkTable.Close();
  if (!stored)
    return 0;
  // Only an owner has a day to recalculate. If queueing fails, the result is 0 although the row
  // was appended, so the caller's transaction must not be committed.
  return !known || QueueRecalc(person, date) ? 1 : 0;
}

// Stores into the month's table, for example jb202403 for 20240315. Optional values are added only
// when set, which leaves their columns to the table's defaults. The day is marked only after the
// row was appended.
int CTermBase::StoreMonthJobBooking(const CMonthJob& job)
{
  CDbTable jobs;
  if (!OpenOrCreateTable(jobs, QStringLiteral("jb") + job.date.left(6)))
    return 0;
  FieldValues row{{QStringLiteral("Id"), job.kind},     {QStringLiteral("Date"), job.date},
                  {QStringLiteral("Time"), job.minutes}, {QStringLiteral("GtTn"), job.gtTn},
                  {QStringLiteral("Sft"), 0},            {QStringLiteral("PersId"), job.person},
                  {QStringLiteral("GsTn"), job.gsTn}};
  if (job.jobStr)
    row.emplace_back(QStringLiteral("JobStr"), *job.jobStr);
  if (job.mc)
    row.emplace_back(QStringLiteral("Mc"), *job.mc);
  if (job.car)
    row.emplace_back(QStringLiteral("Car"), *job.car);
  if (job.count1)
    row.emplace_back(QStringLiteral("Count1"), *job.count1);
  if (job.count2)
    row.emplace_back(QStringLiteral("Count2"), *job.count2);
  return jobs.AppendRow(row) && MarkJobDay(job.person, job.date) ? 1 : 0;
}

// The SELECT yields one row or none, depending on whether the mark exists. Person and date are
// bound twice, first as the values and then for the NOT EXISTS test.
bool MarkJobDay(const QString& person, const QString& date)
{
  // One mark per person and day, however many job bookings it has.
  return theDatabase.Execute(QStringLiteral("INSERT INTO calcbde (persid, `date`) SELECT ?, ? FROM DUAL WHERE NOT "
                                            "EXISTS (SELECT 1 FROM calcbde WHERE persid = ? AND `date` = ?)"),
                             {person, date, person, date});
}

// Puts a second copy of the booking into TmpBooks for owners whose inJob is 1; for others there is
// nothing to do and it returns 1. The kind is not looked at here, unlike in StoreBooking.
int CTermBase::StoreJobBooking(const QString& record)
{
  const COwnedBooking booking = LookUpOwner(record);
  if (booking.person.isEmpty() || booking.inJob != 1)
    return 1;
  if (!OpenOrCreateTable(WorkTable, QStringLiteral("TmpBooks")))
    return 0;
  const CBookingFields& fields = booking.fields;
  // Without a layout for its function code the job part is kept as it came.
  const QString jobStr = BuildJobStr(fields.mc.toInt(), fields.job, IntakeJobPieces).value_or(fields.job);
  FieldValues row = BookingRow(fields);
  row.emplace_back(QStringLiteral("PersId"), booking.person);
  row.emplace_back(QStringLiteral("JobStr"), jobStr);
  const bool stored = WorkTable.AppendRow(row);
  WorkTable.Close();
  return stored ? 1 : 0;
}
