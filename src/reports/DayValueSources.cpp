// The values the field codes show: the day's bookings and day plan, the
// person's master record and the tables a report names, the day's account
// values, the vacation figures, a day-table value and the column formula.
//
// Day values come from the person's day-table rows of the month, read once
// per person and month; bookings from the person's month of bookings, read
// with one statement. The per-day path (m_bQueryPerDay) reads each value
// with a statement of its own, for comparison.
#include "reports/ReportFormat.h"
#include "reports/TestDoc.h"

#include "calc/CalcHelper.h"
#include "calc/DayRowStore.h"
#include "calc/PlanData.h"
#include "calc/RowValues.h"
#include "calc/VacationYear.h"
#include "common/data/Database.h"
#include "common/data/DayBalance.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <tuple>

namespace {
constexpr int kMaxCycleDays = 175; // 25 week texts

// Cut to the format's number and widened to it: zeros in front for a format
// led by "0", else blanks behind.
QString FitToFormat(const QString& text, const QString& format, int length)
{
  // Both cases cut first, so a text longer than the length loses its end even when the fill is in
  // front. With length 5, "42" becomes "00042" for the format "05" and "42" with three blanks
  // behind it for the format "5".
  const QString cut = text.left(length);
  return format.startsWith(QLatin1Char('0')) ? cut.rightJustified(length, QLatin1Char('0'))
                                             : cut.leftJustified(length, QLatin1Char(' '));
}

// The day goes unquoted into table names and conditions, so it has to be eight digits. Only the
// form is tested, not the calendar: "20240231" passes.
bool IsDayText(const QString& day) { return day.size() == 8 && IsAllDigits(day); }
} // namespace

// A column that the row was not read with gives an empty text, just like an empty value, so a
// column missing from a select list does not show up as an error.
QString CTestDoc::RowValue(const RowValues& row, const QString& field) { return row.value(CDbTable::MapColumnName(field)); }

// Copies the record that the table stands on, so that the values outlive the CDbTable, which is a
// local object in DayRow, ReadMonthDayRows and CachedRow. The names are stored in lower case, so
// the name that RowValue looks up has to be in lower case as well.
CTestDoc::RowValues CTestDoc::CurrentRow(CDbTable& table)
{
  RowValues values;
  for (int column = 0; column < table.FieldCount(); ++column) {
    const QString name = table.GetFieldName(column);
    values.insert(name.toLower(), table.GetField(name));
  }
  return values;
}

// Serves a day from the rows of its month, or with a statement of its own when m_bQueryPerDay is
// set. The columns argument counts on the second path only; the first has just the columns of
// m_strMonthColumns, so a column that a caller newly asks for has to be added in
// StartPersonSources too. The result is nullopt for a person number or day of the wrong form and
// for a day without a row.
std::optional<CTestDoc::RowValues> CTestDoc::DayRow(const QString& day, const QString& columns)
{
  if (!IsPlainInteger(m_strPersId) || !IsDayText(day))
    return std::nullopt;
  if (!m_bQueryPerDay) {
    const QString month = m_strPersId + QLatin1Char('|') + day.left(6);
    if (!m_loadedMonths.contains(month)) {
      // Noted before the read, so that a month without a table or with a failed statement is tried
      // once and not again for each of its days.
      m_loadedMonths << month;
      ReadMonthDayRows(day.left(6));
    }
    const auto found = m_monthDayRows.find(day);
    return found == m_monthDayRows.end() ? std::nullopt : std::optional<RowValues>(found->second);
  }
  const QString table = QStringLiteral("ct") + day.left(6);
  CDbTable row;
  // The table is looked up first, as a month may have none: the day 20240315 needs ct202403.
  // Sorted by rec_num, the first record is the same one that the month read keeps.
  if (!theDatabase.DescribeTable(table)
      || !row.Query(QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                        + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId) + QStringLiteral(" and datum=") + day
                        + QStringLiteral(" order by rec_num"),
                    true)
      || row.NotFound())
    return std::nullopt;
  return CurrentRow(row);
}

