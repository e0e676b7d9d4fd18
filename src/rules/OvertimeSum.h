#pragma once
// The overtime-sum block that day plans, period plans and time groups
// carry: five sums of a threshold, an account text and a "Kein Saldo"
// flag text, as the engine reads them (CSumRule). The account text holds
// four account numbers of five places each, then the factor in five
// places. What the editor shows of a threshold and how it reads it back.

#include "calc/PlanData.h"

#include <QString>
#include <array>

using COvertimeSumBlock = std::array<CSumRule, 5>;

constexpr int kSumTargetTime = -100;  // "Sol": the day's target time
constexpr int kSumAccountCount = 4;
constexpr int kSumFieldWidth = 5;

// Account k (0..3) of a sum's text, five characters; null when the field
// starts beyond the end of the text.
QString SumAccountField(const QString& text, int k);
// The factor of a sum's text, without the blanks that fill it.
QString SumFactor(const QString& text);
// The account text of a sum: each number as "%d" filled to five places
// (0 for an empty field), then the factor filled and cut to five.
QString WriteSumText(const std::array<int, kSumAccountCount>& accounts, const QString& factor);
// Whether a factor can be stored: blanks, or a whole number (a sign allowed).
bool IsSumFactor(const QString& factor);

// What the "AAA:AA" field shows: "Sol" for the target time, else hours
// right-aligned in three places (a minus sign among them), ":" and the
// minutes ("  8:30", " -1:30").
QString SumThresholdText(int minutes);
// Reads the field back: "Sol" in the first three places is the target
// time; otherwise the hours of the first three places times 60 plus the
// minutes of the last two, negative with a minus sign among the hours.
// Blanks read as 0. False for letters, or minutes above 59.
bool ReadSumThreshold(const QString& text, int& minutes);

// The Sum00..Sum04 column of day plans and period plans: the account text
// in its 25 places, then the flag. An empty text (no sum) stays empty, so
// a flag never lands among the accounts.
QString StoredSumColumn(const CSumRule& sum);
// The sum of a stored column and its threshold; the flag is empty when
// the text is shorter than 26 characters.
CSumRule SumFromColumn(const QString& stored, int threshold);
