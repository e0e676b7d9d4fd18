// The day evaluator: one day record of a person becomes one line of the
// block, a text per column, with the column sums and day values that the
// week-sum lines, the person line and the line conditions read.
#include "reports/FieldCodes.h"
#include "reports/ReportFormat.h"
#include "reports/TestDoc.h"

#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

namespace {
constexpr int kEntryWidth = 8; // a booking's time, mark and function text

// Each of the four kinds of booking column has three codes, one for each time TimeOf can pick: a
// come is 1 for the booking time, 160 for the terminal time and 162 for the rounded time.
bool IsComeCode(int code) { return code == 1 || code == 160 || code == 162; }
bool IsGoCode(int code) { return code == 2 || code == 161 || code == 163; }
bool IsFirstCode(int code) { return code == 3 || code == 156 || code == 158; }
bool IsLastCode(int code) { return code == 4 || code == 157 || code == 159; }
bool IsBookingCode(int code)
{
  return IsComeCode(code) || IsGoCode(code) || IsFirstCode(code) || IsLastCode(code) || code == 164;
}

// Which time of a booking a code shows.
int TimeOf(const BookingItem& booking, int code)
{
  switch (code) {
  case 156: case 157: case 160: case 161: return booking.terminalTime;
  case 158: case 159: case 162: case 163: return booking.roundedTime;
  default: return booking.time;
  }
}

// The day value of a numeric-block field name; false for a number outside
// the record (an empty text that adds nothing).
bool NumericBlockValue(const QString& field, const CDayResult& day, const QString& mask, QString& text, double& value)
{
  // Gives the one-based number behind the prefix, or 0 when it is missing or out of range: with a
  // count of 50, "time50" gives 50, while "time51" and "time0" give 0. The arrays start at zero,
  // hence the n - 1 below.
  auto numbered = [&field](const char* prefix, int count) {
    const QString digits = field.mid(static_cast<qsizetype>(qstrlen(prefix)));
    const int number = IsAllDigits(digits) ? digits.toInt() : 0;
    return number >= 1 && number <= count ? number : 0;
  };
  if (field == QLatin1String("ist") || field == QLatin1String("soll")) {
    value = field == QLatin1String("ist") ? day.Ist : day.Soll;
    text = FormatAccountByMaskEx(static_cast<int>(value), mask, 0);
  } else if (field == QLatin1String("saldo") || field == QLatin1String("dsaldo")) {
    value = field == QLatin1String("saldo") ? day.Saldo : day.DSaldo;
    text = FormatMinutesByMask(static_cast<int>(value), mask);
  } else if (field.startsWith(QLatin1String("time"))) {
    const int n = numbered("time", 50);
    if (!n)
      return false;
    value = day.Time[n - 1];
    text = FormatAccountByMaskEx(day.Time[n - 1], mask, 0);
  } else if (field.startsWith(QLatin1String("count"))) {
    const int n = numbered("count", 40);
    if (!n)
      return false;
    value = day.Count[n - 1];
    text = FormatNumberMask(value, mask);
  } else if (field.startsWith(QLatin1String("hard"))) {
    const int n = numbered("hard", 40);
    if (!n)
      return false;
    value = day.Hard[n - 1];
    // Hard6 to Hard8 hold minutes of the day's last row.
    text = n >= 6 && n <= 8 ? FormatAccountByMaskEx(static_cast<int>(value), mask, 0) : FormatNumberMask(value, mask);
  }
  return true;
}

// The working state of one call.
struct DayCall {
  // Kept apart from the text, because an empty text is also a valid result and must not cause a
  // second read.
  bool bookingsFetched = false;
  QString bookingText;
  BookingList bookings;
  std::vector<CDayValueItem> values;
  bool drop = false;
};
} // namespace