// The first row of each day of the person's month.
void CTestDoc::ReadMonthDayRows(const QString& month)
{
  const QString table = QStringLiteral("ct") + month;
  CDbTable rows;
  if (!theDatabase.DescribeTable(table)
      || !rows.Query(QStringLiteral("select ") + m_strMonthColumns + QStringLiteral(" from ") + table
                         + QStringLiteral(" where ") + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId)
                         + QStringLiteral(" order by datum,rec_num"),
                     true))
    return;
  for (bool row = !rows.NotFound(); row; row = rows.Next()) {
    const QString day = rows.GetField(QStringLiteral("datum"));
    // The rows come sorted by datum and then rec_num, so the first one met for a day has its
    // lowest rec_num; the later ones must not overwrite it. The map is keyed by the day alone and
    // therefore holds one person at a time.
    if (!m_monthDayRows.count(day))
      m_monthDayRows[day] = CurrentRow(rows);
  }
}

// Returns a pointer into m_lookupRows, or null when the seek found nothing. A failed seek is
// stored as an empty optional, so it is not repeated either. With m_bQueryPerDay set the seek runs
// on each call and replaces the stored row, so a pointer from an earlier call with the same key
// must not be used after that.
const CTestDoc::RowValues* CTestDoc::CachedRow(const QString& key, const std::function<bool(CDbTable&)>& seek)
{
  auto found = m_lookupRows.find(key);
  if (found == m_lookupRows.end() || m_bQueryPerDay) {
    CDbTable table;
    std::optional<RowValues> row;
    if (seek(table))
      row = CurrentRow(table);
    found = m_lookupRows.insert_or_assign(key, std::move(row)).first;
  }
  return found->second ? &*found->second : nullptr;
}

const CTestDoc::RowValues* CTestDoc::LookupRow(const QString& table, const QString& tag, const QString& key,
                                               const QString& type)
{
  return CachedRow(table + QLatin1Char('|') + tag + QLatin1Char('|') + key + QLatin1Char('|') + type,
                   [&](CDbTable& rows) {
                     // A blank key counts as not found without opening the table. An empty tag
                     // sets no index, and an empty type makes it a seek by one key part instead of
                     // two. Counter 3 of type "T" is cached under "Cntnames|TCounter|3|T".
                     return !key.trimmed().isEmpty() && rows.Open(table) && (tag.isEmpty() || rows.SetIndex(tag))
                            && (type.isEmpty() ? rows.Seek(key.trimmed()) : rows.SeekKey(key.trimmed(), type));
                   });
}

QString CTestDoc::PersonValue(const QString& field)
{
  const RowValues* row = LookupRow(QStringLiteral("PersStam"), QStringLiteral("TFileEnable"), m_strPersId);
  return row ? RowValue(*row, field) : QString();
}

QString CTestDoc::ReadDayBookingText(const QString& day, const QString& cardNr, int table, const QString& field,
                                     BookingList& bookings)
{
  m_bBookingsRead = true;
  QString previous = day;
  PrevDay(previous);
  // The bookings of the day start from the window end of the day before. Where that day has no
  // row, m_nPrevWindowEnd keeps what the last call left in it, which belongs to the day before
  // only if the days are asked for in ascending order.
  if (const auto row = DayRow(previous, QStringLiteral("hard11")))
    m_nPrevWindowEnd = LeadingInt(RowValue(*row, QStringLiteral("hard11")));
  // Without a window end of its own the day's bookings are not limited at
  // the end: the next day's row gives no end either.
  const auto row = DayRow(day, QStringLiteral("hard11,hard12"));
  m_nWindowEnd = row ? LeadingInt(RowValue(*row, QStringLiteral("hard11"))) : 0;
  const int windowStart = row ? LeadingInt(RowValue(*row, QStringLiteral("hard12"))) : 0;
  QString text;
  if (table > 0 && table < static_cast<int>(m_strTableName.size()) && IsPlainTableName(m_strTableName[table])
      && theDatabase.DescribeTable(m_strTableName[table])) {
    // Made with the first bookings asked for and dropped in StartPersonSources, so that one store
    // serves one person. The per-day path makes none.
    if (!m_bQueryPerDay && !m_pBookingRows)
      m_pBookingRows = std::make_unique<CDayRowStore>();
    CCalcHelper().ReadDayBookings(day, cardNr, m_nPrevWindowEnd, windowStart, m_nWindowEnd, bookings, false, field,
                                  m_pBookingRows.get());
    // The function texts come from the function codes read once per calculation.
    for (BookingItem& booking : bookings) {
      // Both kinds of entry add three characters behind the time, which keeps the entries aligned:
      // three blanks, or one character for the manual flag and a function text filled to two. A
      // manual booking with the function text "A" ends in "* A". A function text longer than two
      // is not cut.
      if (!booking.HasRow()) {
        text += booking.timeText + QStringLiteral("   ");
        continue;
      }
      booking.functionText = GetFunctionCodeText(booking.functionCode, QStringLiteral("Short")).rightJustified(2, QLatin1Char(' '));
      text += booking.timeText + (booking.manual ? QStringLiteral("*") : QStringLiteral(" ")) + booking.functionText;
    }
  }
  m_nPrevWindowEnd = m_nWindowEnd;
  return text;
}

