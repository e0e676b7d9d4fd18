/*
 * Turns a stored day plan into bars and lays them out on a grid of quarter hours. DayPlanBars
 * reads the plan and its break plans; Draw sweeps the columns from left to right and notes in each
 * cell which bar took it. ColorAt and Runs then answer from those cells, so they reflect the last
 * Draw. The order of the bars matters, because it settles who gets a contested cell.
 */
#include "rules/DayPlanVisModel.h"

#include "common/data/DbTable.h"
#include "rules/DayProgRecord.h"

namespace {
constexpr int kSpan = 15;

// The upper bound is excluded, so each minute falls in one column: column 4 takes 60 to 74.
bool InSpan(int minutes, int col) { return minutes >= kSpan * col && minutes < kSpan * (col + 1); }
} // namespace

std::vector<CVisBar> DayPlanBars(int code)
{
  CDayProgRecord plan;
  if (!LoadDayProgRecord(code, plan))
    return {};
  // The record holds clock times with their sign; the bars take them as stored.
  std::vector<CVisBar> bars;
  // A day end of 0 stands for the full day, up to minute 1439.
  bars.push_back({0, plan.dayEnd == 0 ? 1439 : plan.dayEnd, 3, QColor(60, 179, 113), QStringLiteral("Arbeitstag")});
  CDbTable breaks;
  const auto minutes = [&breaks](const char* column) { return breaks.GetField(QLatin1String(column)).trimmed().toInt(); };
  if (breaks.Open(QStringLiteral("Breakgrp")))
    for (int breakCode : plan.breakPlans)
      if (breakCode != kNoCode && breaks.SeekInt(breakCode))
        bars.push_back({minutes("From"), minutes("To"), 2, QColor(255, 173, 91), QString()});
  // The sign is encoded again: -60 becomes 9939, past the last drawn minute 2159, so such a bar
  // never starts.
  bars.push_back({StoredSignedTime(plan.kernStart), StoredSignedTime(plan.kernEnde), 1, QColor(255, 192, 203),
                  QStringLiteral("Kernzeit")});
  bars.push_back({StoredSignedTime(plan.standStart), StoredSignedTime(plan.standEnde), 4, QColor(255, 255, 224),
                  QStringLiteral("Dienstgang")});
  bars.push_back({StoredSignedTime(plan.frameStart), StoredSignedTime(plan.frameEnde), 5, QColor(125, 158, 192),
                  QStringLiteral("Rahmenzeit")});
  return bars;
}

std::vector<int> CDayPlanVisModel::RowsOf(const CVisBar& bar)
{
  std::vector<int> rows;
  // Row 1 gives rows 1 and 2; row 5 gives rows 3, 4 and 5.
  if (bar.row <= 2) {
    for (int row = bar.row; row <= 2; ++row)
      rows.push_back(row);
  } else {
    for (int row = 3; row <= bar.row; ++row)
      rows.push_back(row);
  }
  return rows;
}

void CDayPlanVisModel::Draw(const std::vector<CVisBar>& bars)
{
  m_bars = bars;
  m_cells = {};
  std::vector<bool> running(bars.size(), false);
  for (int col = 0; col < kColumns; ++col) {
    for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
      const CVisBar& bar = bars[b];
      const std::vector<int> rows = RowsOf(bar);
      // A bar from 0 to 0 is an unset window and stays out.
      if (!running[b] && (bar.from != 0 || bar.to != 0) && InSpan(bar.from, col)) {
        running[b] = true;
        if (!bar.text.isEmpty())
          m_cells[bar.row][col].text = bar.text;
        for (int row : rows)
          m_cells[row][col].bar = b;
      }
      if (!running[b])
        continue;
      // After its first column a bar yields to those before it in the list. In row 3 the working
      // day keeps its cells under the duty-trip bar, except the column where that one starts.
      for (int row : rows)
        if (m_cells[row][col].bar < 0)
          m_cells[row][col].bar = b;
      // Checked after filling, so the column holding the end is still painted.
      if (InSpan(bar.to, col))
        running[b] = false;
    }
  }
}

QColor CDayPlanVisModel::ColorAt(int col, int row) const
{
  const int bar = BarAt(col, row);
  return bar < 0 ? QColor(Qt::white) : m_bars[bar].color;
}

std::vector<CDayPlanVisModel::Run> CDayPlanVisModel::Runs() const
{
  std::vector<Run> runs;
  for (int row = 0; row < kRows; ++row) {
    for (int first = 0; first < kColumns;) {
      int last = first;
      // White cells never join; each is stepped over alone.
      while (last + 1 < kColumns && m_cells[row][first].bar >= 0 && m_cells[row][last + 1].bar == m_cells[row][first].bar)
        ++last;
      if (last > first)
        runs.push_back({row, first, last});
      first = last + 1;
    }
  }
  return runs;
}
