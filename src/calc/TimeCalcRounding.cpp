// Before a booking is paired it is moved onto the date's planned half-hour
// grid, rounded by the day plan's rounding plan according to its kind and
// held inside the day's frame. The rounded time goes back into the
// booking's row (RndTime, on the booking's own clock); the first digit of
// its Sft records whether it had to be moved. Time itself never changes.
#include "calc/TimeCalc.h"

#include "calc/BookingRounding.h"
#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/TextUtil.h"

#include <algorithm>
#include <map>

namespace {
constexpr int kDay = 1440;
constexpr int kHalfHour = 30;
constexpr int kLastGridCell = 47;

// The planned grid of a date: one two-character cell per half hour from
// 00:00 on; 0 not planned, 30 fully planned, 1..29 partly planned.
class PlannedGrid {
public:
  explicit PlannedGrid(const std::array<QString, 4>& texts)
      : m_text(texts[0].left(48) + texts[1].left(48) + texts[2].left(48) + texts[3])
  {
  }
  bool IsEmpty() const { return m_text.isEmpty(); }
  // Cells beyond the text are not planned.
  int Cell(int n) const
  {
    const int value = n >= 0 ? LeadingInt(QStringView(m_text).mid(2 * n, 2)) : 0;
    return value > kHalfHour ? value - kHalfHour : value;
  }

private:
  QString m_text;
};

// The cell of a time (the minute 30 still belongs to the first half) and
// the minute within it, 0 to 30.
int CellOf(int time) { return 2 * (time / 60) + (time % 60 > kHalfHour ? 1 : 0); }
int MinuteInCell(int time) { return time % 60 > kHalfHour ? time % 60 - kHalfHour : time % 60; }

// The booking's own clock: a time of the previous or the following date.
int OwnClock(int time)
{
  if (time >= kDay)
    return time - kDay;
  return time < 0 ? time + kDay : time;
}
} // namespace

void CTimeCalc::ReadFrameOverrides(const QString& cardNr, const QString& date)
{
  // The day starts without status changes.
  m_bStatusChanged = false;
  m_frameOverrides = {};
  CDbTable row;
  if (!IsPlainInteger(date) || !m_cache.TableExists(QStringLiteral("countcorr"))
      || !row.Query(QStringLiteral("select Hard19,Hard20 from countcorr where ")
                        + PersonKeyEquals(QStringLiteral("cardnr"), cardNr) + QStringLiteral(" and datum=") + date,
                    true)
      || row.NotFound())
    return;
  const int start = FieldInt(row, QStringLiteral("Hard19"));
  const int end = FieldInt(row, QStringLiteral("Hard20"));
  m_frameOverrides.start = start == 0 ? -1 : start;
  m_frameOverrides.end = end == 0 ? -1 : end;
}

int CTimeCalc::BookingKindOf(bool first, bool last, bool present)
{
  if (first)
    return kBookFirstCome;
  if (last)
    return kBookLastGo;
  return present ? kBookGo : kBookCome;
}

int CTimeCalc::RoundBooking(int time, int kind) const { return RoundTimeByPlan(m_roundingPlan, time, kind); }

void CTimeCalc::ApplyPlannedGrid(int& time, bool come, int lastCome)
{
  const PlannedGrid grid(m_day.plannedGrid);
  const int cell = CellOf(time);
  if (time < 0 || grid.IsEmpty())
    return;
  const int value = grid.Cell(cell);
  const int minute = MinuteInCell(time);
  if (value == kHalfHour || (value > 0 && (come ? minute >= value : minute <= value)))
    return;
  if (come) {
    // Forward to where the planned time begins.
    if (value > 0) {
      time = kHalfHour * cell + value;
      return;
    }
    int next = cell + 1;
    while (next < kLastGridCell && grid.Cell(next) == 0)
      ++next;
    time = kHalfHour * next;
    return;
  }
  if (time < lastCome) {
    time = lastCome;
    return;
  }
  // Back to where the planned time ends.
  int before = cell - 1;
  while (before >= 0 && grid.Cell(before) == 0)
    --before;
  if (before < 0)
    time = 0;
  else
    time = grid.Cell(before) == kHalfHour ? kHalfHour * (before + 1) : kHalfHour * before + grid.Cell(before);
  // The unplanned stretches between the last come and the go were no work.
  int stretchStart = -1;
  for (int n = std::max(0, CellOf(lastCome) + 1); n < cell; ++n) {
    if (grid.Cell(n) == 0) {
      if (stretchStart < 0)
        stretchStart = n;
    } else if (stretchStart >= 0) {
      m_dayRecord.Ist -= kHalfHour * (n - stretchStart);
      stretchStart = -1;
    }
  }
}

