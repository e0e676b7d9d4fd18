// The end of an entry's pass: the person line (a department's line in a
// department list), the total line, the list's running sums, the two line
// conditions of a sum list, the padding of the block and the lines that the
// column values asked to remove.
//
// Department lists in a sum list: a department's line shows the sums of
// all its persons, and the total line the sums of every department so far.
#include "reports/FieldCodes.h"
#include "reports/ReportFormat.h"
#include "reports/TestDoc.h"

#include "calc/CalcHelper.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <cmath>
namespace {
const QString kTotalLabel = QStringLiteral("Gesamt : ");
// The quotes belong to the marker, so it is three characters long and a bare plus sign in a label
// does not match.
const QString kPlusMarker = QStringLiteral("\"+\"");
const QString kMinusMarker = QStringLiteral("\"-\"");

// Cuts towards zero, so 7.9 gives 7 and -7.9 gives -7.
int WholeMinutes(double value) { return static_cast<int>(std::trunc(value)); }
} // namespace

// Runs over the columns from left to right, since formulas and item texts use what earlier columns
// have left behind. Then the block is filtered, padded and thinned out, in that order. lastColumn
// is an index and is itself included.
void CTestDoc::ClosePersonLine(int lastColumn)
{
  // The item columns set both during this pass, so nothing may be left over from the previous
  // entry.
  m_bDrop = false;
  m_deleteLines.clear();
  int dateColumn = -1;
  // The length before this pass adds cells; a dropped line is cut back to it at the end.
  const qsizetype entryCount = m_pCurRow->m_Cells[0].size();
  // With grouping, a line is written only when m_bNextEntry is set; without it, for each entry
  // unless the list is a day list. Sums gather even when no line is due.
  const bool lineDue = m_nPerPerson != 0 ? m_bNextEntry : m_nPageFormat != 0;
  QString bookingText;
  BookingList bookings;
  for (int j = 0; j <= lastColumn; ++j) {
    CReportColumn& column = m_Columns[j];
    // The entry that completes a department is left out here, because PersonLineNumeric adds its
    // own sum to the group's. For persons with 60, 90 and 30, the group total reaches 150 and the
    // line shows 180.
    if (m_nPerPerson > 0 && m_nPageFormat == 1 && !m_bNextEntry)
      m_dGroupTotal[j] += m_dPersonTotal[j];
    // Set again for each column, so the label replaces a total that column 0 wrote for itself as
    // soon as a second column follows.
    m_pCurRow->m_strTotals[0] = kTotalLabel;
    const int code = column.m_nCode;
    if (reportcodes::IsNumeric(code)) {
      PersonLineNumeric(j, lineDue);
      column.m_nWidth = std::max(column.m_nWidth, static_cast<int>(m_pCurRow->m_strTotals[j].size()));
      continue;
    }
    if (!lineDue)
      continue;
    if ((code >= 1 && code <= 4) || code == 177) {
      // Text and list live outside the loop, so that a later booking column can use what an
      // earlier one has read.
      if (!m_bBookingsRead)
        bookingText = ReadDayBookingText(m_strDate, m_strPersId, column.m_nTable, column.m_strField, bookings);
      if (code == 177) {
        m_pCurRow->m_Cells[j] << QString::asprintf("%d", static_cast<int>(bookings.size()));
        // The count is also kept as the line's value, which the two line conditions test.
        m_dDayValue[j] = static_cast<double>(bookings.size());
        m_dGrandTotal[j] += static_cast<double>(bookings.size());
      } else {
        AppendBookingPieces(j, bookingText);
      }
      continue;
    }
    // Known only to columns further right; an item text column left of the date column still gets
    // -1 and leaves the dates alone.
    if (code == 10)
      dateColumn = j;
    AppendPersonText(j, dateColumn);
  }
  // Must follow the loop, because the conditions may refer to any column's value. m_nLines still
  // holds the length from before this line and is renewed only afterwards.
  if (m_nPageFormat == 1 && !PersonConditionsHold())
    CutColumns(m_nLines);
  m_nLines = LongestColumn();
  PadColumns();
  for (auto line = m_deleteLines.crbegin(); line != m_deleteLines.crend(); ++line)
    for (int j = 0; j <= lastColumn; ++j)
      if (QStringList& cells = m_pCurRow->m_Cells[j]; *line < cells.size())
        cells.removeAt(*line);
  m_deleteLines.clear();
  // An item column without items has asked for the whole line to go, including the cells of the
  // other columns.
  if (m_bDrop)
    CutColumns(static_cast<int>(entryCount));
  // The item lists gather until the line that shows them.
  if (lineDue) {
    m_Items1.clear();
    m_Items2.clear();
    m_Items3.clear();
  }
}

