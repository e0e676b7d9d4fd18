/*
 * Checks the functions that judge SQL by its text alone, without a server: whether it is one
 * statement, a select, or a query that neither writes nor locks. It also checks how SqlLiteral
 * quotes a value.
 */
#include "common/data/Database.h"
#include "common/data/SqlStatementText.h"

#include <gtest/gtest.h>

TEST(SqlStatementText, OneStatementAndQueriesAreToldApart)
{
  struct Case {
    const char* sql;
    bool single;
    bool select;
  };
  const Case cases[] = {
    {"select * from persstam", true, true},
    {"SELECT 1;", true, true},
    {"  (select 1) union (select 2) ;  \n", true, true},
    {"/* note */ select ';' from x", true, true},
    {"select 'a;b', \"c;d\", `e;f` from t -- ; drop table t", true, true},
    {"select 'it''s; fine'", true, true},
    {"select 'esc\\'; still inside'", true, true},
    {"select 1; drop table persstam", false, true},
    {"select 1 # comment\n; delete from t", false, true},
    {"select 1 /*!; drop table t */", false, true},
    {"update persstam set name='x'", true, false},
    {"selected_view", true, false},
    {"-- select\ndelete from t", true, false},
    {"", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSingleStatement(QString::fromUtf8(c.sql)), c.single) << c.sql;
    EXPECT_EQ(IsSelectStatement(QString::fromUtf8(c.sql)), c.select) << c.sql;
  }
}

TEST(SqlStatementText, PlainQueriesNeitherWriteNorLock)
{
  // INTO must stand as a word outside quotes and comments: `into` and into_y pass, 'a'into@x does
  // not.
  const std::pair<const char*, bool> cases[] = {
    {"select name from t where name = 'into outfile'", true},
    {"select `into`, x.into_y from t -- into outfile '/tmp/x'\n", true},
    {"select 1 into @x", false},
    {"SELECT * FROM t INTO OUTFILE '/tmp/x'", false},
    {"select a from t limit 1 into dumpfile '/tmp/x'", false},
    {"select 'a'into@x", false},
    {"select 1 /*!into outfile '/tmp/x' */", false},
    {"select * from t for\n update", false},
    {"select * from t lock in share mode", false},
    {"delete from t", false},
  };
  for (const auto& [sql, plain] : cases)
    EXPECT_EQ(IsPlainQuery(QString::fromUtf8(sql)), plain) << sql;
}

TEST(SqlLiteral, EscapesQuotesBackslashesAndNulAndKeepsEverythingElse)
{
  // The NUL is added as a QChar because a C string would end at it.
  const QChar nul(0);
  const std::pair<QString, QString> cases[] = {
    {"", "''"},
    {"abc 12.5", "'abc 12.5'"},
    {"it's", "'it\\'s'"},
    {"'", "'\\''"},
    {"a\\b\\", "'a\\\\b\\\\'"},
    {"say \"x\"", "'say \\\"x\\\"'"},
    {QString("a") + nul + "b" + nul, "'a\\0b\\0'"},
    {QString::fromUtf8("Grüße"), QString::fromUtf8("'Grüße'")},
  };
  for (const auto& [value, literal] : cases)
    EXPECT_EQ(SqlLiteral(value), literal) << value.toStdString();
  // With double quotes as delimiters the single quote inside is still escaped.
  EXPECT_EQ(SqlLiteral("a'b", QLatin1Char('"')), "\"a\\'b\"");
}
