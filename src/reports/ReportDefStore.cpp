#include "reports/ReportDefStore.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QRegularExpression>

namespace {
const QString kTable = QStringLiteral("Report");

bool TableReady()
{
  CDbTable table;
  return OpenOrCreateTable(table, kTable);
}

// The rec_num of the kind's row of the name, locked; 0 when there is none,
// -1 when the query failed.
qlonglong LockedRow(const QString& name, const QString& type)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM report WHERE name=? AND reptype=? FOR UPDATE"),
                         {name, type}, rows))
    return -1;
  return rows.rows.empty() ? 0 : rows.rows.front()[0].value_or(QString()).toLongLong();
}

bool IsColumnName(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
  return pattern.match(name).hasMatch();
}
} // namespace

CReportDefStore::CReportDefStore(QString reptype)
    : m_strType(std::move(reptype))
{
}

QStringList CReportDefStore::Names() const
{
  QStringList names;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT name FROM report WHERE reptype=? ORDER BY name"), {m_strType}, rows))
    return names;
  for (const auto& row : rows.rows)
    names << row[0].value_or(QString()).trimmed();
  return names;
}

std::optional<CReportDefStore::Values> CReportDefStore::Read(const QString& name) const
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT * FROM report WHERE name=? AND reptype=? ORDER BY rec_num"),
                         {name, m_strType}, rows)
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
  if (!TableReady())
    return SaveResult::Failed;
  SaveResult result = SaveResult::Failed;
  const bool done = RunInTransaction([&] {
    result = SaveResult::Failed;
    qlonglong own = 0;
    if (!oldName.isEmpty()) {
      own = LockedRow(oldName, m_strType);
      if (own <= 0) {
        result = own == 0 ? SaveResult::RowGone : SaveResult::Failed;
        return false;
      }
    }
    const qlonglong other = LockedRow(name, m_strType);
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
      written = theDatabase.Execute(QStringLiteral("UPDATE report SET ") + columns.join(QStringLiteral("=?, "))
                                        + QStringLiteral("=? WHERE rec_num=?"),
                                    update);
    } else {
      written = theDatabase.Execute(QStringLiteral("INSERT INTO report (") + columns.join(QLatin1Char(','))
                                        + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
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
  return theDatabase.Execute(QStringLiteral("DELETE FROM report WHERE name=? AND reptype=?"), {name, m_strType});
}
