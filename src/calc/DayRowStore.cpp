#include "calc/DayRowStore.h"

#include "calc/RowValues.h"
#include "common/format/TextUtil.h"

#include <QVariant>
#include <algorithm>
#include <cassert>
#include <climits>
#include <sql.h>
#include <sqlucode.h>

namespace {
// Keeps one statement well below the largest packet the server accepts.
constexpr qsizetype kMostValues = 30000;

bool IsTextType(short type)
{
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_WCHAR || type == SQL_WVARCHAR;
}

// Digits as QString::number writes a number that fits an INT: no sign but a
// minus, no leading zero, at most nine digits.
bool IsCanonicalInteger(QStringView text)
{
  const qsizetype digits = text.size() - (text.startsWith(u'-') ? 1 : 0);
  if (digits < 1 || digits > 9 || (text.size() > 1 && text[text.size() - digits] == u'0'))
    return false;
  return IsAllDigits(text.last(digits));
}

// The text a read of the column gives back after the value was written into
// it (the session's loose mode cuts and converts); none when that cannot be
// told here, and the write goes to the table at once.
std::optional<std::optional<QString>> StoredText(const SnapshotColumn& column, const QVariant& value)
{
  if (value.isNull())
    return std::optional<QString>();
  QString text;
  switch (value.typeId()) {
  case QMetaType::QString:
    text = *static_cast<const QString*>(value.constData());
    break;
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
    text = QString::number(value.toLongLong());
    break;
  default:
    return std::nullopt;
  }
  // Only printable ASCII is the same in every character set.
  if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7e; }))
    return std::nullopt;
  if (IsTextType(column.sqlType)) {
    // Measured on a view: a text shared with the value is copied only when cut.
    const QStringView view(text);
    qsizetype end = std::min<qulonglong>(view.size(), column.size);
    if (column.sqlType == SQL_CHAR || column.sqlType == SQL_WCHAR) // CHAR drops trailing spaces
      while (end > 0 && view[end - 1] == u' ')
        --end;
    text.truncate(end);
    return std::optional<QString>(std::move(text));
  }
  const bool integerColumn = column.sqlType == SQL_BIGINT || column.sqlType == SQL_INTEGER;
  if (integerColumn && IsCanonicalInteger(text))
    return std::optional<QString>(text); // as a read gives it back, without a new text
  bool number = false;
  const qlonglong integer = text.toLongLong(&number);
  if (!number || !IsPlainInteger(text))
    return std::nullopt;
  if (column.sqlType == SQL_BIGINT || (column.sqlType == SQL_INTEGER && integer >= INT_MIN && integer <= INT_MAX))
    return std::optional<QString>(QString::number(integer));
  return std::nullopt;
}

bool IsIntegerType(short type)
{
  return type == SQL_INTEGER || type == SQL_BIGINT || type == SQL_SMALLINT || type == SQL_TINYINT;
}

// A decimal such as "0.0" or "-12.5" that the server reads as an exact
// decimal literal and writes into a text column with the same characters;
// "-0.0" would lose its sign that way.
bool IsPlainDecimal(const QString& text)
{
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point < 0 || text.size() > 20 || !IsAllDigits(QStringView(text).sliced(point + 1)))
    return false;
  const QStringView whole = QStringView(text).first(point);
  // No whole number is written "-0", but "-0.5" is a decimal.
  if (whole == u"-0")
    return std::any_of(text.cbegin() + point + 1, text.cend(), [](QChar c) { return c != QLatin1Char('0'); });
  return IsCanonicalInteger(whole);
}

// A number that the column keeps as its characters, whether quoted or not.
bool KeepsDigits(const SnapshotColumn& column, const QString& value)
{
  const bool fits = IsTextType(column.sqlType) && static_cast<qulonglong>(value.size()) <= column.size;
  return (IsCanonicalInteger(value) && (IsIntegerType(column.sqlType) || fits)) || (IsPlainDecimal(value) && fits);
}

// Values go into the text of the statement: the driver binds thousands of
// them far more slowly than the server parses them. Numbers go without
// quotes where the column keeps them alike: the driver takes every quoted
// value for a token of its own and measures the rest of the statement anew
// for each.
struct Literal {
  QStringView text;
  bool quoted = false;
  qsizetype Size() const { return quoted ? SqlLiteralSize(text) : text.size(); }
};