// Pieces of the column's width: code 1 the odd ones (the comes), 2 the even
// ones, 3 the first, 4 the last of an even count.
void CTestDoc::AppendBookingPieces(int j, const QString& text)
{
  QStringList& cells = m_pCurRow->m_Cells[j];
  const int code = m_Columns[j].m_nCode;
  const int width = m_Columns[j].m_nWidth;
  // A width of 0 gives no pieces instead of a division by zero.
  const qsizetype pieces = width > 0 ? text.size() / width : 0;
  // An odd count means the last come has no matching go, so code 4 shows a blank.
  if (text.isEmpty() || (code == 4 && pieces % 2 == 1)) {
    cells << QString();
    return;
  }
  if (code == 3 || code == 4) {
    cells << (code == 3 ? text.left(width) : text.right(width));
    return;
  }
  // With width 6 and 24 characters, code 1 takes the pieces at 0 and 12, code 2 those at 6 and 18.
  // A single piece gives code 2 no cell at all; PadColumns fills the gap.
  for (qsizetype piece = code == 1 ? 0 : 1; piece < pieces; piece += 2)
    cells << text.mid(piece * width, width);
}

// The order of the tests matters: master columns come first, then person fields and vacation
// figures, and the switch sees only the remaining codes. A branch may add no cell, since the block
// is padded later.
void CTestDoc::AppendPersonText(int j, int dateColumn)
{
  CReportColumn& column = m_Columns[j];
  QStringList& cells = m_pCurRow->m_Cells[j];
  const QString& format = column.m_strFormat;
  const int formatNumber = LeadingInt(format);
  const int code = column.m_nCode;
  if (std::optional<QString> text = MasterColumnText(j)) {
    cells << *text;
    return;
  }
  if (reportcodes::IsPersonField(code)) {
    if (m_nPageFormat != 1) {
      cells << QString();
    } else if (m_nPerPerson != 0) {
      cells << m_strPersName;
    } else {
      const QString text = GetPersonField(m_strPersId, column.m_strField, format, column.m_nWidth, code);
      cells << text;
      // The number in the text is kept as the column's sum, so that formula columns further right
      // can calculate with it.
      m_dPersonTotal[j] = m_dWeekSum[j] = LeadingNumber(text);
    }
    return;
  }
  if (reportcodes::IsVacationFigure(code)) {
    QString text;
    if (code == 18)
      text = GetRemainingVacation(m_strDate, format);
    else if (code == 176)
      text = GetRemainingVacationAt(m_strDate, format);
    else
      GetPlannedVacation(text, m_strDate, format);
    // Adds the number as displayed, so the total follows the rounding of the mask.
    m_dGrandTotal[j] += LeadingNumber(text);
    m_pCurRow->m_strTotals[j] = FormatNumberMask(m_dGrandTotal[j], format);
    cells << text;
    return;
  }
  switch (code) {
  case 14:
    // The column's person total holds the function code, which is looked up here for its name.
    if (m_nPageFormat == 1)
      cells << GetFunctionCodeText(static_cast<int>(m_dPersonTotal[j]), QStringLiteral("Name"));
    break;
  case 19:
    cells << (formatNumber < 0 ? QString() : LiteralColumnText(format));
    break;
  case 103:
    AppendItemTexts(j, m_Items1, dateColumn);
    break;
  case 104:
  case 169:
  case 170:
    AppendItemValues(j, code == 104 ? m_Items1 : code == 169 ? m_Items2 : m_Items3);
    break;
  case 178:
    // An all-digit format is the number of characters to show: "10" gives the first ten of the
    // group name.
    cells << (IsAllDigits(format) ? m_strGroupName.left(formatNumber) : QString());
    break;
  case 202:
    break;
  default:
    cells << QString();
    break;
  }
}