// Tries the number already kept, then hard9 of the day's row, then the cycle in m_szCyclus. The
// number found stays in m_nDayPlan whatever day it was found for, so the member has to be negative
// again before another day is asked for. A number of 0 counts as found and ends the search.
// Without a cycle record the result is -3, which is not kept.
int CTestDoc::GetDayPlanNo(const QString& day, const QString& /*cardNr*/)
{
  if (m_nDayPlan >= 0)
    return m_nDayPlan;
  if (m_nDayTable >= 0)
    if (const auto row = DayRow(day, QStringLiteral("hard9")))
      m_nDayPlan = LeadingInt(RowValue(*row, QStringLiteral("hard9")));
  if (m_nDayPlan >= 0)
    return m_nDayPlan;
  // Plans are kept per cycle code across persons. A code that is not a number or has no record is
  // stored as an empty optional, so that it is not looked up again.
  auto cycle = m_periodPlans.find(m_szCyclus);
  if (cycle == m_periodPlans.end()) {
    std::optional<CPeriodPlanData> plan;
    if (IsPlainInteger(m_szCyclus.trimmed()) && m_pCyclus && m_pCyclus->SetIndex(QStringLiteral("TCyclusCode"))
        && m_pCyclus->Seek(m_szCyclus.trimmed()))
      plan = ReadPeriodPlan(*m_pCyclus);
    cycle = m_periodPlans.emplace(m_szCyclus, plan).first;
  }
  if (!cycle->second)
    return -3;
  // Worked on as a copy: clearing shiftFlag must not change the plan kept for the next day or
  // person.
  CPeriodPlanData plan = *cycle->second;
  plan.shiftFlag = 0;
  // A cycle without days or longer than its week texts gives no day plan.
  if (plan.NrDays <= 0 || plan.NrDays > kMaxCycleDays)
    return m_nDayPlan = 0;
  CTimeGroupPlans plans;
  plans.TpHol = m_nTpHol;
  plans.TpPreHol = m_nTpPreHol;
  m_nDayPlan = PlannedDayPlan(plan, day, nullptr, plans, m_pHolidays.get());
  return m_nDayPlan;
}

QString CTestDoc::GetPersonField(const QString& cardNr, const QString& field, const QString& format, int width, int code)
{
  const RowValues* row = LookupRow(QStringLiteral("PersStam"), QStringLiteral("TFileEnable"), cardNr);
  const QString text = row ? RowValue(*row, field) : QString();
  // These three codes hold dates and go through the date mask. The others take a part of the text:
  // a slice with start 2 and length 3 makes "CDE" of "ABCDEF". A person without a record gives
  // fill characters only.
  if (code == 16 || code == 17 || code == 20)
    return FormatDateMask(text, format);
  const FormatSlice slice = ReadFormatSlice(format, width);
  return FitToFormat(text.mid(slice.start), format, slice.length);
}

QString CTestDoc::GetDepartmentField(const QString& field, int width, int length)
{
  // Blanks of the given width stand in when there is no department record. The width has two
  // meanings: with length 0 it is the number of characters taken from the front, otherwise the
  // start of the part. "Personal" gives "Per" for width 3 and length 0, and "so" for width 3 and
  // length 2.
  QString text(std::max(0, width), QLatin1Char(' '));
  if (m_nDepsTable >= 0)
    if (const RowValues* row = LookupRow(QStringLiteral("Deps"), QString(), m_strDptmt))
      text = RowValue(*row, field);
  return length == 0 ? text.left(std::max(0, width)) : text.mid(std::max(0, width), length);
}

// The table number counts from 1; entry 0 of m_strTableName is not accepted. A wrong number, an
// unusable table name or a missing record gives a null text, which the callers test with isNull to
// tell it from a found field.
QString CTestDoc::LookupField(int table, const QString& key, const QString& field)
{
  if (table <= 0 || table >= static_cast<int>(m_strTableName.size()) || !IsPlainTableName(m_strTableName[table]))
    return QString();
  const RowValues* row = LookupRow(m_strTableName[table], QString(), key);
  return row ? RowValue(*row, field) : QString();
}

