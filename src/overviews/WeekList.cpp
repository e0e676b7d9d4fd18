/*
 * Builds the work-time overview as finished cell texts, stored column by column. For each person
 * the stored day results are read first, month table by month table; then the period is walked day
 * by day and joined with that day's bookings. A person fills three rows in each column, and one
 * closing row holds the column totals. All columns must be added before the first person, since
 * the totals are sized and indexed by column.
 */
#include "overviews/WeekList.h"

#include "calc/CalcHelper.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/ReportRequest.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/WaitCursor.h"
#include "overviews/ListProgress.h"

#include <map>
#include <vector>

namespace {
struct DayResult {
  int worked = 0; // Ist + Time19
  int target = 0;
  int balance = 0; // DSaldo + Time19
  int dayEnd = 0;  // Hard11
};
using DayResults = std::map<QString, DayResult>;

// The person's day rows of one month between two days, in one statement.
void ReadDayResults(const QString& fileNr, const QString& from, const QString& to, DayResults& results)
{
  // The month of from picks the table, so both days must lie in one month. If the table can't be
  // described or the query fails, its days stay missing from the map and later count as 0.
  const QString table = MonthTableName(QStringLiteral("ct"), from);
  if (!theDatabase.DescribeTable(table))
    return;
  Snapshot rows;
  // Day rows only: no month row, no correction row.
  const QString sql = QStringLiteral("SELECT DATE_FORMAT(datum,'%Y%m%d'),ist,time19,soll,dsaldo,hard11 FROM ") + table
                      + QStringLiteral(" WHERE cardnr=? AND datum BETWEEN ? AND ? AND COALESCE(`%1`,0)=0"
                                       " AND COALESCE(correction,0)=0")
                          .arg(CDbTable::MapColumnName(QStringLiteral("all")));
  if (!theDatabase.Query(sql, {fileNr, from, to}, rows))
    return;
  const auto number = [](const std::optional<QString>& value) { return value ? value->trimmed().toInt() : 0; };
  // Time19 goes into worked time and balance alike: ist 480, time19 30 and dsaldo 0 give worked
  // 510 and balance 30. Null or non-numeric fields count as 0.
  for (const auto& row : rows.rows) {
    const int time19 = number(row[2]);
    results[row[0].value_or(QString())] = {number(row[1]) + time19, number(row[3]), number(row[4]) + time19,
                                           number(row[5])};
  }
}

// The person's rows from the day before the first day to the last day.
DayResults ReadPersonDays(const QString& fileNr, const QString& dayBefore, const QString& last)
{
  DayResults results;
  // Dates are YYYYMMDD, so text order is date order. From 20240131 to 20240229 the first pass
  // reads only 31 January, the second 1 to 29 February.
  for (QString from = dayBefore; from <= last; from = FirstDayOfNextMonth(from)) {
    const QString monthEnd = from.left(6) + QString::number(DaysInMonthOfDate(from));
    ReadDayResults(fileNr, from, std::min(monthEnd, last), results);
  }
  return results;
}
} // namespace

bool CWeekList::OnNewDocument()
{
  // BuildOverview dereferences the request unchecked, so it must be tested first.
  return CurrentReportRequest() && BuildOverview() == 1;
}

int CWeekList::BuildOverview()
{
  WaitCursor wait;
  const CReportRequest& request = *CurrentReportRequest();
  m_header.m_strTitle = QStringLiteral("Arbeitszeitübersicht");
  m_header.m_strDateLine = QStringLiteral("Datum: ") + DateToDisplay(GetToday());
  AddColumn(QStringLiteral("Name"), QString(), 30);

  std::vector<QString> days;
  // The day in days[i - 1] belongs to column i, as column 0 holds the name; the three sums follow
  // at n + 1 to n + 3.
  for (QString day = request.m_strFrom; day <= request.m_strTo && int(days.size()) < kMaxDays; NextDay(day)) {
    QString weekday;
    GetWeekdayName(day, &weekday);
    AddColumn(weekday.left(2), FormatDateMask(day, QStringLiteral("DD.MM.")), 5);
    days.push_back(day);
  }
  const int n = int(days.size());
  for (const char* head : {"Ist", "Soll", "Saldo"})
    AddColumn(QString::fromLatin1(head), QString(), 6);

  const auto worked = [](int minutes) { return FormatAccountMinutesRounded(minutes); };
  std::vector<int> totals(size_t(m_nColumns), 0);
  // The day before the period is read as well, because its day end is passed as the previous end
  // when the first day's bookings are listed.
  QString dayBefore = request.m_strFrom;
  PrevDay(dayBefore);
  CCalcHelper helper;
  CDayRowStore store; // a person's month of bookings read once
  BookingList bookings;
  CListProgress progress(m_header.m_strTitle, request.m_pPersons);
  int done = 0;
  for (const GroupPersonNode* person = request.m_pPersons; person; person = person->next) {
    m_columns[0] << person->name << QString() << QString();
    const DayResults results = ReadPersonDays(person->fileNr, dayBefore, n > 0 ? days.back() : dayBefore);
    const auto before = results.find(dayBefore);
    int previousEnd = before != results.end() ? before->second.dayEnd : 0;
    int sumWorked = 0, sumTarget = 0, sumBalance = 0;
    for (int i = 1; i <= n; ++i) {
      const QString& day = days[size_t(i - 1)];
      const auto found = results.find(day);
      const int currentEnd = found != results.end() ? found->second.dayEnd : 0;
      QString workedText;
      if (found != results.end()) {
        sumWorked += found->second.worked;
        sumTarget += found->second.target;
        sumBalance += found->second.balance;
        totals[size_t(i)] += found->second.worked;
        workedText = worked(found->second.worked);
      }
      helper.ListDayBookings(day, person->fileNr, previousEnd, currentEnd, 0, bookings, false, &store);
      // A lone booking fills only the first row, so it isn't shown again as the last one.
      m_columns[size_t(i)] << (bookings.empty() ? QString() : bookings.front().timeText)
                           << (bookings.size() >= 2 ? bookings.back().timeText : QString()) << workedText;
      // A day without a stored row passes on 0, not the end of an older day.
      previousEnd = currentEnd;
    }
    const int sums[] = {sumWorked, sumTarget, sumBalance};
    for (int k = 0; k < 3; ++k) {
      const size_t column = size_t(n + 1 + k);
      m_columns[column] << (k == 2 ? FormatSignedMinutesEx(sums[k]) : worked(sums[k])) << QString() << QString();
      totals[column] += sums[k];
    }
    // Cancelling also drops the persons already done, so no partial list remains, and
    // OnNewDocument returns false.
    if (!progress.Step(++done)) {
      ClearRows();
      return 0;
    }
  }
  m_strDescription = request.m_strSecondName;
  m_strFirstDay = DateToDisplay(request.m_strFrom);
  m_strLastDay = DateToDisplay(request.m_strTo);

  m_columns[0] << QStringLiteral("Gesamt:");
  for (int column = 1; column < m_nColumns; ++column)
    m_columns[size_t(column)] << worked(totals[size_t(column)]);
  return 1;
}
