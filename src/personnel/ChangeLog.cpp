/*
 * Appends changes to a journal table and turns its rows back into display lines. The type number
 * steers both directions: the range tests decide which optional columns a row gets and which
 * sentence describes it when read. A new type therefore needs a place in one of those tests as
 * well as in the text switch. Reading builds one joined query from the filter, with the parameters
 * added in the order of their placeholders.
 */
#include "personnel/ChangeLog.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"

namespace {
const QString kTable = QStringLiteral("ChangeLog");

// Bookings form a closed range, 10 to 12. The absence and day-plan tests name their two values
// instead, so 31 or 41 belongs to no kind and gets neither text nor detail.
bool IsBooking(int type) { return type >= CHANGE_BOOKING_ADDED && type <= CHANGE_BOOKING_DELETED; }
bool IsAbsence(int type) { return type == CHANGE_ABSENCE_ADDED || type == CHANGE_ABSENCE_DELETED; }
bool IsDayPlan(int type) { return type == CHANGE_DAYPLAN_SET || type == CHANGE_DAYPLAN_REMOVED; }

// The minus test turns away eight-character numbers such as "-2024031". The fixed width matters to
// the period filter, which compares dates as text.
bool IsStoredDate(const QString& date) { return date.size() == 8 && IsPlainInteger(date) && date[0] != u'-'; }
} // namespace

QString ChangeTypeText(int type)
{
  switch (type) {
  case CHANGE_BOOKING_ADDED: return QStringLiteral("Hinzufügen einer Buchung");
  case CHANGE_BOOKING_CHANGED: return QStringLiteral("Ändern einer Buchung");
  case CHANGE_BOOKING_DELETED: return QStringLiteral("Löschen einer Buchung");
  case CHANGE_ABSENCE_ADDED: return QStringLiteral("Hinzufügen einer Abwesenheit");
  case CHANGE_ABSENCE_DELETED: return QStringLiteral("Löschen einer Abwesenheit");
  case CHANGE_DAYPLAN_SET: return QStringLiteral("Einstellung eines Tagesplanwechsels");
  case CHANGE_DAYPLAN_REMOVED: return QStringLiteral("Löschen eines Tagesplanwechsels");
  default: return QString();
  }
}

bool WriteChangeLog(const ChangeLogEntry& entry)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable))
    return false;
  // Fct takes the code for each kind of change, be it a function code, an absence code or a day
  // plan; only the type tells which. TimeFrom and DateTo are added below just for the kinds that
  // use them.
  FieldValues row{{QStringLiteral("PersId"), entry.persId},
                  {QStringLiteral("Type"), entry.type},
                  {QStringLiteral("level1"), g_strCurrentUser},
                  {QStringLiteral("DateFrom"), entry.dateFrom},
                  {QStringLiteral("Fct"), QString::number(entry.code)}};
  if (IsBooking(entry.type))
    row.emplace_back(QStringLiteral("TimeFrom"), QString::number(entry.timeFrom));
  if (IsAbsence(entry.type))
    row.emplace_back(QStringLiteral("DateTo"), entry.dateTo);
  return table.AppendRow(row);
}

QString ChangeDetail(int type, const QString& dateFrom, const QString& dateTo, const QString& timeFrom,
                     const QString& code)
{
  // The arg call with several values replaces all places in one pass, so a percent sign inside the
  // code text is not taken for a placeholder. A time text that is no number counts as 0 minutes.
  if (IsBooking(type))
    return QStringLiteral("am %1 um %2 mit Funktionscode: %3")
        .arg(DateToDisplay(dateFrom), FormatTimeMinutes(timeFrom.trimmed().toInt(), false), code.trimmed());
  if (IsAbsence(type))
    return QStringLiteral("von %1 bis %2 mit Funktionscode: %3")
        .arg(DateToDisplay(dateFrom), DateToDisplay(dateTo), code.trimmed());
  if (IsDayPlan(type))
    return QStringLiteral("am %1 mit Tagesplan: %2").arg(DateToDisplay(dateFrom), code.trimmed());
  return QString();
}

bool ReadChangeLog(const ChangeLogFilter& filter, std::vector<ChangeLogLine>& lines, QString* error)
{
  lines.clear();
  // On a new database the journal and the joined tables may not exist yet.
  for (const QString& name : {kTable, QStringLiteral("Password"), QStringLiteral("PersStam")}) {
    CDbTable table;
    // The result is not checked: if a table is still missing afterwards, the query below fails and
    // supplies the error message.
    OpenOrCreateTable(table, name);
  }
  // Rows of an unknown author or person are not listed; the service
  // account's rows carry its name as their key. Keys compare as text.
  QString sql = QStringLiteral(
      "SELECT c.`timestamp`, COALESCE(p.`user`, c.`level1`), c.`type`, s.`name`, c.`datefrom`, c.`dateto`,"
      " c.`timefrom`, c.`fct`"
      " FROM changelog c"
      " LEFT JOIN password p ON c.`level1` = CAST(p.`rec_num` AS CHAR)"
      " INNER JOIN persstam s ON c.`persid` = CAST(s.`filenr` AS CHAR)"
      " WHERE (p.`rec_num` IS NOT NULL OR (? <> '' AND c.`level1` = ?))");
  SqlParams params;
  // Bound twice because the condition has two placeholders for it: one tests that a name was
  // given, the other compares it. With an empty name only rows whose author has a password record
  // remain.
  params << filter.serviceAccount << filter.serviceAccount;
  if (!filter.persId.isEmpty()) {
    sql += QStringLiteral(" AND c.`persid` = ?");
    params << filter.persId;
  }
  // Eight-digit texts sort like the dates they hold, so the comparison here and BETWEEN in the
  // query agree, with both end days included. A reversed period, such as 20240401 to 20240331,
  // adds no condition.
  if (IsStoredDate(filter.dateFrom) && IsStoredDate(filter.dateTo) && filter.dateFrom <= filter.dateTo) {
    sql += QStringLiteral(" AND c.`datefrom` BETWEEN ? AND ?");
    params << filter.dateFrom << filter.dateTo;
  }
  // The rec_num keeps rows with the same timestamp in a fixed order.
  sql += QStringLiteral(" ORDER BY c.`timestamp`, c.`rec_num`");
  Snapshot result;
  DbError failure;
  if (!theDatabase.Query(sql, params, result, &failure)) {
    if (error)
      *error = failure.message;
    return false;
  }
  for (const auto& row : result.rows) {
    const auto text = [&row](int i) { return row[i].value_or(QString()); };
    const QString stamp = text(0);  // YYYY-MM-DD HH:MM:SS
    const int type = text(2).trimmed().toInt();
    // "2024-03-15 08:05:00" gives the date "24-03-15" and the time "08:05". A row of an unknown
    // type is still listed, with empty change and detail texts.
    lines.push_back({stamp.mid(2, 8), stamp.mid(11, 5), text(1).trimmed(), ChangeTypeText(type), text(3).trimmed(),
                     ChangeDetail(type, text(4).trimmed(), text(5).trimmed(), text(6), text(7))});
  }
  return true;
}