Literal LiteralOf(const std::optional<QString>& value, const SnapshotColumn& column)
{
  if (!value)
    return {u"NULL"};
  return {*value, !KeepsDigits(column, *value)};
}

QChar* Write(QChar* out, QStringView text)
{
  return std::copy(text.cbegin(), text.cend(), out);
}

QChar* Write(QChar* out, const Literal& literal)
{
  return literal.quoted ? WriteSqlLiteral(out, literal.text) : Write(out, literal.text);
}

void AppendLiteral(QString& sql, const std::optional<QString>& value, const SnapshotColumn& column)
{
  const Literal literal = LiteralOf(value, column);
  if (literal.quoted)
    AppendSqlLiteral(sql, literal.text);
  else
    sql += literal.text;
}

void AppendQuoted(QString& sql, const QString& column)
{
  sql += QLatin1Char('`');
  sql += column;
  sql += QLatin1Char('`');
}

QString Quoted(const QString& column)
{
  QString quoted;
  AppendQuoted(quoted, column);
  return quoted;
}

// Rows that one INSERT can write: the first and those right after it with
// its columns, as many as fit.
std::vector<CDayRowStore::Row*> TakeSameColumns(std::vector<CDayRowStore::Row*>& rows)
{
  const std::vector<int>& columns = rows.front()->held;
  const qsizetype most = std::max<qsizetype>(1, kMostValues / std::max<qsizetype>(1, columns.size()));
  auto end = rows.begin();
  while (end != rows.end() && end - rows.begin() < most && (*end)->held == columns)
    ++end;
  std::vector<CDayRowStore::Row*> taken(rows.begin(), end);
  rows.erase(rows.begin(), end);
  return taken;
}

// Rows that one UPDATE can write: the first and those after it, as many as fit.
std::vector<CDayRowStore::Row*> TakeUpdatedRows(std::vector<CDayRowStore::Row*>& rows)
{
  auto end = rows.begin();
  for (qsizetype values = 0; end != rows.end(); ++end) {
    values += static_cast<qsizetype>((*end)->held.size());
    if (end != rows.begin() && values > kMostValues)
      break;
  }
  std::vector<CDayRowStore::Row*> taken(rows.begin(), end);
  rows.erase(rows.begin(), end);
  return taken;
}

QString RecNoList(const std::vector<CDayRowStore::Row*>& rows)
{
  QStringList numbers;
  for (const CDayRowStore::Row* row : rows)
    numbers << QString::number(row->recNo);
  return numbers.join(QLatin1Char(','));
}
} // namespace

CDayRowStore::CDayRowStore(CDatabase& database) : m_database(database), m_lock(database.Lock())
{
  m_database.AddHeldWrites(this);
}

CDayRowStore::~CDayRowStore()
{
  SendHeldWrites();
  m_database.RemoveHeldWrites(this);
}

CDayRowStore::Table* CDayRowStore::Rows(const QString& table, const QString& where, const QString& order,
                                        const QString& dateColumn)
{
  return Rows(Request{table, where, order, dateColumn});
}

CDayRowStore::Table* CDayRowStore::Rows(const Request& request)
{
  Table& rows = m_tables[LowerCase(request.table)];
  if (!rows.IsKept(request, m_database)) {
    Send(rows);
    rows.Ask(this, request);
    if (!rows.Load(m_database))
      return nullptr;
  }
  return &rows;
}

CDayRowStore::Table* CDayRowStore::Kept(const QString& table)
{
  const auto found = m_tables.find(LowerCase(table));
  if (found == m_tables.end() || found->second.m_bStale
      || found->second.m_nChanges != m_database.ChangeCount(table))
    return nullptr;
  return &found->second;
}

namespace {
bool SameColumns(const std::vector<SnapshotColumn>& a, const std::vector<SnapshotColumn>& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SnapshotColumn& x, const SnapshotColumn& y) {
    return x.name == y.name && x.sqlType == y.sqlType && x.size == y.size;
  });
}

// The keys of one part's ORDER BY, which count only for that part's rows.
QString PartOrder(int part, const QString& order)
{
  QString keys;
  for (const QString& key : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    keys += QStringLiteral(",CASE WHEN qv_part=%1 THEN %2 END").arg(part).arg(words.value(0));
    for (const QString& word : words.mid(1))
      keys += QLatin1Char(' ') + word;
  }
  return keys;
}
} // namespace

