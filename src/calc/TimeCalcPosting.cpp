// Posting amounts into a person's accounts: by code groups (count, time
// and flex accounts that a function code, a day plan or a time group
// names), by the corrections users enter per day, and split by cost centre
// and project into the month's project day rows.
#include "calc/TimeCalc.h"

#include "calc/RowValues.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
constexpr int kGroups = 4;
// The groups stand back to back, five characters each, so group 2 is read from characters 10 to
// 14.
constexpr int kGroupWidth = 5;
constexpr int kCounts = 40;
constexpr int kTimes = 50;

// The account number of group 0..3 of a code-group text; 0 names none.
int GroupCode(const QString& text, int group)
{
  return LeadingInt(QStringView(text).mid(group * kGroupWidth, kGroupWidth));
}
} // namespace

// Saldo is not among the cleared fields, so the running balance outlives a reset. With Keep, the
// accounts listed in m_carriedAccounts get back the values that this same record held before.
void CTimeCalc::ResetDayAccounts(CDayResult& record, Carried carried)
{
  // The values have to be parked before the fills below wipe the arrays; whatever an earlier call
  // left in the list is overwritten.
  if (carried == Carried::Keep)
    for (CCarriedAccount& account : m_carriedAccounts)
      account.value = account.timeFlag ? record.Time[account.index] : record.Count[account.index];
  record.Ist = record.Soll = record.DSaldo = record.Absent = record.deduction = 0;
  record.MC = -1;
  record.cost.clear();
  record.project.clear();
  record.Count.fill(0.0);
  record.Time.fill(0);
  record.Hard.fill(0.0);
  if (carried == Carried::Keep)
    for (const CCarriedAccount& account : m_carriedAccounts) {
      if (account.timeFlag)
        record.Time[account.index] = static_cast<int>(account.value);
      else
        record.Count[account.index] = account.value;
    }
}

void CTimeCalc::LoadFactors()
{
  if (m_bFactorsLoaded)
    return;
  // Set before the query, so a query that fails is not tried again and TimeFactor then falls back
  // to 100.
  m_bFactorsLoaded = true;
  // The time accounts of the account list the run keeps, by code.
  CDbTable& accounts =
      m_cache.QueryRows(QStringLiteral("Cntnames"), QStringLiteral("select * from cntnames order by rec_num"));
  if (!accounts.QueryRan())
    return;
  for (bool row = !accounts.NotFound(); row; row = accounts.Next()) {
    if (CutTrailingBlanks(accounts.GetField(QStringLiteral("type"))).compare(QLatin1String("T"), Qt::CaseInsensitive) != 0)
      continue;
    const int factor = FieldInt(accounts, QStringLiteral("factor"));
    m_factors.push_back({FieldInt(accounts, QStringLiteral("code")), factor > 0 ? factor : 100});
  }
  // Stable, so of two entries with the same code the one with the lower rec_num stays in front,
  // and TimeFactor takes the first match.
  std::stable_sort(m_factors.begin(), m_factors.end(),
                   [](const CAccountFactor& a, const CAccountFactor& b) { return a.code < b.code; });
}

int CTimeCalc::TimeFactor(int account) const
{
  for (const CAccountFactor& entry : m_factors)
    if (entry.code == account)
      return entry.factor;
  return 100;
}

// Counts go up by one or a half per group, time accounts by the weighted minutes, flex slots by
// the plain minutes. With withSplit the Count and Time changes also go to the split of the current
// cost centre and project; flex slots live in m_flex whichever record is passed.
void CTimeCalc::PostAccounts(CDayResult* record, int minutes, const QString& counts, const QString& times,
                             const QString& flex, bool withSplit)
{
  CDayResult* split = withSplit ? &FindOrAddSplit() : nullptr;
  // A leading H halves the count increment for the whole text and is cut off so that the groups
  // start at their usual places; times and flex are not halved.
  const bool half = counts.startsWith(QLatin1Char('H'));
  const QString countGroups = half ? counts.mid(1) : counts;
  const double increment = half ? 0.5 : 1.0;
  for (int group = 0; group < kGroups; ++group) {
    const int count = GroupCode(countGroups, group);
    if (count >= 1 && count <= kCounts) {
      record->Count[count - 1] += increment;
      if (split)
        split->Count[count - 1] += increment;
    }
    const int time = GroupCode(times, group);
    // Codes 51 to 100 name the accounts 1 to 50 again but subtract: 53 takes the minutes off
    // account 3, stored at index 2.
    if (time >= 1 && time <= 2 * kTimes) {
      const int account = time > kTimes ? time - kTimes : time;
      // Multiplied before dividing so that the percentage is not lost to integer division; 45
      // minutes at 50 percent give 22, the fraction being dropped.
      const int value = minutes * TimeFactor(account) / 100;
      const int signedValue = time > kTimes ? -value : value;
      record->Time[account - 1] += signedValue;
      if (split)
        split->Time[account - 1] += signedValue;
    }
    const int flexCode = GroupCode(flex, group);
    if (flexCode >= 1)
      if (CFlexSlot* slot = FindFlexSlot(m_flex, flexCode, true))
        slot->value += minutes;
  }
}

