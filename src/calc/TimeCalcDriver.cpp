// The recalculation of one person over a period: the period fixed from the
// person's master data, today and the locked period, then day by day the
// balance settled, the day evaluated and written, the week and the month
// closed, and afterwards the new balance carried through the stored later
// days. Days after today are not evaluated; only their planned vacation is.
#include "calc/TimeCalc.h"

#include "calc/CalcProgress.h"
#include "calc/RowValues.h"
#include "common/data/DayBalance.h"
#include "common/data/Globals.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"

#include <QScopeGuard>
#include <cstdlib>
#include <utility>

namespace {
constexpr int kSunday = 1;
constexpr int kMonday = 2;
constexpr int kSavedTime = 7; // Hard8

// A run lost to another writer, or for a table it lacked, runs again from
// its start at most this often in all.
constexpr int kRunAttempts = 4;

const QString kLockedPeriodText = QStringLiteral("Berechnungszeitraum liegt ausserhalb des erlaubten Bereiches !!!");

// The part-time factor from the text of Free10: a decimal comma is read as a
// point; a text that reads as 0 means full time unless it holds an "N".
double PartTimeFactor(QString text)
{
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  if (comma >= 0)
    text[comma] = QLatin1Char('.');
  const double value = std::strtod(text.toLatin1().constData(), nullptr);
  return value == 0.0 && !text.contains(QLatin1Char('N')) ? 100.0 : value;
}

// The first day of the month n months before the current one (n <= 0: the current one).
QString FirstDayMonthsBack(int months)
{
  QString day = GetToday().left(6) + QStringLiteral("01");
  for (int i = 0; i < months; ++i) {
    PrevDay(day);
    day = day.left(6) + QStringLiteral("01");
  }
  return day;
}

// The first day that may be calculated; empty without a limit.
QString LockedPeriodLimit()
{
  if (g_nCalcLockMode == 0)
    return g_strCalcLockValue;
  if (g_nCalcLockMode == 1)
    return FirstDayMonthsBack(LeadingInt(g_strCalcLockValue));
  return QString();
}

QString DayAfter(QString date)
{
  NextDay(date);
  return date;
}

bool IsDate(const QString& date) { return date.size() == 8 && IsAllDigits(date); }

bool HasValidDayRow(const QString& person, const QString& date)
{
  CDbTable row;
  return IsDate(date) && row.Open(MonthTableName(QStringLiteral("ct"), date))
         && row.Query(QStringLiteral("select saldo from ") + row.TableName() + QStringLiteral(" where ")
                          + PersonKeyEquals(QStringLiteral("cardnr"), person) + QStringLiteral(" and datum=")
                          + SqlLiteral(date) + QStringLiteral(" and saldo<>") + QString::number(kNoBalance),
                      false)
         && !row.NotFound();
}

// The names of the booking tables on or before the month of the date, newest first.
QStringList BookingTablesBackFrom(const QString& date)
{
  QStringList names;
  CDbTable tables;
  if (!tables.Query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema=DATABASE() "
                                   "AND table_name REGEXP '^bk[0-9]{6}$' AND table_name <= ")
                        + SqlLiteral(MonthTableName(QStringLiteral("bk"), date).toLower())
                        + QStringLiteral(" ORDER BY table_name DESC"),
                    false))
    return names;
  for (bool row = !tables.NotFound(); row; row = tables.Next())
    names << tables.GetFieldValue(0);
  return names;
}
} // namespace

// D the current day, E the last day, L the last day that may be evaluated
// (today or the leaving date), W the hard end of the day loop.
struct CTimeCalc::CPeriod {
  QString first;
  QString last;
  QString latest;
  QString end;
  QString lastDone; // the last day evaluated
  int daysTotal = 0;
};

namespace {
// Adds the tables the last transaction asked for to made; true when one of
// them is new.
bool MadeNewTable(QStringList& made)
{
  bool added = false;
  for (const QString& table : theDatabase.TablesForNextTransaction())
    if (!made.contains(table)) {
      made << table;
      added = true;
    }
  return added;
}
} // namespace

