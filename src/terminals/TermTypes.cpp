/*
 * Converts list rows to a driver type and back; 14 belongs to Hundure too, so series row 15
 * becomes type 16 and back.
 */
#include "terminals/TermTypes.h"

int TermTypeOfRows(int seriesRow, int typeRow)
{
  if (seriesRow == kSeriesHundure)
    return typeRow == 1 ? 14 : 13;
  return seriesRow > kSeriesHundure ? seriesRow + 1 : seriesRow;
}

TermTypeRows RowsOfTermType(int termType)
{
  if (termType < 0 || termType > kSeriesCount)
    return {};
  if (termType == 13 || termType == 14)
    return {kSeriesHundure, termType - 13};
  return {termType > 14 ? termType - 1 : termType, 0};
}
