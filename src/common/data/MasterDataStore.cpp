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
  const QString color = m_def.colorColumn.isEmpty() ? QStringLiteral("-1") : ColumnSql(m_def.colorColumn);
  Snapshot result;
  const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1, rec_num")
                          .arg(ColumnSql(m_def.codeColumn), ColumnSql(m_def.nameColumn), color,
                               m_def.table.toLower());
  if (!theDatabase.Query(sql, result, &m_lastError))
    return rows;
  for (const auto& row : result.rows) {
    const auto text = [&row](int i) { return row[i].value_or(QString()); };
    rows.push_back({text(0).trimmed().toInt(), text(1), text(2).isEmpty() ? -1 : text(2).toInt()});
  }
  return rows;
}

bool CMasterDataStore::Read(int code, MasterRecord& record)
{
  CDbTable table;
  if (!table.Open(m_def.table) || !SeekCode(table, code))
    return false;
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
  const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(ColumnSql(m_def.codeColumn), m_def.table.toLower());
  if (!theDatabase.Query(sql, result, &m_lastError) || result.rows.empty() || !result.rows[0][0])
    return 0;
  return result.rows[0][0]->trimmed().toInt() + 1;
}

SaveResult CMasterDataStore::Save(int code, const FieldValues& values, int recNo)
{
  FieldValues row{{m_def.codeColumn, code}};
  for (const auto& value : values)
    if (CDbTable::MapColumnName(value.first) != CDbTable::MapColumnName(m_def.codeColumn))
      row.push_back(value);
  CDbTable table;
  if (!table.Open(m_def.table)) {
    m_lastError = table.LastError();
    return kSaveRefused;
  }
  const bool exists = recNo > 0 ? table.GoToRecNo(recNo) && !table.NotFound() : SeekCode(table, code);
  if (exists ? table.UpdateRow(row) : table.AppendRow(row))
    return exists ? kSaveUpdated : kSaveAppended;
  m_lastError = table.LastError();
  return kSaveRefused;
}

bool CMasterDataStore::Delete(int code)
{
  return theDatabase.Execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_def.table.toLower(), ColumnSql(m_def.codeColumn)),
                             {code}, &m_lastError);
}

int CMasterDataStore::TextWidth(const QString& column) const
{
  const FieldDef* fields = GetTableFields(m_def.table);
  for (const FieldDef* field = fields; field && field->name; ++field)
    if (CDbTable::MapColumnName(QString::fromLatin1(field->name)) == CDbTable::MapColumnName(column))
      return field->type == u'C' ? field->width : 0;
  return 0;
}

bool CMasterDataStore::SeekCode(CDbTable& table, int code) const
{
  return (m_def.codeTag.isEmpty() || table.SetIndex(m_def.codeTag)) && table.SeekInt(code);
}

QString CMasterDataStore::ColumnSql(const QString& column) const
{
  return QLatin1Char('`') + CDbTable::MapColumnName(column) + QLatin1Char('`');
}
