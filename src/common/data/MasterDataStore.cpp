/*
 * Turns the definition of one catalog table into the calls that list, read, number, save and
 * delete its records. An object keeps only the definition and the last error: Read and Save open a
 * table object of their own, while List, NextFreeCode and Delete send SQL to theDatabase. Where
 * the table holds several kinds, TypeFilter narrows what List, Delete and SeekCode touch. A table
 * that may be missing needs Open first, since that creates it.
 */
#include "common/data/MasterDataStore.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <algorithm>

QString MasterRecord::Field(const QString& column) const
{
  const auto found = fields.find(CDbTable::MapColumnName(column));
  return found == fields.end() ? QString() : found->second;
}

void SortByName(std::vector<MasterListRow>& rows)
{
  // Stable, so names that differ only in case keep the order they came in.
  std::stable_sort(rows.begin(), rows.end(), [](const MasterListRow& a, const MasterListRow& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
}

int MasterRecord::FieldInt(const QString& column) const { return Field(column).trimmed().toInt(); }

CMasterDataStore::CMasterDataStore(MasterTableDef def)
    : m_def(std::move(def))
{
}

bool CMasterDataStore::Open()
{
  CDbTable table;
  return OpenOrCreateTable(table, m_def.table);
}

std::vector<MasterListRow> CMasterDataStore::List()
{
  std::vector<MasterListRow> rows;
  // Constants replace a missing colour or kind column, so the result has four columns either way
  // and the indexes below hold.
  const QString color = m_def.colorColumn.isEmpty() ? QStringLiteral("-1") : ColumnSql(m_def.colorColumn);
  const QString type = m_def.typeColumn.isEmpty() ? QStringLiteral("''") : ColumnSql(m_def.typeColumn);
  SqlParams params;
  const QString filter = TypeFilter(QString(), params);
  const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5%6 ORDER BY %7")
                          .arg(ColumnSql(m_def.codeColumn), ColumnSql(m_def.nameColumn), color, type,
                               m_def.table.toLower(), filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter,
                               m_def.tableOrder ? QStringLiteral("rec_num") : ColumnSql(m_def.codeColumn) + QStringLiteral(", rec_num"));
  Snapshot result;
  if (!theDatabase.Query(sql, params, result, &m_lastError))
    return rows;
  for (const auto& row : result.rows) {
    const auto text = [&row](int i) { return row[i].value_or(QString()); };
    // An empty or NULL colour must become -1 here, as toInt alone would give 0; "255" gives 255.
    rows.push_back({text(0).trimmed().toInt(), text(1), text(2).isEmpty() ? -1 : text(2).toInt(), text(3).trimmed()});
  }
  return rows;
}

bool CMasterDataStore::Read(int code, MasterRecord& record, const QString& type)
{
  CDbTable table;
  if (!table.Open(m_def.table) || !SeekCode(table, code, type))
    return false;
  // Cleared only once the row is found, so a failed read leaves the caller's record as it was.
  record = MasterRecord();
  for (int i = 0; i < table.FieldCount(); ++i)
    record.fields[table.GetFieldName(i).toLower()] = table.GetFieldValue(i);
  record.recNo = record.FieldInt(QStringLiteral("rec_num"));
  return true;
}

int CMasterDataStore::FindRecNo(int code)
{
  MasterRecord record;
  return Read(code, record) ? record.recNo : -1;
}

int CMasterDataStore::NextFreeCode()
{
  // The table object's Last answers true on an empty table: ask for a row.
  Snapshot result;
  // Runs over all kinds, without TypeFilter: if 7 is the highest number in the table, the answer
  // is 8, whichever kind holds the 7. MAX over no rows still returns one row, holding NULL, which
  // gives 0.
  const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(ColumnSql(m_def.codeColumn), m_def.table.toLower());
  if (!theDatabase.Query(sql, result, &m_lastError) || result.rows.empty() || !result.rows[0][0])
    return 0;
  return result.rows[0][0]->trimmed().toInt() + 1;
}

SaveResult CMasterDataStore::Save(int code, const FieldValues& values, int recNo)
{
  // The code argument wins: a code column among the values is dropped, so the row names it once.
  FieldValues row{{m_def.codeColumn, code}};
  for (const auto& value : values)
    if (CDbTable::MapColumnName(value.first) != CDbTable::MapColumnName(m_def.codeColumn))
      row.push_back(value);
  CDbTable table;
  if (!table.Open(m_def.table)) {
    m_lastError = table.LastError();
    return kSaveRefused;
  }
  QString type;
  for (const auto& value : values)
    if (!m_def.typeColumn.isEmpty() && CDbTable::MapColumnName(value.first) == CDbTable::MapColumnName(m_def.typeColumn))
      type = value.second.toString();
  // A loaded record is found by its rec_num, so its number may change: loaded as 5 and saved with
  // code 8, the same row becomes 8. If that row is gone, the values are appended.
  const bool exists = recNo > 0 ? table.GoToRecNo(recNo) && !table.NotFound() : SeekCode(table, code, type);
  if (exists ? table.UpdateRow(row) : table.AppendRow(row))
    return exists ? kSaveUpdated : kSaveAppended;
  m_lastError = table.LastError();
  return kSaveRefused;
}

bool CMasterDataStore::Delete(int code, const QString& type)
{
  SqlParams params{code};
  const QString filter = TypeFilter(type, params);
  return theDatabase.Execute(
      QStringLiteral("DELETE FROM %1 WHERE %2=?%3")
          .arg(m_def.table.toLower(), ColumnSql(m_def.codeColumn), filter.isEmpty() ? QString() : QStringLiteral(" AND ") + filter),
      params, &m_lastError);
}

int CMasterDataStore::TextWidth(const QString& column) const
{
  const FieldDef* fields = GetTableFields(m_def.table);
  for (const FieldDef* field = fields; field && field->name; ++field)
    if (CDbTable::MapColumnName(QString::fromLatin1(field->name)) == CDbTable::MapColumnName(column))
      return field->type == u'C' ? field->width : 0;
  return 0;
}

// Leaves the table object on the row found, which Read and Save then work on. With kinds, SQL
// picks the lowest rec_num that matches and the object moves there; without, a named index tag
// must be set before SeekInt.
bool CMasterDataStore::SeekCode(CDbTable& table, int code, const QString& type) const
{
  if (m_def.typeColumn.isEmpty())
    return (m_def.codeTag.isEmpty() || table.SetIndex(m_def.codeTag)) && table.SeekInt(code);
  SqlParams params{code};
  const QString filter = TypeFilter(type, params);
  Snapshot found;
  const QString sql = QStringLiteral("SELECT rec_num FROM %1 WHERE %2=? AND %3 ORDER BY rec_num LIMIT 1")
                          .arg(m_def.table.toLower(), ColumnSql(m_def.codeColumn), filter);
  return theDatabase.Query(sql, params, found) && !found.rows.empty()
         && table.GoToRecNo(found.rows.front()[0].value_or(QString()).toInt()) && !table.NotFound();
}

QString CMasterDataStore::TypeFilter(const QString& type, SqlParams& params) const
{
  if (m_def.typeColumn.isEmpty())
    return QString();
  // An empty type means the definition's whole list, which needs at least one entry, as "IN ()" is
  // not valid in MariaDB. The values join params in marker order, so a caller puts those of
  // earlier markers in first, as Delete does with the code.
  const QStringList types = type.isEmpty() ? m_def.types : QStringList{type};
  QStringList marks;
  for (const QString& value : types) {
    params.append(value);
    marks.append(QStringLiteral("?"));
  }
  return QStringLiteral("%1 IN (%2)").arg(ColumnSql(m_def.typeColumn), marks.join(QLatin1Char(',')));
}

QString CMasterDataStore::ColumnSql(const QString& column) const
{
  return QLatin1Char('`') + CDbTable::MapColumnName(column) + QLatin1Char('`');
}
