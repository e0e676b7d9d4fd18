/*
 * Converts rows of the plan tables into the structs the calculation works on and answers a few
 * lookups on them. The row readers expect a row already positioned by the caller; LoadShiftPlan
 * opens its own table, and DayPlanTargetTime seeks in the one it is given. Stored formulas are
 * brought into engine form while reading, so later code need not know the column layouts. A plan
 * already in use can take over a freshly read row through TakeDayPlanRow, which keeps its breaks.
 */
#include "calc/PlanData.h"

#include "calc/FormulaLine.h"
#include "calc/RowValues.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

#include <QDate>

namespace {
QString Numbered(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

// The character after the 25 characters of an overtime sum's accounts.
QString SumFlag(const QString& text) { return text.size() > 25 ? text.mid(25, 1) : QString(); }

// For i = 0 the columns are Sum00 and SumTime0. The flag stays empty when the text has 25
// characters or fewer; ReadDayPlan then puts "0" there, ReadTimeGroup replaces the flag from
// another column, and ReadPeriodPlan leaves it empty.
CSumRule ReadSum(CDbTable& row, int i)
{
  CSumRule sum;
  sum.text = row.GetField(Numbered("Sum0", i));
  sum.threshold = FieldInt(row, Numbered("SumTime", i));
  sum.flag = SumFlag(sum.text);
  return sum;
}

template <size_t N>
void ReadFixedFormFormulas(CDbTable& row, std::array<QString, N>& formulas)
{
  // Columns count from 1 and the array from 0, so Formel1 fills formulas[0]. The array's size
  // decides how many columns are read.
  for (size_t n = 0; n < N; ++n)
    formulas[n] = EngineFixedFormFormula(row.GetField(Numbered("Formel", static_cast<int>(n) + 1)));
}

CAccountWindow ReadAccountWindow(CDbTable& row, int i)
{
  CAccountWindow window;
  const QString accounts = row.GetField(Numbered("C0", i));
  // Drops one character from the end for each full five in the text: 25 characters keep 20, 12
  // keep 10, and fewer than five keep all.
  window.accounts = accounts.left(accounts.size() - accounts.size() / 5);
  window.threshold = FieldInt(row, Numbered("H0", i));
  window.lower = FieldInt(row, Numbered("MAX", i));
  window.cap = FieldInt(row, Numbered("MIN", i));
  window.start = SignedFieldMinutes(row, Numbered("CTime", i));
  // The end columns follow the five start columns: window 0 uses CTime0 and CTime5, window 4 uses
  // CTime4 and CTime9.
  window.end = SignedFieldMinutes(row, Numbered("CTime", i + 5));
  return window;
}

// Groups beyond the end of C05 or C06 are empty, so a plan without event
// accounts never books into those of the plan loaded before it.
void SplitFlexGroups(CDayPlanData& plan)
{
  // Each text supplies five groups of five characters; k = 7 takes the second text from index 10.
  for (int k = 0; k < 10; ++k)
    plan.flexGroups[k] = plan.flexTexts[k / 5].mid(5 * (k % 5), 5);
}
} // namespace

// Types 1 to 6 map to entries 0 to 5; another type gives 0 instead of an index outside the array.
int CTimeGroupPlans::HolidayPlan(int type) const { return type >= 1 && type <= 6 ? TpHol[type - 1] : 0; }

int CPeriodPlanData::CodeAt(const QString& date) const
{
  // Must come before the division below, where NrDays is the divisor.
  if (NrDays <= 0)
    return -3;
  const QDate start = StoredToQDate(StartDate);
  const QDate day = StoredToQDate(date);
  // Refusing days before the start also keeps the remainder below from turning negative.
  if (!start.isValid() || !day.isValid() || day < start)
    return -4;
  // The plan repeats every NrDays days. With NrDays 14, a day 24 days after the start has position
  // 10, which is week 1, day 3, both counted from 0.
  const int position = static_cast<int>(start.daysTo(day) % NrDays);
  const int week = position / 7;
  return week < static_cast<int>(Week.size()) ? WeekRowCode(Week[week], position % 7) : 0;
}

// The break members (breaks, breakCount, breakMode, nextAutoBreak) are not written here and keep
// what they held on entry.
void ReadDayPlan(CDbTable& row, CDayPlanData& plan)
{
  plan.standStart = SignedFieldMinutes(row, QStringLiteral("StandStart"));
  plan.standEnd = SignedFieldMinutes(row, QStringLiteral("StandEnde"));
  plan.frameStart = SignedFieldMinutes(row, QStringLiteral("FrameStart"));
  plan.frameEnd = SignedFieldMinutes(row, QStringLiteral("FrameEnde"));
  plan.coreStart = SignedFieldMinutes(row, QStringLiteral("KernStart"));
  plan.coreEnd = SignedFieldMinutes(row, QStringLiteral("KernEnde"));
  plan.breakMin = FieldInt(row, QStringLiteral("BreakMin"));
  plan.breakMax = FieldInt(row, QStringLiteral("BreakMax"));
  plan.functionCode = FieldInt(row, QStringLiteral("MC"));
  plan.saveTime = FieldInt(row, QStringLiteral("SaveTime"));
  plan.dayStart = FieldInt(row, QStringLiteral("DayStart"));
  plan.dayEnd = FieldInt(row, QStringLiteral("DayEnd"));
  plan.maxDayTime = FieldInt(row, QStringLiteral("SaldoMax"));
  plan.addTime = FieldInt(row, QStringLiteral("AddTime"));
  plan.addMode = FieldInt(row, QStringLiteral("AddSel"));
  plan.breakPlans = row.GetField(QStringLiteral("Break"));
  plan.rounding = row.GetField(QStringLiteral("Rounding"));
  // Both texts must be set before SplitFlexGroups, which cuts the groups out of them.
  plan.flexTexts = {row.GetField(QStringLiteral("C05")), row.GetField(QStringLiteral("C06"))};
  SplitFlexGroups(plan);
  for (int i = 0; i < 5; ++i) {
    plan.windows[i] = ReadAccountWindow(row, i);
    plan.sums[i] = ReadSum(row, i);
    if (plan.sums[i].flag.isEmpty())
      plan.sums[i].flag = QStringLiteral("0");
  }
  for (int n = 0; n < 150; ++n)
    plan.formulas[n] = EngineDayPlanFormula(row.GetField(Numbered("formel", n + 1)));
}

void TakeDayPlanRow(CDayPlanData& plan, const CDayPlanData& read)
{
  // Saved first because the assignment of the whole struct overwrites them, and a row read by
  // ReadDayPlan brings no breaks of its own.
  const auto breaks = plan.breaks;
  const int breakCount = plan.breakCount;
  const int breakMode = plan.breakMode;
  const int nextAutoBreak = plan.nextAutoBreak;
  plan = read;
  plan.breaks = breaks;
  plan.breakCount = breakCount;
  plan.breakMode = breakMode;
  plan.nextAutoBreak = nextAutoBreak;
}

CBreakWindow ReadBreakWindow(CDbTable& row)
{
  CBreakWindow window;
  window.AutoBreak = FieldInt(row, QStringLiteral("AutoBreak"));
  window.From = FieldInt(row, QStringLiteral("From"));
  window.To = FieldInt(row, QStringLiteral("To"));
  window.MinToTake = FieldInt(row, QStringLiteral("MinToTake"));
  window.AfterMin = FieldInt(row, QStringLiteral("AfterMin"));
  return window;
}

CRoundingRule ReadRoundingRule(CDbTable& row)
{
  CRoundingRule rule;
  rule.Code = FieldInt(row, QStringLiteral("Code"));
  rule.Name = row.GetField(QStringLiteral("Name"));
  rule.RoundType = FieldInt(row, QStringLiteral("RoundType"));
  rule.BookType = FieldInt(row, QStringLiteral("BookType"));
  rule.From = FieldInt(row, QStringLiteral("From"));
  rule.To = FieldInt(row, QStringLiteral("To"));
  rule.Value = FieldInt(row, QStringLiteral("Value"));
  rule.IntervSize = FieldInt(row, QStringLiteral("IntervSize"));
  return rule;
}

CTimeGroupPlans ReadTimeGroupPlans(CDbTable& row)
{
  CTimeGroupPlans plans;
  // The first type's column carries no number; TpHol2 to TpHol6 fill entries 1 to 5, the order
  // HolidayPlan relies on.
  plans.TpHol[0] = FieldInt(row, QStringLiteral("TpHol"));
  for (int type = 2; type <= 6; ++type)
    plans.TpHol[type - 1] = FieldInt(row, Numbered("TpHol", type));
  plans.TpPreHol = FieldInt(row, QStringLiteral("TpPreHol"));
  plans.periodPlan = row.GetField(QStringLiteral("Cyclus"));
  return plans;
}

CTimeGroupData ReadTimeGroup(CDbTable& row)
{
  CTimeGroupData group;
  group.plans = ReadTimeGroupPlans(row);
  // Only a stored 1 switches this on; 2, for example, reads as 0.
  group.flex = FieldInt(row, QStringLiteral("Flex")) == 1 ? 1 : 0;
  group.SaldoMax = FieldInt(row, QStringLiteral("SaldoMax"));
  group.SaldoMin = FieldInt(row, QStringLiteral("SaldoMin"));
  group.CalcType = FieldInt(row, QStringLiteral("CalcType"));
  group.holidayGroup = row.GetField(QStringLiteral("HolGroup"));
  // Held one higher than stored: 0 becomes 1.
  group.endCalc = FieldInt(row, QStringLiteral("EndCalc")) + 1;
  for (int i = 0; i < 5; ++i) {
    group.sums[i] = ReadSum(row, i);
    // Has to follow ReadSum, whose flag from the sum text it overwrites. An empty column leaves
    // the flag empty, without the "0" that day plans get.
    group.sums[i].flag = row.GetField(Numbered("Check0", i));
  }
  ReadFixedFormFormulas(row, group.formulas);
  return group;
}

CPeriodPlanData ReadPeriodPlan(CDbTable& row)
{
  CPeriodPlanData plan;
  plan.StartDate = row.GetField(QStringLiteral("StartDate"));
  plan.NrDays = FieldInt(row, QStringLiteral("NrDays"));
  plan.shiftFlag = FieldInt(row, QStringLiteral("Shift_Dp"));
  // Week0 to Week24 hold seven days each, enough for positions 0 to 174 in CodeAt.
  for (int w = 0; w < 25; ++w)
    plan.Week[w] = row.GetField(Numbered("Week", w));
  for (int i = 0; i < 5; ++i)
    plan.sums[i] = ReadSum(row, i);
  ReadFixedFormFormulas(row, plan.formulas);
  return plan;
}

// On failure the plan is left untouched, so a reused one still holds its earlier values and the
// result must be checked.
bool LoadShiftPlan(int code, CShiftPlan& plan)
{
  CDbTable table;
  if (!table.Open(QStringLiteral("Shift")) || !table.SeekInt(code))
    return false;
  plan.StdTp = FieldInt(table, QStringLiteral("StdTp"));
  plan.toTimes = table.GetField(QStringLiteral("toTimes"));
  plan.Tp = table.GetField(QStringLiteral("Tp"));
  return true;
}

// Moves the caller's table. An unknown code gives 0, which looks the same as a stored target of 0.
int DayPlanTargetTime(CDbTable& dayProg, int code)
{
  return dayProg.SeekInt(code) ? FieldInt(dayProg, QStringLiteral("SollZeit")) : 0;
}

QStringList BreakPlanCodes(const QString& text)
{
  QStringList codes;
  // Reads at most four codes, at 0, 3, 6 and 9. The last may be shorter: "0010" gives "001" and
  // "0". An empty text gives an empty list.
  for (int position = 0; position <= 9 && position < text.size(); position += 3)
    codes << text.mid(position, 3);
  return codes;
}

// The day counts from 0. A row marked "4-" has four characters per day behind the mark, other rows
// have three, so day 2 starts at index 10 or at index 6.
int WeekRowCode(const QString& week, int day)
{
  if (week.startsWith(QLatin1String("4-")))
    return LeadingInt(QStringView(week).mid(2 + 4 * day, 4));
  return LeadingInt(QStringView(week).mid(3 * day, 3));
}
