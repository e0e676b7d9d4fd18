#pragma once
// A person's time-group changes (TGChange): dated periods in which another
// time group than the person's own applies. The engine reads them by the
// day; the personnel sheet replaces a person's rows as a whole.

#include "common/data/Database.h"

#include <QString>
#include <vector>

struct TimeGroupChange {
  int recNo = -1;     // rec_num of the stored row; -1 not stored
  int timeGroup = 0;  // a Departm code
  QString fromDate;   // YYYYMMDD, empty when not set
  QString toDate;
};

// The person's rows in the order they were stored; none without the table.
std::vector<TimeGroupChange> ReadTimeGroupChanges(const QString& fileNr);
// Replaces every row of the person by the changes, in their order, in one
// transaction (the table is created before it); false with the error.
bool SaveTimeGroupChanges(const QString& fileNr, const std::vector<TimeGroupChange>& changes, DbError* error);
// Deletes the person's stored row; a row that is gone already is no error.
bool DeleteTimeGroupChange(const QString& fileNr, int recNo, DbError* error);
// What is wrong with a change the user entered ("" when nothing).
QString TimeGroupChangeRefusal(const TimeGroupChange& change);
// The days a deleted change affected: from its earlier to its later date;
// an open end runs to today, a missing start from the calculation start.
std::pair<QString, QString> AffectedPeriod(const TimeGroupChange& change, const QString& calcStart,
                                           const QString& today);
