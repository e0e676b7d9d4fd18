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
#include "common/format/TextUtil.h"

#include <QStringList>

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

// The booking a row holds; field gives a column's text.
template <class Field>
BookingItem BookingOfRow(const Field& field)
{
  BookingItem item;
  item.date = field(QStringLiteral("Date"));
  item.time = LeadingInt(field(QStringLiteral("Time")));
  item.timeText = FormatTimeMinutes(item.time, true);
  item.clockState = LeadingInt(field(QStringLiteral("Clockstate")));
  item.terminalTime = LeadingInt(field(QStringLiteral("OrgTime")));
  const QString rounded = field(QStringLiteral("RndTime"));
  item.roundedTime = LeadingInt(rounded);
  item.roundedTimeStored = !rounded.isEmpty();
  item.diff = LeadingInt(field(QStringLiteral("Diff")));
  item.costText = field(QStringLiteral("Cost"));
  item.cost = item.costText.trimmed().toDouble();
  item.manual = item.terminalTime == 0 ? 1 : 0;
  item.status = field(QStringLiteral("Sft"));
  item.functionCode = LeadingInt(field(QStringLiteral("Mc")));
  item.recNo = LeadingInt(field(QStringLiteral("rec_num")));
  item.GsTn = LeadingInt(field(QStringLiteral("GsTn")));
  item.GtTn = LeadingInt(field(QStringLiteral("GtTn")));
  item.project = field(QStringLiteral("Project"));
  return item;
}

// The rows of the person on the dates (in ascending order) of one month
// table, in the order of date, time, seconds and creation: from the run's
// store, else with one statement.
void ReadMonthRows(const QString& table, const QString& cardNr, const QStringList& dates, CDayRowStore* store,
                   std::vector<BookingItem>& items)
{
  if (store) {
    if (CDayRowStore::Table* rows = PersonBookingRows(*store, table, cardNr))
      for (const QString& date : dates)
        for (const CDayRowStore::Row* row : rows->OfDate(date))
          items.push_back(BookingOfRow([rows, row](const QString& column) { return rows->Field(*row, column); }));
    return;
  }
  CDbTable rows;
  if (rows.Query(QStringLiteral("SELECT * from ") + table + QStringLiteral(" where ")
                     + PersonKeyEquals(QStringLiteral("persid"), cardNr) + QStringLiteral(" AND date>=")
                     + SqlLiteral(dates.first()) + QStringLiteral(" AND date<=") + SqlLiteral(dates.last())
                     + QStringLiteral(" ORDER BY date,time,sec,rec_num"),
                 true))
    for (bool row = !rows.NotFound(); row; row = rows.Next())
      items.push_back(ReadBookingItem(rows));
}
} // namespace

std::vector<BookingItem> ReadBookingRows(const QString& cardNr, const QStringList& dates, CDayRowStore* store)
{
  std::vector<BookingItem> items;
  for (qsizetype first = 0; first < dates.size();) {
    const QString table = MonthTableName(QStringLiteral("bk"), dates[first]);
    qsizetype last = first;
    while (last + 1 < dates.size() && MonthTableName(QStringLiteral("bk"), dates[last + 1]) == table)
      ++last;
    ReadMonthRows(table, cardNr, dates.mid(first, last - first + 1), store, items);
    first = last + 1;
  }
  return items;
}

BookingItem ReadBookingItem(CDbTable& row)
{
  return BookingOfRow([&row](const QString& column) { return row.GetField(column); });
}

CDayRowStore::Table* PersonBookingRows(CDayRowStore& store, const QString& table, const QString& cardNr)
{
  return store.Rows(table, PersonKeyEquals(QStringLiteral("persid"), cardNr), QStringLiteral("date,time,sec,rec_num"),
                    QStringLiteral("date"));
}

QString CCalcHelper::ReadDayBookings(const QString& date, const QString& cardNr, int previousDayEnd, int dayStart,
                                     int dayEnd, BookingList& list, bool withCodeTexts, const QString& /*timeColumn*/,
                                     CDayRowStore* store)
{
  list.clear();
  if (!IsPlainInteger(date))
    return QString();
  const BookingWindow window = DayWindow(previousDayEnd, dayStart, dayEnd);
  // The dates read: the previous one when the day begins on it, the date,
  // the following one when the day ends on it.
  QStringList dates;
  QString readDate = date;
  const int firstPosition = window.start < 0 ? 0 : 1;
  const int lastPosition = window.end > kDay ? 2 : 1;
  if (firstPosition == 0)
    PrevDay(readDate);
  for (int position = firstPosition; position <= lastPosition; ++position) {
    dates << readDate;
    NextDay(readDate);
  }
  const std::vector<BookingItem> rows = ReadBookingRows(cardNr, dates, store);
  int expected = 0; // 0 a come is due, 1 a go
  for (int position = firstPosition; position <= lastPosition; ++position) {
    const QString& rowDate = dates[position - firstPosition];
    for (BookingItem item : rows) {
      if (item.date != rowDate || !Keeps(window, position, item.time, firstPosition == 0))
        continue;
      item.dayPosition = position;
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
    // An open come is closed at 24:00 of the evaluated date, but only once
    // the date's own rows are in: a come of the previous evening pairs with
    // the go of the morning.
    if (position >= 1 && !list.empty() && list.back().clockState == kCome)
      list.push_back(InsertedBooking(date, kDay, -kGo));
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
