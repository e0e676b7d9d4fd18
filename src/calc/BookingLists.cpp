// The bookings of one person around one day for printouts, week lists and
// mailed reports: a window may reach into the evening before and the
// morning after (night shifts), so up to three dates are read in turn, each
// with its own rule for which rows belong to the day.
#include "calc/CalcHelper.h"

#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
constexpr int kDay = 1440;
constexpr int kJobEndOfList = 80;

// The date being read: the day before (items at position 0), the day
// itself (1) or the day after (2).
enum Mode : int { kPreviousDay = 0, kOwnDay = 1, kNextDay = 2 };

bool Takes(int mode, int minute, int windowStart, int windowEnd)
{
  switch (mode) {
  case kPreviousDay:
    return minute > std::abs(windowStart);
  case kOwnDay:
    return minute + kDay > windowStart && (minute < windowEnd || windowEnd == 0);
  default:
    return minute + kDay <= windowEnd;
  }
}

// The lists' own reading of a booking: the manual flag is the booking's
// status -1 (what the pane and the editors store for a typed booking).
void TakeListReading(BookingItem& item, int mode)
{
  item.manual = LeadingInt(item.status) == -1 ? 1 : 0;
  item.dayPosition = mode;
}

BookingItem JobListItem(CDbTable& row, int mode)
{
  BookingItem item = ReadBookingItem(row);
  TakeListReading(item, mode);
  item.kind = FieldInt(row, QStringLiteral("Id"));
  item.partDiff = FieldInt(row, QStringLiteral("PartDiff"));
  item.count1 = row.GetField(QStringLiteral("Count1")).trimmed().toDouble();
  item.count2 = row.GetField(QStringLiteral("Count2")).trimmed().toDouble();
  item.jobText = row.GetField(QStringLiteral("JobStr")).left(50);
  item.recNo = row.GetRecNo();
  return item;
}

QString SummaryText(const BookingList& items, bool withCodeTexts)
{
  QString text;
  for (const BookingItem& item : items)
    text += item.timeText + (item.manual ? QStringLiteral("*") : QStringLiteral(" "))
            + (withCodeTexts ? item.functionText : QStringLiteral("  "));
  return text;
}

bool SameMonth(const QString& first, const QString& second) { return first.left(6) == second.left(6); }

// A job window value on the clock of the following day.
int RaisedWindowValue(int value) { return value != 0 && value < kDay ? value + kDay : value; }

// The minute of an item on the clock of the listed day.
int DayMinute(const BookingItem& item) { return item.time + (item.dayPosition - kOwnDay) * kDay; }

// Merges the named jobs' runs into marks of how many run at once.
int BuildJobTimeline(const std::vector<JobPair>& pairs, std::vector<JobTimelineMark>& timeline)
{
  timeline.clear();
  // The count valid at a minute is the one of the last mark at or before it.
  const auto markAt = [&timeline](int minute) {
    auto at = std::find_if(timeline.begin(), timeline.end(), [minute](const JobTimelineMark& mark) {
      return mark.minute >= minute;
    });
    if (at != timeline.end() && at->minute == minute)
      return at;
    const int running = at == timeline.begin() ? 0 : std::prev(at)->running;
    return timeline.insert(at, JobTimelineMark{minute, -1, running});
  };
  for (const JobPair& pair : pairs) {
    if (pair.start->jobText.trimmed().isEmpty())
      continue;
    const int from = DayMinute(*pair.start);
    const int to = pair.end ? DayMinute(*pair.end) : 0;
    markAt(from);
    if (pair.end)
      markAt(to);
    // An open job runs on to the end of the timeline.
    for (JobTimelineMark& mark : timeline)
      if (mark.minute >= from && (!pair.end || mark.minute < to))
        ++mark.running;
  }
  std::erase_if(timeline, [](const JobTimelineMark& mark) { return mark.running == 0; });
  for (size_t i = 0; i + 1 < timeline.size(); ++i)
    timeline[i].endMinute = timeline[i + 1].minute;
  return int(timeline.size());
}
} // namespace

