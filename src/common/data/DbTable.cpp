/*
 * Turns record-style calls such as seek, step, read and write into SQL text, and answers reads
 * from the rows of the last query. Open comes first, because the table name and the index
 * expression go into the statements built here. The seeks and a first read end in Query, which
 * replaces the snapshot and lets First set the position and the record number. SetField, UpdateRow
 * and Delete address their row by that number, so a seek, a step or an append has to choose it
 * beforehand. These three leave the snapshot alone, so it shows the old values until the next
 * query.
 */
#include "common/data/DbTable.h"

#include "common/format/TextUtil.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <cassert>
#include <sqlext.h>

namespace {
// What GetField reports in its error argument when a value cannot be read.
constexpr int kReadError = 1;
// The server's code for a CREATE TABLE of a name that exists.
constexpr int kTableExists = 1050;

// Column names that are SQL words, and the names they are stored under.
const std::pair<const char*, const char*> kReservedNames[] = {
  {"from", "fromdate"}, {"to", "todate"},         {"group", "sgroup"}, {"limit", "slimit"},
  {"describe", "sdescribe"}, {"add", "sadd"}, {"all", "sall"}};

// The caller must know that opening occurs in text: a miss gives -1 plus its length as the start.
// "STR(nr,6)" with "STR(" and a comma starts at 4, ends at 6 and gives "nr"; without the closing
// character the rest of the text is returned.
QString TextBetween(const QString& text, const QString& opening, QChar closing)
{
  const qsizetype start = text.indexOf(opening) + opening.size();
  const qsizetype end = text.indexOf(closing, start);
  return text.mid(start, end < 0 ? -1 : end - start);
}

// The column that one part of an index expression stands for.
QString KeyPartColumn(const QString& part)
{
  // Tested before STR( because a part such as "STR(RECNO(),8)" contains both and would otherwise
  // give "RECNO()", which is no column.
  if (part.contains(QLatin1String("RECNO(")))
    return QStringLiteral("rec_num");
  if (part.contains(QLatin1String("STR(")))
    return TextBetween(part, QStringLiteral("STR("), QLatin1Char(','));
  if (part.contains(QLatin1String("DTOS(")))
    return TextBetween(part, QStringLiteral("DTOS("), QLatin1Char(')'));
  return part;
}

// "STR(nr,6)+DTOS(date)" gives "nr". A bare column name comes back unchanged, so applying this
// twice does no harm.
QString FirstKeyColumn(const QString& expression)
{
  return KeyPartColumn(expression.section(QLatin1Char('+'), 0, 0));
}

// A table name without any path, lower-cased.
QString StoredTableName(const QString& name)
{
  const qsizetype slash = name.lastIndexOf(QLatin1Char('\\'));
  return LowerCase(slash > 0 ? name.mid(slash + 1) : name);
}

// The column names of a whole-row write, backquoted and each followed by the
// suffix, and their values in the same order.
std::pair<QStringList, SqlParams> SplitRow(const FieldValues& values, const QString& suffix)
{
  QStringList columns;
  SqlParams params;
  for (const auto& [name, value] : values) {
    // With the suffix "=?" the name "From" becomes "`fromdate`=?", ready for an UPDATE; with an
    // empty suffix it is a bare column for an INSERT.
    columns << QLatin1Char('`') + CDbTable::MapColumnName(name) + QLatin1Char('`') + suffix;
    params << value;
  }
  return {columns, params};
}

// Month, day and year without leading zeros: "2024-03-07 00:00:00" becomes "3/7/2024". Text that
// does not split into three parts is returned as it came.
QString FormatDate(const QString& text)
{
  // The driver delivers dates as YYYY-MM-DD with an optional time after it.
  const QStringList parts = text.left(10).split(QLatin1Char('-'));
  if (parts.size() != 3)
    return text;
  return QString::asprintf("%d/%d/%d", parts[1].toInt(), parts[2].toInt(), parts[0].toInt());
}
} // namespace

// The database is not owned and must outlive this object. The key column rec_num is the one
// CreateTable puts first in its tables.
CDbTable::CDbTable(CDatabase* database)
    : m_pDatabase(database ? database : &theDatabase), m_strKeyColumn(QStringLiteral("rec_num"))
{
}

CDbTable::~CDbTable() = default;