QString CTestDoc::GetCostCentreField(const QString& key, const QString& field, int table, const QString& format)
{
  // A blank key or "0" means the cost centre in m_strCost. A record that is not found gives a null
  // text without any fill, while a found one is fitted to the number that the format begins with:
  // "123" with the format "08" becomes "00000123".
  const QString own = key.trimmed().isEmpty() || key.trimmed() == QLatin1String("0") ? m_strCost : key;
  const QString text = LookupField(table, own, field);
  return text.isNull() ? QString() : FitToFormat(text, format, std::max(0, LeadingInt(format)));
}

// A key that reads as 0 is replaced by m_strProjectNo. The choice then passes through
// GetCostCentreField, so a project number that is itself blank or "0" leads on to m_strCost.
QString CTestDoc::GetProjectField(const QString& key, const QString& field, int table, const QString& format)
{
  return GetCostCentreField(LeadingNumber(key) == 0 ? m_strProjectNo : key, field, table, format);
}

namespace {
// "start,length" after the first character: that part (length 0: the first
// start characters); otherwise the text cut to the width.
QString KeyFieldText(const QString& text, int width, const QString& format)
{
  // On "ABCDEF" the format "2,3" gives "CDE" and "2,0" gives "AB". A comma in first place counts
  // as none, and a negative length gives an empty text.
  const qsizetype comma = format.indexOf(QLatin1Char(','));
  if (comma < 1)
    return text.left(std::max(0, width));
  const int start = std::max(0, LeadingInt(QStringView(format).left(comma)));
  const int length = LeadingInt(QStringView(format).mid(comma + 1));
  return length != 0 ? text.mid(start, std::max(0, length)) : text.left(start);
}
} // namespace

QString CTestDoc::GetPassKeyField(const QString& field, int width, int table, const QString& format)
{
  // The key is m_strPass. A missing record is replaced by blanks of the full width before the
  // format is applied, so that the field keeps its place in the line.
  const QString text = LookupField(table, m_strPass, field);
  return KeyFieldText(text.isNull() ? QString(std::max(0, width), QLatin1Char(' ')) : text, width, format);
}

QString CTestDoc::GetBankKeyField(const QString& field, int width, int table, const QString& format)
{
  const QString text = LookupField(table, m_strBlz, field);
  return KeyFieldText(text.isNull() ? QString(std::max(0, width), QLatin1Char(' ')) : text, width, format);
}

QString CTestDoc::GetFunctionCodeText(int code, const QString& column)
{
  const RowValues* row = LookupRow(QStringLiteral("McDef"), QStringLiteral("TMcCode"), QString::number(code));
  return row ? RowValue(*row, column) : QString();
}

void CTestDoc::TrimToTwoDecimals(QString& text) { CutBehindPoint(text); }

// Appends to items without clearing them, and returns 1 also when the day has no row, so the list
// and not the result tells whether there are values. The person is m_strPersId. Base values are
// listed even when they are 0, accounts only when they are not.
int CTestDoc::BuildDayValueList(std::vector<CDayValueItem>& items, const QString& day, const QString& /*cardNr*/)
{
  // A day exported before shows its corrections only.
  const bool corrected = m_nExported != 0;
  const auto row = corrected ? CorrectionRow() : DayRow(day, QStringLiteral("*"));
  if (!row)
    return 1;
  QString next = day;
  NextDay(next);
  // The "pKa" value of a day stands in Hard6 of the following day's row. For the last day of a
  // month, such as 20240131, that row is in the next month's table, ct202402. A correction row
  // carries the value itself.
  const auto nextRow = corrected ? row : DayRow(next, QStringLiteral("hard6"));
  const struct {
    const char* key;
    const char* label;
    double value;
  } base[] = {
    {"Sol", "Soll", LeadingNumber(RowValue(*row, QStringLiteral("Soll")))},
    {"pKa", "KappP", nextRow ? LeadingNumber(RowValue(*nextRow, QStringLiteral("Hard6"))) : 0.0},
    {"Ist", "Ist", LeadingNumber(RowValue(*row, QStringLiteral("Ist")))},
    {"Sal", "Saldo", LeadingNumber(RowValue(*row, QStringLiteral("Saldo")))},
    {"Sav", "Savetime", LeadingNumber(RowValue(*row, QStringLiteral("Hard8")))},
  };
  for (const auto& value : base) {
    // A day not calculated yet lists no balance.
    if (QLatin1String(value.key) == QLatin1String("Sal") && !HasBalance(static_cast<int>(value.value)))
      continue;
    // The label is the text in the department record's field of that name, up to 30 characters. A
    // department that leaves it empty, or has no record, drops the value from the list.
    const QString label = GetDepartmentField(QString::fromLatin1(value.label), 0, 30);
    if (!label.isEmpty())
      items.push_back({QString::fromLatin1(value.key), label, value.value, 0});
  }
  // The two column groups differ in three ways: the number of columns, the second key part for
  // Cntnames ("T" or "F") and the type of the list item, 0 for minutes and 1 for a number.
  for (const auto& [prefix, count, type, kind] : {std::tuple{"Time", 50, "T", 0}, std::tuple{"Count", 40, "F", 1}}) {
    for (int n = 1; n <= count; ++n) {
      const double value = LeadingNumber(RowValue(*row, NumberedColumn(prefix, n)));
      if (value == 0)
        continue;
      const RowValues* account = LookupRow(QStringLiteral("Cntnames"), QStringLiteral("TCounter"), QString::number(n),
                                           QString::fromLatin1(type));
      const QString name = account ? RowValue(*account, QStringLiteral("shortname")) : QString();
      if (!name.isEmpty())
        items.push_back({name, name, value, kind});
    }
  }
  return 1;
}

