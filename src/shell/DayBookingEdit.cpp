/*
 * Turns the day pane's edits into table writes that either happen whole or not at all. Before a
 * store or deletion opens its transaction, the tables it may need are created; inside it, the
 * listed row is locked and compared with what the window read, then the booking, its job booking,
 * the calculation queue and the change log are written. Only a successful commit reports success.
 * ReadDayWindow and PlaceBooking decide beforehand which date a typed time belongs to, and
 * RecalculateDay recalculates the day through the engine or a replacement.
 */
#include "shell/DayBookingEdit.h"

#include "calc/RowValues.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "personnel/ChangeLog.h"
#include "platform/MessageBox.h"

namespace {
// Minutes of a day. Day frames count on past it: 1500 is 01:00 on the following day.
constexpr int kDay = 1440;
constexpr int kTypedStatus = -1;  // Sft of a booking typed by hand
constexpr int kJobStart = 31;

// Hard11 (day end) and Hard12 (day start) of the person's day row; false
// when there is none.
bool ReadWindowRow(const QString& date, const QString& person, int& dayEnd, int& dayStart)
{
  // Both outputs keep their values when the row is missing, so callers set them beforehand to what
  // a missing row should mean.
  CDbTable row;
  const QString sql = QStringLiteral("select Hard11,Hard12 from ") + MonthTableName(QStringLiteral("ct"), date)
                      + QStringLiteral(" where datum=") + SqlLiteral(date, QLatin1Char('"'))
                      + QStringLiteral(" and ") + PersonKeyEquals(QStringLiteral("cardnr"), person);
  if (!row.Query(sql, true) || row.NotFound())
    return false;
  dayEnd = FieldInt(row, QStringLiteral("Hard11"));
  dayStart = FieldInt(row, QStringLiteral("Hard12"));
  return true;
}

// A failed query or a missing person row counts as not booking jobs.
bool BooksJobs(const QString& person)
{
  CDbTable row;
  return row.Query(QStringLiteral("select InJob from PersStam where FileNr=") + SqlLiteral(person), true)
         && !row.NotFound() && row.GetField(QStringLiteral("InJob")).startsWith(QLatin1Char('T'));
}

} // namespace

bool QueueJobCalculation(const QString& person, const QString& date)
{
  CDbTable queue;
  return queue.Open(QStringLiteral("CalcBDE"))
         && queue.AppendRow({{QStringLiteral("Persid"), person}, {QStringLiteral("Date"), date}});
}

namespace {
// The tables a store or deletion writes besides the booking table, made
// before its transaction begins (a table made inside would end it). The
// change log may stay missing: the booking is stored without its row.
void CreateSideTables(const QString& jobTable)
{
  CDbTable table;
  OpenOrCreateTable(table, QStringLiteral("ChangeLog"));
  OpenOrCreateTable(table, QStringLiteral("CalcBDE"));
  // An empty name means that no job table is to be created, as for a deletion or a person who does
  // not book jobs.
  if (!jobTable.isEmpty())
    OpenOrCreateTable(table, jobTable);
}

void LogBookingChange(ChangeType type, const QString& person, const QString& date, int minutes, int code)
{
  ChangeLogEntry entry;
  entry.type = type;
  entry.persId = person;
  entry.dateFrom = date;
  entry.timeFrom = minutes;
  entry.code = code;
  WriteChangeLog(entry);
}
} // namespace

const char* const kBookingChangedText =
    "Die Buchung wurde inzwischen geändert oder gelöscht. Die Anzeige wird neu geladen.";

DayBookingEntry ListedEntry(const BookingItem& item)
{
  // The values are given by position, so their order must follow the fields of DayBookingEntry.
  // Cost and project are trimmed on every read, which keeps padding from looking like a change in
  // SameBooking.
  return {item.functionCode, item.GsTn, item.GtTn, item.time, item.date, item.clockState, item.diff,
          item.costText.trimmed(), item.project.trimmed()};
}