void CDayRowStore::ReadTogether(const std::vector<Request>& requests)
{
  // Those alike the first as each table's own read would give them; a
  // missing table and any other are left to Rows().
  std::vector<std::pair<const Request*, Table*>> due;
  std::vector<SnapshotColumn> columns;
  for (const Request& request : requests) {
    Table& rows = m_tables[LowerCase(request.table)];
    std::vector<SnapshotColumn> described;
    if (rows.IsKept(request, m_database) || !m_database.DescribeColumns(request.table, described)
        || (!due.empty() && !SameColumns(described, columns)))
      continue;
    due.emplace_back(&request, &rows);
    columns = std::move(described);
  }
  if (due.size() < 2)
    return;
  QString parts;
  QString order = QStringLiteral("qv_part");
  for (size_t part = 0; part < due.size(); ++part) {
    const Request& request = *due[part].first;
    parts += (part == 0 ? QStringLiteral("SELECT %1 AS qv_part,t.* FROM ") : QStringLiteral(" UNION ALL SELECT %1,t.* FROM "))
                 .arg(part)
             + request.table + QStringLiteral(" t WHERE ") + request.where;
    order += PartOrder(static_cast<int>(part), request.order);
    Send(*due[part].second);
  }
  Snapshot result;
  // The order applies to the union itself: a derived table around it would
  // be copied whole before it is sorted.
  if (!m_database.Query(parts + QStringLiteral(" ORDER BY ") + order, result)
      || result.columns.empty()
      || !SameColumns(std::vector<SnapshotColumn>(result.columns.begin() + 1, result.columns.end()), columns))
    return;
  Snapshot shaped;
  for (const SnapshotColumn& column : columns)
    shaped.AddColumn(column.name, column.sqlType, column.size);
  std::vector<Snapshot> ofPart(due.size(), shaped);
  for (auto& values : result.rows) {
    const size_t part = values.front().value_or(QString()).toULong();
    if (part >= due.size())
      return;
    values.erase(values.begin());
    ofPart[part].rows.push_back(std::move(values));
  }
  for (size_t part = 0; part < due.size(); ++part) {
    due[part].second->Ask(this, *due[part].first);
    due[part].second->Take(ofPart[part], m_database);
  }
}

bool CDayRowStore::NamesTable(const QString& sql) const
{
  return std::any_of(m_tables.cbegin(), m_tables.cend(), [&sql](const auto& entry) {
    return entry.second.HasHeldWrites() && sql.contains(entry.first, Qt::CaseInsensitive);
  });
}

void CDayRowStore::SendHeldWrites()
{
  for (auto& entry : m_tables)
    Send(entry.second);
}

// Changed rows first, then new ones, then the deletions, all or none of them.
void CDayRowStore::Send(Table& table)
{
  if (m_bSending || !table.HasHeldWrites())
    return;
  std::vector<Row*> updates, inserts, deletes;
  for (Row& row : table.m_rows) {
    if (row.recNo == 0 && !row.removed)
      inserts.push_back(&row);
    else if (row.recNo > 0 && row.removed)
      deletes.push_back(&row);
    else if (row.recNo > 0 && !row.held.empty())
      updates.push_back(&row);
  }
  m_bSending = true; // the statements below must not send the table again
  std::vector<Statement> statements = UpdateStatements(table, updates);
  for (Statement& statement : InsertStatements(table, inserts))
    statements.push_back(std::move(statement));
  if (!deletes.empty())
    statements.push_back({QStringLiteral("DELETE FROM ") + table.m_strName + QStringLiteral(" WHERE rec_num IN (")
                              + RecNoList(deletes) + QLatin1Char(')'),
                          {}});
  DbError failure;
  const bool sent = Run(table, statements, failure);
  m_bSending = false;
  table.m_nChanges = m_database.ChangeCount(table.m_strName);
  if (!sent) {
    table.m_bStale = true;
    Fail(failure);
    return;
  }
  for (Row& row : table.m_rows)
    row.held.clear();
  for (Row* row : deletes)
    row->recNo = -1; // gone from the table
}

