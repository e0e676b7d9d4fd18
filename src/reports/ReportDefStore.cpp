/*
 * Reads, lists, numbers, saves and deletes definition rows of one table, found by a key column
 * and, where the store has a kind, by reptype as well. The statements are put together from table
 * and column names, while values travel as bound parameters in the order of their question marks.
 * Save does its checks and its write in one transaction: LockedRow finds and locks the rows
 * concerned, then the row is updated or inserted. An edited row is identified by its rec_num, so
 * its key may change.
 */
#include "reports/ReportDefStore.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QRegularExpression>

namespace {
// A column name cannot be bound as a parameter and becomes part of the statement, so only a letter
// followed by up to 30 letters, digits or underscores passes.
bool IsColumnName(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
  return pattern.match(name).hasMatch();
}

// Takes the first row only, so the caller must make sure that there is one. Names become lower
// case and NULL becomes an empty text.
CReportDefStore::Values RowOf(const Snapshot& rows)
{
  CReportDefStore::Values values;
  for (std::size_t n = 0; n < rows.columns.size(); ++n)
    values[rows.columns[n].name.toLower()] = rows.rows.front()[n].value_or(QString());
  return values;
}
} // namespace

CReportDefStore::CReportDefStore(QString reptype)
    : CReportDefStore(QStringLiteral("Report"), QStringLiteral("Name"), std::move(reptype))
{
}

CReportDefStore::CReportDefStore(QString table, QString keyColumn, QString reptype)
    : m_strTable(table.toLower())
    , m_strKey(std::move(keyColumn))
    , m_strType(std::move(reptype))
{
}

CReportDefStore CReportDefStore::OfTable(const QString& table) { return CReportDefStore(table, QStringLiteral("Name"), QString()); }

CReportDefStore CReportDefStore::ExportMasks()
{
  return CReportDefStore(QStringLiteral("ExpMaskN"), QStringLiteral("Code"), QString());
}

// Appends its parameter to the list, so call it after the key has been added and put its text
// behind the key's question mark. A store without a kind gets no condition and sees all rows of
// the table.
QString CReportDefStore::KindCondition(SqlParams& params) const
{
  if (m_strType.isEmpty())
    return QString();
  params << m_strType;
  return QStringLiteral(" AND reptype=?");
}

// The rec_num of the kind's row of the key, locked; 0 when there is none,
// -1 when the query failed.
qlonglong CReportDefStore::LockedRow(const QString& key) const
{
  // The lock of FOR UPDATE lasts until the transaction ends, so this belongs inside one: the
  // answer then still holds when Save writes.
  SqlParams params{key};
  const QString kind = KindCondition(params);
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM ") + m_strTable + QStringLiteral(" WHERE ") + m_strKey
                             + QStringLiteral("=?") + kind + QStringLiteral(" FOR UPDATE"),
                         params, rows))
    return -1;
  return rows.rows.empty() ? 0 : rows.rows.front()[0].value_or(QString()).toLongLong();
}

QStringList CReportDefStore::Names() const
{
  QStringList names;
  SqlParams params;
  const QString kind = KindCondition(params);
  Snapshot rows;
  // "1=1" gives the optional " AND reptype=?" a condition to follow.
  if (!theDatabase.Query(QStringLiteral("SELECT name FROM ") + m_strTable + QStringLiteral(" WHERE 1=1") + kind
                             + QStringLiteral(" ORDER BY name"),
                         params, rows))
    return names;
  for (const auto& row : rows.rows)
    names << row[0].value_or(QString()).trimmed();
  return names;
}

int CReportDefStore::NextNumber() const
{
  SqlParams params;
  const QString kind = KindCondition(params);
  Snapshot rows;
  // The cast compares keys as numbers: as texts "9" would be greater than "10", and 10 would be
  // handed out again.
  if (!theDatabase.Query(QStringLiteral("SELECT MAX(CAST(") + m_strKey + QStringLiteral(" AS SIGNED)) FROM ") + m_strTable
                             + QStringLiteral(" WHERE 1=1") + kind,
                         params, rows)
      || rows.rows.empty())
    return 1;
  // MAX over no rows gives one row with NULL, which counts as 0, so numbering starts at 1. The
  // number is not reserved; Save answers NameTaken if another row has received it meanwhile.
  return rows.rows.front()[0].value_or(QStringLiteral("0")).toInt() + 1;
}

