#pragma once
// The kinds of field codes the report engine tells apart.

namespace reportcodes {
// Codes of a column of the person's master record.
inline bool IsPersonField(int code)
{
  return code == 5 || (code >= 15 && code <= 17) || code == 20 || (code >= 109 && code <= 111) || code == 165
         || code == 166 || (code >= 196 && code <= 201);
}

// The day values chosen by the column's field name (Ist, Soll, the accounts).
inline bool IsNumericBlock(int code)
{
  return (code >= 6 && code <= 9) || (code >= 21 && code <= 40) || (code >= 61 && code <= 80) || code == 100
         || code == 102 || (code >= 112 && code <= 151) || code == 167 || code == 168 || code == 172 || code == 173
         || code == 182 || (code >= 184 && code <= 192);
}

// The day counts (vacation, sickness, target days), summed over the day
// rows and written as numbers by their column's mask.
inline bool IsDayCount(int code) { return code == 167 || code == 168 || (code >= 171 && code <= 173); }

// The vacation card's figures (the rest, the rest at the day, the planned
// days): read once per person line, not summed over the days.
inline bool IsVacationFigure(int code) { return code == 18 || code == 176 || code == 219; }

// The codes whose values are days, written as numbers by their column's mask.
inline bool IsDayFigure(int code) { return IsDayCount(code) || IsVacationFigure(code); }

// Codes whose values come from the column sums.
inline bool IsNumeric(int code)
{
  return (code >= 6 && code <= 9) || code == 13 || (code >= 21 && code <= 80) || code == 100 || code == 102
         || (code >= 112 && code <= 152) || code == 154 || code == 167 || code == 168 || (code >= 171 && code <= 173)
         || (code >= 182 && code <= 193);
}
} // namespace reportcodes
