#pragma once
// The running balance (Saldo) of a day-result row. The calculation writes
// -60039 into a row of a day it did not calculate (planned vacation on a
// future day): such a row carries no balance, and a reader takes the last
// calculated day's balance, or none.

constexpr int kNoBalance = -60039;

inline bool HasBalance(int saldo) { return saldo != kNoBalance; }