// One statement alone needs no transaction of its own. An INSERT hands back
// its rows' numbers in the order of its rows, whatever other sessions insert
// meanwhile.
bool CDayRowStore::Run(Table& table, const std::vector<Statement>& statements, DbError& failure)
{
  std::optional<CDbTransaction> transaction;
  if (statements.size() > 1)
    transaction.emplace(m_database);
  const int recNoColumn = table.Column(QStringLiteral("rec_num"));
  for (const Statement& statement : statements) {
    if (statement.inserted.empty()) {
      if (CDbTable writer(&m_database); !writer.ExecuteSql(statement.sql)) {
        failure = writer.LastError();
        return false;
      }
      continue;
    }
    Snapshot numbers;
    if (!m_database.Query(statement.sql + QStringLiteral(" RETURNING rec_num"), numbers, &failure)
        || numbers.rows.size() != statement.inserted.size())
      return false;
    for (size_t i = 0; i < statement.inserted.size(); ++i) {
      Row& row = *statement.inserted[i];
      row.recNo = numbers.rows[i][0].value_or(QString()).toInt();
      if (row.recNo <= 0)
        return false;
      if (recNoColumn >= 0)
        row.values[recNoColumn] = QString::number(row.recNo);
    }
  }
  return !transaction || transaction->Commit();
}

void CDayRowStore::Fail(const DbError& failure)
{
  if (!m_bFailed)
    m_failure = failure;
  m_bFailed = true;
}

std::vector<CDayRowStore::Statement> CDayRowStore::UpdateStatements(const Table& table, std::vector<Row*>& rows)
{
  std::vector<Statement> statements;
  while (!rows.empty()) {
    const std::vector<Row*> taken = TakeUpdatedRows(rows);
    // Each column changes in the rows that hold it; the others keep theirs.
    std::vector<int> columns; // in the order first written
    std::vector<std::vector<const Row*>> rowsOfColumn(table.m_columns.columns.size());
    for (const Row* row : taken)
      for (const int column : row->held) {
        if (rowsOfColumn[column].empty())
          columns.push_back(column);
        rowsOfColumn[column].push_back(row);
      }
    QStringList assignments;
    for (const int column : columns) {
      QString cases;
      for (const Row* row : rowsOfColumn[column]) {
        cases += QLatin1String(" WHEN ") + QString::number(row->recNo) + QLatin1String(" THEN ");
        AppendLiteral(cases, row->values[column], table.m_columns.columns[column]);
      }
      const QString name = Quoted(table.m_columns.columns[column].name);
      const QString others = rowsOfColumn[column].size() == taken.size() ? QString() : QStringLiteral(" ELSE ") + name;
      assignments << name + QStringLiteral("=CASE rec_num") + cases + others + QStringLiteral(" END");
    }
    statements.push_back({QStringLiteral("UPDATE ") + table.m_strName + QStringLiteral(" SET ")
                              + assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE rec_num IN (")
                              + RecNoList(taken) + QLatin1Char(')'),
                          {}});
  }
  return statements;
}

// The statement's text is measured first and then written in place: a
// month's rows paste thousands of values, each appended by itself would
// cost many times more.
std::vector<CDayRowStore::Statement> CDayRowStore::InsertStatements(const Table& table, std::vector<Row*>& rows)
{
  std::vector<Statement> statements;
  while (!rows.empty()) {
    std::vector<Row*> same = TakeSameColumns(rows);
    const std::vector<int>& columns = same.front()->held;
    QString head = QStringLiteral("INSERT INTO ") + table.m_strName + QLatin1Char('(');
    for (const int column : columns) {
      if (column != columns.front())
        head += QLatin1Char(',');
      AppendQuoted(head, table.m_columns.columns[column].name);
    }
    head += QStringLiteral(") VALUES ");
    // Each row in parentheses, its values and the rows apart by commas.
    const auto count = static_cast<qsizetype>(same.size());
    qsizetype size = head.size() + count * (2 + std::max<qsizetype>(0, std::ssize(columns) - 1)) + count - 1;
    std::vector<Literal> literals;
    literals.reserve(same.size() * columns.size());
    for (const Row* row : same)
      for (const int column : columns) {
        literals.push_back(LiteralOf(row->values[column], table.m_columns.columns[column]));
        size += literals.back().Size();
      }
    QString sql(size, Qt::Uninitialized);
    QChar* out = Write(sql.data(), head);
    auto literal = literals.cbegin();
    for (qsizetype row = 0; row < count; ++row) {
      if (row > 0)
        *out++ = u',';
      *out++ = u'(';
      for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
          *out++ = u',';
        out = Write(out, *literal++);
      }
      *out++ = u')';
    }
    assert(out == sql.constData() + sql.size());
    statements.push_back({std::move(sql), std::move(same)});
  }
  return statements;
}

