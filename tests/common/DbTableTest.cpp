/*
 * Checks that a query reaches the test database and returns text.
 */
#include "common/DbTable.h"
#include "support/TestDatabase.h"

class DbTableTest : public DbTest {};

TEST_F(DbTableTest, Smoke) { EXPECT_EQ(Scalar("SELECT 1+1"), "2"); }
