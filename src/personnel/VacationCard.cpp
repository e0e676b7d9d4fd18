/*
 * Keeps the yearly vacation rows of a person: single entries typed by the user, and a rebuild that
 * counts vacation days from the monthly day results. For a rebuild, Prepare checks the range,
 * completes the table and lists the month tables; Rebuild then walks one person's months, sums the
 * days per vacation year and stores all the years in one transaction. The month tables are read
 * once and shared by all persons of the run. Both ways of writing go through WriteVacationRow,
 * which finds or appends the row of a year.
 */
#include "personnel/VacationCard.h"

#include "calc/CalcHelper.h"
#include "calc/CalcProgress.h"
#include "calc/VacationYear.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace {
const QString kVacation = QStringLiteral("Vacation");

QString EntryColumn(VacationEntry column)
{
  switch (column) {
  case VacationEntry::Holidays:
    return QStringLiteral("Holidays");
  case VacationEntry::Add:
    return QStringLiteral("Add");
  case VacationEntry::Correction:
    break;
  }
  return QStringLiteral("Correction");
}

// As C's atof reads it: the leading number, 0 when there is none.
double LeadingNumber(const QString& text) { return std::strtod(text.trimmed().toLatin1().constData(), nullptr); }

// The person's row of the year, locked against a second writer appending
// it too; -1 when there is none. Runs inside the caller's transaction.
bool LockVacationRow(const QString& fileNr, int year, int& recNo, DbError* error)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM vacation WHERE persid=? AND year=? ORDER BY rec_num "
                                        "FOR UPDATE"),
                         {fileNr, year}, rows, error))
    return false;
  // Should a year have several rows, the one with the lowest rec_num is used by every writer here.
  recNo = rows.rows.empty() || !rows.rows.front()[0] ? -1 : rows.rows.front()[0]->toInt();
  return true;
}

// The marks are filled in order, so the row's number has to be the last parameter. At least one
// value is needed, or the SET list would be empty.
bool UpdateVacationRow(int recNo, const FieldValues& values, DbError* error)
{
  QStringList assignments;
  SqlParams params;
  for (const auto& value : values) {
    assignments << QStringLiteral("`%1`=?").arg(CDbTable::MapColumnName(value.first));
    params << value.second;
  }
  params << recNo;
  return theDatabase.Execute(QStringLiteral("UPDATE vacation SET %1 WHERE rec_num=?").arg(assignments.join(u',')),
                             params, error);
}

// Updates the person's row of the year, or appends it with PersId and Year;
// recNo is the row's.
bool WriteVacationRow(const QString& fileNr, int year, const FieldValues& values, int& recNo, DbError* error)
{
  if (!LockVacationRow(fileNr, year, recNo, error))
    return false;
  if (recNo >= 0)
    return UpdateVacationRow(recNo, values, error);
  // Names and parameters grow in step, since the marks are counted from the names: one value plus
  // person and year gives VALUES (?,?,?).
  QStringList names;
  SqlParams params;
  for (const auto& value : values) {
    names << QStringLiteral("`%1`").arg(CDbTable::MapColumnName(value.first));
    params << value.second;
  }
  names << QStringLiteral("`persid`") << QStringLiteral("`year`");
  params << fileNr << year;
  Snapshot id;
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO vacation (%1) VALUES (%2)")
                             .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                           params, error)
      || !theDatabase.Query(QStringLiteral("SELECT LAST_INSERT_ID()"), id, error) || id.rows.empty()
      || !id.rows.front()[0])
    return false;
  recNo = id.rows.front()[0]->toInt();
  return true;
}

// Tables are created before the transaction that writes them.
bool EnsureVacationTable(DbError* error)
{
  CDbTable table;
  if (OpenOrCreateTable(table, kVacation))
    return true;
  if (error)
    *error = table.LastError();
  return false;
}