int CTimeCalc::RoundAndFrameBooking(BookingItem& booking, int time, int kind, bool come, int lastCome)
{
  if (!PlannedGrid(m_day.plannedGrid).IsEmpty())
    ApplyPlannedGrid(time, come, lastCome);
  time = RoundBooking(time, kind);

  int frameStart = m_dayPlan.frameStart;
  int frameEnd = m_dayPlan.frameEnd;
  if (m_frameOverrides.start == -2)
    frameStart = 0;
  else if (m_frameOverrides.start != -1)
    frameStart = m_frameOverrides.start;
  if (m_frameOverrides.end == -2)
    frameEnd = m_dayPlan.dayEnd;
  else if (m_frameOverrides.end != -1)
    frameEnd = m_frameOverrides.end;
  if (frameEnd == 0)
    frameEnd = m_dayPlan.dayEnd != 0 ? m_dayPlan.dayEnd : 2 * kDay;

  if (LeadingInt(booking.status.left(1)) > 0)
    SetBookingStatus(booking, 0);
  if (time < frameStart) {
    SetBookingStatus(booking, 3);
    time = frameStart;
  }
  if (time > frameEnd && frameEnd > frameStart) {
    SetBookingStatus(booking, 3);
    time = frameEnd;
  }

  if (m_dayPlan.standStart < frameStart)
    m_dayPlan.standStart = frameStart;
  if (m_dayPlan.standEnd > frameEnd && m_dayPlan.standEnd > 0 && frameEnd > 0)
    m_dayPlan.standEnd = frameEnd;

  const int rounded = OwnClock(time);
  // A row that holds the time already is not written again.
  const bool unchanged = booking.roundedTimeStored && booking.roundedTime == rounded;
  booking.roundedTime = rounded;
  booking.roundedTimeStored = true;
  if (!unchanged && booking.HasRow() && IsPlainInteger(booking.date))
    WriteRoundedTime(booking);
  return time;
}

// Held back with the run's other writes while the run keeps the booking's rows.
void CTimeCalc::WriteRoundedTime(const BookingItem& booking)
{
  const QString table = MonthTableName(QStringLiteral("bk"), booking.date);
  CDayRowStore::Table* rows = m_pDayRows ? m_pDayRows->Kept(table) : nullptr;
  if (CDayRowStore::Row* row = rows ? rows->WithRecNo(booking.recNo) : nullptr) {
    rows->Update(*row, {{QStringLiteral("rndtime"), booking.roundedTime}});
    return;
  }
  CDbTable writer;
  writer.ExecuteSql(QString::asprintf("Update %s set rndtime=%d where rec_num=%d", qPrintable(table),
                                      booking.roundedTime, booking.recNo));
}

void CTimeCalc::SetBookingStatus(BookingItem& booking, int status)
{
  booking.status = QString::number(status);
  m_bStatusChanged = true;
}

void CTimeCalc::RewriteBookingStatus(const BookingList& bookings)
{
  // The status digit in front of the number that the stored text carries
  // after its first character (0 when there is none). One statement per
  // table and digit; a booking listed twice keeps its last digit.
  std::map<int, std::pair<QString, int>> digitOfRow;
  for (const BookingItem& booking : bookings)
    if (booking.HasRow() && IsPlainInteger(booking.date))
      digitOfRow[booking.recNo] = {MonthTableName(QStringLiteral("bk"), booking.date),
                                   LeadingInt(booking.status.left(1))};
  std::map<std::pair<QString, int>, QStringList> rowsOfDigit;
  for (const auto& [recNo, tableAndDigit] : digitOfRow)
    rowsOfDigit[tableAndDigit] << QString::number(recNo);
  CDbTable writer;
  for (const auto& [tableAndDigit, rows] : rowsOfDigit)
    writer.ExecuteSql(
        QString::asprintf("UPDATE %s SET sft=CONCAT(%d,IF(CHAR_LENGTH(sft)>1,CAST(SUBSTRING(sft,2) AS SIGNED),0)) "
                          "WHERE rec_num IN (%s)",
                          qPrintable(tableAndDigit.first), tableAndDigit.second, qPrintable(rows.join(u','))));
}
