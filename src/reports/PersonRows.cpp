// The day loop of one person: the day rows of the monthly day table become
// groups by key, each group one line of cells, with the line conditions,
// filler lines, drops and week-sum lines of day lists.
#include "reports/FieldCodes.h"
#include "reports/ReportCondition.h"
#include "reports/TestDoc.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace {
const QString kHolidayGroup = QStringLiteral("  1");
const QString kWeekSumLabel = QStringLiteral("Wochensumme: ");
constexpr int kDateCode = 10;
constexpr int kAbsenceCode = 13;
constexpr int kFunctionCode = 14;
constexpr int kLineNumberCode = 152;
constexpr int kFormulaCode = 154;
constexpr int kExportNumberCode = 155;
constexpr int kTargetDaysCode = 171;
constexpr int kProjectCode = 203;
constexpr int kCostCode = 204;
constexpr int kNoBalanceLimit = -60000; // a running balance at or below it is none

// Codes whose week sums the week-sum line shows.
bool HasWeekSum(int code)
{
  return (code >= 6 && code <= 8) || code == kAbsenceCode || (code >= 21 && code <= 80)
         || (code >= 112 && code <= 152) || code == kFormulaCode || code == kExportNumberCode;
}

bool IsSunday(const QString& date) { return GetWeekdayName(date) == 1; }

QString LastDayOfMonth(const QString& date)
{
  QString last = date.left(6) + QStringLiteral("31");
  NextDay(last);
  PrevDay(last);
  return last;
}

// Column names of the day table come from the catalog: only plain names reach the statement.
bool IsPlainColumnName(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]*$"));
  return pattern.match(name).hasMatch();
}

// A day-table account that a column reads into the group: Time<n>, Count<n>, Hard<n>.
struct DayAccount {
  enum Kind { Time, Count, Hard } kind;
  int index; // n - 1
  QString field;
};

struct DayGroup {
  QString key;
  CDayResult record;
};

// The state of one person's day loop; the document holds the rest.
class PersonDayLoop {
public:
  explicit PersonDayLoop(CTestDoc& doc);
  void Run();

private:
  void ReadColumns();
  QString DayColumns() const;
  QString StatementHead() const;
  QString Statement(const QString& first, const QString& last) const;
  bool Query(CDbTable& table, const QString& first, const QString& last) const;
  void Step();
  void ReadStepRows();
  void ReadQueriedRows(CDbTable& table, const QString& first, const QString& last);
  void ReadMonthRowsOfDay();
  void AddDayCorrections();
  CDayResult& GroupOf(CDbTable& row, const QString& project, const QString& cost);
  void AddDayRow(CDbTable& row);
  void AddGroupLines(CDayResult& group, int stepStart);
  bool LineConditionsHold() const;
  void NextStep();

  CTestDoc& m_doc;
  bool m_bDayMode = false;
  bool m_bCountTargetDays = false;
  bool m_bTakeFunctionCode = false;
  bool m_bAddAbsence = false;
  std::vector<DayAccount> m_accounts;
  QString m_strStatementHead;
  std::vector<DayGroup> m_groups;
  // Day mode: the current month's rows, read with one statement.
  CDbTable m_monthRows;
  QString m_strMonth;
  bool m_bMonthRowLeft = false;
};

PersonDayLoop::PersonDayLoop(CTestDoc& doc) : m_doc(doc)
{
  ReadColumns();
  m_strStatementHead = StatementHead();
  // Corrections stand in for day rows: read with all a day row gives the loop.
  m_doc.m_strCorrectionColumns = DayColumns() + QStringLiteral(",cardnr,project,cost,mc,absent,dsaldo");
}