bool CDayRowStore::Table::IsKept(const Request& request, const CDatabase& database) const
{
  return m_strWhere == request.where && m_strOrder == request.order && m_strDateColumn == request.dateColumn
         && !m_bStale && m_nChanges == database.ChangeCount(request.table);
}

void CDayRowStore::Table::Ask(CDayRowStore* store, const Request& request)
{
  m_pStore = store;
  m_strName = LowerCase(request.table);
  m_strWhere = request.where;
  m_strOrder = request.order;
  m_strDateColumn = request.dateColumn;
}

bool CDayRowStore::Table::Load(CDatabase& database)
{
  m_rows.clear();
  m_bStale = true;
  Snapshot result;
  if (!database.Query(QStringLiteral("select * from ") + m_strName + QStringLiteral(" where ") + m_strWhere
                          + QStringLiteral(" order by ") + m_strOrder,
                      result))
    return false;
  Take(result, database);
  return true;
}

// The rows of a read of the table, as the table's own; the read is used up.
void CDayRowStore::Table::Take(Snapshot& result, CDatabase& database)
{
  m_rows.clear();
  m_nChanges = database.ChangeCount(m_strName);
  auto rows = std::move(result.rows);
  m_columns = std::move(result);
  m_columns.rows.clear();
  m_columnOfName.clear();
  m_valueColumns.clear();
  m_nDateColumn = Column(m_strDateColumn);
  const int recNoColumn = Column(QStringLiteral("rec_num"));
  for (auto& values : rows) {
    Row row;
    row.recNo = recNoColumn < 0 ? -1 : values[recNoColumn].value_or(QString()).toInt();
    row.values = std::move(values);
    m_rows.push_back(std::move(row));
  }
  m_bStale = false;
}

bool CDayRowStore::Table::HasHeldWrites() const
{
  return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row& row) {
    return row.removed ? row.recNo > 0 : !row.held.empty();
  });
}

int CDayRowStore::Table::Column(const QString& name) const
{
  auto found = m_columnOfName.constFind(name);
  if (found == m_columnOfName.cend())
    found = m_columnOfName.insert(name, m_columns.ColumnIndex(CDbTable::MapColumnName(name)));
  return *found;
}

// A name that shares its text with the one remembered at its position (the
// same constant string) needs no lookup; a shared text cannot change, and
// the one remembered keeps it from being freed and its place reused.
int CDayRowStore::Table::ColumnOfValue(size_t position, const QString& name) const
{
  if (position >= m_valueColumns.size())
    m_valueColumns.resize(position + 1, {QString(), -1});
  auto& [remembered, column] = m_valueColumns[position];
  if (remembered.constData() != name.constData() || remembered.size() != name.size() || remembered.isNull()) {
    remembered = name;
    column = Column(name);
  }
  return column;
}

std::vector<CDayRowStore::Row*> CDayRowStore::Table::All()
{
  std::vector<Row*> rows;
  for (Row& row : m_rows)
    if (!row.removed)
      rows.push_back(&row);
  return rows;
}

std::vector<CDayRowStore::Row*> CDayRowStore::Table::OfDate(const QString& date)
{
  std::vector<Row*> rows;
  if (m_nDateColumn < 0)
    return rows;
  for (Row& row : m_rows) {
    const std::optional<QString>& day = row.values[m_nDateColumn];
    if (!row.removed && (day ? *day == date : date.isEmpty()))
      rows.push_back(&row);
  }
  return rows;
}

CDayRowStore::Row* CDayRowStore::Table::First(const QString& date)
{
  const std::vector<Row*> rows = OfDate(date);
  return rows.empty() ? nullptr : rows.front();
}

