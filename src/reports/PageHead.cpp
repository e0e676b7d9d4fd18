// The head of a report block (title, period, person head) and, for day
// lists of single persons, the balance and vacation blocks.
#include "reports/TestDoc.h"

#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/data/DayBalance.h"
#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "reports/ReportFormat.h"

#include <algorithm>
#include <optional>

namespace {
// A day table marks a row without a balance with kNoBalance; anything this low is no balance.
constexpr int kInvalidBalance = -60000;

// Tests the first letter only and respects case, so "T" followed by other text still counts as on.
// Period and Salden are compared with exactly "T" instead.
bool StartsWithT(const QString& text) { return text.startsWith(QLatin1Char('T')); }

// Calculation types 1 to 4 settle quarterly, half-yearly, yearly or never.
std::optional<bool> SettlesInMonth(int calcType, int month)
{
  // Type 1 settles in January, April, July and October, type 2 in January and July. Another type
  // gives no answer, and the callers then decide by the group's EndCalc through value_or.
  switch (calcType) {
  case 1:
    return month % 3 == 1;
  case 2:
    return month == 1 || month == 7;
  case 3:
    return month == 1;
  case 4:
    return false;
  default:
    return std::nullopt;
  }
}

int Number(const CTestDoc::RowValues& row, const char* field)
{
  return LeadingInt(CTestDoc::RowValue(row, QString::fromLatin1(field)));
}

// The figure is printed with six decimals first, 12.5 as "12.500000", and the text is then
// shortened in place.
QString VacationText(double figure)
{
  QString text = QString::asprintf("%f", figure);
  CTestDoc::TrimToTwoDecimals(text);
  return text;
}
} // namespace

// Writes into m_pCurRow, which must already point to the block being built. The request may be
// null; the period texts are then set to empty, so none remain from an earlier call.
void CTestDoc::FillPageHead()
{
  m_nDateStyle = LeadingInt(Definition(QStringLiteral("Date")));
  CListHeader& header = m_pCurRow->m_Header;
  header.m_strTitle = CutTrailingBlanks(Definition(QStringLiteral("Header")));
  header.m_strDateLine = QStringLiteral("Datum: ") + DateToDisplay(GetToday());
  header.m_strThirdLine = QStringLiteral("Zeit: ") + FormatTimeMinutes(NowMinutes(), true);
  const CReportRequest* request = CurrentReportRequest();
  const bool period = request && Definition(QStringLiteral("Period")) == QLatin1String("T");
  m_strFromText = period ? DateToDisplay(request->m_strFrom) : QString();
  m_strToText = period ? DateToDisplay(request->m_strTo) : QString();
  m_bPersHead = false;
  m_Progress.SetPersonText(m_strPersName);
  // The name is the default for this line; FillPersonHead replaces it with the department's name
  // in a sum list without grouping.
  m_pCurRow->m_strPersHead[CReportRow::NameLine] = m_strPersName;
  if (StartsWithT(Definition(QStringLiteral("PersHead"))))
    FillPersonHead();
}

// The flag is set before the early returns, so a grouped list also counts as having a person head
// although it gets no further lines here. Only a list of page format 0 without grouping reaches
// the full block.
void CTestDoc::FillPersonHead()
{
  m_bPersHead = true;
  const RowValues* department = LookupRow(QStringLiteral("Deps"), QString(), m_strDptmt);
  const QString departmentName = department ? RowValue(*department, QStringLiteral("Name")) : QString();
  auto& head = m_pCurRow->m_strPersHead;
  if (m_nPerPerson != 0 || m_nPageFormat > 1)
    return;
  if (m_nPageFormat == 1) {
    head[CReportRow::NameLine] = departmentName;
    return;
  }
  const CReportRequest* request = CurrentReportRequest();
  // The group is the one valid at the start of the requested period; m_strDate serves only when
  // there is no request. FillBalances uses m_strDate for its group.
  const QString group = TimeGroupAt(request ? request->m_strFrom : m_strDate);
  const RowValues* groupRow = LookupRow(QStringLiteral("Departm"), QStringLiteral("TCode"), group);
  head[CReportRow::DepartmentLine] = QStringLiteral("Abteilung: ") + departmentName;
  head[CReportRow::CardLine] = QStringLiteral("Ausweis-Nr.: ") + PersonValue(QStringLiteral("CardNr"));
  head[CReportRow::TimeGroupLine] =
      QStringLiteral("Zeitgruppe: ") + (groupRow ? RowValue(*groupRow, QStringLiteral("Name")) : QString());
  head[CReportRow::PersNrLine] = QStringLiteral("Pers.-Nr.: ") + PersonValue(QStringLiteral("PersNr"));
  const QString partTime = PersonValue(QStringLiteral("Free10"));
  // A factor of 0 leaves the line empty, while "50" gives "Teilzeitfaktor: 50%".
  head[CReportRow::PartTimeLine] =
      LeadingNumber(partTime) != 0 ? QStringLiteral("Teilzeitfaktor: ") + partTime.trimmed() + QLatin1Char('%') : QString();
}

// Falls back to the person's Time1 when no group is found for the day. The result is trimmed
// because it serves as the TCode key for Departm.
QString CTestDoc::TimeGroupAt(const QString& day)
{
  QString group;
  if (!FindTimeGroupAt(group, day, m_strPersId))
    group = PersonValue(QStringLiteral("Time1"));
  return group.trimmed();
}