namespace {
// The values a booking's writers change.
bool SameBooking(const DayBookingEntry& a, const DayBookingEntry& b)
{
  // GsTn and GtTn are left out, so a difference in them alone does not refuse a write.
  return a.date == b.date && a.time == b.time && a.terminal == b.terminal && a.clockState == b.clockState
         && a.diff == b.diff && a.cost == b.cost && a.project == b.project;
}
} // namespace

// Must run inside an open transaction, since a FOR UPDATE lock lasts only until the transaction
// ends. On success row stands on the locked booking, and the caller updates or deletes through it.
// The person is compared too, so a record number that now belongs to somebody else is refused.
// stored is filled as soon as the row is found, even when the comparison then fails.
bool LockUnchangedBooking(CDbTable& row, const QString& person, const DayBookingEntry& read, int recNo,
                          DayBookingEntry& stored)
{
  // The lock makes another workstation's write of the row wait for the
  // commit: what is compared here is what the write that follows replaces.
  if (!row.Open(MonthTableName(QStringLiteral("bk"), read.date))
      || !row.Query(QStringLiteral("SELECT * FROM %1 WHERE rec_num = %2 FOR UPDATE").arg(row.TableName()).arg(recNo),
                    true)
      || row.NotFound() || row.GetField(QStringLiteral("PersId")).trimmed() != person)
    return false;
  stored = ListedEntry(ReadBookingItem(row));
  return SameBooking(stored, read);
}

QString ExtendText(int code)
{
  CDbTable codes;
  // Only a code whose Function is 0 has its own text; everything else falls through to F.
  if (codes.Open(QStringLiteral("McDef")) && codes.SeekInt(code) && FieldInt(codes, QStringLiteral("Function")) == 0)
    return codes.GetField(QStringLiteral("AbsValid3"));
  return QStringLiteral("F");
}

// A job table that cannot be opened, or one without a row for the person and date, counts as
// nothing to delete and returns true. The search passes over rows with Id 71 or 82 and, when a
// time is given, rows at another time. The date is queued only after the row was deleted.
bool DeleteJobBooking(const QString& person, const QString& date, int time)
{
  CDbTable jobs;
  const QString timeKey = time >= 0 ? QString::number(time) : QString();
  if (!jobs.Open(MonthTableName(QStringLiteral("jb"), date)) || !jobs.SetIndex(QStringLiteral("TPersDateTime"))
      || !jobs.SeekKey(person, date))
    return true;
  for (;;) {
    const int id = FieldInt(jobs, QStringLiteral("Id"));
    if (id != 71 && id != 82 && (time < 0 || FieldInt(jobs, QStringLiteral("Time")) == time))
      break;
    if (!jobs.Next())
      return true;
  }
  return jobs.Delete(true) && QueueJobCalculation(person, date);
}

namespace {

DayRecalculator& Recalculator()
{
  // Created at the first call, so it exists whenever it is asked for. It stays empty until
  // SetDayRecalculator fills it, and empty means the engine.
  static DayRecalculator recalculator;
  return recalculator;
}

void RunEngine(const QString& day, const QString& person, bool extend)
{
  CTimeCalc calc;
  calc.m_bUntilToday = extend;
  calc.Calc(day, day, person);
}
} // namespace

// Reads up to three day rows, starting with the day before, whose frame may reach into this day.
// Its Hard11 of 1500 gives a start of 60, so the day begins at 01:00; the function then returns at
// once with end 0, meaning no end.
DayWindow ReadDayWindow(const QString& day, const QString& person)
{
  DayWindow window;
  QString previous = day;
  PrevDay(previous);
  int dayEnd = 0;
  int dayStart = 0;
  if (!ReadWindowRow(previous, person, dayEnd, dayStart))
    return window;
  window.start = dayEnd - kDay;
  if (window.start > 0)
    return window;
  dayEnd = dayStart = 0;
  ReadWindowRow(day, person, dayEnd, dayStart);
  // Without such an overlap the day's own Hard12 is the start, brought back into the day when it
  // lies past midnight: 1740 becomes 300.
  window.start = dayStart > kDay ? dayStart - kDay : dayStart;
  window.end = dayEnd;
  if (window.end == 0) {
    QString next = day;
    NextDay(next);
    int nextEnd = 0;
    // A day without its own end takes the next day's Hard12. The next day's Hard11 is read into
    // nextEnd and not used. If that row is missing, end stays 0.
    ReadWindowRow(next, person, nextEnd, window.end);
  }
  return window;
}