CDayRowStore::Row* CDayRowStore::Table::WithRecNo(int recNo)
{
  const auto found =
      std::find_if(m_rows.begin(), m_rows.end(), [recNo](const Row& row) { return row.recNo == recNo && !row.removed; });
  return found == m_rows.end() ? nullptr : &*found;
}

QString CDayRowStore::Table::Field(const Row& row, const QString& column) const { return Field(row, Column(column)); }

QString CDayRowStore::Table::Field(const Row& row, int column) const
{
  return column < 0 ? QString() : row.values[column].value_or(QString());
}

int CDayRowStore::Table::FieldInt(const Row& row, const QString& column) const { return LeadingInt(Field(row, column)); }

double CDayRowStore::Table::FieldDouble(const Row& row, const QString& column) const
{
  return DecimalValue(Field(row, column));
}

// The values as the table keeps them, into the row and its held columns;
// false, and the row untouched, when one of them cannot be told here.
bool CDayRowStore::Table::Keep(Row& row, const FieldValues& values) const
{
  std::vector<std::pair<int, std::optional<QString>>> kept;
  kept.reserve(values.size());
  for (size_t position = 0; position < values.size(); ++position) {
    const auto& [name, value] = values[position];
    const int column = ColumnOfValue(position, name);
    auto text = column < 0 ? std::nullopt : StoredText(m_columns.columns[column], value);
    if (!text)
      return false;
    kept.emplace_back(column, std::move(*text));
  }
  // A whole row's columns: marked, not searched for one by one.
  std::vector<bool> held(m_columns.columns.size());
  for (const int column : row.held)
    held[column] = true;
  for (auto& [column, text] : kept) {
    // A stored row is not written where the table holds the value already.
    if (!held[column] && row.recNo > 0 && row.values[column] == text)
      continue;
    row.values[column] = std::move(text);
    if (!held[column]) {
      held[column] = true;
      row.held.push_back(column);
    }
  }
  return true;
}

void CDayRowStore::Table::Update(Row& row, const FieldValues& values)
{
  if (!Keep(row, values))
    UpdateNow(row, values);
}

std::optional<CDayRowStore::Row> CDayRowStore::Table::AsWritten(const Row* row, const FieldValues& values) const
{
  Row written;
  if (row)
    written = *row;
  else
    written.values.resize(m_columns.columns.size());
  if (!Keep(written, values))
    return std::nullopt;
  return written;
}

void CDayRowStore::Table::Append(const FieldValues& values)
{
  Row row;
  row.values.resize(m_columns.columns.size());
  if (Keep(row, values))
    m_rows.push_back(std::move(row));
  else
    AppendNow(values);
}

void CDayRowStore::Table::Remove(Row& row)
{
  row.removed = true;
  if (row.recNo == 0)
    row.held.clear(); // its INSERT is never sent
}

// The table's own answer: the row is written and read back at once.
void CDayRowStore::Table::UpdateNow(Row& row, const FieldValues& values)
{
  m_pStore->Send(*this);
  CDbTable table;
  if (row.recNo <= 0 || !table.Open(m_strName) || !table.GoToRecNo(row.recNo) || table.NotFound()
      || !table.UpdateRow(values)) {
    m_pStore->Fail(table.LastError());
    return;
  }
  ReadBack(row);
}

void CDayRowStore::Table::AppendNow(const FieldValues& values)
{
  m_pStore->Send(*this);
  CDbTable table;
  if (!table.Open(m_strName) || !table.AppendRow(values) || table.GetRecNo() <= 0) {
    m_pStore->Fail(table.LastError());
    return;
  }
  Row row;
  row.recNo = table.GetRecNo();
  row.values.resize(m_columns.columns.size());
  ReadBack(m_rows.emplace_back(std::move(row)));
}

// A row that went to the table at once, as the table now gives it; the
// table is read again when its columns are no longer those kept.
void CDayRowStore::Table::ReadBack(Row& row)
{
  CDatabase& database = m_pStore->m_database;
  Snapshot result;
  if (!database.Query(QStringLiteral("select * from ") + m_strName + QStringLiteral(" where rec_num=")
                          + QString::number(row.recNo),
                      result)
      || result.rows.size() != 1 || result.columns.size() != m_columns.columns.size()) {
    m_bStale = true;
    return;
  }
  row.values = std::move(result.rows.front());
  m_nChanges = database.ChangeCount(m_strName);
}
