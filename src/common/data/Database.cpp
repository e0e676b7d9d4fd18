#include "common/data/Database.h"

#include <QStringList>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the ODBC wide character must be UTF-16");

CDatabase theDatabase;
bool g_bShowSqlErrors = false;

namespace {
SQLWCHAR* Wide(const QString& text)
{
  return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16())));
}

QString FromWide(const SQLWCHAR* text, qsizetype length = -1)
{
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

bool Succeeded(SQLRETURN ret) { return ret == SQL_SUCCESS || ret == SQL_SUCCESS_WITH_INFO; }

DbError Diagnose(SQLSMALLINT handleType, SQLHANDLE handle)
{
  DbError error;
  SQLWCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLWCHAR message[1024] = {};
  SQLSMALLINT length = 0;
  if (Succeeded(SQLGetDiagRecW(handleType, handle, 1, state, &native, message, 1024, &length))) {
    error.sqlState = FromWide(state);
    error.nativeCode = native;
    error.message = FromWide(message);
  } else {
    error.message = QStringLiteral("unknown database error");
  }
  return error;
}

// Reads one column of the current row as text, in pieces until it is whole.
std::optional<QString> ReadText(SQLHSTMT stmt, SQLUSMALLINT column)
{
  QString text;
  SQLWCHAR buffer[256];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN ret = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
    if (ret == SQL_NO_DATA)
      return text;
    if (!Succeeded(ret))
      return std::nullopt;
    if (indicator == SQL_NULL_DATA)
      return std::nullopt;
    text += FromWide(buffer);
    const bool truncated = ret == SQL_SUCCESS_WITH_INFO
        && (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer));
    if (!truncated)
      return text;
  }
}

class Statement {
public:
  explicit Statement(SQLHDBC dbc) { m_ok = Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt)); }
  ~Statement()
  {
    if (m_ok)
      SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return m_ok; }
  SQLHSTMT Handle() const { return m_stmt; }

private:
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
  bool m_ok = false;
};

// The connection string with DATABASE set to the given name (a data-source
// name or DATABASE given before is replaced). Values in braces may hold ';'.
QString WithDatabase(const QString& connect, const QString& database)
{
  QStringList parts;
  QString part;
  int braces = 0;
  for (QChar c : connect) {
    if (c == QLatin1Char('{'))
      ++braces;
    else if (c == QLatin1Char('}'))
      braces = std::max(0, braces - 1);
    if (c == QLatin1Char(';') && braces == 0) {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  parts.removeIf([](const QString& p) {
    const QString key = p.section(QLatin1Char('='), 0, 0).trimmed();
    return p.trimmed().isEmpty() || key.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
  });
  parts << QStringLiteral("DATABASE=") + database;
  return parts.join(QLatin1Char(';'));
}

bool IsUseStatement(const QString& sql)
{
  const QString text = sql.trimmed();
  return text.startsWith(QLatin1String("USE"), Qt::CaseInsensitive) && text.size() > 3 && text[3].isSpace();
}

// Keeps the bound values alive until the statement ran.
class Parameters {
public:
  bool Bind(SQLHSTMT stmt, const SqlParams& params)
  {
    m_values.resize(params.size());
    for (qsizetype i = 0; i < params.size(); ++i)
      if (!BindOne(stmt, static_cast<SQLUSMALLINT>(i + 1), params[i], m_values[i]))
        return false;
    return true;
  }

private:
  struct Value {
    QString text;
    qint64 integer = 0;
    double real = 0;
    SQLLEN indicator = 0;
  };

  static bool BindOne(SQLHSTMT stmt, SQLUSMALLINT number, const QVariant& param, Value& value)
  {
    if (param.isNull()) {
      value.indicator = SQL_NULL_DATA;
      return Succeeded(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0,
                                        &value.indicator));
    }
    switch (param.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      value.integer = param.toLongLong();
      return Succeeded(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &value.integer,
                                        0, nullptr));
    case QMetaType::Double:
    case QMetaType::Float:
      value.real = param.toDouble();
      return Succeeded(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &value.real, 0,
                                        nullptr));
    default:
      value.text = param.toString();
      value.indicator = value.text.size() * static_cast<SQLLEN>(sizeof(SQLWCHAR));
      return Succeeded(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                        std::max<SQLULEN>(1, value.text.size()), 0, Wide(value.text),
                                        value.indicator, &value.indicator));
    }
  }

  std::vector<Value> m_values;
};