void PersonDayLoop::ReadColumns()
{
  QStringList seen;
  for (int column = 0; column <= m_doc.m_nLastColumn; ++column) {
    const CReportColumn& record = m_doc.m_Columns[column];
    m_bDayMode = m_bDayMode || record.m_nCode == kDateCode;
    m_bCountTargetDays = m_bCountTargetDays || record.m_nCode == kTargetDaysCode;
    m_bTakeFunctionCode = m_bTakeFunctionCode || record.m_nCode == kFunctionCode;
    m_bAddAbsence = m_bAddAbsence || record.m_nCode == kAbsenceCode;
    // Two columns on one account show it twice; the group holds it once.
    const QString field = record.m_strField.toLower();
    if (seen.contains(field))
      continue;
    seen << field;
    for (const auto& [prefix, kind, count] : {std::tuple{QStringLiteral("time"), DayAccount::Time, 50},
                                              std::tuple{QStringLiteral("count"), DayAccount::Count, 40},
                                              std::tuple{QStringLiteral("hard"), DayAccount::Hard, 40}}) {
      const QString digits = field.mid(prefix.size());
      const int number = field.startsWith(prefix) && IsAllDigits(digits) ? digits.toInt() : 0;
      if (number >= 1 && number <= count)
        m_accounts.push_back({kind, number - 1, field});
    }
  }
}

// "*" or the columns the definition reads.
QString PersonDayLoop::DayColumns() const
{
  if (m_doc.m_dayFields.contains(QStringLiteral("*")))
    return QStringLiteral("*");
  QString columns = QStringLiteral("rec_num,datum");
  for (const QString& field : m_doc.m_dayFields) {
    const QString name = field.toLower();
    if (name != QLatin1String("soll") && name != QLatin1String("ist") && name != QLatin1String("saldo")
        && IsPlainColumnName(name))
      columns += QLatin1Char(',') + name;
  }
  return columns
         + (m_doc.m_bProjectSplit ? QStringLiteral(",project,cost,ist,soll,saldo") : QStringLiteral(",ist,soll,saldo"));
}

QString PersonDayLoop::StatementHead() const
{
  const QString columns = DayColumns();
  QString head = QStringLiteral("Select ") + columns;
  if (m_doc.m_bExport && !m_doc.m_bProjectSplit)
    head += (columns == QLatin1String("*") ? QStringLiteral(",") : QStringLiteral(",hard13,"))
            + CExportMarks::StampColumn();
  return head + (m_doc.m_bProjectSplit ? QStringLiteral(" from cj") : QStringLiteral(" from ct"));
}

QString PersonDayLoop::Statement(const QString& first, const QString& last) const
{
  QString sql = m_strStatementHead + first.left(6) + QStringLiteral(" where ");
  if (!m_doc.m_strProjects.isEmpty())
    sql += QStringLiteral("project in (") + m_doc.m_strProjects + QStringLiteral(") AND ");
  // Quoted like the columns they meet, so the person-and-date index serves.
  sql += PersonKeyEquals(QStringLiteral("cardnr"), m_doc.m_strPersId);
  if (first == last)
    sql += QStringLiteral(" AND datum =") + SqlLiteral(first);
  else
    sql += QStringLiteral(" AND datum >=") + SqlLiteral(first) + QStringLiteral("  AND datum <=") + SqlLiteral(last);
  // rec_num orders a day's rows alike whichever statement reads them.
  return sql + QStringLiteral(" ORDER BY datum,rec_num");
}

// False when no row came. A person number or date that is not a plain
// number would paste outside text into the statement: it matches nothing.
bool PersonDayLoop::Query(CDbTable& table, const QString& first, const QString& last) const
{
  const QString name = (m_doc.m_bProjectSplit ? QStringLiteral("cj") : QStringLiteral("ct")) + first.left(6);
  if (!IsPlainInteger(m_doc.m_strPersId) || !IsPlainInteger(first) || !IsPlainInteger(last)
      || !theDatabase.DescribeTable(name))
    return false;
  return table.Query(Statement(first, last), true) && !table.NotFound();
}

void PersonDayLoop::Run()
{
  while (m_doc.m_strDate <= m_doc.m_strEndDate)
    Step();
}

void PersonDayLoop::Step()
{
  m_doc.m_nDayPlan = -1;
  m_doc.m_bBookingsRead = false;
  m_doc.m_nExported = 0;
  m_doc.m_nTargetDays = 0;
  const int stepStart = static_cast<int>(m_doc.m_pCurRow->m_Cells[0].size());
  if (m_doc.m_nDayTable >= 0)
    ReadStepRows();
  if (!m_bDayMode)
    m_doc.m_strDate = m_doc.m_strEndDate;
  if (m_groups.empty()) {
    m_groups.push_back({QString(), CDayResult()});
    m_groups.back().record.cardNr = QStringLiteral("-1");
  }
  for (DayGroup& group : m_groups)
    AddGroupLines(group.record, stepStart);
  m_groups.clear();
  NextStep();
}

