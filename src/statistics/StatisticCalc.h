#pragma once
// The computation of a statistic without a window: the intervals of the
// period, one read of each month's day-result table (ct<YYYYMM>) in
// card-number and date order, the values summed by group, interval and
// column as the column's code says, and the totals. Choosing the persons
// and the period is the caller's (the generator's filter step).

#include "statistics/StatisticDef.h"

#include <QString>
#include <QStringList>
#include <vector>

struct StatisticCell {
  double value = 0;
  QString text;
};

struct StatisticInterval {
  QString first;  // YYYYMMDD; empty for the interval "Gesamt"
  QString last;
  QString label;
  std::vector<double> totals;                     // one per column
  std::vector<std::vector<StatisticCell>> cells;  // per column, one cell per group

  StatisticInterval() = default;
  StatisticInterval(QString firstDay, QString lastDay, QString text, int columns, int groups);
};

struct StatisticResult {
  QStringList groupKeys;   // compared as integers
  QStringList groupNames;  // one more than the keys with the group "Gesamt"
  std::vector<StatisticInterval> intervals;

  void Clear();
  // The rows of a table or chart: the cells of a column.
  int GroupRows() const;
};

// Kinds stored outside their lists count as the defaults of a missing
// definition: groups by person, intervals by month.
int EffectiveGroupKind(int kind);
int EffectiveIntervalKind(int kind);

// The intervals from..to (both YYYYMMDD, from not after to): first and last
// day and label; only week intervals are cut at to.
std::vector<StatisticInterval> BuildIntervals(int kind, const QString& from, const QString& to, int columns,
                                              int groups);

// Fills the result, whose group keys and names the caller set (group kinds
// 0 to 2; kind 3 takes the one group "alle Mitarbeiter" and counts the
// persons given), from the day tables from..to, then appends the chosen
// totals. False when a month's table could not be read.
bool ComputeStatistic(const StatisticDefinition& definition, const QString& from, const QString& to,
                      const QStringList& persons, StatisticResult& result);
