/*
 * Swaps the account behind theDatabase for the lifetime of an object. The constructor notes the
 * connection string, creates a user with the remaining rights and reopens the connection as that
 * user; the destructor goes back and drops the user. Failures are reported without stopping the
 * test.
 */
#include "support/AccountWithout.h"

#include "common/data/Database.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
const QStringList kRights{"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "INDEX",
                          "CREATE TEMPORARY TABLES", "LOCK TABLES"};
const QString kPassword = QStringLiteral("qv-test-only");

void Run(const QString& sql)
{
  DbError error;
  EXPECT_TRUE(theDatabase.Execute(sql, &error)) << sql.toStdString() << ": " << error.message.toStdString();
}
} // namespace

AccountWithout::AccountWithout(const QStringList& taken)
    : m_before(theDatabase.ConnectionString())
    , m_user(QStringLiteral("qv_without_%1").arg(QCoreApplication::applicationPid()))
{
  Snapshot database;
  EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT DATABASE()"), database) && !database.rows.empty());
  const QString name = database.rows.empty() ? QString() : database.rows[0][0].value_or(QString());
  QStringList granted = kRights;
  // Matches the exact spelling in kRights; any other text takes nothing away.
  for (const QString& right : taken)
    granted.removeAll(right);
  // Replaces an account of the same name left by a run that ended early.
  Run(QStringLiteral("CREATE OR REPLACE USER %1 IDENTIFIED BY '%2'").arg(m_user, kPassword));
  Run(QStringLiteral("GRANT %1 ON %2.* TO %3")
          .arg(granted.join(QStringLiteral(", ")), name, m_user));
  QString error;
  EXPECT_TRUE(theDatabase.Open(WithKey(WithKey(m_before, "UID", m_user), "PWD", kPassword), &error))
      << error.toStdString();
}

AccountWithout::~AccountWithout()
{
  QString error;
  // Must come before DROP USER, which the restricted account has no right to run.
  EXPECT_TRUE(theDatabase.Open(m_before, &error)) << error.toStdString();
  Run(QStringLiteral("DROP USER ") + m_user);
}
