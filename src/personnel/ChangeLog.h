#pragma once
// The change journal (ChangeLog): who changed which booking, absence or
// day-plan change of a person. The bookings, the absences and the month
// overview append one row per change through WriteChangeLog; the change-log
// dialog reads the rows back with readable texts through ReadChangeLog.

#include <QString>
#include <vector>

enum ChangeType : int {
  CHANGE_BOOKING_ADDED = 10,
  CHANGE_BOOKING_CHANGED = 11,
  CHANGE_BOOKING_DELETED = 12,
  CHANGE_ABSENCE_ADDED = 30,
  CHANGE_ABSENCE_DELETED = 32,
  CHANGE_DAYPLAN_SET = 40,
  CHANGE_DAYPLAN_REMOVED = 42,
};

// The text of a change type; empty for other types.
QString ChangeTypeText(int type);

// One change. Bookings give dateFrom, the time and the function code;
// absences dateFrom, dateTo and the absence code; day-plan changes dateFrom
// and the day plan's code.
struct ChangeLogEntry {
  int type = 0;
  QString persId;
  QString dateFrom;    // YYYYMMDD
  QString dateTo;      // YYYYMMDD, absences only
  int timeFrom = -1;   // minutes, bookings only
  int code = 0;        // function code, absence code or day plan
};

// Appends the row with the current user's key as its author, creating the
// table when it is missing; the server stamps the time. False when nothing
// was written.
bool WriteChangeLog(const ChangeLogEntry& entry);

// Which rows to list: empty values do not filter. The period applies only
// when both dates are given and in order.
struct ChangeLogFilter {
  QString persId;
  QString dateFrom;
  QString dateTo;
  QString serviceAccount; // its name: the rows it wrote are listed under it
};

// A listed row, as the dialog shows it.
struct ChangeLogLine {
  QString date;    // YY-MM-DD of the server's stamp
  QString time;    // HH:MM of the server's stamp
  QString user;    // the author's user name
  QString change;  // the change type's text
  QString person;  // the person's name
  QString detail;
};

// The rows of known authors (users and the service account) and persons
// under the filter, oldest first; the tables it joins are created when
// missing. False (no rows, the server's message in error) when the query fails.
bool ReadChangeLog(const ChangeLogFilter& filter, std::vector<ChangeLogLine>& lines, QString* error = nullptr);

// The detail text of a row: its dates as DD.MM.YY, its time as H:MM with a
// leading blank below ten hours, and its code.
QString ChangeDetail(int type, const QString& dateFrom, const QString& dateTo, const QString& timeFrom,
                     const QString& code);