QString CCalcHelper::ListDayBookings(const QString& date, const QString& person, int windowStart, int windowEnd,
                                     int /*unused*/, BookingList& items, bool withCodeTexts, CDayRowStore* store)
{
  items.clear();
  QString day = date;
  int start = windowStart;
  for (int mode = windowStart < 0 ? kPreviousDay : kOwnDay;; ++mode) {
    for (BookingItem& item : ReadBookingRows(person, {day}, store)) {
      if (!Takes(mode, item.time, start, windowEnd))
        continue;
      TakeListReading(item, mode);
      if (withCodeTexts)
        item.functionText = GetFunctionCodeShort(item.functionCode);
      items.push_back(std::move(item));
    }
    if (mode != kPreviousDay && !(mode == kOwnDay && windowEnd > kDay))
      break;
    start = 0;
    const QString before = day;
    NextDay(day);
    CDbTable nextMonth;
    if (!SameMonth(before, day) && !nextMonth.Open(MonthTableName(QStringLiteral("bk"), day)))
      break;
  }
  return SummaryText(items, withCodeTexts);
}

void CCalcHelper::ListJobDay(CDbTable& source, const QString& person, const QString& day, int mode,
                             int windowStart, int windowEnd, bool withCodeTexts, BookingList& items,
                             BookingList& lastItems)
{
  source.SetIndex(QStringLiteral("TPersDateTime"));
  if (!source.SeekKey(person, day))
    return;
  do {
    if (!Takes(mode, FieldInt(source, QStringLiteral("Time")), windowStart, windowEnd))
      continue;
    BookingItem item = JobListItem(source, mode);
    if (withCodeTexts)
      item.functionText = GetFunctionCodeShort(item.functionCode);
    if (item.kind == kJobEndOfList) {
      lastItems.push_back(item);
      continue;
    }
    // Where an end is due, a booking whose code says so does not close the
    // job: it and the row after it are left out.
    if (items.size() % 2 == 1 && GetFunctionCodeCtrl1(item.functionCode) != 0) {
      if (!source.Next())
        source.Last();
      continue;
    }
    items.push_back(item);
  } while (source.SeekNextSame(person, day));
}

QString CCalcHelper::ListJobBookings(const QString& date, const QString& person, int windowStart, int windowEnd,
                                     CDbTable* table, BookingList& items, bool withCodeTexts)
{
  items.clear();
  if (!table || !table->Exists())
    return QString();
  const int start = RaisedWindowValue(windowStart);
  const int end = RaisedWindowValue(windowEnd);
  BookingList lastItems;
  CDbTable otherMonth;  // the booking table of a month the caller's table does not hold
  QString day = date;
  if (windowStart < 0) {
    PrevDay(day);
    const bool fromOtherMonth =
      !SameMonth(day, date) && otherMonth.Open(MonthTableName(QStringLiteral("bk"), day));
    ListJobDay(fromOtherMonth ? otherMonth : *table, person, day, kPreviousDay, start, end, withCodeTexts, items,
               lastItems);
    NextDay(day);
  }
  ListJobDay(*table, person, day, kOwnDay, windowStart < 0 ? 0 : start, end, withCodeTexts, items, lastItems);
  if (end > kDay) {
    const QString before = day;
    NextDay(day);
    const bool ownTable = SameMonth(before, day);
    if (ownTable || otherMonth.Open(MonthTableName(QStringLiteral("bk"), day)))
      ListJobDay(ownTable ? *table : otherMonth, person, day, kNextDay, start, end, withCodeTexts, items, lastItems);
  }
  items.insert(items.end(), lastItems.begin(), lastItems.end());
  return SummaryText(items, withCodeTexts);
}

int CCalcHelper::PairJobBookings(const BookingList& items, std::vector<JobPair>& pairs,
                                 std::vector<JobTimelineMark>* timeline)
{
  pairs.clear();
  bool expectStart = true;
  const auto endOpenPairs = [&pairs](const BookingItem& item, auto&& matches) {
    for (JobPair& pair : pairs)
      if (!pair.end && matches(pair))
        pair.end = &item;
  };
  for (const BookingItem& item : items) {
    switch (item.kind) {
    case 31:
    case 32:
      if (expectStart)
        pairs.push_back({&item});
      else
        endOpenPairs(item, [](const JobPair&) { return true; });
      expectStart = !expectStart;
      break;
    case 71: {
      const auto open = std::find_if(pairs.rbegin(), pairs.rend(), [&item](const JobPair& pair) {
        return !pair.end && pair.start->jobText == item.jobText;
      });
      if (open != pairs.rend())
        open->end = &item;
      else
        pairs.push_back({&item});
      break;
    }
    case 73:
      pairs.push_back({&item});
      break;
    case 74:
      endOpenPairs(item, [](const JobPair& pair) { return pair.start->kind == 73; });
      break;
    default:
      break;
    }
  }
  if (!timeline)
    return int(items.size());
  return BuildJobTimeline(pairs, *timeline);
}