// Code 103: the items' label texts. A label marked "+" (or "-") belongs
// to the next (previous) month, which the date column then shows.
void CTestDoc::AppendItemTexts(int j, const std::vector<CDayValueItem>& items, int dateColumn)
{
  QStringList& cells = m_pCurRow->m_Cells[j];
  if (items.empty()) {
    cells << QStringLiteral("   ");
    m_bDrop = true;
    return;
  }
  const CReportColumn& column = m_Columns[j];
  const FormatSlice slice = ReadFormatSlice(column.m_strFormat, column.m_nWidth);
  for (size_t n = 0; n < items.size(); ++n) {
    const QString& label = items[n].label;
    QString text = label;
    qsizetype marker = label.indexOf(kPlusMarker);
    if (marker >= 0)
      text = label.mid(marker + kPlusMarker.size());
    else
      marker = label.indexOf(kMinusMarker);
    // With a comma in the format the slice has its own start, otherwise it begins at the left.
    // Padding keeps each text at the slice's length.
    text = (slice.withComma ? text.mid(slice.start, slice.length) : text.left(slice.length))
             .leftJustified(slice.length, QLatin1Char(' '));
    if (marker >= 0 && dateColumn > 0) {
      // Starting from the 15th, 31 days always lead into the neighbouring month, whatever its
      // length: 15 February 2024 becomes 17 March, and 15 March 2024 becomes 13 February.
      QString day = m_strDate.left(6) + QStringLiteral("15");
      if (label.contains(kMinusMarker))
        SubtractDays(day, 31);
      if (label.contains(kPlusMarker))
        AddDaysForward(day, 31);
      QStringList& dates = m_pCurRow->m_Cells[dateColumn];
      // The first item replaces the date the date column has just written; further items add their
      // own, one for each line.
      if (n == 0 && !dates.isEmpty())
        dates.removeLast();
      dates << FormatDateMask(day, m_Columns[dateColumn].m_strFormat);
    }
    cells << text;
  }
}

// Codes 104, 169, 170: the items' values. A value below the threshold part
// of the format shows 0 and its line is removed from the block at the end.
void CTestDoc::AppendItemValues(int j, const std::vector<CDayValueItem>& items)
{
  QStringList& cells = m_pCurRow->m_Cells[j];
  if (items.empty()) {
    cells << QString();
    m_bDrop = true;
    return;
  }
  const QString& format = m_Columns[j].m_strFormat;
  const QString threshold = ThresholdPart(format);
  for (const CDayValueItem& item : items) {
    // Type 1 is a plain number; other types are minutes, cut to whole ones before formatting.
    QString text = item.type == 1
                     ? FormatNumberMask(item.value, format)
                     : FormatAccountByMaskEx(WholeMinutes(item.value), format, format.contains(QLatin1Char('+')) ? 0 : 1);
    // The mask returned nothing because of its threshold. The zero is formatted with the rest of
    // the format, and the index is noted before the cell is added, so it is exactly this cell's
    // line.
    if (text.isEmpty() && !threshold.isEmpty()) {
      text = FormatAccountByMaskEx(0, format.mid(threshold.size()), 1);
      m_deleteLines.push_back(static_cast<int>(cells.size()));
    }
    cells << text;
  }
}

