#pragma once
// The nodes of the test run's cluster (scripts/cluster.sh under
// QV_TEST_CLUSTERDIR, which the cluster tests' targets define).

#include "common/data/Database.h"
#include "platform/PrivateServer.h"

#include <gtest/gtest.h>

inline QString Node(int n, const QString& database)
{
  return PrivateServerConnectionString(QStringLiteral(QV_TEST_CLUSTERDIR "/node%1/mysqld.sock").arg(n), database);
}

// A connection that reads what the cluster committed before (a node may
// apply another node's writes a moment later).
inline void OpenSynced(CDatabase& database, int node, const QString& name)
{
  QString error;
  ASSERT_TRUE(database.Open(Node(node, name), &error)) << error.toStdString();
  ASSERT_TRUE(database.Execute(QStringLiteral("SET SESSION wsrep_sync_wait = 15")));
}

// A test program's own database, made through node 1, which theDatabase
// then uses; DropClusterDatabase drops it when the program is done.
inline void CreateClusterDatabase(const QString& name)
{
  QString error;
  ASSERT_TRUE(theDatabase.Open(Node(1, QString()), &error)) << error.toStdString();
  ASSERT_TRUE(theDatabase.Execute(QStringLiteral("CREATE DATABASE ") + name));
  ASSERT_TRUE(theDatabase.Execute(QStringLiteral("USE ") + name));
}

inline void DropClusterDatabase(const QString& name)
{
  theDatabase.Open(Node(1, QString()));
  theDatabase.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
  theDatabase.Close();
}