// The rebuild stores each year's account and the time of its run: a table
// made after the schema upgrade, or an older one, lacks those columns.
bool PrepareVacationTable(DbError* error)
{
  // The table must exist before its columns can be described.
  if (!EnsureVacationTable(error))
    return false;
  QStringList columns;
  if (!theDatabase.DescribeTable(QStringLiteral("vacation"), &columns, error))
    return false;
  // Compared in lower case, so a column stored as "R_All" is not added a second time.
  QSet<QString> present;
  for (const QString& column : columns)
    present.insert(column.toLower());
  QStringList clauses;
  for (const char* name : {"r_takeover", "r_holidays", "r_addextra", "r_add", "r_corr", "r_all", "r_taken",
                           "r_fromleft", "r_planned", "r_left"})
    if (!present.contains(QLatin1String(name)))
      clauses << QStringLiteral("ADD `%1` VARCHAR(8)").arg(QLatin1String(name));
  if (!present.contains(QStringLiteral("date_time")))
    clauses << QStringLiteral("ADD `date_time` VARCHAR(19)");
  // All missing columns go into one ALTER TABLE; with none missing no statement is sent.
  return clauses.isEmpty()
         || theDatabase.Execute(QStringLiteral("ALTER TABLE vacation ") + clauses.join(QLatin1Char(',')), error);
}

// One day's vacation of the person.
struct VacationDay {
  QString date;
  // Both amounts are in days, or in hours when g_bVacationInHours is set.
  double planned = 0.0;
  double taken = 0.0;
};

// The day results with vacation of each month, read once per run.
class MonthDays {
public:
  // Has to succeed before Days is called: a month whose table is not in this list counts as having
  // no vacation. The names are lowered to match the "ct" plus YYYYMM that Days builds.
  bool Prepare(DbError* error)
  {
    Snapshot tables;
    if (!theDatabase.Query(QStringLiteral("SELECT LOWER(table_name) FROM information_schema.tables WHERE "
                                          "table_schema=DATABASE() AND table_name LIKE 'ct%'"),
                           tables, error))
      return false;
    for (const auto& row : tables.rows)
      if (row[0])
        m_existing.insert(*row[0]);
    return true;
  }

  // The person's days of the month (YYYYMM); none when the month has no table.
  const std::vector<VacationDay>* Days(const QString& month, const QString& fileNr, DbError* error, bool* ok)
  {
    *ok = true;
    // The first person to ask for a month loads it for everyone, so a run over many persons costs
    // one query per month table.
    auto found = m_months.find(month);
    if (found == m_months.end()) {
      QHash<QString, std::vector<VacationDay>> days;
      *ok = Read(QStringLiteral("ct") + month, days, error);
      found = m_months.emplace(month, std::move(days)).first;
    }
    const auto person = found->second.constFind(fileNr);
    // The pointer leads into the cache and stays valid as long as this object, because a month's
    // hash is not changed once stored and std::map does not move its nodes.
    return person == found->second.constEnd() ? nullptr : &*person;
  }

private:
  bool Read(const QString& table, QHash<QString, std::vector<VacationDay>>& days, DbError* error)
  {
    // A month without a table is no error; its empty hash is cached like any other.
    if (!m_existing.contains(table))
      return true;
    Snapshot rows;
    if (!theDatabase.Query(QStringLiteral("SELECT cardnr, datum, hard5, hard17 FROM `%1` WHERE hard5 IS NOT NULL AND "
                                          "TRIM(hard5) NOT IN ('', '0')")
                               .arg(table),
                           rows, error))
      return false;
    for (const auto& row : rows.rows) {
      const QString hard5 = row[2].value_or(QString()).trimmed();
      VacationDay day;
      day.date = row[1].value_or(QString()).trimmed();
      // "P" plans a whole day and "H" half a day; otherwise the number itself is taken, so "0.5"
      // is half a day taken and a negative one counts as 0.
      if (hard5.startsWith(QLatin1Char('P')))
        day.planned = 1.0;
      else if (hard5.startsWith(QLatin1Char('H')))
        day.planned = 0.5;
      else
        day.taken = std::max(0.0, LeadingNumber(hard5));
      if (g_bVacationInHours) {
        QString minutes = row[3].value_or(QString()).trimmed();
        if (minutes.startsWith(QLatin1Char('P')))
          minutes.remove(0, 1);
        // Turns the share of a day into hours: "P" in hard5 with "P480" in hard17 gives 1.0 * 480
        // / 60 = 8 planned hours, "H" with "480" gives 4. Without minutes the factor is 0 and the
        // day drops out below.
        const double factor = LeadingNumber(minutes) / 60.0;
        day.planned *= factor;
        day.taken *= factor;
      }
      if (day.planned + day.taken > 0)
        days[row[0].value_or(QString()).trimmed()].push_back(day);
    }
    return true;
  }