// "From" becomes "fromdate", "Name" becomes "name". GetField and the writes both map, so callers
// use one name for both; the seeks put the column of the index expression into the statement
// without this step.
QString CDbTable::MapColumnName(const QString& name)
{
  const QString lower = LowerCase(name);
  for (const auto& [word, stored] : kReservedNames)
    if (lower == QLatin1String(word))
      return QString::fromLatin1(stored);
  return lower;
}

// Loads no rows; the first read does that. The first tag of the table's index list becomes the
// active order, and a table without a list has an empty expression.
bool CDbTable::Open(const QString& tableName)
{
  m_strLastSeek.clear();
  m_strTable = StoredTableName(tableName);
  m_strIndexExpr.clear();
  m_pIndexes = GetTableIndexes(tableName);
  Close();
  if (m_pIndexes && m_pIndexes[0].tag)
    m_strIndexExpr = QString::fromLatin1(m_pIndexes[0].expression);
  return Describe(m_strTable);
}

// The name cache goes with the snapshot because its column positions hold for that result alone.
// The record number stays, so a row just appended can still be written after ReadLastInsertId has
// closed its result.
void CDbTable::Close()
{
  m_pResult.reset();
  m_columnOfName.clear();
  m_bResultOpen = false;
  m_nPos = -1;
}

namespace {
// Lower-cases the statement's words and names; its string literals ('...'
// and "...", with backslash escapes) keep what the user wrote.
QString LowerOutsideLiterals(const QString& sql)
{
  QString out;
  out.reserve(sql.size());
  QChar quote;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    // A null quote means outside a literal. Inside one, the quote holds the character that opened
    // it, so an apostrophe within "..." does not end the literal.
    if (quote.isNull()) {
      if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        quote = c;
      out += c.toLower();
      continue;
    }
    out += c;
    // The character after a backslash is copied without being examined, so an escaped quote does
    // not end the literal.
    if (c == QLatin1Char('\\') && i + 1 < sql.size())
      out += sql[++i];
    else if (c == quote)
      quote = QChar(); // a doubled quote closes and opens again
  }
  return out;
}
} // namespace

// lower: the statement lower-cased, except its string literals.
bool CDbTable::Query(const QString& sql, bool lower)
{
  m_strLastSeek.clear();
  Close();
  m_pResult = std::make_unique<Snapshot>();
  // Set before the statement runs: First, called below, would otherwise see no open result and
  // call Query again without end. It also keeps reads after a failed query from starting a query
  // of their own.
  m_bResultOpen = true;
  // Stays true when the statement fails, so NotFound covers both a failure and an empty result.
  m_bNotFound = true;
  QString statement = sql;
  if (statement.isEmpty())
    statement = QStringLiteral("select * from ") + m_strTable + QStringLiteral(" ORDER BY ") + FirstKeyColumn(m_strIndexExpr);
  if (lower)
    statement = LowerOutsideLiterals(statement);
  m_strLastSql = statement;
  if (!m_pDatabase->Query(statement, *m_pResult, &m_lastError)) {
    m_bQueryRan = false;
    return false;
  }
  // First does not read a record number from an empty result, so this -1 remains and SetField and
  // UpdateRow write nothing.
  m_nRecNo = -1;
  m_nFieldCount = static_cast<int>(m_pResult->columns.size());
  m_bQueryRan = true;
  // An empty result is still a query that ran: the return value is true and NotFound tells the
  // difference.
  m_bNotFound = !First();
  return true;
}

bool CDbTable::ExecuteSql(const QString& sql) { return Run(sql, {}); }

bool CDbTable::ExecuteSql(const QString& sql, const SqlParams& params) { return Run(sql, params); }

bool CDbTable::Run(const QString& sql, const SqlParams& params, int expectedNative)
{
  m_strLastSql = sql;
  if (m_pDatabase->Execute(sql, params, &m_lastError))
    return true;
  // A message box is the only thing decided here; the return value and LastError report the
  // failure in either case.
  if (g_bShowSqlErrors && !sql.contains(QLatin1String("DESCRIBE")) && m_lastError.nativeCode != expectedNative) {
    // Both texts go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside the SQL, as in a LIKE pattern, would be taken for a place to fill.
    const QString text = QStringLiteral("The following SQL statement failed to execute: %1 (%2)").arg(sql, m_lastError.message);
    ShowMessage(text, MB_OK, QStringLiteral("Fehler"));
  }
  return false;
}

DbError CDbTable::LastError() const { return m_lastError; }

