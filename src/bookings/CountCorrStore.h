#pragma once
// The manual corrections of a person's day (table CountCorr, the columns of
// the day results): one row per person and day, which the calculation adds
// to the day's accounts. The one writer of the table: the account editing
// replaces a value, the account transfer and the correction requests add
// to one, the bookings window sets the frame-time flags. A write finds or
// appends the row in one transaction under the person's lock, so two
// workstations correcting one day make one row.

#include "bookings/BookingStore.h"
#include "common/data/Database.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Column and value of a correction: Saldo, Hard8, Hard6, Hard19, Hard20,
// Time1..Time50 (minutes), Count1..Count40.
using CorrectionValues = std::vector<std::pair<QString, double>>;

enum class CorrectionMode {
  Replace,  // the value takes the place of the former correction
  Add,      // the value is added to it
};

// The day's correction row, every column's text by lower-case name.
struct CorrectionRow {
  std::map<QString, QString> fields;

  QString Field(const QString& column) const;
};

// Whether a column is one a correction may write.
bool IsCorrectionColumn(const QString& column);

class CCountCorrStore {
public:
  explicit CCountCorrStore(CDatabase& database = theDatabase);

  // Creates the table when it is missing; a write does it before its
  // transaction. False when it exists neither before nor after.
  bool Prepare();
  // The person's row of the day; none without one or without the table.
  std::optional<CorrectionRow> Read(const QString& person, const QString& date);
  // Writes the values into the person's row of the day, a new row whole
  // (CardNr, Datum, correction "T", Hard19 and Hard20 -1, the values).
  // Changed; PersonGone without a PersStam row; NotStored when a statement
  // or the commit failed (nothing is written); Nothing for a value of a
  // column that is no correction's; Refused for a day outside the years.
  BookingOutcome Write(const QString& person, const QString& date, const CorrectionValues& values,
                       CorrectionMode mode);
  // Write, then the person recalculated for that day.
  BookingResult Store(const QString& person, const QString& date, const CorrectionValues& values,
                      CorrectionMode mode);

private:
  bool WriteUnit(const QString& person, const QString& date, const CorrectionValues& values, CorrectionMode mode,
                 BookingOutcome& outcome);

  CDatabase& m_database;
};