// Works in two orders: a department's sums are formed before its line, since the line shows them;
// otherwise the line comes first and the sums follow.
void CTestDoc::PersonLineNumeric(int j, bool due)
{
  CReportColumn& column = m_Columns[j];
  const QString field = column.m_strField.toLower();
  const QString& format = column.m_strFormat;
  const int code = column.m_nCode;
  Sums& P = m_dPersonTotal;
  Sums& G = m_dGroupTotal;
  Sums& A = m_dGrandTotal;
  const bool countField = field.isEmpty() || field.startsWith(QLatin1Char('c'));
  const bool departments = m_nPerPerson != 0 && m_nPageFormat == 1;
  auto sums = [&] {
    // The grand total must take the person's own sum before the next step adds the group's, or
    // earlier persons would count twice.
    A[j] += P[j];
    P[j] = G[j] + P[j];
    m_dDayValue[j] = P[j];
    // In a day list of single persons, code 9 takes its grand total from the day table instead of
    // adding up.
    if (m_nPerPerson == 0 && m_nPageFormat == 0 && code == 9) {
      double value = 0;
      GetDayTableValue(m_strDate, m_strPersId, column.m_nTable, field, value, format);
      A[j] = value;
    }
  };
  // A department's line shows its persons' sums.
  if (departments)
    sums();
  if (due) {
    QString text;
    if (countField && code != 154) {
      if (code == 152)
        P[j] = ++m_nLineNo;
      // The account number follows the five letters of the prefix: "count12" gives "12". Time
      // fields drop four letters below.
      text = IsSpecialAccount(QStringLiteral("TCodeCount"), field.mid(5), QStringLiteral("F")) ? QString()
                                                                                               : FormatNumberMask(P[j], format);
    } else if (code == 8 || code == 9) {
      text = FormatMinutesByMask(WholeMinutes(P[j]), format);
    } else if (code == 154) {
      // The unformatted result is kept for the sums, so they do not suffer from the mask's
      // rounding; a formula without a result counts as 0.
      const std::optional<double> value = EvaluateFormulaValue(column.m_strCondition, P);
      text = EvaluateColumnFormula(column.m_strCondition, P, format);
      P[j] = value.value_or(0.0);
    } else if (reportcodes::IsDayCount(code)) {
      text = FormatNumberMask(P[j], format);
    } else if (code == 193) {
      // The condition text of code 193 holds the account number, which decides between minutes and
      // a plain number.
      text = IsTimeAccount(LeadingInt(column.m_strCondition)) == 1 ? FormatAccountByMaskEx(WholeMinutes(P[j]), format, 0)
                                                                   : FormatNumberMask(P[j], format);
    } else {
      text = IsSpecialAccount(QStringLiteral("TCodeTime"), field.mid(4), QStringLiteral("T"))
               ? QString()
               : FormatAccountByMaskEx(WholeMinutes(P[j]), format, 0);
    }
    m_pCurRow->m_Cells[j] << text;
  }
  // Must follow the line, because codes 152 and 154 set the value there that is added here.
  if (!departments)
    sums();

  // A sum list totals the list, a day list the person.
  const bool listTotals = m_nPageFormat == 1;
  const Sums& totals = listTotals ? A : P;
  QString& total = m_pCurRow->m_strTotals[j];
  if (!countField) {
    if (code == 8 || code == 9)
      total = FormatMinutesByMask(WholeMinutes(totals[j]), format);
    else if (code == 154)
      total = EvaluateColumnFormula(column.m_strCondition, totals, format);
    else if (code >= 171 && code <= 173)
      total = FormatNumberMask(A[j], format);
    else if (!IsSpecialAccount(QStringLiteral("TCodeTime"), field.mid(field.contains(QLatin1String("time")) ? 4 : 5),
                               QStringLiteral("T")))
      total = FormatAccountByMaskEx(WholeMinutes(totals[j]), format, 0);
  } else if (listTotals) {
    total = code == 154 ? EvaluateColumnFormula(column.m_strCondition, A, format) : FormatNumberMask(A[j], format);
  } else if (!IsSpecialAccount(QStringLiteral("TCodeCount"), field.mid(5), QStringLiteral("F"))) {
    total = FormatNumberMask(P[j], format);
  }
}

// The definition's two conditions over the line's values; one whose column
// number is not above 0 holds.
bool CTestDoc::PersonConditionsHold()
{
  for (const auto& [row, filter] : {std::pair{m_strRow1, m_strFilter1}, std::pair{m_strRow2, m_strFilter2}}) {
    const int number = LeadingInt(row);
    if (number <= 0)
      continue;
    // Row "3" with filter "> 480" becomes "if F3 > 480". Both conditions must hold for the line to
    // stay.
    QString condition = QStringLiteral("if F%1 ").arg(number) + filter;
    if (!CheckCondition(condition, m_dDayValue))
      return false;
  }
  return true;
}

// Every column as long as the longest: blank cells in a report, the
// column's last cell again in an export.
void CTestDoc::PadColumns()
{
  for (int j = 0; j <= m_nLastColumn; ++j) {
    QStringList& cells = m_pCurRow->m_Cells[j];
    // An empty column has no last cell to repeat, so it gets blanks in an export too.
    while (cells.size() < m_nLines)
      cells << (m_nMode == 1 && !cells.isEmpty() ? cells.last() : QString());
  }
}

// Gives 1 for type V and 0 for type E or an unknown code. The key carries the method's name, which
// keeps these rows apart from other cached ones.
int CTestDoc::IsTimeAccount(int code)
{
  const RowValues* row = CachedRow(QStringLiteral("IsTimeAccount|%1").arg(code), [code](CDbTable& table) {
    return table.Query(QStringLiteral("SELECT * from Cntnames where (type=\"E\" OR type =\"V\") and code =%1").arg(code),
                       true)
           && !table.NotFound();
  });
  return row && row->value(QStringLiteral("type")).startsWith(QLatin1Char('V')) ? 1 : 0;
}

void CTestDoc::GetPlannedVacation(QString& text, const QString& date, const QString& format)
{
  CVacationYear record;
  // Adds both planned parts of the year's record; without a record, 0 still goes through the mask.
  const double planned = VacationYearRecord(date, record) ? record.Planed + record.PlanedBef : 0.0;
  text = FormatNumberMask(planned, format);
}

void CTestDoc::FormatHashMask(QString& text, double value, const QString& mask) { text = HashMaskText(value, mask); }