bool CDbTable::Describe(const QString& name)
{
  m_strLastSql = QStringLiteral("DESCRIBE ") + name;
  if (m_pDatabase->DescribeTable(name, nullptr, &m_lastError))
    return true;
  // Callers create a table that is missing; a lost connection or a
  // transaction given up says nothing about the table, so it is not
  // reported as missing.
  return m_lastError.lostConnection || m_lastError.notSent;
}

// True does not prove that the table is there, since Describe also answers true when the
// connection was lost.
bool CDbTable::Exists() { return Describe(m_strTable); }

// The name is used as given, without the path cut and lower-casing of Open and CreateTable.
bool CDbTable::DropTable(const QString& name) { return ExecuteSql(QStringLiteral("DROP TABLE ") + name); }

bool CDbTable::HasCurrentRow() const
{
  return m_pResult && m_nPos >= 0 && m_nPos < static_cast<long>(m_pResult->rows.size());
}

// Null means there is no such row or column; a pointer to an empty optional means the value is SQL
// NULL. The pointer leads into the snapshot and ends with the next Close or Query.
const std::optional<QString>* CDbTable::CurrentValue(int column) const
{
  if (!HasCurrentRow() || column < 0 || column >= static_cast<int>(m_pResult->columns.size()))
    return nullptr;
  return &m_pResult->rows[m_nPos][column];
}

bool CDbTable::First()
{
  if (!m_bResultOpen)
    Query(QString(), true);
  if (!m_bQueryRan || m_pResult->rows.empty())
    return false;
  m_nPos = 0;
  ReadRecNo();
  return true;
}

// Only a query that did not run gives false. With an empty result the position does not move, the
// record number becomes 0 and the answer is true, unlike First.
bool CDbTable::Last()
{
  if (!m_bResultOpen)
    Query(QString(), true);
  if (!m_bQueryRan)
    return false;
  if (!m_pResult->rows.empty())
    m_nPos = static_cast<long>(m_pResult->rows.size()) - 1;
  ReadRecNo();
  return true;
}

// Does not load a result by itself as First and Last do. With 3 rows and position 2 the step gives
// 3 and false; further calls stay at 3, and Prior then returns to row 2. Past the end the record
// number is still that of the last row read.
bool CDbTable::Next()
{
  if (!m_bQueryRan || !m_pResult)
    return false;
  const long size = static_cast<long>(m_pResult->rows.size());
  if (m_nPos >= size)
    return false;
  if (++m_nPos >= size)
    return false;
  ReadRecNo();
  return true;
}

// Mirror of Next: it stops at -1, from where Next leads to row 0 again.
bool CDbTable::Prior()
{
  if (!m_bQueryRan || !m_pResult || m_nPos < 0)
    return false;
  if (--m_nPos < 0)
    return false;
  ReadRecNo();
  return true;
}

// Gives 0 when there is no current row or the result has no rec_num column, as with a count.
// Record numbers start at 1, so 0 stands for no record.
int CDbTable::ReadRecNo()
{
  m_nRecNo = -1;
  if (!m_strKeyColumn.isEmpty())
    m_nRecNo = GetField(m_strKeyColumn).toInt();
  return m_nRecNo;
}

int CDbTable::GetRecNo() const { return m_nRecNo; }

// True says that the statement ran, not that the record exists; NotFound tells that.
bool CDbTable::GoToRecNo(int recNo)
{
  return Query(QString::asprintf("SELECT * FROM %s WHERE %s = %d", qPrintable(m_strTable), qPrintable(m_strKeyColumn), recNo),
               true);
}

// Tags are compared with their case, and an unknown tag leaves the order as it was. The rows
// already read are not sorted again; the new expression takes effect with the next statement built
// from it.
bool CDbTable::SetIndex(const QString& tag)
{
  for (const IndexDef* index = m_pIndexes; index && index->tag; ++index) {
    if (tag == QLatin1String(index->tag)) {
      m_strIndexExpr = QString::fromLatin1(index->expression);
      return true;
    }
  }
  return false;
}

bool CDbTable::Seek(const QString& value)
{
  // This shortens the stored expression for later calls too: "STR(nr,6)+DTOS(date)" becomes "nr",
  // and a following SeekKey has one key part until SetIndex or Open sets the full expression
  // again.
  m_strIndexExpr = FirstKeyColumn(m_strIndexExpr);
  const QString sql = QStringLiteral("select * from ") + m_strTable + QStringLiteral(" where ") + m_strIndexExpr
                      + QStringLiteral(" = ") + SqlLiteral(value, QLatin1Char('"')) + QStringLiteral(" order by ")
                      + m_strKeyColumn;
  return Query(sql, true) && !m_bNotFound;
}

