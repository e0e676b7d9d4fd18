#include "reports/ReportDefStore.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QRegularExpression>

namespace {
bool IsColumnName(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
  return pattern.match(name).hasMatch();
}
} // namespace

CReportDefStore::CReportDefStore(QString reptype)
    : CReportDefStore(QStringLiteral("Report"), std::move(reptype))
{
}

CReportDefStore::CReportDefStore(QString table, QString reptype)
    : m_strTable(std::move(table))
    , m_strType(std::move(reptype))
{
}

CReportDefStore CReportDefStore::OfTable(const QString& table) { return CReportDefStore(table, QString()); }

QString CReportDefStore::NameCondition() const
{
  return m_strType.isEmpty() ? QStringLiteral(" WHERE name=?") : QStringLiteral(" WHERE name=? AND reptype=?");
}

SqlParams CReportDefStore::NameParams(const QString& name) const
{
  return m_strType.isEmpty() ? SqlParams{name} : SqlParams{name, m_strType};
}

// The rec_num of the kind's row of the name, locked; 0 when there is none,
// -1 when the query failed.
qlonglong CReportDefStore::LockedRow(const QString& name) const
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM ") + m_strTable.toLower() + NameCondition()
                             + QStringLiteral(" FOR UPDATE"),
                         NameParams(name), rows))
    return -1;
  return rows.rows.empty() ? 0 : rows.rows.front()[0].value_or(QString()).toLongLong();
}

QStringList CReportDefStore::Names() const
{
  QStringList names;
  Snapshot rows;
  const QString kind = m_strType.isEmpty() ? QString() : QStringLiteral(" WHERE reptype=?");
  if (!theDatabase.Query(QStringLiteral("SELECT name FROM ") + m_strTable.toLower() + kind + QStringLiteral(" ORDER BY name"),
                         m_strType.isEmpty() ? SqlParams{} : SqlParams{m_strType}, rows))
    return names;
  for (const auto& row : rows.rows)
    names << row[0].value_or(QString()).trimmed();
  return names;
}

std::optional<CReportDefStore::Values> CReportDefStore::Read(const QString& name) const
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT * FROM ") + m_strTable.toLower() + NameCondition()
                             + QStringLiteral(" ORDER BY rec_num"),
                         NameParams(name), rows)
      || rows.rows.empty())
    return std::nullopt;
  Values values;
  for (std::size_t n = 0; n < rows.columns.size(); ++n)
    values[rows.columns[n].name.toLower()] = rows.rows.front()[n].value_or(QString());
  return values;
}

CReportDefStore::SaveResult CReportDefStore::Save(const QString& oldName, const Values& values) const
{
  Values row = values;
  if (!m_strType.isEmpty())
    row[QStringLiteral("reptype")] = m_strType;
  const QString name = row[QStringLiteral("Name")];
  QStringList columns;
  SqlParams params;
  for (const auto& [column, value] : row) {
    if (!IsColumnName(column))
      return SaveResult::Failed;
    columns << column;
    params << value;
  }
  CDbTable table;
  if (!OpenOrCreateTable(table, m_strTable))
    return SaveResult::Failed;
  const QString tableName = m_strTable.toLower();
  SaveResult result = SaveResult::Failed;
  const bool done = RunInTransaction([&] {
    result = SaveResult::Failed;
    qlonglong own = 0;
    if (!oldName.isEmpty()) {
      own = LockedRow(oldName);
      if (own <= 0) {
        result = own == 0 ? SaveResult::RowGone : SaveResult::Failed;
        return false;
      }
    }
    const qlonglong other = LockedRow(name);
    if (other < 0)
      return false;
    if (other > 0 && other != own) {
      result = SaveResult::NameTaken;
      return false;
    }
    bool written = false;
    if (own > 0) {
      SqlParams update = params;
      update << own;
      written = theDatabase.Execute(QStringLiteral("UPDATE ") + tableName + QStringLiteral(" SET ")
                                        + columns.join(QStringLiteral("=?, ")) + QStringLiteral("=? WHERE rec_num=?"),
                                    update);
    } else {
      written = theDatabase.Execute(QStringLiteral("INSERT INTO ") + tableName + QStringLiteral(" (")
                                        + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                                        + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                        + QLatin1Char(')'),
                                    params);
    }
    result = written ? SaveResult::Saved : SaveResult::Failed;
    return written;
  });
  return done ? SaveResult::Saved : result;
}

bool CReportDefStore::Remove(const QString& name) const
{
  // Only the row that Read shows, should older data hold the name twice.
  return theDatabase.Execute(QStringLiteral("DELETE FROM ") + m_strTable.toLower() + NameCondition()
                                 + QStringLiteral(" ORDER BY rec_num LIMIT 1"),
                             NameParams(name));
}
