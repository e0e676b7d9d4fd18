#pragma once
// Recalculation of chosen persons over a period, the rebuild of the running
// balance without calculation, and the calculation queue (CalcTA) that a
// communication-client process fills after it stored terminal bookings.

#include "common/data/PersonSelector.h"

#include <QString>
#include <vector>

class CTimeCalc;
class ICalcProgress;

// Works off CalcTA: each row's person from Date to To (empty: Date alone) is
// recalculated with one calculation object; the row is deleted when done or
// refused by the engine and kept (and journaled) when the calculation failed.
// In a background mode a one-day row also recalculates the day before.
void ProcessCalcQueue();

// Each person over the period with the one calculation object, until the
// progress window is cancelled or the program asked to end; stops, false, at
// a run that could not be stored (the engine has told it).
bool RecalculatePersons(CTimeCalc& calc, const std::vector<PersonEntry>& persons, const QString& from,
                        const QString& to);

// For every day after from up to to that has a day row: Saldo := Saldo of
// from (0 without a row) + the sum of DSaldo over the days after from up to
// that day, across the month tables. Days without a row add nothing. Each
// person's month rows are read once and written together, one transaction
// per person; the progress shows each person's days, and a cancel ends the
// work before the next person. False, told to the user, when a person's
// balances could not be stored; the work stops there.
bool RebuildBalances(const std::vector<PersonEntry>& persons, const QString& from, const QString& to,
                     ICalcProgress* progress = nullptr);

// One person's rebuild of the balances as one unit of work; false when it
// could not be stored.
bool RebuildPersonBalances(const QString& person, const QString& from, const QString& to,
                           ICalcProgress* progress = nullptr);
// Tells the user that the person's balances could not be stored.
void TellBalancesNotStored(const QString& name, const QString& person);