QString CTestDoc::GetDayTableValue(const QString& day, const QString& cardNr, int table, const QString& field,
                                   double& value, const QString& format)
{
  // The value parameter works in both directions: it brings the field code in and takes the number
  // out, so the code has to be saved before anything is written to it.
  const int code = static_cast<int>(value);
  // Preset to a failure, so that a table that is not there takes the same path as a field that
  // cannot be read.
  int error = 1;
  QString text;
  if (table >= 0 && table < static_cast<int>(m_pTables.size()) && m_pTables[table])
    text = m_pTables[table]->GetField(field, &error);
  if (error != 0) {
    value = 0;
    // A target time ("soll...") has a substitute in SollZeit of the day's plan; other fields end
    // as an empty text with the value 0.
    if (!field.startsWith(QLatin1String("soll"), Qt::CaseInsensitive))
      return QString();
    const RowValues* plan =
      LookupRow(QStringLiteral("DayProg"), QStringLiteral("TDayCode"), QString::number(GetDayPlanNo(day, cardNr)));
    value = plan ? LeadingInt(RowValue(*plan, QStringLiteral("SollZeit"))) : 0;
    return FormatAccountByMaskEx(static_cast<int>(value), format, 0);
  }
  value = LeadingNumber(text);
  // The order matters: a field beginning with "c" is shown as a plain number even under code 8 or
  // 9. For these two codes a value below -59999 is shown as empty, though the caller still
  // receives the number.
  if (code == 167 || code == 168 || field.startsWith(QLatin1Char('c'), Qt::CaseInsensitive))
    return FormatNumberMask(value, format);
  if (code == 8 || code == 9)
    return value < -59999 ? QString() : FormatMinutesByMask(static_cast<int>(value), format);
  return FormatAccountByMaskEx(static_cast<int>(value), format, 0);
}

// The record of the day's vacation year (else the last one); false with none.
bool CTestDoc::VacationYearRecord(const QString& day, CVacationYear& record)
{
  const QString birthday = PersonValue(QStringLiteral("Birthday"));
  const QString entry = PersonValue(QStringLiteral("Entry"));
  const int kind = LeadingInt(PersonValue(QStringLiteral("HCT")));
  QString holidayTo;
  int holidayMin = 0;
  if (const RowValues* department = LookupRow(QStringLiteral("Deps"), QString(), m_strDptmt)) {
    holidayMin = LeadingInt(RowValue(*department, QStringLiteral("HolidayMin")));
    const QString to = RowValue(*department, QStringLiteral("HolidayTo"));
    // Only the last four characters count: a stored "20240331" gives "0331". A blank field leaves
    // the limit empty.
    if (!to.trimmed().isEmpty())
      holidayTo = to.right(4);
  }
  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacation(nullptr, m_strStartCyc, m_strPersId, birthday, entry, PersonValue(QStringLiteral("Probation")),
                            holidayTo, holidayMin, years, VacationYearMode(kind, birthday, entry));
  if (years.empty())
    return false;
  const int year = VacationYearOf(day, kind, birthday, entry);
  const auto found = std::find_if(years.begin(), years.end(), [year](const CVacationYear& y) { return y.year == year; });
  record = found != years.end() ? *found : years.back();
  return true;
}