  QSet<QString> m_existing;
  std::map<QString, QHash<QString, std::vector<VacationDay>>> m_months;
};

// Running sums of one vacation year; the Bef members take the days for which BeforeDeadline holds.
struct Counts {
  double planedBef = 0.0;
  double planed = 0.0;
  double takenBef = 0.0;
  double taken = 0.0;
};

struct PersonData {
  QString fileNr;
  QString startCyc;
  QString birthday;
  QString entry;
  QString probation;
  // 1 starts the vacation year in the birthday's month, 2 in the entry date's month, anything else
  // in January.
  int mode = 0;
  CVacationDeadline deadline;
};

bool ReadPerson(const QString& fileNr, PersonData& person)
{
  // The number is joined into the statement as text, so only a plain integer may pass.
  if (!IsPlainInteger(fileNr.trimmed()))
    return false;
  CDbTable row;
  if (!row.Query(QStringLiteral("select * from persstam where filenr=") + fileNr.trimmed(), true) || row.NotFound())
    return false;
  person.fileNr = fileNr.trimmed();
  person.startCyc = row.GetField(QStringLiteral("StartCyc")).trimmed();
  person.birthday = row.GetField(QStringLiteral("Birthday")).trimmed();
  person.entry = row.GetField(QStringLiteral("Entry")).trimmed();
  person.probation = row.GetField(QStringLiteral("Probation")).trimmed();
  person.mode = VacationYearMode(row.GetField(QStringLiteral("HCT")).toInt(), person.birthday, person.entry);
  person.deadline = ReadVacationDeadline(row.GetField(QStringLiteral("Dptmt")).toInt());
  return true;
}

// Characters 5 and 6 of YYYYMMDD: "20250317" gives 3.
int MonthOf(const QString& date) { return LeadingInt(QStringView(date).mid(4, 2)); }

// The month ends the vacation year: December, or the month before the
// birthday's (entry date's) month.
bool EndsVacationYear(const PersonData& person, int month)
{
  // December wraps to 1, so a birthday in January ends the vacation year in December.
  const int next = month % 12 + 1;
  switch (person.mode) {
  case 1:
    return next == MonthOf(person.birthday);
  case 2:
    return next == MonthOf(person.entry);
  default:
    return month == 12;
  }
}

// The year a row ending with this month belongs to: the calendar year in
// which the vacation year began.
int RowYear(const PersonData& person, int year, int month)
{
  // With a birthday in May, a row ending in April 2025 belongs to 2024, since 5 > 4; one cut off
  // in December 2025 belongs to 2025, where its vacation year began.
  const int first = person.mode == 1 ? MonthOf(person.birthday) : person.mode == 2 ? MonthOf(person.entry) : 1;
  return first > month ? year - 1 : year;
}

QString SixDecimals(double value) { return QString::asprintf("%f", value); }

struct YearCounts {
  int year = 0;
  Counts counts;
};

