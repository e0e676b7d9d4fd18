#pragma once
// The rebuild of the running balance of stored day rows, without calculation.

#include "common/data/PersonSelector.h"

#include <QString>
#include <vector>

// For every day after from up to to that has a day row: Saldo := Saldo of
// from (0 without a row) + the sum of DSaldo over the days after from up to
// that day, across the month tables. Days without a row add nothing.
void RebuildBalances(const std::vector<PersonEntry>& persons, const QString& from, const QString& to);
