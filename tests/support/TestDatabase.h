#pragma once
// Tests against the private server that the test run started: each test
// program works in a database of its own, dropped when it ends.

#include "common/data/Database.h"

#include <gtest/gtest.h>

class DbTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // Runs a statement and fails the test when it does not run.
  static void Exec(const QString& sql);
  // The first column of the first row of a query.
  static QString Scalar(const QString& sql);

  static QString DatabaseName();
  // The server's number of a connection's session.
  static QString SessionId(CDatabase& database);
  // Waits until the session waits for a row lock; false after a minute of
  // looks 200 ms apart (a loaded machine may take long to reach the wait).
  static bool WaitForLockWait(const QString& sessionId);
};

// The connection string of the test server, for a given database.
QString TestConnectionString(const QString& database);
// Sets one key of a connection string (UID, PWD, ...).
QString WithKey(const QString& connect, const QString& key, const QString& value);