// A person's rebuilt years as one unit of work: the counts of every year
// first, then the account CalcVacation computes from them.
bool StorePersonYears(const PersonData& person, const std::vector<YearCounts>& years, DbError* error)
{
  return RunInTransaction([&] {
    // Runs parallel to years, so the second loop can update each row by its number without looking
    // it up again.
    std::vector<int> recNos;
    for (const YearCounts& year : years) {
      int recNo = -1;
      if (!WriteVacationRow(person.fileNr, year.year,
                            {{QStringLiteral("PlanedBef"), SixDecimals(year.counts.planedBef)},
                             {QStringLiteral("Planed"), SixDecimals(year.counts.planed)},
                             {QStringLiteral("TakenBef"), SixDecimals(year.counts.takenBef)},
                             {QStringLiteral("Taken"), SixDecimals(year.counts.taken)}},
                            recNo, error))
        return false;
      recNos.push_back(recNo);
    }
    std::vector<CVacationYear> accounts;
    CCalcHelper::CalcVacation(nullptr, person.startCyc, person.fileNr, person.birthday, person.entry,
                              person.probation, person.deadline.monthDay, person.deadline.minimum, accounts,
                              person.mode);
    for (size_t i = 0; i < years.size(); ++i) {
      const int wanted = years[i].year;
      const auto found =
        std::find_if(accounts.begin(), accounts.end(), [wanted](const CVacationYear& y) { return y.year == wanted; });
      // A year for which no account was computed keeps its new counts and is not an error.
      if (found != accounts.end() && !UpdateVacationRow(recNos[i], VacationResultValues(*found), error))
        return false;
    }
    return true;
  });
}

// One person's years of the range; false when a year could not be stored.
bool RebuildPerson(const VacationRebuildPerson& who, const QString& fromYear, const QString& toYear,
                   MonthDays& months, ICalcProgress* progress, VacationRebuildResult& result)
{
  PersonData person;
  // A person who cannot be read is passed over, and the run goes on with the next one.
  if (!ReadPerson(who.fileNr, person))
    return true;
  // Without a first year the person's own start date opens the range, which need not be the first
  // of a month.
  const QString first = fromYear.isEmpty() ? person.startCyc : fromYear + QStringLiteral("0101");
  const QString last = toYear + QStringLiteral("1231");
  // Eight digits on both sides let the texts be compared as dates. A person without a usable start
  // date, or starting after the range, has nothing to rebuild.
  if (first.size() != 8 || !IsAllDigits(first) || first > last)
    return true;
  // Months are numbered through as year * 12 + month - 1, so the loop crosses years by adding one.
  // "20240315" gives 24290 and the end of 2025 gives 24311, which makes 22 months; 24290 / 12 and
  // 24290 % 12 + 1 lead back to 2024 and 3.
  const int firstMonth = LeadingInt(QStringView(first).left(4)) * 12 + MonthOf(first) - 1;
  const int lastMonth = toYear.toInt() * 12 + 11;
  if (progress)
    progress->Begin(who.name.isEmpty() ? who.fileNr : who.name,
                    QStringLiteral("vom: %1 bis: %2").arg(first, last), lastMonth - firstMonth + 1);
  Counts counts;
  std::vector<YearCounts> years;
  for (int index = firstMonth; index <= lastMonth; ++index) {
    const int year = index / 12;
    const int month = index % 12 + 1;
    bool ok = true;
    const QString yearMonth = QString::asprintf("%04d%02d", year, month);
    if (const auto* days = months.Days(yearMonth, person.fileNr, &result.error, &ok))
      for (const VacationDay& day : *days) {
        // The month table also holds days before a start in mid-month, and these do not count.
        if (day.date < first || day.date > last)
          continue;
        const bool before = BeforeDeadline(person.deadline, day.date);
        (before ? counts.planedBef : counts.planed) += day.planned;
        (before ? counts.takenBef : counts.taken) += day.taken;
      }
    if (!ok)
      return false;
    // The last month closes the running vacation year even when it is not over, so its days so far
    // are stored too. With a birthday in May, April 2025 closes the row of 2024 and December 2025,
    // as the end of the range, that of 2025.
    if (index == lastMonth || EndsVacationYear(person, month)) {
      years.push_back({RowYear(person, year, month), counts});
      counts = Counts();
    }
    if (progress)
      progress->SetDaysDone(index - firstMonth + 1);
  }
  // Nothing is written before all months are counted, so a failure on the way leaves the person's
  // rows as they were.
  if (!StorePersonYears(person, years, &result.error))
    return false;
  result.yearsWritten += static_cast<int>(years.size());
  if (progress)
    progress->End();
  return true;
}
} // namespace

int VacationYearOfLabel(const QString& label)
{
  const QString text = label.trimmed();
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  if (slash < 0)
    return text.toInt();
  // "24/25" gives 2024, the year in which the vacation year began; a label without a slash, such
  // as "2024", is read as it is.
  return (QStringLiteral("20") + text.left(slash)).toInt();
}

