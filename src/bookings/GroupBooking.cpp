/*
 * Turns the lines into begin and end rows for each known person, all appended in one transaction.
 * A first pass checks the dates and collects the month tables and the first and last day; the
 * tables are then opened or created, and only after that are rows appended. A table or row that
 * fails ends it with stored false and a count of 0.
 */
#include "bookings/GroupBooking.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "shell/DayBookingEdit.h"

#include <set>

namespace {
// Minute 0 is midnight and a valid begin; a negative value means none was given.
bool IsTaken(const GroupBookingLine& line) { return IsRealDate(line.date) && line.begin >= 0; }

// The persons that have a PersStam row, in the given order.
std::vector<QString> KnownPersons(const std::vector<QString>& persons)
{
  std::vector<QString> known;
  Snapshot found;
  for (const QString& person : persons)
    if (theDatabase.Query(QStringLiteral("SELECT 1 FROM persstam WHERE FileNr = ? LIMIT 1"), {person}, found)
        && !found.rows.empty())
      known.push_back(person);
  return known;
}

bool AppendBooking(const QString& table, const QString& person, const QString& date, int time,
                   std::optional<int> code)
{
  FieldValues row{{QStringLiteral("PersId"), person}, {QStringLiteral("Date"), date}, {QStringLiteral("Time"), time}};
  if (code)
    row.emplace_back(QStringLiteral("Mc"), *code);
  CDbTable bookings;
  return bookings.Open(table) && bookings.AppendRow(row);
}
} // namespace

GroupBookingResult StoreGroupBookings(const std::vector<GroupBookingLine>& lines, const std::vector<QString>& persons)
{
  GroupBookingResult result;
  std::set<QString> tables;
  for (const GroupBookingLine& line : lines) {
    if (!IsTaken(line))
      continue;
    // Checked for the lines before a row is written, so one refused date stops the whole store.
    if (RefuseDateOutsideYears(line.date)) {
      result.stored = false;
      return result;
    }
    tables.insert(MonthTableName(QStringLiteral("bk"), line.date));
    // An empty text sorts before any date, so first needs the test for empty and last does not.
    if (result.first.isEmpty() || line.date < result.first)
      result.first = line.date;
    if (line.date > result.last)
      result.last = line.date;
  }
  const std::vector<QString> known = KnownPersons(persons);
  if (tables.empty() || known.empty())
    return result;
  for (const QString& table : tables) {
    CDbTable bookings;
    if (!OpenOrCreateTable(bookings, table)) {
      result.stored = false;
      return result;
    }
  }
  int booked = 0;
  result.stored = RunInTransaction(Refusal::Journalled, [&] {
    // Set back inside the body, so a body run again would not count its rows twice.
    booked = 0;
    for (const GroupBookingLine& line : lines) {
      if (!IsTaken(line))
        continue;
      const QString table = MonthTableName(QStringLiteral("bk"), line.date);
      for (const QString& person : known) {
        if (!AppendBooking(table, person, line.date, line.begin, std::nullopt))
          return false;
        ++booked;
        // One line from 480 to 960 for 3 persons gives 6 rows; without an end it gives 3.
        if (line.end >= 0) {
          if (!AppendBooking(table, person, line.date, line.end, line.code))
            return false;
          ++booked;
        }
      }
    }
    return true;
  });
  result.booked = result.stored ? booked : 0;
  return result;
}