bool CDbTable::SeekInt(int value) { return Seek(QString::number(value)); }

// Pairs the values with the "+" parts of the index expression. For "CardNr+DTOS(date)" with "12"
// and "2024-03-07" the condition is CardNr=12 AND date = "2024-03-07", ordered by both columns.
// The first value must be given, because each later condition puts AND before itself.
bool CDbTable::SeekKey(const QString& k1, const QString& k2, const QString& k3, const QString& k4, const QString& k5)
{
  const QString values[5] = {k1, k2, k3, k4, k5};
  const QStringList parts = m_strIndexExpr.split(QLatin1Char('+'));
  QString conditions;
  QStringList order;
  for (int i = 0; i < 5; ++i) {
    // Kept in the object because SeekNextSame reads the second part. A part without a value still
    // takes part in the order, but not in the condition.
    m_strKeyParts[i] = i < parts.size() ? KeyPartColumn(parts[i]) : QString();
    if (!m_strKeyParts[i].isEmpty())
      order << m_strKeyParts[i];
    if (m_strKeyParts[i].isEmpty() || values[i].isEmpty())
      continue;
    if (i > 0)
      conditions += QStringLiteral(" AND ");
    // Card numbers are compared as numbers; anything but digits matches nothing.
    if (m_strKeyParts[i] == QLatin1String("CardNr"))
      conditions += m_strKeyParts[i] + QLatin1Char('=') + (IsPlainInteger(values[i]) ? values[i] : QStringLiteral("NULL"));
    else
      conditions += m_strKeyParts[i] + QStringLiteral(" = ") + SqlLiteral(values[i], QLatin1Char('"'));
  }
  const QString sql = QStringLiteral("select * from ") + m_strTable + QStringLiteral(" where ") + conditions
                      + QStringLiteral(" order by ") + order.join(QLatin1Char(','));
  const bool ran = Query(sql, true);
  // Has to follow Query, which clears the last seek value.
  m_strLastSeek = k1;
  return ran && !m_bNotFound;
}

// Needs a SeekKey before it, whose snapshot holds only rows with the first value; that is why the
// first is not compared here. With dates 7, 7 and 8 and the second value 7, the first call moves
// and gives true; the next one meets 8, steps back and gives false, so the current row is still
// the last match. Running past the end ends the same way.
bool CDbTable::SeekNextSame(const QString& /*first*/, const QString& second)
{
  const bool moved = Next();
  if (!second.isEmpty() && GetField(m_strKeyParts[1]) != second) {
    Prior();
    return false;
  }
  return moved;
}

// SQL NULL gives an empty string with error 0; a missing row or column gives an empty string with
// the error set. The text is the stored one, not the display form of GetFieldValue.
QString CDbTable::GetField(const QString& name, int* error)
{
  if (!m_bResultOpen)
    Query(QString(), true);
  if (error)
    *error = 0;
  const int column = m_pResult ? ColumnOfName(name) : -1;
  const std::optional<QString>* value = CurrentValue(column);
  if (!value) {
    if (error)
      *error = kReadError;
    return QString();
  }
  return value->value_or(QString());
}

// Readers ask for the same few names thousands of times.
int CDbTable::ColumnOfName(const QString& name)
{
  // The key is the name as the caller spells it, and a name the result does not have is remembered
  // too, so it is searched once per result.
  auto found = m_columnOfName.constFind(name);
  if (found == m_columnOfName.cend())
    found = m_columnOfName.insert(name, m_pResult->ColumnIndex(MapColumnName(name)));
  return *found;
}

// Formats for display by column type. Unlike GetField it does not load a result by itself: without
// a current row the text is empty, as it is for SQL NULL.
QString CDbTable::GetFieldValue(int column)
{
  const std::optional<QString>* value = CurrentValue(column);
  if (!value || !value->has_value())
    return QString();
  const QString& text = **value;
  switch (m_pResult->columns[column].sqlType) {
  case SQL_BIT:
    return text.toInt() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case SQL_TINYINT:
  case SQL_SMALLINT:
  case SQL_INTEGER:
    return QString::asprintf("%d", text.toInt());
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE:
    // Padded to ten characters: 7.5 becomes six blanks and "7.50". Decimal columns are not in this
    // list and keep the driver's text.
    return QString::asprintf("%10.2f", text.toDouble());
  case SQL_DATE:
  case SQL_TIMESTAMP:
  case SQL_TYPE_DATE:
  case SQL_TYPE_TIMESTAMP:
    return FormatDate(text);
  default:
    return text;
  }
}