bool ParseVacationValue(const QString& text, double& value)
{
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    value = 0.0;
    return true;
  }
  bool ok = false;
  // Accepts a decimal comma or point: "1,5" gives 1.5. "1.234,5" would hold two points and is
  // refused, which leaves value at 0.
  value = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok;
}

double MaxVacationCorrection(bool inHours)
{
  constexpr double kDaysOfLeapYear = 366;
  // 366 days, or 366 * 24 = 8784 hours.
  return inHours ? kDaysOfLeapYear * 24 : kDaysOfLeapYear;
}

bool IsVacationCorrectionInRange(double value, bool inHours)
{
  // The limit itself is allowed, in both directions: -366 days pass, -366.5 do not.
  return std::abs(value) <= MaxVacationCorrection(inHours);
}

bool StoreVacationEntry(const QString& fileNr, int year, VacationEntry column, double value, DbError* error)
{
  // The entry columns are enough here; the result columns are added only for a rebuild. The value
  // is stored unchecked, so the range test belongs before this call.
  if (!EnsureVacationTable(error))
    return false;
  return RunInTransaction([&] {
    int recNo = -1;
    return WriteVacationRow(fileNr, year, {{EntryColumn(column), value}}, recNo, error);
  });
}

bool IsValidRebuildRange(const QString& fromYear, const QString& toYear)
{
  const auto isYear = [](const QString& text) { return text.size() == 4 && IsAllDigits(text); };
  // Four digits on both sides make the text comparison one of years. An empty first year is valid
  // and means each person's own start date.
  return isYear(toYear) && (fromYear.isEmpty() || (isYear(fromYear) && fromYear <= toYear));
}

// Gives the month cache a name inside CVacationRebuild, while MonthDays stays local to the unnamed
// namespace.
class CVacationRebuild::CMonths : public MonthDays {};

CVacationRebuild::CVacationRebuild(const QString& fromYear, const QString& toYear)
  : m_fromYear(fromYear), m_toYear(toYear), m_pMonths(std::make_unique<CMonths>())
{
}

// Defined after CMonths, so that the type is complete where its holder is destroyed.
CVacationRebuild::~CVacationRebuild() = default;

bool CVacationRebuild::Prepare(VacationRebuildResult& result)
{
  // Each step runs only if the one before succeeded: a bad range neither creates nor alters the
  // table, and leaves the error text as it was.
  result.failed = !IsValidRebuildRange(m_fromYear, m_toYear) || !PrepareVacationTable(&result.error)
                  || !m_pMonths->Prepare(&result.error);
  return !result.failed;
}

bool CVacationRebuild::Rebuild(const VacationRebuildPerson& person, VacationRebuildResult& result,
                               ICalcProgress* progress)
{
  // Needs a successful Prepare first, for the columns written here and for the list of month
  // tables.
  return RebuildPerson(person, m_fromYear, m_toYear, *m_pMonths, progress, result);
}

VacationRebuildResult RebuildVacationCard(const std::vector<VacationRebuildPerson>& persons, const QString& fromYear,
                                          const QString& toYear, ICalcProgress* progress)
{
  VacationRebuildResult result;
  CVacationRebuild rebuild(fromYear, toYear);
  if (!rebuild.Prepare(result))
    return result;
  for (const VacationRebuildPerson& person : persons) {
    // Cancelling is looked at between persons only, so nobody is left half rebuilt; the persons
    // done before stay stored.
    if (progress && progress->IsCancelled()) {
      result.cancelled = true;
      break;
    }
    if (!rebuild.Rebuild(person, result, progress)) {
      // RebuildPerson ends the progress only on success, and its failures all come after Begin, so
      // the matching End follows here.
      if (progress)
        progress->End();
      result.failed = true;
      // The run stops at the first failure; yearsWritten still counts the years of the persons
      // stored before.
      result.failedPerson = person.name.isEmpty() ? person.fileNr : person.name;
      break;
    }
  }
  return result;
}
