#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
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

QString WithKey(const QString& connect, const QString& key, const QString& value)
{
  QStringList parts = connect.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  parts.removeIf([&](const QString& p) { return p.section('=', 0, 0).compare(key, Qt::CaseInsensitive) == 0; });
  return (parts << key + "=" + value).join(QLatin1Char(';'));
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

QString DbTest::SessionId(CDatabase& database)
{
  Snapshot result;
  EXPECT_TRUE(database.Query(QStringLiteral("SELECT CONNECTION_ID()"), result));
  return result.rows.empty() ? QString() : result.rows[0][0].value_or(QString());
}

bool DbTest::WaitForLockWait(const QString& sessionId)
{
  // A connection of its own: the waiting one is busy, the test's own may be held.
  CDatabase watcher;
  if (!watcher.Open(TestConnectionString(g_databaseName)))
    return false;
  // A minute of looks 200 ms apart. The server refreshes innodb_trx only
  // after 100 ms without a reader (of any session): a faster poll would read
  // the same stale picture for ever.
  for (int look = 0; look < 300; ++look) {
    Snapshot result;
    if (watcher.Query(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx WHERE trx_state='LOCK WAIT' "
                                     "AND trx_mysql_thread_id=?"),
                      {sessionId}, result)
        && !result.rows.empty() && result.rows[0][0] == QLatin1String("1"))
      return true;
    QThread::msleep(200);
  }
  return false;
}
