#include "common/data/OdbcStatement.h"

#include "common/data/SqlStatementText.h"

#include <QScopeGuard>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sqlext.h>
#include <sqlucode.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the ODBC wide character must be UTF-16");

namespace {
// Text cells get at least this many characters: a smaller first buffer made
// the driver shorten DOUBLE values (3.141593).
constexpr SQLLEN kMinCellChars = 64;
// Columns wider than this (TEXT, BLOB) are read piecewise, row by row.
constexpr SQLLEN kMaxBoundChars = 4096;
// Memory of one block of bound rows, and the most rows of one block.
constexpr SQLLEN kBlockBytes = 1 << 20;
constexpr SQLLEN kMaxBlockRows = 64;

// Statements, values and names travel as UTF-8, the session's character set:
// the driver passes them through, where wide ones cost a conversion each.
SQLCHAR* Narrow(QByteArray& utf8) { return reinterpret_cast<SQLCHAR*>(utf8.data()); }

QString FromNarrow(const SQLCHAR* text, qsizetype length)
{
  return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
}

QString FromWide(const SQLWCHAR* text, qsizetype length)
{
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// Client codes of MariaDB Connector/C and server codes that end a session.
bool IsLostConnectionCode(int nativeCode)
{
  switch (nativeCode) {
  case 1053: // server shutdown in progress
  case 1927: // connection was killed
  case 2006: // server has gone away
  case 2013: // lost connection during query
  case 2055: // lost connection at reading
  case 5013: // network read error
  case 5014: // network write error
    return true;
  default:
    return false;
  }
}

bool IsLostConnection(const QString& sqlState, int nativeCode)
{
  return sqlState == QLatin1String("08S01") || sqlState == QLatin1String("08003")
         || sqlState == QLatin1String("08007") || IsLostConnectionCode(nativeCode);
}
} // namespace

SQLRETURN COdbcHandle::Allocate(SQLSMALLINT type, SQLHANDLE parent)
{
  Free();
  m_type = type;
  const SQLRETURN ret = SQLAllocHandle(type, parent, &m_handle);
  if (!OdbcSucceeded(ret))
    m_handle = SQL_NULL_HANDLE;
  return ret;
}

void COdbcHandle::Free()
{
  if (m_handle != SQL_NULL_HANDLE)
    SQLFreeHandle(m_type, m_handle); // nothing to do when freeing fails
  m_handle = SQL_NULL_HANDLE;
}

bool OdbcSucceeded(SQLRETURN ret) { return ret == SQL_SUCCESS || ret == SQL_SUCCESS_WITH_INFO; }

DbError OdbcDiagnose(const COdbcHandle& handle) { return OdbcDiagnose(handle.Type(), handle.Get()); }

DbError OdbcDiagnose(SQLSMALLINT type, SQLHANDLE handle)
{
  DbError error;
  QStringList messages;
  bool primaryFound = false;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[2048] = {};
    SQLSMALLINT length = 0;
    if (!OdbcSucceeded(SQLGetDiagRecW(type, handle, record, state, &native, message, 2048, &length)))
      break;
    const QString sqlState = FromWide(state, 5);
    messages << FromWide(message, std::min<qsizetype>(length, 2047));
    error.lostConnection = error.lostConnection || IsLostConnection(sqlState, native);
    // Warnings (class 01) may come before the error that counts.
    if (!primaryFound) {
      error.sqlState = sqlState;
      error.nativeCode = native;
      primaryFound = !sqlState.startsWith(QLatin1String("01"));
    }
  }
  error.message = messages.isEmpty() ? QStringLiteral("unknown database error") : messages.join(QStringLiteral("; "));
  return error;
}

struct COdbcStatement::Column {
  SQLLEN chars = 0; // bytes per cell, the terminator included
  std::unique_ptr<SQLCHAR[]> cells; // left uninitialised: the driver writes what is read
  std::vector<SQLLEN> indicators;
};

COdbcStatement::COdbcStatement(COdbcHandle& stmt, SQLHDBC connection) : m_stmt(stmt)
{
  if (!m_stmt.IsValid() && !OdbcSucceeded(m_stmt.Allocate(SQL_HANDLE_STMT, connection)))
    m_error = OdbcDiagnose(SQL_HANDLE_DBC, connection);
}

