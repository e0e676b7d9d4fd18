// The bookings of one person's evaluated day. A day plan may begin the day
// on the evening of the previous date and end it in the morning of the
// following one, and the previous day's end decides where it begins; the
// month tables of up to three dates are read and the rows inside the
// window kept, in time order.
#include "calc/CalcHelper.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"

namespace {
constexpr int kDay = 1440;
constexpr int kCome = 50;
constexpr int kGo = 51;

// Where the day's window begins and ends, in minutes of the evaluated date.
struct BookingWindow {
  int start = 0; // negative: on the previous date
  int end = 0;   // 0: no end on the date itself; above 1440: on the following date
};

BookingWindow DayWindow(int previousDayEnd, int dayStart, int dayEnd)
{
  BookingWindow window;
  if (previousDayEnd != 0)
    window.start = previousDayEnd;
  else
    window.start = dayStart > 0 ? dayStart - kDay : dayStart;
  if (window.start > kDay)
    window.start -= kDay;
  window.end = dayEnd < 0 ? dayEnd + kDay : dayEnd;
  return window;
}

bool Keeps(const BookingWindow& window, int position, int time, bool previousRead)
{
  switch (position) {
  case 0:
    return time - kDay >= window.start;
  case 1:
    return time >= (previousRead ? 0 : window.start) && (window.end == 0 || time < window.end);
  default:
    return time + kDay <= window.end;
  }
}

BookingItem ReadBooking(CDbTable& row, int position)
{
  BookingItem item;
  item.date = row.GetField(QStringLiteral("Date"));
  item.time = FieldInt(row, QStringLiteral("Time"));
  item.timeText = FormatTimeMinutes(item.time, true);
  item.clockState = FieldInt(row, QStringLiteral("Clockstate"));
  item.terminalTime = FieldInt(row, QStringLiteral("OrgTime"));
  item.roundedTime = FieldInt(row, QStringLiteral("RndTime"));
  item.diff = FieldInt(row, QStringLiteral("Diff"));
  item.costText = row.GetField(QStringLiteral("Cost"));
  item.cost = item.costText.trimmed().toDouble();
  item.manual = item.terminalTime == 0 ? 1 : 0;
  item.dayPosition = position;
  item.status = row.GetField(QStringLiteral("Sft"));
  item.functionCode = FieldInt(row, QStringLiteral("Mc"));
  item.recNo = FieldInt(row, QStringLiteral("rec_num"));
  item.GsTn = FieldInt(row, QStringLiteral("GsTn"));
  item.GtTn = FieldInt(row, QStringLiteral("GtTn"));
  item.project = row.GetField(QStringLiteral("Project"));
  return item;
}

// A booking that the clock states show missing: no row, all times equal.
BookingItem InsertedBooking(const QString& date, int time, int clockState)
{
  BookingItem item;
  item.date = date;
  item.time = item.terminalTime = item.roundedTime = time;
  item.timeText = FormatTimeMinutes(time, true);
  item.clockState = clockState;
  item.dayPosition = 1;
  return item;
}
} // namespace

QString CCalcHelper::ReadDayBookings(const QString& date, const QString& cardNr, int previousDayEnd, int dayStart,
                                     int dayEnd, BookingList& list, bool withCodeTexts, const QString& /*timeColumn*/)
{
  list.clear();
  const BookingWindow window = DayWindow(previousDayEnd, dayStart, dayEnd);
  QString readDate = date;
  int position = 1;
  if (window.start < 0) {
    PrevDay(readDate);
    position = 0;
  }
  const int lastPosition = window.end > kDay ? 2 : 1;
  int expected = 0; // 0 a come is due, 1 a go
  for (; position <= lastPosition; ++position) {
    CDbTable rows;
    if (IsPlainInteger(readDate)
        && rows.Query(QStringLiteral("SELECT * from ") + MonthTableName(QStringLiteral("bk"), readDate)
                          + QStringLiteral(" where ") + PersonKeyEquals(QStringLiteral("persid"), cardNr) + QStringLiteral(" AND date=")
                          + readDate + QStringLiteral(" ORDER BY date,time,sec,rec_num"),
                      true)) {
      for (bool row = !rows.NotFound(); row; row = rows.Next()) {
        BookingItem item = ReadBooking(rows, position);
        if (!Keeps(window, position, item.time, window.start < 0))
          continue;
        // A row whose clock state is not the one due had its partner lost:
        // a come at 00:00 goes in front of it.
        if (item.clockState > 0 && item.clockState != kCome + expected) {
          list.push_back(InsertedBooking(date, 0, -1));
          expected = item.clockState - kCome;
        }
        if (withCodeTexts)
          item.functionText = GetFunctionCodeShort(item.functionCode);
        list.push_back(item);
        expected ^= 1;
      }
    }
    // An open come is closed at 24:00 of the evaluated date, but only once
    // the date's own rows are in: a come of the previous evening pairs with
    // the go of the morning.
    if (position >= 1 && !list.empty() && list.back().clockState == kCome)
      list.push_back(InsertedBooking(date, kDay, -kGo));
    NextDay(readDate);
  }
  QString text;
  for (const BookingItem& item : list) {
    if (!item.HasRow())
      text += item.timeText + QStringLiteral("   ");
    else
      text += item.timeText + (item.manual ? QStringLiteral("*") : QStringLiteral(" "))
              + (withCodeTexts ? item.functionText : QStringLiteral("  "));
  }
  return text;
}