std::optional<CReportDefStore::Values> CReportDefStore::Read(const QString& key) const { return ReadBy(m_strKey, key); }

std::optional<CReportDefStore::Values> CReportDefStore::ReadBy(const QString& column, const QString& value) const
{
  SqlParams params{value};
  const QString kind = KindCondition(params);
  Snapshot rows;
  // Should several rows match, the one with the lowest rec_num is shown, the same that Remove
  // deletes.
  if (!IsColumnName(column)
      || !theDatabase.Query(QStringLiteral("SELECT * FROM ") + m_strTable + QStringLiteral(" WHERE ") + column
                                + QStringLiteral("=?") + kind + QStringLiteral(" ORDER BY rec_num"),
                            params, rows)
      || rows.rows.empty())
    return std::nullopt;
  return RowOf(rows);
}

CReportDefStore::SaveResult CReportDefStore::Save(const QString& oldKey, const Values& values) const
{
  Values row = values;
  // The store's own kind replaces whatever reptype the caller passed, so a saved row stays visible
  // to this store.
  if (!m_strType.isEmpty())
    row[QStringLiteral("reptype")] = m_strType;
  const QString key = row[m_strKey];
  QStringList columns;
  SqlParams params;
  for (const auto& [column, value] : row) {
    if (!IsColumnName(column))
      return SaveResult::Failed;
    columns << column;
    params << value;
  }
  CDbTable table;
  // The table must exist before the locking queries run, so it is opened or created ahead of the
  // transaction.
  if (!OpenOrCreateTable(table, m_strTable))
    return SaveResult::Failed;
  SaveResult result = SaveResult::Failed;
  const bool done = RunInTransaction([&] {
    result = SaveResult::Failed;
    qlonglong own = 0;
    if (!oldKey.isEmpty()) {
      own = LockedRow(oldKey);
      // 0 means that the row being edited no longer exists, -1 that the query failed; the caller
      // gets a different result for each.
      if (own <= 0) {
        result = own == 0 ? SaveResult::RowGone : SaveResult::Failed;
        return false;
      }
    }
    const qlonglong other = LockedRow(key);
    if (other < 0)
      return false;
    // An edit that keeps its key finds its own row here and goes on. Renaming row 7 to the key of
    // row 9 stops, and so does a new row, whose own is 0, when the key exists.
    if (other > 0 && other != own) {
      result = SaveResult::NameTaken;
      return false;
    }
    bool written = false;
    if (own > 0) {
      SqlParams update = params;
      // The rec_num is bound last, as its question mark follows those of the columns: two columns
      // a and b give "a=?, b=? WHERE rec_num=?".
      update << own;
      written = theDatabase.Execute(QStringLiteral("UPDATE ") + m_strTable + QStringLiteral(" SET ") + columns.join(QStringLiteral("=?, "))
                                        + QStringLiteral("=? WHERE rec_num=?"),
                                    update);
    } else {
      written = theDatabase.Execute(QStringLiteral("INSERT INTO ") + m_strTable + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                                        + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                        + QLatin1Char(')'),
                                    params);
    }
    result = written ? SaveResult::Saved : SaveResult::Failed;
    return written;
  });
  return done ? SaveResult::Saved : result;
}

bool CReportDefStore::Remove(const QString& key) const
{
  // Only the row that Read shows, should older data hold the key twice.
  SqlParams params{key};
  // Must follow the key in the parameters, as its question mark does in the statement.
  const QString kind = KindCondition(params);
  return theDatabase.Execute(QStringLiteral("DELETE FROM ") + m_strTable + QStringLiteral(" WHERE ") + m_strKey
                                 + QStringLiteral("=?") + kind + QStringLiteral(" ORDER BY rec_num LIMIT 1"),
                             params);
}