// Both switches are set before the return, since they also record that a block is absent.
// m_nClosingBalance and the target and actual totals must be final by now.
void CTestDoc::FillBalances()
{
  m_bSums = m_nPageFormat == 0 && m_nPerPerson == 0 && StartsWithT(Definition(QStringLiteral("Sums")));
  m_bBalances = m_nPageFormat == 0 && m_nPerPerson == 0 && Definition(QStringLiteral("Salden")) == QLatin1String("T");
  if (!m_bBalances)
    return;
  const RowValues* group = LookupRow(QStringLiteral("Departm"), QStringLiteral("TCode"), TimeGroupAt(m_strDate));
  // Capping applies to flexitime groups only.
  if (group && Number(*group, "Flex") != 1)
    group = nullptr;
  const int closing = m_nClosingBalance;
  // Signed: positive above the maximum, negative below the minimum, so closing minus this figure
  // gives the limit in both cases.
  const int forfeited = ForfeitedBalance(group, closing);
  auto& texts = m_pCurRow->m_strBalances;
  int opening = 0;
  if (m_nDayTable2 >= 0) {
    opening = OpeningBalance(group);
    if (opening > kInvalidBalance)
      texts[CReportRow::Opening] = FormatSignedMinutesEx(opening);
  }
  // An opening without a valid balance counts as 0 in the correction, so the marker value does not
  // distort it.
  const int countedOpening = !HasBalance(opening) ? 0 : opening;
  texts[CReportRow::CurrentMonth] = FormatSignedMinutesEx(m_nActualTotal - m_nTargetTotal);
  texts[CReportRow::Forfeited] = FormatSignedMinutesEx(forfeited);
  texts[CReportRow::Closing] = FormatSignedMinutesEx(closing);
  // The part of the closing balance that opening and work do not explain. With opening 120, target
  // 9600, actual 9660 and closing 210 it is 9600 + 210 - 120 - 9660 = 30.
  texts[CReportRow::Correction] = FormatSignedMinutesEx(m_nTargetTotal + closing - countedOpening - m_nActualTotal);
  texts[CReportRow::ClosingCapped] = FormatSignedMinutesEx(closing - forfeited);
}

// The balance at the end of the month before the date's month, capped when
// that month closes a settlement period.
int CTestDoc::OpeningBalance(const RowValues* group)
{
  if (m_strDate.size() != 8 || !IsAllDigits(m_strDate))
    return 0;
  // Steps back from the first of the month, which copes with any month length: "20240315" becomes
  // "20240301" and then "20240229".
  QString reference = m_strDate.left(6) + QStringLiteral("01");
  PrevDay(reference);
  // Compares the dates as text; a start after the reference day means there is no balance to carry
  // over.
  if (PersonValue(QStringLiteral("StartCyc")) > reference)
    return 0;
  int opening = 0;
  // Each month has its own table, for example "ct202402". If it or the person's row is not found,
  // the opening stays 0.
  const QString table = QStringLiteral("ct") + reference.left(6);
  CDbTable row;
  if (theDatabase.DescribeTable(table)
      && row.Query(QStringLiteral("select saldo,dsaldo from ") + table + QStringLiteral(" where ")
                       + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId) + QStringLiteral(" AND datum=")
                       + SqlLiteral(reference),
                   true)
      && !row.NotFound())
    opening = LeadingInt(row.GetField(QStringLiteral("saldo")));
  // An invalid balance is kept as it is, so that it stays recognisable.
  if (!group || opening <= kInvalidBalance)
    return opening;
  const int endCalc = Number(*group, "EndCalc");
  // The reference is a month's last day, so without a fixed type only EndCalc 0 or 28 and above
  // settles here; a group with EndCalc 15 keeps its balance uncapped.
  const bool settles =
      SettlesInMonth(Number(*group, "CalcType"), reference.mid(4, 2).toInt()).value_or(endCalc == 0 || endCalc >= 28);
  if (!settles)
    return opening;
  if (opening < Number(*group, "SaldoMin"))
    return Number(*group, "SaldoMin");
  return std::min(opening, Number(*group, "SaldoMax"));
}

// The part of the closing balance beyond the group's limits when the date
// closes a settlement period; 0 otherwise.
int CTestDoc::ForfeitedBalance(const RowValues* group, int closing)
{
  // The checks come before the slicing below, which relies on eight digits in year, month, day
  // order.
  if (!group || !IsAllDigits(m_strDate) || m_strDate.size() != 8)
    return 0;
  const int day = m_strDate.mid(6, 2).toInt();
  const bool lastDay = day == DaysInMonthOfDate(m_strDate);
  const int endCalc = Number(*group, "EndCalc");
  // Types 1 to 4 decide by the month. Otherwise EndCalc 15 settles on the 15th and EndCalc 0 on
  // the month's last day.
  const bool settles = SettlesInMonth(Number(*group, "CalcType"), m_strDate.mid(4, 2).toInt())
                           .value_or(endCalc >= 1 && endCalc <= 27 ? day == endCalc && !lastDay
                                                                   : lastDay || day == endCalc);
  if (!settles)
    return 0;
  const int minimum = Number(*group, "SaldoMin");
  const int maximum = Number(*group, "SaldoMax");
  // With limits -600 and 1200, a closing of 1500 gives 300 and one of -700 gives -100.
  if (closing < minimum)
    return closing - minimum;
  if (closing > maximum)
    return closing - maximum;
  return 0;
}

void CTestDoc::FillVacation()
{
  m_bAbsence = m_nPageFormat == 0 && m_nPerPerson == 0 && StartsWithT(Definition(QStringLiteral("Absence")));
  if (!m_bAbsence)
    return;
  VacationFigures figures{};
  // Called for the figures it fills in; the text it returns is not used.
  GetRemainingVacation(m_strDate, QString(), &figures);
  for (std::size_t n = 0; n < figures.size(); ++n)
    m_pCurRow->m_strVacation[n] = VacationText(figures[n]);
}