void PersonDayLoop::ReadStepRows()
{
  CDbTable& dayTable = *m_doc.m_pTables[m_doc.m_nDayTable];
  if (m_bDayMode) {
    if (m_doc.m_nPageFormat == 0)
      m_doc.m_dDayValue = {};
    if (m_doc.m_bQueryPerDay)
      ReadQueriedRows(dayTable, m_doc.m_strDate, m_doc.m_strDate);
    else
      ReadMonthRowsOfDay();
    return;
  }
  do {
    if (m_doc.m_nPageFormat == 0)
      m_doc.m_dDayValue = {};
    ReadQueriedRows(dayTable, m_doc.m_strDate, m_doc.m_strEndDate);
    m_doc.m_strDate = m_doc.m_strDate.left(6) + QStringLiteral("31");
    NextDay(m_doc.m_strDate);
  } while (m_doc.m_strDate <= m_doc.m_strEndDate);
}

void PersonDayLoop::ReadQueriedRows(CDbTable& table, const QString& first, const QString& last)
{
  if (!Query(table, first, last))
    return;
  if (m_doc.ExportStepRows(table)) {
    AddDayCorrections();
    return;
  }
  for (bool row = !table.NotFound(); row; row = table.Next())
    AddDayRow(table);
}

// The corrections of a day exported before stand in for its rows.
void PersonDayLoop::AddDayCorrections()
{
  for (bool row = m_doc.DayCorrection(true); row; row = m_doc.DayCorrection(false))
    AddDayRow(m_doc.m_Chexcnt);
}

// One statement per person and month: the month's rows are read when the
// day loop enters the month and handed out day by day, in the same order.
void PersonDayLoop::ReadMonthRowsOfDay()
{
  const QString& date = m_doc.m_strDate;
  if (m_strMonth != date.left(6)) {
    m_strMonth = date.left(6);
    m_bMonthRowLeft = Query(m_monthRows, date, std::min(LastDayOfMonth(date), m_doc.m_strEndDate));
  }
  const QString datum = QStringLiteral("datum");
  while (m_bMonthRowLeft && m_monthRows.GetField(datum) < date)
    m_bMonthRowLeft = m_monthRows.Next();
  if (!m_bMonthRowLeft || m_monthRows.GetField(datum) != date)
    return;
  if (m_doc.ExportStepRows(m_monthRows)) {
    while (m_bMonthRowLeft && m_monthRows.GetField(datum) == date)
      m_bMonthRowLeft = m_monthRows.Next();
    AddDayCorrections();
    return;
  }
  while (m_bMonthRowLeft && m_monthRows.GetField(datum) == date) {
    AddDayRow(m_monthRows);
    m_bMonthRowLeft = m_monthRows.Next();
  }
}

CDayResult& PersonDayLoop::GroupOf(CDbTable& row, const QString& project, const QString& cost)
{
  QString key;
  for (int column = 0; column <= m_doc.m_nLastColumn; ++column) {
    const int code = m_doc.m_Columns[column].m_nCode;
    if (reportcodes::IsPersonField(code))
      key += m_doc.m_strPersId;
    else if (code == kDateCode)
      key += m_doc.m_strDate;
    else if (code == kProjectCode)
      key += project;
    else if (code == kCostCode)
      key += cost;
  }
  for (DayGroup& group : m_groups)
    if (group.key == key)
      return group.record;
  m_groups.push_back({key, CDayResult()});
  CDayResult& record = m_groups.back().record;
  record.cardNr = row.GetField(QStringLiteral("CardNr"));
  record.project = project;
  record.cost = cost;
  return record;
}

