/*
 * Answers repeated lookups from memory, keeping beside each result the change count its table had
 * when it was read. A getter compares that count with the database's present one and reads again
 * when they differ. Day and rounding plans pass through two layers: KeptPlanOf holds the parsed
 * plan and PlanRows the table cursor it was read from. Pointers and references handed out point
 * into the cache, so they must not be held across a write to the table.
 */
#include "calc/CalcCache.h"

#include "calc/CalcHelper.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/format/TextUtil.h"

// Defined here because the header only declares CDbTable, and destroying the unique_ptr members
// needs the complete type.
CCalcCache::CCalcCache() = default;
CCalcCache::~CCalcCache() = default;

const CFunctionCodeData* CCalcCache::FunctionCode(int code)
{
  const QString table = QStringLiteral("McDef");
  if (!m_functionCodes || m_functionCodes->changes != theDatabase.ChangeCount(table)) {
    // The first row of a code counts, as a seek would find it.
    m_functionCodes.emplace();
    CDbTable rows;
    if (rows.Query(QStringLiteral("select * from mcdef order by code,rec_num"), true))
      for (bool row = !rows.NotFound(); row; row = rows.Next()) {
        CFunctionCodeData data = ReadFunctionCode(rows);
        // emplace does not overwrite, so of two rows with the same code the one with the lower
        // rec_num stays.
        m_functionCodes->codes.emplace(data.Code, data);
      }
    m_functionCodes->changes = theDatabase.ChangeCount(table); // after the read, which a missing table moves
  }
  const auto found = m_functionCodes->codes.find(code);
  return found == m_functionCodes->codes.end() ? nullptr : &found->second;
}

CDbTable* CCalcCache::PlanRows(const QString& table, const QString& code)
{
  // A new entry starts with changes 0, which the test below takes as not read yet.
  KeptRows& kept = m_planRows[{table, code}];
  if (kept.changes == 0 || kept.changes != theDatabase.ChangeCount(table)) {
    kept.rows = std::make_unique<CDbTable>();
    // A table that does not open is remembered as null, so it is not tried again until the count
    // moves.
    if (kept.rows->Open(table))
      kept.rows->Seek(code);
    else
      kept.rows.reset();
    kept.changes = theDatabase.ChangeCount(table);
  } else if (kept.rows && !kept.rows->NotFound()) {
    // The cursor is shared by all callers of the same table and code, and one of them may have
    // moved it with Next.
    kept.rows->First();
  }
  return kept.rows.get();
}

// Only the named table's count is watched; a change to another table used in the sql does not
// cause a new read. The sql text is part of the key, so differently written queries are kept
// apart.
CDbTable& CCalcCache::QueryRows(const QString& table, const QString& sql)
{
  KeptRows& kept = m_queryRows[{table, sql}];
  if (!kept.rows || kept.changes != theDatabase.ChangeCount(table)) {
    kept.rows = std::make_unique<CDbTable>();
    kept.rows->Query(sql, true);
    kept.changes = theDatabase.ChangeCount(table); // after the read, which a missing table moves
  } else if (!kept.rows->NotFound()) {
    kept.rows->First();
  }
  return *kept.rows;
}

namespace {
// The two overloads let KeptPlanOf take number codes and text codes alike.
QString CodeText(int code) { return QString::number(code); }
const QString& CodeText(const QString& code) { return code; }
} // namespace

// The plan read from the code's rows of the table, kept while this
// connection does not write the table; null when the code has no row.
template <typename Plan, typename Code, typename Read>
const Plan* CCalcCache::KeptPlanOf(KeptPlan<Plan>& kept, const QString& table, const Code& code, Read read)
{
  if (kept.changes == 0 || kept.changes != theDatabase.ChangeCount(table)) {
    // Emptied first, so a code whose row has gone gives null instead of the old plan.
    kept.plan.reset();
    if (CDbTable* rows = PlanRows(table, CodeText(code)); rows && !rows->NotFound())
      read(*rows, kept.plan.emplace());
    kept.changes = theDatabase.ChangeCount(table);
  }
  return kept.plan ? &*kept.plan : nullptr;
}

const CDayPlanData* CCalcCache::DayPlan(int code)
{
  return KeptPlanOf(m_dayPlans[code], QStringLiteral("DayProg"), code,
                    [](CDbTable& rows, CDayPlanData& plan) { ReadDayPlan(rows, plan); });
}

const CRoundingPlan* CCalcCache::RoundingPlan(const QString& code)
{
  return KeptPlanOf(m_roundingPlans[code], QStringLiteral("RndGroup"), code, [](CDbTable& rows, CRoundingPlan& plan) {
    // The plan's slots set the number of reads; rows beyond the last slot are ignored.
    for (CRoundingRule& rule : plan) {
      rule = ReadRoundingRule(rows);
      rows.Next();
    }
  });
}

bool CCalcCache::VacationInHours()
{
  // The count is taken after the read: a missing table's failed read counts too.
  const QString table = QStringLiteral("GeneralOptions");
  if (!m_vacationInHours || m_vacationInHours->changes != theDatabase.ChangeCount(table)) {
    const bool inHours = ReadGeneralOptionInt(QStringLiteral("VacationFo")) != 0;
    m_vacationInHours = KeptValue{theDatabase.ChangeCount(table), inHours};
  }
  return m_vacationInHours->value;
}

bool CCalcCache::TableExists(const QString& table)
{
  // Lower case makes different spellings of a table name share one entry.
  KeptValue& kept = m_tables[LowerCase(table)];
  if (kept.changes == 0 || kept.changes != theDatabase.ChangeCount(table)) {
    CDbTable probe;
    kept.value = probe.Open(table);
    kept.changes = theDatabase.ChangeCount(table);
  }
  return kept.value;
}

const HolidayNode* CCalcCache::Holidays(int year, const QString& group)
{
  const QString table = QStringLiteral("Holiday");
  KeptHolidays& kept = m_holidays[{year, group}];
  // An empty optional differs from any count, so the first call reads even if the count is 0.
  // VacationDeadline relies on the same.
  if (kept.changes != theDatabase.ChangeCount(table)) {
    kept.list = CCalcHelper::BuildHolidays(year, group);
    kept.changes = theDatabase.ChangeCount(table);
  }
  return kept.list.get();
}

const CVacationDeadline& CCalcCache::VacationDeadline(int department)
{
  const QString table = QStringLiteral("Deps");
  KeptDeadline& kept = m_deadlines[department];
  if (kept.changes != theDatabase.ChangeCount(table)) {
    kept.deadline = ReadVacationDeadline(department);
    kept.changes = theDatabase.ChangeCount(table); // after the read, which a missing table moves
  }
  return kept.deadline;
}
