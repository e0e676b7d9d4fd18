#pragma once
// The ODBC calls of the connection, each return code checked in one place:
// small owners of handles, a failure kept with its SQL state and native code.
// Only the connection (CDatabase) uses this header.

#include "common/data/Database.h"

#include <QByteArray>
#include <sql.h>

// One ODBC handle, freed when its owner goes.
class COdbcHandle {
public:
  COdbcHandle() = default;
  ~COdbcHandle() { Free(); }
  COdbcHandle(const COdbcHandle&) = delete;
  COdbcHandle& operator=(const COdbcHandle&) = delete;

  // Allocates a handle of the type under the parent (none for an environment).
  SQLRETURN Allocate(SQLSMALLINT type, SQLHANDLE parent);
  void Free();
  SQLHANDLE Get() const { return m_handle; }
  SQLSMALLINT Type() const { return m_type; }
  bool IsValid() const { return m_handle != SQL_NULL_HANDLE; }

private:
  SQLSMALLINT m_type = 0;
  SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

bool OdbcSucceeded(SQLRETURN ret);
// Every diagnostic record of the handle: the first one's state and native
// code, all messages; marks the states of a lost connection.
DbError OdbcDiagnose(const COdbcHandle& handle);
DbError OdbcDiagnose(SQLSMALLINT type, SQLHANDLE handle);

// One statement on a connection: parameters bound, run, its result fetched.
// The statements of a session take turns on one handle (allocated with the
// first), which each leaves closed, its parameters and columns unbound: the
// driver makes a handle far more slowly than it closes one.
class COdbcStatement {
public:
  COdbcStatement(COdbcHandle& stmt, SQLHDBC connection);
  ~COdbcStatement();
  COdbcStatement(const COdbcStatement&) = delete;
  COdbcStatement& operator=(const COdbcStatement&) = delete;

  bool Execute(const QString& sql, const SqlParams& params);
  // Reads the whole result; false when any fetch or read fails.
  bool FetchAll(Snapshot& result);
  const DbError& Error() const { return m_error; }

private:
  // A bound value, kept alive until the statement ran.
  struct Parameter {
    QByteArray text; // UTF-8
    qint64 integer = 0;
    double real = 0;
    SQLLEN indicator = 0;
  };
  struct Column;
  bool Check(SQLRETURN ret);
  bool Fail(const QString& sqlState, const QString& message);
  bool BindParameter(SQLUSMALLINT number, const QVariant& value, Parameter& parameter);
  bool DescribeColumns(Snapshot& result, std::vector<Column>& columns);
  bool FetchBlocks(Snapshot& result, std::vector<Column>& columns);
  bool FetchRows(Snapshot& result);
  bool ReadText(SQLUSMALLINT column, std::optional<QString>& value);

  COdbcHandle& m_stmt;
  std::vector<Parameter> m_parameters;
  DbError m_error;
};