// Walks the columns from 0 to lastColumn and appends their cells to m_pCurRow, which must be set
// beforehand. Many columns also add to the person and week sums, and do so even when the layout
// shows no day lines. The result is true when a column of code 103 or 104 found no day values.
bool CTestDoc::EvaluateDayColumns(int lastColumn, CDayResult& group)
{
  DayCall call;
  const bool dayList = m_nPageFormat == 0 && m_nPerPerson == 0;
  // A negative card number marks a record whose numeric columns, value lists and formulas are
  // skipped, so it adds nothing to their sums; dates and other master texts are still written.
  const bool placeholder = group.cardNr.toInt() < 0;
  for (int i = 0; i <= lastColumn; ++i) {
    CReportColumn& column = m_Columns[i];
    column.m_bRightAlign = false;
    // The lower-case name stays in the column; NumericBlockValue compares with lower-case names
    // only.
    column.m_strField = column.m_strField.toLower();
    const int code = column.m_nCode;
    const QString& mask = column.m_strFormat;
    const int formatNumber = LeadingInt(mask);
    QStringList& cells = m_pCurRow->m_Cells[i];

    if (IsBookingCode(code)) {
      if (!dayList)
        continue;
      // The table and field of the first booking column decide what is read, and later booking
      // columns reuse it. If m_bBookingsRead is already set, the text stays empty and the columns
      // take the blank cells below.
      if (!call.bookingsFetched) {
        call.bookingsFetched = true;
        if (!m_bBookingsRead)
          call.bookingText = ReadDayBookingText(m_strDate, m_strPersId, column.m_nTable, column.m_strField, call.bookings);
      }
      const QString& text = call.bookingText;
      // As wide as a formatted zero, so that an empty cell keeps the column's alignment.
      const QString blanks(FormatAccountByMaskEx(0, mask, 0).size(), QLatin1Char(' '));
      // Codes of the last booking take a text of an odd number of entries
      // as a day still open (a come without its go).
      const bool open = IsLastCode(code) && (column.m_nWidth <= 0 || (text.size() / column.m_nWidth) % 2 == 1);
      // With a column width of 8, 24 characters are three entries, so the last come has no go and
      // a last-booking column stays blank; 32 characters are four and are shown. A width of 0
      // counts as open, which also avoids dividing by it.
      if (text.isEmpty() || open) {
        cells << (IsComeCode(code) ? QString() : code == 164 ? QString(std::max(0, formatNumber), QLatin1Char(' ')) : blanks);
        continue;
      }
      if (IsComeCode(code) || IsGoCode(code) || code == 164) {
        // Bookings alternate between come and go. Of three bookings, a come column shows indexes 0
        // and 2 and a go column only index 1.
        for (size_t n = IsGoCode(code) ? 1 : 0; n < call.bookings.size(); n += 2) {
          const BookingItem& booking = call.bookings[n];
          if (code == 164)
            cells << booking.functionText.leftJustified(std::max(0, formatNumber), QLatin1Char(' '), true);
          else if (m_nMode == 1) // exports take the bare booking times
            cells << (IsComeCode(code) ? FormatTimeByMask(booking.time, mask) : FormatAccountByMaskEx(booking.time, mask, 0));
          else
            cells << FormatTimeByMask(TimeOf(booking, code), mask) + (booking.manual ? QStringLiteral("*") : QStringLiteral(" "))
                         + booking.functionText;
        }
      } else if (code == 3 || code == 4) {
        cells << (code == 3 ? text.left(kEntryWidth) : text.right(kEntryWidth));
      } else {
        const QString entry = code == 156 || code == 158 ? text.left(kEntryWidth) : text.right(kEntryWidth);
        // front() and back() need a filled list: this relies on ReadDayBookingText giving bookings
        // whenever it gives a text.
        const BookingItem& booking = code == 156 || code == 158 ? call.bookings.front() : call.bookings.back();
        // Only the mark and function text, characters 5 to 7, come from the entry; the time before
        // them is replaced by the one the code selects.
        cells << FormatTimeByMask(TimeOf(booking, code), mask) + entry.mid(5, 3);
      }
    } else if (std::optional<QString> text = MasterColumnText(i)) {
      // MasterColumnText has run by now even if no cell is written, so its change of the column
      // width for code 11 takes effect in every layout.
      if (dayList)
        cells << *text;
    } else if (reportcodes::IsPersonField(code)) {
      if (!dayList)
        continue;
      const QString text = GetPersonField(m_strPersId, column.m_strField, mask, column.m_nWidth, code);
      cells << text;
      m_dPersonTotal[i] += LeadingNumber(text);
      m_dWeekSum[i] += LeadingNumber(text);
    } else if (reportcodes::IsNumericBlock(code)) {
      if (placeholder)
        continue;
      QString text;
      // A field name that NumericBlockValue does not know leaves this start value in place; a
      // number out of range is set to 0 below.
      double value = code;
      if (!NumericBlockValue(column.m_strField, group, mask, text, value))
        value = 0;
      if (dayList)
        cells << text;
      // These codes keep the latest day's value instead of a sum: days of 60 and 90 leave 90,
      // where other codes reach 150.
      if (code == 9 || code == 100 || code == 102) {
        m_dPersonTotal[i] = m_dWeekSum[i] = value;
      } else {
        m_dPersonTotal[i] += value;
        m_dWeekSum[i] += value;
      }
      m_dDayValue[i] = value;
      column.m_bRightAlign = true;
    } else {
      switch (code) {
      case 12:
        if (dayList)
          cells << QString::number(GetDayPlanNo(m_strDate, m_strPersId));
        break;
      case 13:
        if (dayList)
          cells << FormatAccountByMaskEx(group.Absent, mask, 0);
        m_dPersonTotal[i] += group.Absent;
        m_dWeekSum[i] += group.Absent;
        break;
      case 14: {
        const int functionCode = std::max(group.MC, 0); // a day without a row has none: 0
        if (dayList)
          cells << GetFunctionCodeText(functionCode, QStringLiteral("Name"));
        // Holds the function code itself, not a sum, so the last day evaluated wins.
        m_dPersonTotal[i] = functionCode;
        break;
      }
      case 18:
        if (dayList)
          cells << GetRemainingVacation(m_strDate, mask);
        column.m_bRightAlign = true;
        break;
      case 19:
        if (dayList)
          cells << LiteralColumnText(mask);
        break;
      case 103:
      case 104:
        if (placeholder)
          break;
        // Codes 103 and 104 share this list, so that labels and values stand in the same order,
        // row by row.
        if (call.values.empty())
          BuildDayValueList(call.values, m_strDate, m_strPersId);
        // This cell is written in every layout, unlike the filled list, whose cells belong to the
        // day list only.
        if (call.values.empty()) {
          cells << QString();
          call.drop = true;
        } else if (dayList) {
          const FormatSlice slice = ReadFormatSlice(mask, column.m_nWidth);
          for (const CDayValueItem& item : call.values) {
            if (code == 104)
              cells << (item.type == 0 ? FormatAccountByMaskEx(static_cast<int>(item.value), mask, 0)
                                       : FormatNumberMask(item.value, mask));
            else
              cells << item.label.mid(slice.start, slice.length).leftJustified(slice.length, QLatin1Char(' '));
          }
        } else if (code == 104) {
          // Without day lines the values are gathered in m_Items1 by key and type. Only 104 does
          // this, so a label column of code 103 beside it does not count them twice.
          for (const CDayValueItem& item : call.values) {
            auto found = std::find_if(m_Items1.begin(), m_Items1.end(), [&item](const CDayValueItem& kept) {
              return kept.key == item.key && kept.type == item.type;
            });
            // A new entry starts at 0.0, so the line that adds the value serves new and kept
            // entries alike.
            if (found == m_Items1.end())
              found = m_Items1.insert(m_Items1.end(), CDayValueItem{item.key, item.label, 0.0, item.type});
            // The running balance keeps the day's value, the others add up.
            found->value = item.key == QLatin1String("Sal") ? item.value : found->value + item.value;
          }
        }
        break;
      case 152:
        // The format "03" gives "001", and "3" gives the 1 behind two blanks.
        if (dayList)
          cells << QStringLiteral("1").rightJustified(
                     formatNumber, mask.startsWith(QLatin1Char('0')) ? QLatin1Char('0') : QLatin1Char(' '));
        break;
      case 154:
        // The formula reads the day values stored so far in this pass, so the columns it uses must
        // stand to its left; one further right still holds what was there before.
        if (dayList && !placeholder)
          cells << EvaluateColumnFormula(column.m_strCondition, m_dDayValue, mask);
        column.m_bRightAlign = true;
        break;
      case 155:
        cells << m_strExportNo.leftJustified(formatNumber, QLatin1Char(' '));
        break;
      case 170:
        // Writes no cell; a later column of code 103 or 104 finds the list filled and does not
        // build it again.
        BuildDayValueList(call.values, m_strDate, m_strPersId);
        break;
      case 171:
        if (dayList)
          cells << FormatNumberMask(m_nTargetDays, mask);
        m_dPersonTotal[i] += m_nTargetDays;
        m_dWeekSum[i] += m_nTargetDays;
        m_dDayValue[i] = m_nTargetDays;
        column.m_bRightAlign = true;
        break;
      case 178:
        if (dayList)
          cells << m_strGroupName.left(std::max(0, formatNumber));
        break;
      // Project and cost centre cells, like the export number of code 155, are written in every
      // layout, not only in the day list.
      case 203:
        cells << GetProjectField(group.project, column.m_strField, column.m_nTable, mask);
        break;
      case 204:
        cells << GetCostCentreField(group.cost, column.m_strField, column.m_nTable, mask);
        break;
      case 212:
        if (dayList)
          cells << DayComments(m_strDate, formatNumber > 0 ? formatNumber : 30);
        break;
      default:
        break;
      }
    }
  }
  return call.drop;
}