QString CDbTable::GetFieldName(int column) const
{
  if (!m_pResult || column < 0 || column >= static_cast<int>(m_pResult->columns.size()))
    return QString();
  return m_pResult->columns[column].name;
}

// 0 is also ODBC's code for an unknown type.
short CDbTable::GetFieldType(int column) const
{
  if (!m_pResult || column < 0 || column >= static_cast<int>(m_pResult->columns.size()))
    return 0;
  return m_pResult->columns[column].sqlType;
}

// Query sets the count itself, but Close leaves it standing; after a Close this call brings it to
// 0.
void CDbTable::RefreshFieldCount() { m_nFieldCount = m_pResult ? static_cast<int>(m_pResult->columns.size()) : 0; }

void CDbTable::SetField(const QString& value, const QString& name)
{
  // After a failed Append there is no row of ours to write into.
  if (m_nRecNo == -1)
    return;
  // One UPDATE for each field. After an Append, write the fields before reading any: Append leaves
  // no snapshot, so a GetField would load the whole table and make its first row the current
  // record.
  ExecuteSql(QStringLiteral("UPDATE ") + m_strTable + QStringLiteral(" SET `") + MapColumnName(name)
             + QStringLiteral("` =") + SqlLiteral(value) + QStringLiteral(" WHERE ") + m_strKeyColumn
             + QLatin1Char('=') + QString::number(m_nRecNo));
}

// Six decimals are kept: a third is written as 0.333333.
void CDbTable::SetFieldDouble(double value, const QString& name) { SetField(QString::asprintf("%f", value), name); }

void CDbTable::SetFieldInt(int value, const QString& name) { SetField(QString::asprintf("%d", value), name); }

// The new row exists with the column defaults as soon as this returns, and each following SetField
// fills one column of it.
bool CDbTable::Append()
{
  // The insert and its LAST_INSERT_ID belong together on a shared connection.
  const std::lock_guard guard(m_pDatabase->Lock());
  if (!ExecuteSql(QStringLiteral("INSERT INTO ") + m_strTable + QStringLiteral("() VALUES ()"))) {
    m_nRecNo = -1;
    return false;
  }
  return ReadLastInsertId();
}

bool CDbTable::AppendRow(const FieldValues& values)
{
  const auto [names, params] = SplitRow(values, QString());
  // Three columns give "?,?,?", one mark for each value that SplitRow collected.
  const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));
  const std::lock_guard guard(m_pDatabase->Lock());
  if (!Run(QStringLiteral("INSERT INTO ") + m_strTable + QLatin1Char('(') + names.join(QLatin1Char(','))
               + QStringLiteral(") VALUES (") + marks + QLatin1Char(')'),
           params)) {
    m_nRecNo = -1;
    return false;
  }
  return ReadLastInsertId();
}

bool CDbTable::AppendRows(const std::vector<FieldValues>& rows)
{
  // Small enough for the server's limit of bound values and its packet size.
  constexpr size_t kRowsPerStatement = 500;
  m_nRecNo = -1;
  if (rows.empty())
    return true;
  // The column list comes from the first row alone and values are bound by position, so each row
  // must have the same columns in the same order. The assert below compares just the number of
  // fields, and only in builds that keep asserts.
  const QStringList names = SplitRow(rows.front(), QString()).first;
  const QString tuple = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
  // 1200 rows become three statements of 500, 500 and 200 rows. If the third fails, the first 1000
  // rows are already inserted, and only a transaction of the caller can take them back.
  for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
    const size_t count = std::min(kRowsPerStatement, rows.size() - first);
    SqlParams params;
    params.reserve(qsizetype(count) * names.size());
    for (size_t i = first; i < first + count; ++i) {
      assert(rows[i].size() == size_t(names.size()));
      for (const auto& field : rows[i])
        params << field.second;
    }
    if (!Run(QStringLiteral("INSERT INTO ") + m_strTable + QLatin1Char('(') + names.join(QLatin1Char(','))
                 + QStringLiteral(") VALUES ") + QStringList(qsizetype(count), tuple).join(QLatin1Char(',')),
             params))
      return false;
  }
  return true;
}

