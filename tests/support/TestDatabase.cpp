#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>

#include "platform/PrivateServer.h"

namespace {
QString g_databaseName;

QString TestSocket()
{
  QFile file(QStringLiteral(QV_TEST_DBDIR "/socket"));
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromLocal8Bit(file.readAll()).trimmed();
}
} // namespace

QString TestConnectionString(const QString& database)
{
  return PrivateServerConnectionString(TestSocket(), database);
}

void DbTest::SetUpTestSuite()
{
  static std::atomic<int> counter{0};
  g_databaseName = QStringLiteral("qvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
  QString error;
  ASSERT_TRUE(theDatabase.Open(TestConnectionString(QString()), &error)) << error.toStdString();
  Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + g_databaseName);
  Exec(QStringLiteral("CREATE DATABASE ") + g_databaseName);
  Exec(QStringLiteral("USE ") + g_databaseName);
}

void DbTest::TearDownTestSuite()
{
  // A test may have closed or replaced the connection; drop ours all the same.
  theDatabase.Open(TestConnectionString(QString()));
  theDatabase.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + g_databaseName);
  theDatabase.Close();
}

QString DbTest::DatabaseName() { return g_databaseName; }

void DbTest::Exec(const QString& sql)
{
  DbError error;
  ASSERT_TRUE(theDatabase.Execute(sql, &error)) << sql.toStdString() << ": " << error.message.toStdString();
}

QString DbTest::Scalar(const QString& sql)
{
  Snapshot result;
  DbError error;
  EXPECT_TRUE(theDatabase.Query(sql, result, &error)) << sql.toStdString() << ": " << error.message.toStdString();
  if (result.rows.empty() || result.rows[0].empty())
    return QString();
  return result.rows[0][0].value_or(QString());
}