void PersonDayLoop::AddDayRow(CDbTable& row)
{
  CDayResult& group = GroupOf(row, row.GetField(QStringLiteral("project")), row.GetField(QStringLiteral("cost")));
  const int ist = LeadingInt(row.GetField(QStringLiteral("Ist")));
  const int soll = LeadingInt(row.GetField(QStringLiteral("Soll")));
  group.Ist += ist;
  group.Soll += soll;
  for (const DayAccount& account : m_accounts) {
    const QString value = row.GetField(account.field);
    if (account.kind == DayAccount::Time)
      group.Time[account.index] += LeadingInt(value);
    else if (account.kind == DayAccount::Count)
      group.Count[account.index] += value.toDouble();
    else if (account.index >= 5 && account.index <= 7) // Hard6 to Hard8 hold a state, the others add up
      group.Hard[account.index] = value.toDouble();
    else
      group.Hard[account.index] += value.toDouble();
  }
  if (m_bCountTargetDays && soll > 0)
    ++m_doc.m_nTargetDays;
  if (m_bTakeFunctionCode)
    group.MC = LeadingInt(row.GetField(QStringLiteral("Mc")));
  if (m_bAddAbsence)
    group.Absent += LeadingInt(row.GetField(QStringLiteral("Absent")));
  group.DSaldo += LeadingInt(row.GetField(QStringLiteral("DSaldo")));
  const int balance = LeadingInt(row.GetField(QStringLiteral("Saldo")));
  // A day without a balance (not calculated yet) shows the last calculated day's.
  if (balance > kNoBalanceLimit)
    m_doc.m_nClosingBalance = balance;
  group.Saldo = m_doc.m_nClosingBalance;
  m_doc.m_nActualTotal += ist;
  m_doc.m_nTargetTotal += soll;
}

void PersonDayLoop::AddGroupLines(CDayResult& group, int stepStart)
{
  const int groupStart = m_doc.m_nLines;
  const bool drop = m_doc.EvaluateDayColumns(m_doc.m_nLastColumn, group);
  if (m_doc.m_nPageFormat == 0 && !LineConditionsHold())
    m_doc.CutColumns(m_doc.m_nLines);
  m_doc.m_nLines = m_doc.LongestColumn();
  if (m_doc.m_nPageFormat == 0)
    m_doc.FillColumns(m_doc.m_nLines, true, groupStart);
  if (drop)
    m_doc.CutColumns(stepStart);
  if (m_doc.m_nPageFormat == 0 && m_doc.m_bWeekSum
      && (IsSunday(m_doc.m_strDate) || m_doc.m_strDate == m_doc.m_strEndDate))
    m_doc.AddWeekSum(m_doc.m_nLastColumn, kWeekSumLabel, m_doc.m_dWeekSum);
}

bool PersonDayLoop::LineConditionsHold() const
{
  for (const auto& [row, filter] : {std::pair{m_doc.m_strRow1, m_doc.m_strFilter1},
                                    std::pair{m_doc.m_strRow2, m_doc.m_strFilter2}}) {
    const int column = LeadingInt(row);
    if (column < 1)
      continue;
    QString condition = QString::asprintf("if F%d ", column) + filter;
    if (!CTestDoc::CheckCondition(condition, m_doc.m_dDayValue))
      return false;
  }
  return true;
}

// The next step's day; the holidays follow the loop into a new year.
void PersonDayLoop::NextStep()
{
  QString& date = m_doc.m_strDate;
  const QString previous = date;
  if (NextDay(date) == 1 && date <= m_doc.m_strEndDate && date.left(4) != previous.left(4))
    m_doc.m_pHolidays = CCalcHelper::BuildHolidays(date.left(4).toInt(), kHolidayGroup);
}
} // namespace

bool CTestDoc::BuildPersonRows()
{
  if (!SetupColumns())
    return false;
  m_pHolidays = CCalcHelper::BuildHolidays(m_strDate.left(4).toInt(), kHolidayGroup);
  m_strStartCyc = m_pTables[0]->GetField(QStringLiteral("StartCyc"));
  if (m_strStartCyc > m_strDate)
    m_strDate = m_strStartCyc;
  StartPersonSources();
  PersonDayLoop(*this).Run();
  PrevDay(m_strDate);
  ClosePersonLine(m_nLastColumn);
  m_pBookingRows.reset();
  FillColumns(LongestColumn(), false);
  FreeHolidayList(m_pHolidays);
  m_pCurRow->m_strActualTotal = FormatSignedMinutesEx(m_nActualTotal);
  m_pCurRow->m_strTargetTotal = FormatSignedMinutesEx(m_nTargetTotal);
  CloseColumnTables();
  return true;
}