bool CDbTable::UpdateRow(const FieldValues& values)
{
  if (m_nRecNo <= 0) // record numbers start at 1
    return false;
  // Nothing to change counts as success; an UPDATE without assignments would be a syntax error.
  if (values.empty())
    return true;
  const auto [assignments, params] = SplitRow(values, QStringLiteral("=?"));
  return Run(QStringLiteral("UPDATE ") + m_strTable + QStringLiteral(" SET ") + assignments.join(QLatin1Char(','))
                 + QStringLiteral(" WHERE ") + m_strKeyColumn + QLatin1Char('=') + QString::number(m_nRecNo),
             params);
}

// LAST_INSERT_ID belongs to the connection, so this must follow the insert on the same one while
// the caller holds the lock.
bool CDbTable::ReadLastInsertId()
{
  // Without the number no later write may guess a row: -1 writes nothing.
  m_nRecNo = Query(QStringLiteral("SELECT LAST_INSERT_ID()"), true) && First() ? GetFieldValue(0).toInt() : -1;
  // Drops the one-row result so that the next read loads the table and not this number.
  Close();
  return m_nRecNo >= 0;
}

// Without really no statement is sent and the answer is false. The deleted row can still be read
// from the snapshot until the next query.
bool CDbTable::Delete(bool really)
{
  // A failed statement is no deletion: callers report it instead of dropping the row from their lists.
  return really
         && ExecuteSql(QString::asprintf("DELETE FROM %s WHERE %s = %d", qPrintable(m_strTable),
                                         qPrintable(m_strKeyColumn), m_nRecNo));
}

int CDbTable::Count()
{
  // A second object runs the count, so the snapshot, position and record number of this one are
  // untouched. A failed count also gives 0, so 0 does not prove an empty table.
  CDbTable counter(m_pDatabase);
  if (!counter.Query(QStringLiteral("select count(%1) from %2").arg(m_strKeyColumn, m_strTable), true))
    return 0;
  return counter.GetFieldValue(0).toInt();
}

bool CDbTable::IsDatabaseOpen() const { return m_pDatabase->IsOpen(); }

QString CDbTable::BrowseFile(QString& fileBuffer, const QString& filter, const QString& title,
                             const QString& defaultExtension)
{
  fileBuffer.clear();
  FileDialogRequest request;
  request.filter = filter;
  request.title = title;
  request.defaultExtension = defaultExtension;
  fileBuffer = AskFileName(request);
  return fileBuffer;
}

namespace {
// The server's type of a column of the given ODBC type, widths as 50; none
// for a type without one.
QString ColumnTypeName(int typeCode)
{
  // The 50 in the character types is a mark that AppendColumnDef replaces with the real width.
  switch (typeCode) {
  case SQL_CHAR:
    return QStringLiteral("char(50)");
  case SQL_VARCHAR:
    return QStringLiteral("varchar(50)");
  case SQL_INTEGER:
  case SQL_TINYINT:
    return QStringLiteral("int");
  case SQL_SMALLINT:
    return QStringLiteral("smallint");
  case SQL_VARBINARY:
    return QStringLiteral("tinyint(1)");
  case SQL_DATE:
    return QStringLiteral("date");
  default:
    return QString();
  }
}
} // namespace

void CDbTable::AppendColumnDef(QString& columnText, const QString& name, int typeCode, const QString& width,
                               const QString& extra) const
{
  if (!columnText.isEmpty())
    columnText += QLatin1Char(',');
  // Backquoted: some stored names (leave, maxvalue) are words of the server.
  columnText += QLatin1Char('`') + MapColumnName(name) + QLatin1Char('`');
  QString type;
  if (typeCode == SQL_TIMESTAMP)
    type = QStringLiteral("TIMESTAMP");
  else if (typeCode == SQL_DECIMAL)
    type = QStringLiteral("DECIMAL(") + width + QLatin1Char(')');
  else
    type = ColumnTypeName(typeCode);
  // "Name" as SQL_VARCHAR with width 30 gives "`name` varchar(30)". The replacement is limited to
  // character types so that digits in a decimal's width stay as they are.
  if (typeCode == SQL_CHAR || typeCode == SQL_VARCHAR)
    type.replace(QStringLiteral("50"), width);
  columnText += QLatin1Char(' ') + type + QLatin1Char(' ') + extra;
}