int CTimeCalc::Calc(const QString& from, const QString& to, const QString& person)
{
  m_bLockedPeriodTold = false;
  m_strNotStored.clear();
  QStringList tablesMade;
  for (int attempt = 1;; ++attempt) {
    bool mayRetry = false;
    const int result = CalcOnce(from, to, person, mayRetry);
    // A run that needed a table not made yet (a month's flex rows, say) gave
    // its transaction up so the table is made before the next attempt: that
    // attempt does not count while each such attempt makes a new table.
    if (result == kNotStored && mayRetry && MadeNewTable(tablesMade)) {
      --attempt;
      continue;
    }
    if (result != kNotStored || !mayRetry || attempt == kRunAttempts) {
      // On screen for a user, in the journal without one.
      if (result == kNotStored)
        ShowMessage(QStringLiteral("Die Berechnung von %1 (%2) konnte nicht gespeichert werden; "
                                   "bitte die Berechnung wiederholen.")
                        .arg(m_person.name, person),
                    MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
      return result;
    }
    WriteJournalLine(QStringLiteral("The calculation of %1 met another writer and runs again.").arg(person));
  }
}

int CTimeCalc::CalcOnce(const QString& from, const QString& to, const QString& person, bool& mayRetry)
{
  CPeriod period;
  period.last = to;
  const QString today = GetToday();
  if (m_nOnlyOneDay == 0 && today > period.last)
    period.last = today;
  LoadFactors();
  LoadCarriedAccounts();
  m_person.fileNr = person;
  if (from > period.last)
    return -1;
  if (const int result = ReadPerson(person); result != 1)
    return result;
  if (!OpenMasterTables())
    return -2;

  period.first = from;
  StartOfPeriod(period);
  LoadAbsences(person, period.first, period.end);
  LoadTimeGroup();
  // Days after the last that may be evaluated only get their planned vacation.
  const bool evaluates = period.first <= period.latest;
  const QString planFirst = evaluates ? DayAfter(period.latest) : from;
  const QString planLast = period.last;
  const QString limit = LockedPeriodLimit();
  if (evaluates) {
    period.last = std::min(period.last, period.latest);
    RaiseToLockedPeriod(period.first, limit);
  }
  CreateDayTables(period, evaluates ? FirstDayWritten(period, person, limit) : period.first);
  // One transaction for the run, the planned vacation included: the days'
  // writes reach the disk together, and the person's row lock makes a second
  // run of the person wait for it and read its rows.
  CDbTransaction run;
  DbError failure;
  if (!run.IsOpen() || !LockPerson(person, &failure)) {
    mayRetry = run.MayRetry();
    m_strNotStored = failure.message;
    CloseMasterTables();
    return kNotStored;
  }
  if (planFirst <= planLast)
    PlanVacationDays(planFirst, planLast, person);
  if (!evaluates) {
    CloseMasterTables();
    if (!run.Commit()) {
      mayRetry = run.MayRetry();
      return kNotStored;
    }
    return -5;
  }
  CDayRowStore dayRows;
  m_pDayRows = &dayRows;
  m_runReads = {};
  const auto runEnds = qScopeGuard([this] {
    m_pDayRows = nullptr;
    m_runReads = {};
  });
  LoadStartValues(period, person, limit);
  RunDayLoop(period, person);
  CloseMasterTables();
  dayRows.SendHeldWrites();
  if (dayRows.Failed() || !run.Commit()) {
    mayRetry = run.MayRetry();
    m_strNotStored = dayRows.Failure().message;
    return kNotStored;
  }
  return 1;
}

// The first day the run writes: a gap before the first day is filled from
// the day after the last stored one, or from the cycle's first day, as
// LoadStartValues finds it again in the run's transaction.
QString CTimeCalc::FirstDayWritten(const CPeriod& period, const QString& person, const QString& limit)
{
  QString first = period.first;
  if (first != m_person.StartCyc)
    GapStart(person, first);
  return std::max(first, limit);
}

// Moves first back to the day after the person's last valid row before it,
// or to the cycle's first day itself when no valid row lies on it; the
// balance the gap starts with.
int CTimeCalc::GapStart(const QString& person, QString& first)
{
  const int balance = GetSaldo(person, first, 0);
  if (first == DayAfter(m_person.StartCyc) && !HasValidDayRow(person, m_person.StartCyc))
    first = m_person.StartCyc;
  return balance;
}

// The day-row tables of the months from the first day written to the end,
// and of the month before it (a gap may start on the cycle's first day), and
// the project-row tables of the months it evaluates: a table is never made
// inside the run's transaction (a run that lacked one would run again for
// each month).
void CTimeCalc::CreateDayTables(const CPeriod& period, const QString& firstWritten)
{
  QString day = firstWritten;
  PrevDay(day);
  for (; day.left(6) <= period.end.left(6); day = FirstDayOfNextMonth(day)) {
    CDbTable dayRows;
    OpenOrCreateTable(dayRows, MonthTableName(QStringLiteral("ct"), day));
    CDbTable projectRows;
    if (day.left(6) >= firstWritten.left(6))
      OpenOrCreateTable(projectRows, MonthTableName(QStringLiteral("cj"), day));
  }
  // Written in the run's transaction as well.
  for (const char* name : {"Vacation", "CalcLock"}) {
    CDbTable table;
    OpenOrCreateTable(table, QString::fromLatin1(name));
  }
}

// The person's row lock orders the runs of one person on one server. The
// nodes of a cluster keep their row locks to themselves, but two runs writing
// the person's row of CalcLock meet at the commit: the later runs again, on
// what the first stored (else both would add the rows no key guards). Both
// come before any other read of the run's transaction: another node's run is
// then either applied before that read, which sees its rows, or finds the
// CalcLock row held and ends this run, which runs again. Read first, the run
// could store what it computed from rows older than the other node's.
bool CTimeCalc::LockPerson(const QString& person, DbError* error)
{
  CDbTable lock;
  if (!lock.Query(QStringLiteral("select rec_num from PersStam where filenr=") + SqlNumber(person)
                      + QStringLiteral(" for update"),
                  false)) {
    if (error)
      *error = lock.LastError();
    return false;
  }
  return theDatabase.Execute(QStringLiteral("insert into CalcLock (rec_num, Runs) values (%1, 1) "
                                            "on duplicate key update Runs = Runs + 1")
                                 .arg(SqlNumber(person)),
                             error);
}

int CTimeCalc::ReadPerson(const QString& person)
{
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")))
    return -2;
  if (!persons.Query(PersonRowQuery(person, {"Time1", "StartCyc", "Leave", "Name", "Dptmt", "Free1", "Free2", "Free3",
                                               "From2", "HCT", "Entry", "Birthday", "Free10"}),
                     true)
      || persons.NotFound())
    return -3;
  const auto text = [&persons](const char* column) { return persons.GetField(QLatin1String(column)).trimmed(); };
  m_person.defaultTimeGroup = m_person.timeGroup = text("Time1");
  m_person.StartCyc = text("StartCyc");
  m_person.Leave = text("Leave");
  m_person.name = text("Name");
  m_person.department = FieldInt(persons, QStringLiteral("Dptmt"));
  m_person.PF = {text("Free1").toDouble(), text("Free2").toDouble(), text("Free3").toDouble(),
                 text("From2").toDouble()};
  m_person.vacationYearMode = FieldInt(persons, QStringLiteral("HCT"));
  m_person.Entry = text("Entry");
  m_person.Birthday = text("Birthday");
  m_person.PTF = PartTimeFactor(text("Free10"));
  return 1;
}

QString CTimeCalc::PersonRowQuery(const QString& person, const QStringList& columns)
{
  QStringList described;
  theDatabase.DescribeTable(QStringLiteral("PersStam"), &described);
  QStringList present;
  for (const QString& column : columns)
    if (const QString name = CDbTable::MapColumnName(column); described.contains(name.toLower()))
      present << QLatin1Char('`') + name + QLatin1Char('`');
  return QStringLiteral("select ") + (present.isEmpty() ? QStringLiteral("*") : present.join(QLatin1Char(',')))
         + QStringLiteral(" from PersStam where filenr=") + SqlNumber(person);
}

bool CTimeCalc::OpenMasterTables()
{
  return m_periodPlans.Open(QStringLiteral("Cyclus")) && m_mcDef.Open(QStringLiteral("McDef"));
}

void CTimeCalc::CloseMasterTables()
{
  m_dayPlanChanges = {};
  m_dayPlanDetails = {};
  m_periodPlans.Close();
  m_mcDef.Close();
}

// The first day is not before the start of the cycle, the last not after
// the leaving date; nothing after today or the leaving date is evaluated.
void CTimeCalc::StartOfPeriod(CPeriod& period)
{
  if (period.first < m_person.StartCyc)
    period.first = m_person.StartCyc;
  const QString& leave = m_person.Leave;
  if (!leave.isEmpty() && leave < period.last)
    period.last = leave;
  period.latest = GetToday();
  if (!leave.isEmpty() && leave < period.latest)
    period.latest = leave;
  period.end = std::max(period.latest, period.last);
}

void CTimeCalc::TellLockedPeriod(const QString& from)
{
  const QString limit = LockedPeriodLimit();
  if (limit.isEmpty() || from >= limit)
    return;
  if (g_bBackgroundMode)
    AppendJournalText(kLockedPeriodText);
  else
    ShowMessage(kLockedPeriodText, MB_OK, QStringLiteral("Achtung"));
}

void CTimeCalc::RaiseToLockedPeriod(QString& first, const QString& limit)
{
  if (limit.isEmpty() || first >= limit)
    return;
  // A run that runs again says it once.
  if (!std::exchange(m_bLockedPeriodTold, true))
    TellLockedPeriod(first);
  first = limit;
}

// The balance, the carried values and accounts and the remembered function
// code that the first day starts with.
void CTimeCalc::LoadStartValues(CPeriod& period, const QString& person, const QString& limit)
{
  m_carried = {};
  m_dayRecord.Saldo = 0;
  m_day.previousCode = -1;
  if (period.first != m_person.StartCyc) {
    const QString requested = period.first;
    m_dayRecord.Saldo = GapStart(person, period.first);
    // Filling a gap never reaches into the locked period.
    if (period.first < limit)
      period.first = limit;
    if (period.first != requested)
      LoadAbsences(person, period.first, period.end);
  }
  if (period.first == m_person.StartCyc) {
    ResetDayAccounts(m_dayRecord, Carried::Clear);
    m_nRememberedCode = 0;
    return;
  }
  // The code booked last before the first day, never one booked later.
  m_nRememberedCode = GetCarriedFunctionCode(person, period.first);
  const CFunctionCodeData* code = m_cache.FunctionCode(m_nRememberedCode);
  if (!code || !code->AbsValid3)
    m_nRememberedCode = -1;
}

void CTimeCalc::ReadDatedRows(const QString& person)
{
  const auto read = [](CDbTable& table, const char* valueColumn) {
    std::vector<CDatedRow> rows;
    if (table.QueryRan())
      for (bool row = !table.NotFound(); row; row = table.Next())
        rows.push_back({table.GetField(QStringLiteral("from")).trimmed(), table.GetField(QStringLiteral("to")).trimmed(),
                        valueColumn ? table.GetField(QLatin1String(valueColumn)).trimmed() : QString()});
    return rows;
  };
  CDbTable changes;
  changes.Query(QStringLiteral("select * from TGChange where ") + PersonKeyEquals(QStringLiteral("persid"), person)
                    + QStringLiteral(" order by fromdate,rec_num"),
                true);
  m_timeGroupChanges = read(changes, "TimeGroup");
  // The same for every person: read once per run.
  m_schoolHolidays = read(m_cache.QueryRows(QStringLiteral("Schoolho"),
                                            QStringLiteral("select * from Schoolho order by fromdate,rec_num")),
                          nullptr);
}

void CTimeCalc::RunDayLoop(CPeriod& period, const QString& person)
{
  OpenDayPlanTables(period.first);
  ReadDatedRows(person);
  period.daysTotal = DaysBetween(period.first, period.last) + 1;
  m_nDaysTotal = period.daysTotal;
  m_nDaysDone = 0;
  if (m_pProgress)
    m_pProgress->Begin(m_person.name,
                       QStringLiteral("vom: ") + DateToDisplay(period.first) + QStringLiteral(" bis: ")
                           + DateToDisplay(period.last),
                       period.daysTotal);

  // A first day beyond the hard end (a locked period reaching into the
  // future) evaluates nothing.
  while (period.first <= period.end) {
    if (!m_person.StartCyc.isEmpty() && period.first < m_person.StartCyc) {
      // Before the cycle: passed over unwritten, but counted.
      NextDayOfLoop(period, person, false);
    } else {
      CalcDay(period, person);
      NextDayOfLoop(period, person, true);
    }
    ++m_nDaysDone;
    StepProgress();
    m_day.previousCode = m_day.code;
    if (period.first > period.last && !m_bUntilToday)
      break;
  }

  QString afterLast = period.last;
  if (NextDay(afterLast) == 1 && !period.lastDone.isEmpty())
    CloseMonth(person, period.lastDone);
  m_dayPlanDetails = {};
  if (m_nOnlyOneDay == 0)
    ChainLaterDays(person, period.first, m_dayRecord.Saldo, QString());
  if (m_pProgress)
    m_pProgress->End();
}

void CTimeCalc::CalcDay(CPeriod& period, const QString& person)
{
  const QString& date = period.first;
  TimeGroupOfDay(date);
  CDayResult& record = m_dayRecord;
  record.Saldo = Settle(record.Saldo, date);
  ResetDayAccounts(record, Carried::Keep);
  const int weekday = GetWeekdayName(date);
  if (weekday == kMonday)
    ResetCarriedAccounts(1);
  m_day.code = -1;
  EvalAbsences(record, date, 0);
  record.Ist = 0;
  EvaluateDay(date, person);
  // The week close reads the Sunday's row as this write leaves it.
  WriteDayRow(record, date, nullptr, weekday != kSunday);
  if (weekday == kSunday)
    CloseWeek(date, person);
  EvalAbsences(record, date, 0);

  record.DSaldo = record.Ist - record.deduction - record.Soll;
  if (m_dayPlan.saveTime > 0 && record.Ist > record.Soll) {
    // The whole SaveTime, even when the excess is smaller.
    record.Hard[kSavedTime] = m_dayPlan.saveTime;
    m_carried.savedTimeSum += m_dayPlan.saveTime;
    record.DSaldo -= m_dayPlan.saveTime;
  }
  RunFormulaSet(m_dayPlan.formulas, date, &record, 0);
  record.Saldo += record.DSaldo;
  int changeFlag = 1;
  WriteDayResult(&record, date, 1, &changeFlag);

  period.lastDone = date;
  m_splits.clear();
  // A new row or a changed carried account is pushed one day further, at
  // most to the hard end of the loop.
  if (changeFlag == 0 && date == period.last)
    NextDay(period.last);
}

// Steps to the next day; a new month closes the finished one (while the
// period goes on) and opens the new month's tables.
void CTimeCalc::NextDayOfLoop(CPeriod& period, const QString& person, bool closeMonth)
{
  if (NextDay(period.first) != 1)
    return;
  if (closeMonth && period.first <= period.last)
    CloseMonth(person, period.lastDone);
  OpenDayPlanTables(period.first);
}

// The time group of the date: a TGChange row of the person that covers it,
// else the default; on school holidays the group's SchoolHol group.
void CTimeCalc::TimeGroupOfDay(const QString& date)
{
  const QString yesterday = m_person.timeGroup;
  bool changeApplies = false;
  m_person.timeGroup = m_person.defaultTimeGroup;
  for (const CDatedRow& row : m_timeGroupChanges) {
    if (row.from > date) {
      if (!row.to.isEmpty() && row.to < date)
        break;
      continue;
    }
    if (row.to.isEmpty() || row.to >= date) {
      m_person.timeGroup = row.value;
      changeApplies = true;
      break;
    }
  }
  const bool schoolHoliday = IsSchoolHoliday(date);
  if (m_person.timeGroup != yesterday || schoolHoliday) {
    CDbTable* group = &TimeGroupRow(m_person.timeGroup);
    bool found = group->QueryRan() && !group->NotFound();
    if (found && schoolHoliday) {
      if (const int schoolGroup = FieldInt(*group, QStringLiteral("SchoolHol")); schoolGroup > 0) {
        m_person.timeGroup = QString::number(schoolGroup);
        group = &TimeGroupRow(m_person.timeGroup);
        found = group->QueryRan() && !group->NotFound();
      }
    }
    if (found) {
      LoadTimeGroup();
      return;
    }
  }
  if (changeApplies)
    LoadTimeGroup();
}

// The Departm row of the time group, read once per run while the table stays unchanged.
CDbTable& CTimeCalc::TimeGroupRow(const QString& code)
{
  return m_cache.QueryRows(QStringLiteral("Departm"), QStringLiteral("select * from Departm where code=") + SqlNumber(code));
}

bool CTimeCalc::IsSchoolHoliday(const QString& date) const
{
  for (const CDatedRow& row : m_schoolHolidays) {
    if (row.from > date)
      return false;
    if (row.to >= date)
      return true;
  }
  return false;
}

int CTimeCalc::GetCarriedFunctionCode(const QString& person, const QString& date)
{
  QString day = date;
  if (!IsDate(day) || !IsPlainInteger(person))
    return 0;
  PrevDay(day);
  const QString& startCyc = m_person.StartCyc;
  // Bookings before StartCyc belong to no calculated day.
  const QString floor = IsDate(startCyc) ? startCyc : QStringLiteral("00000000");
  for (const QString& table : BookingTablesBackFrom(day)) {
    if (table.mid(2, 6) < floor.left(6))
      break;
    CDbTable bookings;
    if (!bookings.Query(QStringLiteral("select mc from ") + table + QStringLiteral(" where ")
                            + PersonKeyEquals(QStringLiteral("persid"), person) + QStringLiteral(" and date<=")
                            + SqlLiteral(day) + QStringLiteral(" and date>=") + SqlLiteral(floor)
                            + QStringLiteral(" order by date desc,time desc,rec_num desc limit 1"),
                        true))
      continue;
    if (!bookings.NotFound())
      return FieldInt(bookings, QStringLiteral("mc"));
  }
  return 0;
}