void FetchAll(SQLHSTMT stmt, Snapshot& result)
{
  SQLSMALLINT count = 0;
  SQLNumResultCols(stmt, &count);
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeColW(stmt, i, name, 256, &nameLength, &type, &size, &decimals, &nullable);
    result.AddColumn(FromWide(name), type);
  }
  while (Succeeded(SQLFetch(stmt))) {
    std::vector<std::optional<QString>> row;
    row.reserve(count);
    for (SQLSMALLINT i = 1; i <= count; ++i)
      row.push_back(ReadText(stmt, i));
    result.rows.push_back(std::move(row));
  }
}
} // namespace

struct CDatabase::Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
};

void Snapshot::AddColumn(const QString& name, short sqlType)
{
  // With two equal names the first wins, as a lookup by name would find it.
  const QString lower = name.toLower();
  if (!m_byLowerName.contains(lower))
    m_byLowerName.insert(lower, static_cast<int>(columns.size()));
  columns.push_back({name, sqlType});
}

int Snapshot::ColumnIndex(const QString& name) const { return m_byLowerName.value(name.toLower(), -1); }

CDatabase::CDatabase() : m_pHandles(new Handles) {}

CDatabase::~CDatabase()
{
  Close();
  delete m_pHandles;
}

bool CDatabase::Open(const QString& dataSource, QString* error)
{
  const std::lock_guard guard(m_lock);
  Close();
  Handles& h = *m_pHandles;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env);
  SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc);
  const QString connect = dataSource.contains(QLatin1Char('=')) ? dataSource : QStringLiteral("DSN=") + dataSource;
  SQLWCHAR out[1024];
  SQLSMALLINT outLength = 0;
  const SQLRETURN ret = SQLDriverConnectW(h.dbc, nullptr, Wide(connect), SQL_NTS, out, 1024, &outLength,
                                          SQL_DRIVER_NOPROMPT);
  if (!Succeeded(ret)) {
    if (error)
      *error = QStringLiteral("The database %1 could not be opened: %2").arg(dataSource, Diagnose(SQL_HANDLE_DBC, h.dbc).message);
    Close();
    return false;
  }
  h.connected = true;
  m_strConnection = connect;
  if (!PrepareSession(error)) {
    Close();
    return false;
  }
  NoteDatabase();
  return true;
}

bool CDatabase::PrepareSession(QString* error)
{
  // Without strict InnoDB checks the catalog's wide tables (DayProg, Enrolls)
  // can be created, as on the servers the layouts were made for.
  for (const char* setting : {"SET SESSION sql_mode=''", "SET SESSION explicit_defaults_for_timestamp=0",
                              "SET SESSION old_passwords=0", "SET SESSION innodb_strict_mode=0"}) {
    DbError failure;
    if (!Execute(QString::fromLatin1(setting), &failure)) {
      if (error)
        *error = QStringLiteral("The database session could not be set up: %1").arg(failure.message);
      return false;
    }
  }
  Snapshot names;
  if (!Query(QStringLiteral("SELECT @@lower_case_table_names"), names) || names.rows.empty()
      || names.rows[0][0].value_or(QString()) != QLatin1String("1")) {
    if (error)
      *error = QStringLiteral("The database server must run with lower_case_table_names=1; "
                              "the program spells table names in mixed case.");
    return false;
  }
  return true;
}

void CDatabase::Close()
{
  const std::lock_guard guard(m_lock);
  Handles& h = *m_pHandles;
  if (h.connected)
    SQLDisconnect(h.dbc);
  if (h.dbc != SQL_NULL_HDBC)
    SQLFreeHandle(SQL_HANDLE_DBC, h.dbc);
  if (h.env != SQL_NULL_HENV)
    SQLFreeHandle(SQL_HANDLE_ENV, h.env);
  h = Handles{};
}

bool CDatabase::IsOpen() const { return m_pHandles->connected; }

bool CDatabase::Execute(const QString& sql, DbError* error) { return Run(sql, {}, nullptr, error); }