// Gives the text of columns that need the date or master data but not the day record. No value
// sends EvaluateDayColumns on to its other branches, while an empty text counts as handled. It is
// asked before the person fields, so a code listed here never reaches the later branches.
std::optional<QString> CTestDoc::MasterColumnText(int i)
{
  CReportColumn& column = m_Columns[i];
  switch (column.m_nCode) {
  case 10:
    return FormatDateMask(m_strDate, column.m_strFormat);
  case 11: {
    QString name;
    GetWeekdayName(m_strDate, &name);
    // A width in the format replaces the column's own and stays there after the call: "3" cuts
    // "Monday" to "Mon". Without one the existing width applies.
    if (const int width = LeadingInt(column.m_strFormat))
      column.m_nWidth = width;
    return name.left(std::max(0, column.m_nWidth));
  }
  case 105:
  case 106:
  case 107:
  case 195:
    return GetDepartmentField(column.m_strField, column.m_nWidth, 0);
  case 108:
  case 174:
  case 175:
    // The cost centre is passed empty here, whereas code 204 passes the one of the day record.
    return GetCostCentreField(QString(), column.m_strField, column.m_nTable, column.m_strFormat);
  case 179:
  case 180:
  case 181:
    return GetPassKeyField(column.m_strField, column.m_nWidth, column.m_nTable, column.m_strFormat);
  case 194:
    return GetBankKeyField(column.m_strField, column.m_nWidth, column.m_nTable, column.m_strFormat);
  default:
    return std::nullopt;
  }
}