// The time is tested a second time as a minute after midnight of the day's frame. With windowStart
// 300 and dayEnd 1800, 200 counts as 1640, lies inside the frame but before the start, and goes to
// the next day. 330 counts as 1770 and fits both, so the user is asked. 400 counts as 1840 and
// stays on the current day. With dayEnd 0, 200 is refused.
BookingPlace PlaceBooking(int minutes, int windowStart, int dayEnd)
{
  const bool pastMidnight = dayEnd > 0 && minutes + kDay < dayEnd;
  if (minutes >= windowStart)
    return pastMidnight ? BookingPlace::AskUser : BookingPlace::CurrentDay;
  return pastMidnight ? BookingPlace::NextDay : BookingPlace::Refused;
}

namespace {
// The writes of a store, inside its transaction: 0 appended, 1 updated,
// kBookingNotStored when a statement failed, kBookingChanged when the listed row is no
// longer what the pane read.
int WriteDayBooking(const DayBookingState& state, int index, int minutes, const QString& targetDate, bool moves,
                    bool booksJobs, StoredBooking& written)
{
  // A moved booking counts as new, because its target date can lie in another monthly table, where
  // the old record number means nothing.
  const bool isNew = index >= state.count || moves;
  CDbTable bookings;
  if (!bookings.Open(MonthTableName(QStringLiteral("bk"), targetDate)))
    return kBookingNotStored;
  FieldValues values = {{QStringLiteral("Date"), targetDate},
                        {QStringLiteral("Time"), minutes},
                        {QStringLiteral("PersId"), state.person},
                        {QStringLiteral("Sft"), kTypedStatus}};
  CDbTable codes;
  if (codes.Open(QStringLiteral("McDef")))
    values.push_back({QStringLiteral("Mc"), 0});
  CDbTable listed;
  DayBookingEntry stored;
  // The listed row is opened through its own date, not the target date, and is locked before
  // anything is written. A new booking has no row to compare.
  if (index < state.count
      && !LockUnchangedBooking(listed, state.person, state.bookings[index], state.recNums[index], stored))
    return kBookingChanged;
  // Reached with the date unchanged, so the row keeps its table and record number and is updated
  // in place through the locked listed.
  if (!isNew) {
    if (!listed.UpdateRow(values))
      return kBookingNotStored;
    written = {targetDate, state.recNums[index]};
    LogBookingChange(CHANGE_BOOKING_CHANGED, state.person, targetDate, minutes, 0);
    return 1;
  }
  if (!bookings.AppendRow(values))
    return kBookingNotStored;
  written = {targetDate, bookings.GetRecNo()};
  // The old job booking is looked for by the date and time read under the lock, so only one at
  // exactly that time is taken.
  if (moves && (!listed.Delete(true) || (booksJobs && !DeleteJobBooking(state.person, stored.date, stored.time))))
    return kBookingNotStored;
  if (booksJobs) {
    CDbTable jobs;
    if (!jobs.Open(MonthTableName(QStringLiteral("jb"), targetDate))
        || !jobs.AppendRow({{QStringLiteral("Time"), minutes},
                            {QStringLiteral("Mc"), 0},
                            {QStringLiteral("PersId"), state.person},
                            {QStringLiteral("Sft"), kTypedStatus},
                            {QStringLiteral("Date"), targetDate},
                            {QStringLiteral("Id"), kJobStart}})
        || !QueueJobCalculation(state.person, state.day))
      return kBookingNotStored;
  }
  // A move is logged once, as a change, under its new date and time.
  LogBookingChange(moves ? CHANGE_BOOKING_CHANGED : CHANGE_BOOKING_ADDED, state.person, targetDate, minutes, 0);
  return 0;
}
} // namespace