bool CDatabase::Execute(const QString& sql, const SqlParams& params, DbError* error)
{
  return Run(sql, params, nullptr, error);
}

bool CDatabase::Query(const QString& sql, Snapshot& result, DbError* error) { return Run(sql, {}, &result, error); }

bool CDatabase::Query(const QString& sql, const SqlParams& params, Snapshot& result, DbError* error)
{
  return Run(sql, params, &result, error);
}

bool CDatabase::QueryBound(const QString& sql, const QString& parameter, Snapshot& result, DbError* error)
{
  return Run(sql, {parameter}, &result, error);
}

void CDatabase::NoteDatabase()
{
  Snapshot name;
  if (Query(QStringLiteral("SELECT DATABASE()"), name) && !name.rows.empty())
    m_strConnection = WithDatabase(m_strConnection, name.rows[0][0].value_or(QString()));
}

quint64 CDatabase::StatementCount() const { return m_nStatements; }

QString CDatabase::ConnectionString() const { return m_strConnection; }

bool CDatabase::Run(const QString& sql, const SqlParams& params, Snapshot* result, DbError* error)
{
  const std::lock_guard guard(m_lock);
  if (result)
    *result = Snapshot{};
  if (!m_pHandles->connected) {
    if (error)
      *error = DbError{QStringLiteral("08003"), 0, QStringLiteral("the database is not open")};
    return false;
  }
  Statement stmt(m_pHandles->dbc);
  if (!stmt.Ok()) {
    if (error)
      *error = Diagnose(SQL_HANDLE_DBC, m_pHandles->dbc);
    return false;
  }
  Parameters bound;
  if (!bound.Bind(stmt.Handle(), params)) {
    if (error)
      *error = Diagnose(SQL_HANDLE_STMT, stmt.Handle());
    return false;
  }
  ++m_nStatements;
  const SQLRETURN ret = SQLExecDirectW(stmt.Handle(), Wide(sql), SQL_NTS);
  if (!Succeeded(ret) && ret != SQL_NO_DATA) {
    if (error)
      *error = Diagnose(SQL_HANDLE_STMT, stmt.Handle());
    return false;
  }
  if (result)
    FetchAll(stmt.Handle(), *result);
  if (IsUseStatement(sql))
    NoteDatabase();
  return true;
}

QString SqlLiteral(const QString& value, QChar quote)
{
  QString out;
  out.reserve(value.size() + 2);
  out += quote;
  for (QChar c : value) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('"'))
      out += QLatin1Char('\\');
    if (c == QChar(0)) {
      out += QStringLiteral("\\0");
      continue;
    }
    out += c;
  }
  out += quote;
  return out;
}

bool IsPlainInteger(const QString& value)
{
  qsizetype i = (value.startsWith(QLatin1Char('-')) || value.startsWith(QLatin1Char('+'))) ? 1 : 0;
  if (i >= value.size())
    return false;
  for (; i < value.size(); ++i)
    if (!value[i].isDigit() || value[i].unicode() > 127)
      return false;
  return true;
}

CDbTransaction::CDbTransaction(CDatabase& database) : m_database(database), m_lock(database.Lock())
{
  const int depth = m_database.m_nTransactionDepth;
  m_bOpen = m_database.Execute(depth == 0 ? QStringLiteral("START TRANSACTION")
                                          : QStringLiteral("SAVEPOINT qv_nested_%1").arg(depth));
  if (m_bOpen)
    ++m_database.m_nTransactionDepth;
}

CDbTransaction::~CDbTransaction()
{
  if (!m_bOpen)
    return;
  const int depth = --m_database.m_nTransactionDepth;
  m_database.Execute(depth == 0 ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO SAVEPOINT qv_nested_%1").arg(depth));
}

bool CDbTransaction::IsOpen() const { return m_bOpen; }

bool CDbTransaction::Commit()
{
  if (!m_bOpen)
    return false;
  const int depth = m_database.m_nTransactionDepth - 1;
  if (!m_database.Execute(depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT qv_nested_%1").arg(depth)))
    return false;
  m_bOpen = false;
  m_database.m_nTransactionDepth = depth;
  return true;
}