void CTimeCalc::PostFunctionAccounts(int minutes, const QString& counts, const QString& times, const QString& flex)
{
  PostAccounts(&m_dayRecord, minutes, counts, times, flex, true);
}

CDayResult& CTimeCalc::FindOrAddSplit()
{
  for (CDayResult& split : m_splits)
    if (split.cost == m_currentCost && split.project == m_currentProject)
      return split;
  CDayResult& split = m_splits.emplace_back();
  // The reset also clears cost and project, so the keys have to be set after it.
  ResetDayAccounts(split, Carried::Keep);
  split.cost = m_currentCost;
  split.project = m_currentProject;
  return split;
}

// Several rows for the same date add up on top of what the record already holds, so a second call
// on the same record would count them twice.
void CTimeCalc::ApplyAccountCorrections(CDayResult* record, const QString& date)
{
  CDbTable rows;
  if (!IsPlainInteger(date) || !m_cache.TableExists(QStringLiteral("countcorr"))
      || !rows.Query(QStringLiteral("select * from countcorr where ")
                         + PersonKeyEquals(QStringLiteral("cardnr"), record->cardNr) + QStringLiteral(" and datum=") + date,
                     true))
    return;
  for (bool row = !rows.NotFound(); row; row = rows.Next()) {
    record->Saldo += FieldInt(rows, QStringLiteral("Saldo"));
    const int capping = FieldInt(rows, QStringLiteral("Hard6"));
    // Capping and saved time go both into the carried sums and into the day's record; columns
    // count from 1, so Hard6 is Hard[5].
    m_carried.cappingSum += capping;
    record->Hard[5] += capping;
    const int saved = FieldInt(rows, QStringLiteral("Hard8"));
    m_carried.savedTimeSum += saved;
    record->Hard[7] += saved;
    for (int n = 0; n < kCounts; ++n)
      record->Count[n] += FieldInt(rows, QStringLiteral("Count%1").arg(n + 1));
    for (int n = 0; n < kTimes; ++n)
      record->Time[n] += FieldInt(rows, QStringLiteral("Time%1").arg(n + 1));
  }
}

namespace {
// The values of one project day row.
FieldValues ProjectRowValues(const CDayResult& split)
{
  FieldValues values;
  // The five extra places are cost, project and Ist here, and CardNr and Datum, which
  // WriteProjectRows adds for a new row.
  values.reserve(kCounts + kTimes + 5);
  for (int n = 0; n < kCounts; ++n)
    values.emplace_back(CountColumn(n + 1), CountText(split.Count[n]));
  for (int n = 0; n < kTimes; ++n)
    values.emplace_back(TimeColumn(n + 1), IntText(split.Time[n]));
  values.emplace_back(QStringLiteral("cost"), split.cost);
  // Only a project that reads as a number other than 0 is kept as it is.
  values.emplace_back(QStringLiteral("project"), LeadingInt(split.project) != 0 ? split.project : QStringLiteral("0"));
  values.emplace_back(QStringLiteral("Ist"), IntText(split.Ist));
  return values;
}
} // namespace

// Brings the day's stored rows in line with m_splits. With placesOnly it just drops the surplus
// rows; the others keep their old values and none are added.
void CTimeCalc::WriteProjectRows(const QString& date, bool placesOnly)
{
  const QString name = MonthTableName(QStringLiteral("cj"), date);
  CDbTable table;
  if (!IsPlainInteger(date) || !IsPlainInteger(m_person.fileNr))
    return;
  if (!m_cache.TableExists(name) && !table.CreateTable(name, GetTableFields(name), GetTableIndexes(name)))
    return;
  std::optional<CDayRowStore> own;
  const CDayRowStore::Request request = ProjectRowRequest(name, m_person.fileNr);
  CDayRowStore::Table* rows = DayRows(own).Rows(request);
  if (!rows)
    return;
  // The day's rows are reused in rec_num order, one per split; the rest go.
  const std::vector<CDayRowStore::Row*> stored = rows->OfDate(date);
  // With three stored rows and two splits the third row is removed and two are updated; with two
  // rows and three splits two are updated and one is appended.
  const size_t reused = std::min(stored.size(), m_splits.size());
  for (size_t i = reused; i < stored.size(); ++i)
    rows->Remove(*stored[i]);
  if (placesOnly)
    return;
  for (size_t i = 0; i < m_splits.size(); ++i) {
    FieldValues values = ProjectRowValues(m_splits[i]);
    if (i < reused) {
      rows->Update(*stored[i], values);
      continue;
    }
    values.emplace_back(QStringLiteral("CardNr"), m_person.fileNr);
    values.emplace_back(QStringLiteral("Datum"), date);
    rows->Append(values);
  }
}

// A day without splits keeps no project rows.
void CTimeCalc::RemoveProjectRows(const QString& cardNr, const QString& date)
{
  const QString name = MonthTableName(QStringLiteral("cj"), date);
  // A missing month table has nothing to remove, so it is not created here.
  if (!IsPlainInteger(date) || !m_cache.TableExists(name))
    return;
  std::optional<CDayRowStore> own;
  const CDayRowStore::Request request = ProjectRowRequest(name, cardNr);
  if (CDayRowStore::Table* rows = DayRows(own).Rows(request))
    for (CDayRowStore::Row* row : rows->OfDate(date))
      rows->Remove(*row);
}