bool RefuseDateOutsideYears(const QString& date)
{
  if (IsFieldYearDate(date))
    return false;
  // The date is shown as day, month and year: 20240315 reads 15.03.2024.
  ShowMessage(QStringLiteral("Das Datum %1.%2.%3 liegt nicht in den Jahren %4 bis %5. Es wurde nichts gespeichert.")
                  .arg(date.mid(6, 2), date.mid(4, 2), date.left(4), QString::number(FirstFieldDay().year()),
                       QString::number(LastFieldDay().year())),
              MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  return true;
}

int StoreDayBooking(const DayBookingState& state, int index, int minutes, const QString& targetDate,
                    StoredBooking& written)
{
  // The index is tested first, so a negative one returns without a message.
  if (index < 0 || RefuseDateOutsideYears(targetDate))
    return -1;
  // An index at or past count names no listed booking and stores a new one.
  const DayBookingEntry* listed = index < state.count ? &state.bookings[index] : nullptr;
  // A booking moved to another date is stored there anew and its old row
  // (and job booking) deleted, all in one transaction: a failure loses
  // nothing and leaves no second copy.
  const bool moves = listed && listed->date != targetDate;
  const bool booksJobs = BooksJobs(state.person);
  const QString jobTable = MonthTableName(QStringLiteral("jb"), targetDate);
  CreateSideTables(booksJobs ? jobTable : QString());
  CDbTable bookings;
  // Comes before the transaction for the same reason as the side tables: creating a table would
  // end it.
  if (!OpenOrCreateTable(bookings, MonthTableName(QStringLiteral("bk"), targetDate)))
    return kBookingNotStored;
  CDbTransaction transaction(Refusal::Journalled);
  const int stored = transaction.IsOpen() ? WriteDayBooking(state, index, minutes, targetDate, moves, booksJobs, written)
                                             : kBookingNotStored;
  if (stored < 0)
    return stored;
  // written may already be filled when the commit fails, so callers may use it only with a result
  // of 0 or 1.
  return transaction.Commit() ? stored : kBookingNotStored;
}

DayDelete DeleteDayBooking(const DayBookingState& state, int index, DeletedBooking& deleted)
{
  if (index < 0 || index >= state.count)
    return DayDelete::Nothing;
  const DayBookingEntry& entry = state.bookings[index];
  deleted.person = state.person;
  // Deleting the day's last booking may leave a day open that the
  // following days close: the engine then goes on past the day.
  const bool lastOfDay = index == state.count - 1 && index > 1;
  deleted.extend = state.count == 1
                   || (lastOfDay && ExtendText(entry.terminal) == ExtendText(state.bookings[index - 1].terminal));
  CreateSideTables(QString());
  CDbTransaction transaction(Refusal::Journalled);
  if (!transaction.IsOpen())
    return DayDelete::NotStored;
  CDbTable bookings;
  DayBookingEntry stored;
  if (!LockUnchangedBooking(bookings, state.person, entry, state.recNums[index], stored))
    return DayDelete::Changed;
  // No time is passed, so the first job booking of the date that is neither 71 nor 82 goes,
  // whatever its time. The date comes from the locked row.
  if (!bookings.Delete(true) || !DeleteJobBooking(state.person, stored.date))
    return DayDelete::NotStored;
  LogBookingChange(CHANGE_BOOKING_DELETED, state.person, stored.date, stored.time, stored.terminal);
  // Deleted is reported only after the commit, so a failed commit tells the caller that the
  // booking is still there.
  return transaction.Commit() ? DayDelete::Deleted : DayDelete::NotStored;
}

void SetDayRecalculator(DayRecalculator recalculator) { Recalculator() = std::move(recalculator); }

// extend reaches the engine as m_bUntilToday, and a replacement gets the same three values.
void RecalculateDay(const QString& day, const QString& person, bool extend)
{
  if (Recalculator())
    Recalculator()(day, person, extend);
  else
    RunEngine(day, person, extend);
}
