#pragma once
// The exception list "Ausnahmeliste": per chosen person and day of a period
// the abnormalities of the bookings (an odd number, hard core-time
// violations, bookings outside the day plan's frame, days without any
// entry), counted per day, per person and in total. The abnormalities
// dialog holds one of these and rebuilds it on every refresh. Opened from a
// report definition of page format 5 or more, the document holds the
// balance list "Zeitkonten" of one person instead.

#include "common/data/GroupPersonNode.h"
#include "overviews/ListDoc.h"

class CSaldoDoc : public CListDoc {
public:
  static constexpr int kExceptionColumns = 12;
  // Columns of the counts; an empty day column marks a row that is no day row.
  static constexpr int kDayColumn = 6;
  static constexpr int kFirstCount = 7;

  // Mode 0: a row per person with abnormalities; 1: the day rows; 2: each
  // person's day rows and then its row. Always a closing row. Replaces what
  // the document held; returns 1, or 0 when the user cancelled it (no rows
  // then).
  int BuildExceptionList(const GroupPersonNode* persons, QString first, QString last, int mode, int firstAndLastOnly,
                         int coreTimeCheck, int frameCheck, int noEntryCheck, int oddCountCheck);
  // The balances of the main window's own person (the user's person filter),
  // else of the first person by name: today's balance and capping, and the
  // month before last month's balance changes and capped amounts.
  int BuildBalanceList();
  bool OnNewDocument() override;

  // The exception list's file number of each row, beside its texts (empty
  // for the closing row), so that a row leads back to its person.
  QStringList m_fileNumbers;
  // G-Saldo, Kapp+, Kapp-, V-Saldo, V-Kapp+, V-Kapp- in minutes.
  std::array<int, 6> m_balances{};
};

// Registers the balance list with its view for its template.
void RegisterSaldoWindows();
