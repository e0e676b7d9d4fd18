#pragma once
// What the accounts pane shows, without the window: a person's day results
// summed over a period, and the entries "Ist", "Soll", "Saldo" and every
// time and count account whose total is not zero, named by Cntnames.

#include "calc/DayResult.h"

#include <QString>
#include <vector>

class CDbTable;

// A single day stands for its whole month: first becomes its 1st and last
// its last day. A run of days stays as it is.
void AccountPeriod(QString& first, QString& last);

// True when PersStam holds a person of that file number.
bool IsKnownPerson(const QString& fileNr);

// The person's day results (ct<YYYYMM>, one seek per day) from first to last
// inclusive; missing tables and rows add nothing. Only Time1 to Time40 and
// Count1 to Count40 are read.
CDayResult SumDayResults(const QString& fileNr, const QString& first, const QString& last);

struct AccountEntry {
  QString label;
  QString value;
};

// "Ist", "Soll" and "Saldo", then the non-zero time accounts ("T<k>" or
// their Cntnames name of type "T") and count accounts ("C<k>" or their name
// of type "F", the value by the mask "##.#").
std::vector<AccountEntry> AccountEntries(const CDayResult& totals, CDbTable& cntnames);
// Only the time and count accounts of that list, counts by the mask.
std::vector<AccountEntry> NamedAccountEntries(const CDayResult& values, CDbTable& cntnames, const QString& countMask);
// Adds Ist, Soll, DSaldo, Time1..Time40 and Count1..Count40 of the table's current row.
void AddDayRow(CDbTable& results, CDayResult& totals);
