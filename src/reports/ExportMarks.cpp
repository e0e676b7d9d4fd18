#include "reports/ExportMarks.h"

#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <QStringList>
#include <algorithm>
#include <set>
#include <span>

namespace {
// Statements of the marking stay short however many days went out.
constexpr std::size_t kRowsPerStatement = 500;
constexpr qsizetype kTotals = 3; // Ist, DSaldo, Soll, then the counts
constexpr qsizetype kCounts = 40;

using SentRow = CExportMarks::SentRow;
using Accounts = std::vector<double>;

// The accounts a recalculation compares, in the stamp's order.
const QStringList& StampedColumns()
{
  static const QStringList columns = [] {
    QStringList names{QStringLiteral("Ist"), QStringLiteral("DSaldo"), QStringLiteral("Soll")};
    for (int n = 1; n <= kCounts; ++n)
      names << CountColumn(n);
    for (int n = 1; n <= 50; ++n)
      names << TimeColumn(n);
    return names;
  }();
  return columns;
}

bool IsCount(qsizetype index) { return index >= kTotals && index < kTotals + kCounts; }

// Counts as decimals, the others as C's atoi reads them, as the engine does.
Accounts AccountsOf(const QString& stamp)
{
  const QStringList texts = stamp.split(QLatin1Char('|'));
  Accounts values(StampedColumns().size());
  for (qsizetype n = 0; n < std::min(texts.size(), qsizetype(values.size())); ++n)
    values[n] = IsCount(n) ? texts[n].toDouble() : LeadingInt(texts[n]);
  return values;
}

// What the accounts of `from` became in `to`.
Accounts Change(const QString& from, const QString& to)
{
  Accounts change = AccountsOf(to);
  const Accounts before = AccountsOf(from);
  for (std::size_t n = 0; n < change.size(); ++n)
    change[n] -= before[n];
  return change;
}

bool IsZero(const Accounts& accounts)
{
  return std::all_of(accounts.begin(), accounts.end(), [](double value) { return value == 0; });
}

// The accounts as day rows store them, bound in the order of StampedColumns().
SqlParams AccountTexts(const Accounts& accounts)
{
  SqlParams texts;
  for (std::size_t n = 0; n < accounts.size(); ++n)
    texts << (IsCount(qsizetype(n)) ? CountText(accounts[n]) : QString::number(static_cast<int>(accounts[n])));
  return texts;
}

bool SetAccounts(const QString& recNo, const Accounts& accounts)
{
  static const QString sql = [] {
    QStringList assignments;
    for (const QString& column : StampedColumns())
      assignments << column + QStringLiteral("=?");
    return QStringLiteral("UPDATE chexcnt SET ") + assignments.join(QLatin1Char(','))
           + QStringLiteral(" WHERE rec_num=?");
  }();
  return theDatabase.Execute(sql, AccountTexts(accounts) << recNo);
}

// Adds a change to the person's correction of the day, as a recalculation
// of a marked day does.
bool AddChange(const SentRow& row, const Accounts& change)
{
  Snapshot found;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num,") + CExportMarks::StampColumn()
                             + QStringLiteral(" FROM chexcnt WHERE ") + PersonKeyEquals(QStringLiteral("cardnr"), row.person)
                             + QStringLiteral(" AND datum=? ORDER BY rec_num LIMIT 1 FOR UPDATE"),
                         {row.day}, found))
    return false;
  if (!found.rows.empty()) {
    Accounts sum = AccountsOf(found.rows.front()[1].value_or(QString()));
    for (std::size_t n = 0; n < sum.size(); ++n)
      sum[n] += change[n];
    return SetAccounts(found.rows.front()[0].value_or(QString()), sum);
  }
  static const QString insert = QStringLiteral("INSERT INTO chexcnt (cardnr,datum,") + StampedColumns().join(QLatin1Char(','))
                                + QStringLiteral(") VALUES (?,?") + QStringLiteral(",?").repeated(StampedColumns().size())
                                + QLatin1Char(')');
  return theDatabase.Execute(insert, SqlParams{QString::number(row.person.toLongLong()), row.day} + AccountTexts(change));
}

// Runs each piece of at most kRowsPerStatement rows.
template <typename Row, typename Piece>
bool InPieces(const std::vector<Row>& rows, Piece piece)
{
  for (std::size_t first = 0; first < rows.size(); first += kRowsPerStatement)
    if (!piece(std::span<const Row>(rows).subspan(first, std::min(kRowsPerStatement, rows.size() - first))))
      return false;
  return true;
}

QString RecNoList(std::span<const SentRow> rows)
{
  QStringList numbers;
  for (const SentRow& row : rows)
    numbers << QString::number(row.recNo);
  return numbers.join(QLatin1Char(','));
}

// The rows' current columns by record number, locked until the commit.
bool LockRows(const QString& columns, const QString& table, std::span<const SentRow> rows,
              std::map<int, std::vector<std::optional<QString>>>& current)
{
  Snapshot result;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num,") + columns + QStringLiteral(" FROM ") + table
                             + QStringLiteral(" WHERE rec_num IN (") + RecNoList(rows) + QStringLiteral(") FOR UPDATE"),
                         result))
    return false;
  for (auto& row : result.rows)
    current[row[0].value_or(QString()).toInt()] = row;
  return true;
}
} // namespace