bool CTestDoc::CheckCondition(QString& condition, const Sums& values)
{
  return EvaluateReportCondition(condition, values);
}

int CTestDoc::LongestColumn() const
{
  qsizetype longest = 0;
  for (int column = 0; column <= m_nLastColumn; ++column)
    longest = std::max(longest, m_pCurRow->m_Cells[column].size());
  return static_cast<int>(longest);
}

void CTestDoc::CutColumns(int lines)
{
  for (int column = 0; column <= m_nLastColumn; ++column) {
    QStringList& cells = m_pCurRow->m_Cells[column];
    if (cells.size() > lines)
      cells.erase(cells.begin() + lines, cells.end());
  }
}

// Report lines are filled with empty texts. Export lines repeat the
// column's last text from line `from` on, so a day without values never
// takes another day's; with numberLines a line-number column counts on
// from 2, as wide as its format says, led by "0" when the format is.
void CTestDoc::FillColumns(int lines, bool numberLines, int from)
{
  for (int column = 0; column <= m_nLastColumn; ++column) {
    QStringList& cells = m_pCurRow->m_Cells[column];
    const CReportColumn& record = m_Columns[column];
    const QChar pad = record.m_strFormat.startsWith(QLatin1Char('0')) ? QLatin1Char('0') : QLatin1Char(' ');
    for (int number = 2; cells.size() < lines; ++number) {
      if (!m_bExport)
        cells << QString();
      else if (numberLines && record.m_nCode == kLineNumberCode)
        cells << QString::number(number).rightJustified(LeadingInt(record.m_strFormat), pad);
      else
        cells << (cells.size() > from ? cells.last() : QString());
    }
  }
}

void CTestDoc::AddWeekSum(int lastColumn, const QString& label, Sums& weekSums)
{
  m_pCurRow->m_Cells[0] << label;
  for (int column = 1; column <= lastColumn; ++column)
    m_pCurRow->m_Cells[column] << WeekSumText(m_Columns[column], weekSums[column], weekSums);
  std::fill(weekSums.begin(), weekSums.begin() + lastColumn + 1, 0.0);
}

QString CTestDoc::WeekSumText(const CReportColumn& column, double sum, const Sums& weekSums)
{
  if (!HasWeekSum(column.m_nCode))
    return QString();
  const QString field = column.m_strField.toLower();
  if (field.startsWith(QLatin1Char('c')))
    return IsSpecialAccount(QStringLiteral("TCodeCount"), field.mid(5), QStringLiteral("F"))
             ? QString()
             : FormatNumberMask(sum, column.m_strFormat);
  if (column.m_nCode == 8)
    return FormatMinutesByMask(static_cast<int>(sum), column.m_strFormat);
  if (column.m_nCode == kFormulaCode)
    return EvaluateColumnFormula(column.m_strCondition, weekSums, column.m_strFormat);
  if (column.m_nCode == kExportNumberCode)
    return m_strExportNo.leftJustified(LeadingInt(column.m_strFormat), QLatin1Char(' '));
  return IsSpecialAccount(QStringLiteral("TCodeTime"), field.mid(4), QStringLiteral("T"))
           ? QString()
           : FormatAccountByMaskEx(static_cast<int>(sum), column.m_strFormat, 0);
}

// An account whose CNTTYPE is not 0 shows no week sum. Looked up once per
// calculation: the week-sum lines of a company ask thousands of times.
bool CTestDoc::IsSpecialAccount(const QString& tag, const QString& code, const QString& type)
{
  const QString key = tag + QLatin1Char(' ') + code;
  auto known = m_specialAccounts.constFind(key);
  if (known == m_specialAccounts.constEnd()) {
    CDbTable names;
    const bool special = names.Open(QStringLiteral("Cntnames")) && names.SetIndex(tag)
                         && names.SeekKey(QString::number(LeadingInt(code)), type)
                         && LeadingInt(names.GetField(QStringLiteral("CNTTYPE"))) != 0;
    known = m_specialAccounts.insert(key, special);
  }
  return known.value();
}