COdbcStatement::~COdbcStatement()
{
  if (!m_stmt.IsValid())
    return;
  // The next statement finds the handle as new. One whose statement lost to
  // another writer is not reused: after a read that failed on a table made
  // after the transaction's snapshot, the driver crashed in the handle's next
  // failing statement. Nor is one that cannot be reset.
  if (m_error.IsConflict() || !OdbcSucceeded(SQLFreeStmt(m_stmt.Get(), SQL_CLOSE))
      || !OdbcSucceeded(SQLFreeStmt(m_stmt.Get(), SQL_UNBIND))
      || !OdbcSucceeded(SQLFreeStmt(m_stmt.Get(), SQL_RESET_PARAMS)))
    m_stmt.Free();
}

bool COdbcStatement::Check(SQLRETURN ret)
{
  if (OdbcSucceeded(ret))
    return true;
  if (ret == SQL_INVALID_HANDLE)
    return Fail(QStringLiteral("HY000"), QStringLiteral("invalid ODBC handle"));
  m_error = OdbcDiagnose(m_stmt);
  return false;
}

bool COdbcStatement::Fail(const QString& sqlState, const QString& message)
{
  m_error = DbError{sqlState, 0, message, false};
  return false;
}

bool COdbcStatement::BindParameter(SQLUSMALLINT number, const QVariant& value, Parameter& parameter)
{
  const SQLHSTMT stmt = m_stmt.Get();
  if (value.isNull()) {
    parameter.indicator = SQL_NULL_DATA;
    return Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                  &parameter.indicator));
  }
  switch (value.typeId()) {
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
    parameter.integer = value.toLongLong();
    return Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                  &parameter.integer, 0, nullptr));
  case QMetaType::Double:
  case QMetaType::Float:
    parameter.real = value.toDouble();
    return Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &parameter.real, 0,
                                  nullptr));
  default:
    parameter.text = value.toString().toUtf8();
    parameter.indicator = parameter.text.size();
    return Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  std::max<SQLULEN>(1, parameter.text.size()), 0, Narrow(parameter.text),
                                  parameter.indicator, &parameter.indicator));
  }
}

bool COdbcStatement::Execute(const QString& sql, const SqlParams& params)
{
  if (!m_stmt.IsValid())
    return false;
  // Given more values than markers, the driver runs the statement on a
  // value it made up and only then reports the mismatch.
  if (const qsizetype markers = params.isEmpty() ? 0 : ParameterMarkers(sql); markers != params.size())
    return Fail(QStringLiteral("07002"),
                QStringLiteral("the statement has %1 parameter markers for %2 values").arg(markers).arg(params.size()));
  // Sized once: the driver keeps pointers into the bound values.
  m_parameters.assign(params.size(), Parameter{});
  for (qsizetype i = 0; i < params.size(); ++i)
    if (!BindParameter(static_cast<SQLUSMALLINT>(i + 1), params[i], m_parameters[i]))
      return false;
  QByteArray text = sql.toUtf8();
  const SQLRETURN ret = SQLExecDirect(m_stmt.Get(), Narrow(text), static_cast<SQLINTEGER>(text.size()));
  return ret == SQL_NO_DATA || Check(ret);
}

bool COdbcStatement::DescribeColumns(Snapshot& result, std::vector<Column>& columns)
{
  SQLSMALLINT count = 0;
  if (!Check(SQLNumResultCols(m_stmt.Get(), &count)))
    return false;
  for (SQLUSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[512] = {};
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    SQLLEN displaySize = 0;
    if (!Check(SQLDescribeCol(m_stmt.Get(), i, name, 512, &nameLength, &type, &size, &decimals, &nullable))
        || !Check(SQLColAttribute(m_stmt.Get(), i, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize)))
      return false;
    result.AddColumn(FromNarrow(name, std::min<qsizetype>(nameLength, 511)), type, size);
    Column column;
    // Room for four bytes a character and the terminator.
    column.chars = displaySize > 0 && displaySize <= kMaxBoundChars ? std::max(kMinCellChars, 4 * displaySize + 1) : 0;
    columns.push_back(std::move(column));
  }
  return true;
}