const QString& CExportMarks::StampColumn()
{
  static const QString column = [] {
    QStringList values;
    for (const QString& name : StampedColumns())
      values << QStringLiteral("IFNULL(%1,'')").arg(name);
    return QStringLiteral("CONCAT_WS('|',") + values.join(QLatin1Char(',')) + QStringLiteral(") AS qv_stamp");
  }();
  return column;
}

void CExportMarks::Clear()
{
  m_days.clear();
  m_corrections.clear();
  m_noted.clear();
}

void CExportMarks::AddDay(const QString& table, const SentRow& row)
{
  if (m_noted.insert({table, row.recNo}).second)
    m_days[table].push_back(row);
}

void CExportMarks::AddCorrection(const SentRow& row)
{
  if (m_noted.insert({QStringLiteral("chexcnt"), row.recNo}).second)
    m_corrections.push_back(row);
}

bool CExportMarks::Mark() const
{
  if (m_days.empty() && m_corrections.empty())
    return true;
  // Made before the transaction, which must not change the catalog.
  CDbTable calcLock;
  if (!OpenOrCreateTable(calcLock, QStringLiteral("CalcLock")))
    return false;
  return RunInTransaction([this] {
    if (!LockPersons())
      return false;
    for (const auto& [table, rows] : m_days)
      if (!MarkDays(table, rows))
        return false;
    return UseCorrections();
  });
}

// The person's row lock and CalcLock row, as a recalculation takes them: one
// that runs now finishes first and the marking sees what it stored; one that
// starts later sees the marks.
bool CExportMarks::LockPersons() const
{
  std::set<qlonglong> numbers;
  for (const auto& [table, rows] : m_days)
    for (const SentRow& row : rows)
      numbers.insert(row.person.toLongLong());
  for (const SentRow& row : m_corrections)
    numbers.insert(row.person.toLongLong());
  const std::vector<qlonglong> persons(numbers.begin(), numbers.end());
  return InPieces(persons, [](std::span<const qlonglong> piece) {
    QStringList list, locks;
    for (const qlonglong person : piece) {
      list << QString::number(person);
      locks << QStringLiteral("(%1,1)").arg(person);
    }
    Snapshot locked;
    return theDatabase.Query(QStringLiteral("SELECT rec_num FROM PersStam WHERE filenr IN (") + list.join(QLatin1Char(','))
                                 + QStringLiteral(") ORDER BY filenr FOR UPDATE"),
                             locked)
           && theDatabase.Execute(QStringLiteral("INSERT INTO CalcLock (rec_num, Runs) VALUES ")
                                  + locks.join(QLatin1Char(',')) + QStringLiteral(" ON DUPLICATE KEY UPDATE Runs = Runs + 1"));
  });
}

// A day that a recalculation changed since it was read is marked as well:
// its change goes into chexcnt and out with the next export. A day another
// export marked meanwhile is left to that export's marking.
bool CExportMarks::MarkDays(const QString& table, const std::vector<SentRow>& rows) const
{
  return InPieces(rows, [&table](std::span<const SentRow> piece) {
    std::map<int, std::vector<std::optional<QString>>> current;
    if (!LockRows(QStringLiteral("hard13,") + StampColumn(), table, piece, current))
      return false;
    std::vector<SentRow> marked;
    for (const SentRow& row : piece) {
      const auto found = current.find(row.recNo);
      if (found == current.end() || LeadingInt(found->second[1].value_or(QString())) != 0)
        continue;
      const QString stamp = found->second[2].value_or(QString());
      const Accounts change = stamp == row.stamp ? Accounts() : Change(row.stamp, stamp);
      if (!IsZero(change) && !AddChange(row, change))
        return false;
      marked.push_back(row);
    }
    return marked.empty()
           || theDatabase.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Hard13=1 WHERE rec_num IN (")
                                  + RecNoList(marked) + QLatin1Char(')'));
  });
}

// A correction grown since it was read keeps what did not go out.
bool CExportMarks::UseCorrections() const
{
  return InPieces(m_corrections, [](std::span<const SentRow> piece) {
    std::map<int, std::vector<std::optional<QString>>> current;
    if (!LockRows(StampColumn(), QStringLiteral("chexcnt"), piece, current))
      return false;
    std::vector<SentRow> usedUp;
    for (const SentRow& row : piece) {
      const auto found = current.find(row.recNo);
      if (found == current.end())
        continue;
      const QString stamp = found->second[1].value_or(QString());
      const Accounts left = stamp == row.stamp ? Accounts() : Change(row.stamp, stamp);
      if (IsZero(left))
        usedUp.push_back(row);
      else if (!SetAccounts(QString::number(row.recNo), left))
        return false;
    }
    return usedUp.empty()
           || theDatabase.Execute(QStringLiteral("DELETE FROM chexcnt WHERE rec_num IN (") + RecNoList(usedUp)
                                  + QLatin1Char(')'));
  });
}
