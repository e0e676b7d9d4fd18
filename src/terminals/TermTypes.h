#pragma once
// The driver type (TermDef.TermType) of a terminal, from the rows of the
// series and type lists of the terminal definition, and back. Series rows 0
// to 13 are their own type, except that row 13 ("Hundure") with type row 1
// is type 14; rows 14 to 16 are types 15 to 17.

constexpr int kSeriesCount = 17;
constexpr int kSeriesHundure = 13;  // the only series with a type list
constexpr int kSeriesCpt = 6;       // its interface is an index of a fixed list

int TermTypeOfRows(int seriesRow, int typeRow);

struct TermTypeRows {
  int series = 0;
  int type = 0;
};
// A type outside 0 to 17 shows the first series.
TermTypeRows RowsOfTermType(int termType);
