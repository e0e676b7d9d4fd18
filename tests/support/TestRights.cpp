/*
 * Sets up one menu point's right by rewriting rows in two tables, then makes group 1 the current
 * group.
 */
#include "support/TestRights.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"

#include <gtest/gtest.h>

void GiveRight(const QString& key, int digit)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("access")));
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Passgrp")));
  ASSERT_TRUE(table.ExecuteSql(QStringLiteral("DELETE FROM access WHERE id=") + SqlLiteral(key)));
  ASSERT_TRUE(table.ExecuteSql(QStringLiteral("INSERT INTO access (id, pos) VALUES (%1, '0')").arg(SqlLiteral(key))));
  // Group 1 keeps a single row, so a later call replaces the digit given before, even for another
  // key.
  ASSERT_TRUE(table.ExecuteSql(QStringLiteral("DELETE FROM passgrp WHERE sgroup=1")));
  ASSERT_TRUE(table.ExecuteSql(
      QStringLiteral("INSERT INTO passgrp (sgroup, Name, Field1) VALUES (1, 'Test', '%1')").arg(digit)));
  g_nUserGroup = 1;
}
