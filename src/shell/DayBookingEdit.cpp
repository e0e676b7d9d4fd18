#include "shell/DayBookingEdit.h"

#include "calc/RowValues.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "personnel/ChangeLog.h"

namespace {
constexpr int kDay = 1440;
constexpr int kTypedStatus = -1;  // Sft of a booking typed by hand
constexpr int kJobStart = 31;

// Hard11 (day end) and Hard12 (day start) of the person's day row; false
// when there is none.
bool ReadWindowRow(const QString& date, const QString& person, int& dayEnd, int& dayStart)
{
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
bool DeleteRow(const QString& table, int recNo)
{
  CDbTable rows;
  return rows.Open(table) && rows.GoToRecNo(recNo) && !rows.NotFound() && rows.Delete(true);
}

// The tables a store or deletion writes besides the booking table, made
// before its transaction begins (a table made inside would end it). The
// change log may stay missing: the booking is stored without its row.
void CreateSideTables(const QString& jobTable)
{
  CDbTable table;
  OpenOrCreateTable(table, QStringLiteral("ChangeLog"));
  OpenOrCreateTable(table, QStringLiteral("CalcBDE"));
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

QString ExtendText(int code)
{
  CDbTable codes;
  if (codes.Open(QStringLiteral("McDef")) && codes.SeekInt(code) && FieldInt(codes, QStringLiteral("Function")) == 0)
    return codes.GetField(QStringLiteral("AbsValid3"));
  return QStringLiteral("F");
}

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
  window.start = dayStart > kDay ? dayStart - kDay : dayStart;
  window.end = dayEnd;
  if (window.end == 0) {
    QString next = day;
    NextDay(next);
    int nextEnd = 0;
    ReadWindowRow(next, person, nextEnd, window.end);
  }
  return window;
}

BookingPlace PlaceBooking(int minutes, int windowStart, int dayEnd)
{
  const bool pastMidnight = dayEnd > 0 && minutes + kDay < dayEnd;
  if (minutes >= windowStart)
    return pastMidnight ? BookingPlace::AskUser : BookingPlace::CurrentDay;
  return pastMidnight ? BookingPlace::NextDay : BookingPlace::Refused;
}

namespace {
// The writes of a store, inside its transaction: 0 appended, 1 updated,
// -1 when a statement failed.
int WriteDayBooking(const DayBookingState& state, int index, int minutes, const QString& targetDate, bool moves,
                    bool booksJobs)
{
  const bool isNew = index >= state.count || moves;
  CDbTable bookings;
  if (!bookings.Open(MonthTableName(QStringLiteral("bk"), targetDate)))
    return -1;
  FieldValues values = {{QStringLiteral("Date"), targetDate},
                        {QStringLiteral("Time"), minutes},
                        {QStringLiteral("PersId"), state.person},
                        {QStringLiteral("Sft"), kTypedStatus}};
  CDbTable codes;
  if (codes.Open(QStringLiteral("McDef")))
    values.push_back({QStringLiteral("Mc"), 0});
  if (!isNew) {
    const bool updated = bookings.GoToRecNo(state.recNums[index]) && !bookings.NotFound() && bookings.UpdateRow(values);
    if (!updated)
      return -1;
    LogBookingChange(CHANGE_BOOKING_CHANGED, state.person, targetDate, minutes, 0);
    return 1;
  }
  if (!bookings.AppendRow(values))
    return -1;
  if (moves) {
    const DayBookingEntry& old = state.bookings[index];
    if (!DeleteRow(MonthTableName(QStringLiteral("bk"), old.date), state.recNums[index])
        || (booksJobs && !DeleteJobBooking(state.person, old.date, old.time)))
      return -1;
  }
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
      return -1;
  }
  LogBookingChange(moves ? CHANGE_BOOKING_CHANGED : CHANGE_BOOKING_ADDED, state.person, targetDate, minutes, 0);
  return 0;
}
} // namespace

int StoreDayBooking(const DayBookingState& state, int index, int minutes, const QString& targetDate)
{
  if (index < 0)
    return -1;
  const DayBookingEntry* listed = index < state.count ? &state.bookings[index] : nullptr;
  // A booking moved to another date is stored there anew and its old row
  // (and job booking) deleted, all in one transaction: a failure loses
  // nothing and leaves no second copy.
  const bool moves = listed && listed->date != targetDate;
  const bool booksJobs = BooksJobs(state.person);
  const QString jobTable = MonthTableName(QStringLiteral("jb"), targetDate);
  CreateSideTables(booksJobs ? jobTable : QString());
  CDbTable bookings;
  if (!OpenOrCreateTable(bookings, MonthTableName(QStringLiteral("bk"), targetDate)))
    return -1;
  CDbTransaction transaction;
  const int stored = transaction.IsOpen() ? WriteDayBooking(state, index, minutes, targetDate, moves, booksJobs) : -1;
  if (stored < 0 || !transaction.Commit())
    return -1;
  return stored;
}

bool DeleteDayBooking(const DayBookingState& state, int index, DeletedBooking& deleted)
{
  if (index < 0 || index >= state.count)
    return false;
  const DayBookingEntry& entry = state.bookings[index];
  CDbTable bookings;
  if (!bookings.Open(MonthTableName(QStringLiteral("bk"), entry.date)) || !bookings.GoToRecNo(state.recNums[index])
      || bookings.NotFound())
    return false;
  deleted.person = bookings.GetField(QStringLiteral("PersId")).trimmed();
  // Deleting the day's last booking may leave a day open that the
  // following days close: the engine then goes on past the day.
  const bool lastOfDay = index == state.count - 1 && index > 1;
  deleted.extend = state.count == 1
                   || (lastOfDay && ExtendText(entry.terminal) == ExtendText(state.bookings[index - 1].terminal));
  CreateSideTables(QString());
  CDbTransaction transaction;
  if (!transaction.IsOpen() || !bookings.Delete(true) || !DeleteJobBooking(state.person, entry.date))
    return false;
  LogBookingChange(CHANGE_BOOKING_DELETED, state.person, entry.date, entry.time, entry.terminal);
  return transaction.Commit();
}

void SetDayRecalculator(DayRecalculator recalculator) { Recalculator() = std::move(recalculator); }

void RecalculateDay(const QString& day, const QString& person, bool extend)
{
  if (Recalculator())
    Recalculator()(day, person, extend);
  else
    RunEngine(day, person, extend);
}