QString CTestDoc::GetRemainingVacation(const QString& day, const QString& format, VacationFigures* figures)
{
  CVacationYear record;
  if (!VacationYearRecord(day, record))
    record = CVacationYear();
  // The order is fixed, as GetRemainingVacationAt reads the total from element 0. Without a
  // vacation record the figures come from a default-constructed one.
  if (figures)
    *figures = {record.total, record.Taken + record.TakenBef, record.Planed + record.PlanedBef, record.takeover,
                record.left};
  return FormatNumberMask(record.left, format);
}

// Takes the total from GetRemainingVacation and subtracts the days booked in hard5 from January up
// to and including the given day. The text returned by that call is dropped, and the figures
// handed out are not changed by the count here. With a person number or day of the wrong form
// nothing is subtracted.
QString CTestDoc::GetRemainingVacationAt(const QString& day, const QString& format, VacationFigures* figures)
{
  VacationFigures own{};
  GetRemainingVacation(day, QStringLiteral("#.#"), figures ? figures : &own);
  double taken = 0;
  if (IsPlainInteger(m_strPersId) && IsDayText(day)) {
    for (int month = 1; month <= day.mid(4, 2).toInt(); ++month) {
      const QString table = QStringLiteral("ct") + day.left(4) + QString::asprintf("%02d", month);
      CDbTable rows;
      // A month without a table, or whose statement fails, adds nothing, and the count goes on
      // with the next.
      if (!theDatabase.DescribeTable(table)
          || !rows.Query(QStringLiteral("select hard5 from ") + table + QStringLiteral(" where ")
                             + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId) + QStringLiteral(" and datum<=")
                             + SqlLiteral(day),
                         true))
        continue;
      for (bool row = !rows.NotFound(); row; row = rows.Next()) {
        const QString hard5 = rows.GetField(QStringLiteral("hard5")).trimmed();
        // "H..." is half a day, "P..." a whole one, and other entries count by their number. A
        // total of 30 with the entries "H", "P" and "1" leaves 27.5.
        taken += hard5.startsWith(QLatin1Char('H')) ? 0.5 : hard5.startsWith(QLatin1Char('P')) ? 1.0 : LeadingNumber(hard5);
      }
    }
  }
  return FormatNumberMask((figures ? *figures : own)[0] - taken, format);
}

QString CTestDoc::EvaluateColumnFormula(const QString& formula, const Sums& values, const QString& format)
{
  const std::optional<double> value = EvaluateFormulaValue(formula, values);
  // A formula without a result gives an empty text and not a formatted 0.
  return value ? HashMaskText(*value, format) : QString();
}

QStringList CTestDoc::DayComments(const QString& day, int pieceLength)
{
  QStringList lines;
  CDbTable comments;
  if (!IsDayText(day) || !comments.Open(QStringLiteral("chmsg") + day.left(4)) || !comments.SetIndex(QStringLiteral("TSearch"))
      || !comments.SeekKey(m_strPersId, day))
    return lines;
  do {
    const QString remark = comments.GetField(QStringLiteral("remark"));
    // Cuts the remark into pieces: 25 characters at a piece length of 10 give lines of 10, 10 and
    // 5. The length has to be above 0, or the loop would not move on. An empty remark adds no
    // line.
    for (qsizetype at = 0; at < remark.size(); at += pieceLength)
      lines << remark.mid(at, pieceLength);
  } while (comments.Next());
  return lines;
}

// Has to run before the first day of each person: m_monthDayRows is keyed by day alone and would
// hand out the previous person's rows. The lookup rows and cycle plans stay, since their keys do
// not depend on the current person. The column list must be settled here, because a month once
// loaded is not read again for further columns.
void CTestDoc::StartPersonSources()
{
  m_monthDayRows.clear();
  m_loadedMonths.clear();
  m_pBookingRows.reset();
  // The day value list needs every account of a row, the others the window and plan values.
  m_strMonthColumns = QStringLiteral("rec_num,datum,hard6,hard9,hard11,hard12");
  for (int column = 0; column <= m_nLastColumn; ++column)
    if (const int code = m_Columns[column].m_nCode; code == 103 || code == 104 || code == 170)
      m_strMonthColumns = QStringLiteral("*");
  // An export's project rows are marked on the day row, which these reads hand.
  if (m_bExport && m_bProjectSplit)
    m_strMonthColumns += QStringLiteral(",hard13,") + CExportMarks::StampColumn();
}
