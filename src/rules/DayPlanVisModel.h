#pragma once
// What the day-plan visualisation paints, without widgets: 144 quarter-hour
// columns (the plan's day and the first twelve hours of the next) by ten
// rows, each cell white or taken by one bar, some with the bar's text, and
// the runs of cells that are joined into one. The stored minutes are drawn
// as they are, so a time before midnight (stored above 5000) lies beyond
// the grid and is never drawn.

#include <QColor>
#include <QString>
#include <array>
#include <vector>

struct CVisBar {
  int from = 0;  // stored minutes
  int to = 0;
  int row = 0;   // the row of its text
  QColor color;
  QString text;
};

// The bars of a stored plan in drawing order: the working day, the break
// zones of its break plans that still exist, core time, duty-trip window,
// frame time. None when the plan is not stored.
std::vector<CVisBar> DayPlanBars(int code);

class CDayPlanVisModel {
public:
  static constexpr int kColumns = 144;  // column i: minutes 15i to 15i + 14
  static constexpr int kRows = 10;

  // A run of joined cells in one row.
  struct Run {
    int row;
    int first;
    int last;
    bool operator==(const Run&) const = default;
  };

  // Every cell white, then the bars column by column: a bar takes its rows
  // in its first column whatever was there, then fills only white cells.
  void Draw(const std::vector<CVisBar>& bars);

  // The bar that took the cell (its index), -1 for a white cell.
  int BarAt(int col, int row) const { return m_cells[row][col].bar; }
  QColor ColorAt(int col, int row) const;
  QString TextAt(int col, int row) const { return m_cells[row][col].text; }
  // The runs of two or more cells of one bar that lie side by side: a cell
  // that another bar took splits a run.
  std::vector<Run> Runs() const;

private:
  struct Cell {
    int bar = -1;
    QString text;
  };
  // The rows a bar covers: rows 1 and 2 reach down to row 2, the others
  // cover row 3 down to their own.
  static std::vector<int> RowsOf(const CVisBar& bar);

  std::vector<CVisBar> m_bars;
  std::array<std::array<Cell, kColumns>, kRows> m_cells;
};
