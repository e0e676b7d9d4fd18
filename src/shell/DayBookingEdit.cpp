#include "shell/DayBookingEdit.h"

#include "calc/RowValues.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"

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

void QueueJobCalculation(const QString& person, const QString& date)
{
  CDbTable queue;
  if (OpenOrCreateTable(queue, QStringLiteral("CalcBDE")))
    queue.AppendRow({{QStringLiteral("Persid"), person}, {QStringLiteral("Date"), date}});
}

namespace {
bool DeleteRow(const QString& table, int recNo)
{
  CDbTable rows;
  return rows.Open(table) && rows.GoToRecNo(recNo) && !rows.NotFound() && rows.Delete(true);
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
      || !jobs.SeekKey(person, date, timeKey))
    return false;
  for (int id = FieldInt(jobs, QStringLiteral("Id")); id == 71 || id == 82; id = FieldInt(jobs, QStringLiteral("Id")))
    if (!jobs.Next())
      return false;
  if (!jobs.Delete(true))
    return false;
  QueueJobCalculation(person, date);
  return true;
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

int StoreDayBooking(const DayBookingState& state, int index, int minutes, const QString& targetDate)
{
  if (index < 0)
    return -1;
  bool isNew = index >= state.count;
  const bool booksJobs = BooksJobs(state.person);
  CDbTable bookings;
  CDbTable jobs;
  OpenOrCreateTable(jobs, MonthTableName(QStringLiteral("jb"), targetDate));
  if (!OpenOrCreateTable(bookings, MonthTableName(QStringLiteral("bk"), targetDate)))
    return -1;
  // A booking moved to another date is stored there anew; its old row goes
  // only once the new table is ready, so a failure loses nothing.
  const DayBookingEntry* listed = isNew ? nullptr : &state.bookings[index];
  if (listed && listed->date != targetDate) {
    DeleteRow(MonthTableName(QStringLiteral("bk"), listed->date), state.recNums[index]);
    isNew = true;
  }
  FieldValues values = {{QStringLiteral("Date"), targetDate},
                        {QStringLiteral("Time"), minutes},
                        {QStringLiteral("PersId"), state.person},
                        {QStringLiteral("Sft"), kTypedStatus}};
  CDbTable codes;
  if (codes.Open(QStringLiteral("McDef")))
    values.push_back({QStringLiteral("Mc"), 0});
  if (!isNew) {
    const bool updated = bookings.GoToRecNo(state.recNums[index]) && !bookings.NotFound() && bookings.UpdateRow(values);
    return updated ? 1 : -1;
  }
  if (!bookings.AppendRow(values))
    return -1;
  if (booksJobs) {
    jobs.AppendRow({{QStringLiteral("Time"), minutes},
                    {QStringLiteral("Mc"), 0},
                    {QStringLiteral("PersId"), state.person},
                    {QStringLiteral("Sft"), kTypedStatus},
                    {QStringLiteral("Date"), targetDate},
                    {QStringLiteral("Id"), kJobStart}});
    QueueJobCalculation(state.person, state.day);
  }
  return 0;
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
  if (!bookings.Delete(true))
    return false;
  DeleteJobBooking(state.person, entry.date);
  return true;
}

void SetDayRecalculator(DayRecalculator recalculator) { Recalculator() = std::move(recalculator); }

void RecalculateDay(const QString& day, const QString& person, bool extend)
{
  if (Recalculator())
    Recalculator()(day, person, extend);
  else
    RunEngine(day, person, extend);
}