namespace {
// Month tables are read person by person and day by day; a person key
// compared as a number finds its rows by the date alone. Only for tables
// that have both columns.
QString PersonDateKeys(const QString& table, const FieldDef* columns)
{
  const QString personDate = PersonDateColumns(table);
  if (personDate.isEmpty())
    return QString();
  QStringList names;
  for (const FieldDef* field = columns; field && field->name; ++field)
    names << QString::fromLatin1(field->name).toLower();
  // The catalogue's text has the form "person,date". Its names are compared with the lower-cased
  // field names, before any replacement by MapColumnName.
  const QString person = personDate.section(QLatin1Char(','), 0, 0);
  const QString date = personDate.section(QLatin1Char(','), 1);
  if (!names.contains(person) || !names.contains(date))
    return QString();
  // A day-result row is one per person and day: a second one is refused.
  const bool oneRowPerDay = table.startsWith(QLatin1String("ct"));
  // For columns "nr,date" in a table starting with "ct" this gives " ,UNIQUE KEY person_date
  // (nr,date) ,KEY date_only (date)". The leading comma requires that a column or key stands
  // before it.
  return QStringLiteral(" ,%1 person_date (%2) ,KEY date_only (%3)")
      .arg(oneRowPerDay ? QStringLiteral("UNIQUE KEY") : QStringLiteral("KEY"), personDate, date);
}

QString PersonKey(const QString& table)
{
  for (const PersonIndex& index : PersonIndexes())
    if (table == QLatin1String(index.table))
      return QStringLiteral(" ,KEY %1 (%2)").arg(QLatin1String(index.name), QLatin1String(index.column));
  return QString();
}
} // namespace

bool CDbTable::CreateTable(const QString& name, const FieldDef* columns, const IndexDef* /*tags*/)
{
  const QString table = StoredTableName(name);
  QString columnText;
  // The type code SQL_TINYINT becomes a plain int here, and the width is not used for it.
  AppendColumnDef(columnText, QStringLiteral("REC_NUM"), SQL_TINYINT, QStringLiteral("6"),
                  QStringLiteral("NOT NULL AUTO_INCREMENT"));
  for (const FieldDef* field = columns; field && field->name; ++field) {
    const QString fieldName = QString::fromLatin1(field->name);
    switch (field->type) {
    case u'C':
      AppendColumnDef(columnText, fieldName, SQL_VARCHAR, QString::number(field->width), QString());
      break;
    // The server demands at least as many digits as decimals, hence the larger of the two: width 5
    // with 2 decimals gives DECIMAL(5,2), width 1 with 2 gives DECIMAL(2,2).
    case u'N':
      // Numbers with decimals keep them: half days and hour fractions.
      if (field->decimals > 0)
        AppendColumnDef(columnText, fieldName, SQL_DECIMAL,
                        QStringLiteral("%1,%2").arg(std::max<int>(field->width, field->decimals)).arg(field->decimals),
                        QString());
      else
        AppendColumnDef(columnText, fieldName, SQL_INTEGER, QString::number(field->width), QString());
      break;
    case u'T':
      AppendColumnDef(columnText, fieldName, SQL_TIMESTAMP, QString::number(field->width), QString());
      break;
    default:
      AppendColumnDef(columnText, fieldName, SQL_CHAR, QString::number(field->width), QString());
      break;
    }
  }
  columnText += QStringLiteral(" ,PRIMARY KEY (REC_NUM)");
  // Takes the stored, lower-cased name, because the "ct" test and the search in the person indexes
  // respect case.
  columnText += PersonDateKeys(table, columns) + PersonKey(table);
  m_strCreateSql = QStringLiteral("CREATE TABLE ") + table + QLatin1Char('(') + columnText
                   + QStringLiteral(") ENGINE=InnoDB");
  // On MySQL a CREATE TABLE commits the open transaction, after which the unit's earlier writes
  // could not be rolled back. False here means that the table cannot be used yet.
  if (m_pDatabase->InTransaction()) {
    // The connection makes the table before the next transaction, for the
    // unit's next attempt; the unit reports its own failure.
    m_pDatabase->Execute(m_strCreateSql, &m_lastError);
    return false;
  }
  // 1050: another connection created the table first; it is there to use.
  if (!Run(m_strCreateSql, {}, kTableExists) && m_lastError.nativeCode != kTableExists)
    return false;
  // Only here does the object change to the new table; after a false above it still stands on the
  // previous one.
  return Open(name);
}
