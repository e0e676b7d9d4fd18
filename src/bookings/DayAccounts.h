#pragma once
// The day accounts of the bookings window, as the calculation stored them:
// actual and target time, the day balance, the day's changes of the two
// carried accounts, the time and count accounts that are not zero and the
// flex accounts; and the two frame-time flags of the day (CountCorr Hard19
// and Hard20: -2 counts the time before or after the frame time, -1 not).

#include "bookings/BookingStore.h"

#include <QString>
#include <optional>
#include <vector>

struct AccountLine {
  QString account;  // "Konto"
  QString name;     // "Bezeichner"
  QString value;    // "Wert"

  bool operator==(const AccountLine&) const = default;
};

struct DayAccounts {
  std::vector<AccountLine> lines;  // empty when the day has no result row
  bool beforeFrame = false;        // "vor der Rahmenzeit"
  bool afterFrame = false;         // "nach der Rahmenzeit"
  bool hasPreviousDay = false;
  int previousDayEnd = 0;          // Hard11 of the day before
  bool hasDay = false;
  int dayEnd = 0;                  // Hard11 of the day
};

DayAccounts ReadDayAccounts(const QString& person, const QString& date);

enum class FrameEdge : int { Before = 0, After = 1 };

// Writes the flag of one edge into the day's CountCorr row (a new row
// carries both flags, the table is created when missing) and recalculates
// the day: Changed, or NotStored when nothing was written.
BookingResult StoreFrameTimeCorrection(const QString& person, const QString& date, FrameEdge edge, bool checked);

// The account editing and the account transfer: per account of a kind the
// day's value and the day's manual correction.
enum class AccountKind : int { Time = 0, Count = 1 };

struct CorrectionLine {
  QString account;     // "Konto": SALDO, VHZ, Kapp+, or T / C and the number
  QString name;        // "Bezeichner"
  QString column;      // of the day results and of CountCorr
  QString sum;         // "Summe", as shown
  QString correction;  // "Korrektur", as shown

  bool operator==(const CorrectionLine&) const = default;
};

// The time mode's three fixed accounts, then the time accounts of Cntnames
// in the table's order; the count mode the count accounts. Empty when the
// day has no result row.
std::vector<CorrectionLine> ReadCorrectionLines(const QString& person, const QString& date, AccountKind kind);

// The value a typed correction stores: in the time mode minutes as
// ParseMinutes reads them (none for a text it cannot read or below -59999
// minutes), in the count mode the whole number at the start of the text.
std::optional<int> ParseCorrection(const QString& text, AccountKind kind);
