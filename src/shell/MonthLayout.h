#pragma once
// The layout text of the month overview (column Location of the first
// MonthDef row), written as "%10u%10u%10u%1d%1d%10u%1d%1d": three day
// colours, two display flags and the program's visual style. Colours are
// Windows colour values (red in the lowest byte); the automatic colour is
// 4294967295.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

class CLangText;

struct MonthLayout {
  std::uint32_t workDayColour = 0;   // characters 0-9
  std::uint32_t freeDayColour = 0;   // 10-19
  std::uint32_t holidayColour = 0;   // 20-29
  int shortNames = 0;                // 30
  int look3d = 0;                    // 31
  std::uint32_t styleColour = 0;     // 32-41
  int customColour = 0;              // 42
  int styleIndex = 0;                // 43: 0 Blue, 1 Black, 2 Silver, 3 Aqua

  // Missing characters read as 0; a number keeps its low 32 bits.
  static MonthLayout Parse(const QString& location);
  QString Format() const;
};

// The layout of the first MonthDef row; nothing when the table does not open.
std::optional<MonthLayout> ReadMonthLayout();

// Writes the layout text into the first MonthDef row, creating the table
// and the row when missing; a new row also gets the default columns, so the
// month overview keeps showing its data columns. Nothing is written without
// the field catalog ListFlds or when the table cannot be created; false then.
bool WriteMonthLayout(const MonthLayout& layout);

// The month grid's columns without a layout row, the two narrow colour
// columns included (grid columns 2 and 13).
struct DefaultMonthColumn {
  const char* heading;
  const char* key;  // language key of the heading, or none
  int width;
  int code;
};
std::span<const DefaultMonthColumn> DefaultMonthColumns();
// The heading shown: the key's text in the current language, else the German one.
QString DefaultMonthColumnHeading(const DefaultMonthColumn& column, CLangText& texts);

// The program's visual style: one of the four colour schemes, optionally
// tinted with a custom colour.
struct VisualStyle {
  int scheme = -1;                   // 0 blue, 1 black, 2 aqua, 3 silver; -1 none
  bool custom = false;
  std::uint32_t colour = 0;
};

// The style index of the layout as a scheme: 0 -> 0, 1 -> 1, 2 -> 3,
// 3 -> 2; any other index gives no scheme.
int SchemeOfStyleIndex(int index);
// The style at start-up: from the layout, or blue without a MonthDef table,
// as the layout dialog shows a missing table.
VisualStyle StartupVisualStyle();