bool COdbcStatement::FetchAll(Snapshot& result)
{
  std::vector<Column> columns;
  const bool ok = DescribeColumns(result, columns);
  if (ok && columns.empty()) // the statement ran and has no result set: no rows
    return true;
  const bool anyLong = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.chars == 0; });
  const bool fetched = ok && (anyLong ? FetchRows(result) : FetchBlocks(result, columns));
  if (!fetched)
    result = Snapshot{}; // never part of a result as if it were whole
  return fetched;
}

bool COdbcStatement::FetchBlocks(Snapshot& result, std::vector<Column>& columns)
{
  SQLLEN rowBytes = 0;
  for (const Column& column : columns)
    rowBytes += column.chars;
  const SQLLEN rows = std::clamp<SQLLEN>(kBlockBytes / std::max<SQLLEN>(rowBytes, 1), 1, kMaxBlockRows);
  SQLULEN fetched = 0;
  std::vector<SQLUSMALLINT> status(rows);
  const SQLHSTMT stmt = m_stmt.Get();
  // The driver writes through these pointers at every fetch: none may
  // outlive this function's buffers.
  const auto unbind = qScopeGuard([stmt] {
    SQLFreeStmt(stmt, SQL_UNBIND);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
  });
  if (!Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
      || !Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0))
      || !Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0))
      || !Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0)))
    return false;
  for (size_t i = 0; i < columns.size(); ++i) {
    Column& column = columns[i];
    column.cells.reset(new SQLCHAR[column.chars * rows]);
    column.indicators.resize(rows);
    if (!Check(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, column.cells.get(), column.chars,
                          column.indicators.data())))
      return false;
  }
  for (;;) {
    const SQLRETURN ret = SQLFetch(stmt);
    if (ret == SQL_NO_DATA)
      return true;
    if (!Check(ret))
      return false;
    for (SQLULEN row = 0; row < fetched; ++row) {
      if (status[row] == SQL_ROW_ERROR)
        return Fail(QStringLiteral("HY000"), QStringLiteral("a row of the result could not be read"));
      std::vector<std::optional<QString>> values;
      values.reserve(columns.size());
      for (size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const SQLLEN indicator = column.indicators[row];
        if (indicator == SQL_NULL_DATA) {
          values.emplace_back();
          continue;
        }
        if (indicator == SQL_NO_TOTAL || indicator >= column.chars)
          return Fail(QStringLiteral("01004"), QStringLiteral("a value is longer than its column's size"));
        const SQLCHAR* cell = column.cells.get() + row * column.chars;
        // Most columns of a month's rows repeat the row before: its value
        // is shared, not decoded and kept once more.
        if (row > 0 && column.indicators[row - 1] == indicator
            && std::memcmp(cell - column.chars, cell, static_cast<size_t>(indicator)) == 0)
          values.push_back(result.rows.back()[i]);
        else
          values.emplace_back(FromNarrow(cell, indicator));
      }
      result.rows.push_back(std::move(values));
    }
  }
}

bool COdbcStatement::FetchRows(Snapshot& result)
{
  const auto count = static_cast<SQLUSMALLINT>(result.columns.size());
  for (;;) {
    const SQLRETURN ret = SQLFetch(m_stmt.Get());
    if (ret == SQL_NO_DATA)
      return true;
    if (!Check(ret))
      return false;
    std::vector<std::optional<QString>> row(count);
    for (SQLUSMALLINT i = 0; i < count; ++i)
      if (!ReadText(i + 1, row[i]))
        return false;
    result.rows.push_back(std::move(row));
  }
}

bool COdbcStatement::ReadText(SQLUSMALLINT column, std::optional<QString>& value)
{
  // Pieces may split a character: decoded once, whole.
  QByteArray text;
  SQLCHAR buffer[4096];
  constexpr auto kBufferBytes = static_cast<SQLLEN>(sizeof buffer);
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN ret = SQLGetData(m_stmt.Get(), column, SQL_C_CHAR, buffer, kBufferBytes, &indicator);
    if (ret == SQL_NO_DATA) // the last piece was read before
      break;
    if (!Check(ret))
      return false;
    if (indicator == SQL_NULL_DATA) {
      value.reset();
      return true;
    }
    const bool truncated = indicator == SQL_NO_TOTAL || indicator >= kBufferBytes;
    text.append(reinterpret_cast<const char*>(buffer), truncated ? kBufferBytes - 1 : indicator);
    if (!truncated)
      break;
  }
  value = QString::fromUtf8(text);
  return true;
}
