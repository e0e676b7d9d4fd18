/*
 * Exercises three text helpers of the mail class through their class name, so no connection object
 * is built. One reduces a recipient to its bare address, one picks an entry of a comma-separated
 * list by index, and one formats the Date header.
 */
#include "statistics/SmtpConnection.h"

#include <gtest/gtest.h>

TEST(SmtpText, AddressesComeOutOfDisplayNamesAndComments)
{
  const struct {
    const char* text;
    bool ok;
    const char* address;
  } cases[] = {
    {"ab", false, ""},
    {"anna@example.test", true, "anna@example.test"},
    {"Anna Beispiel <anna@example.test>", true, "anna@example.test"},
    {"\"Beispiel <Büro>\" <anna@example.test>", true, "anna@example.test"},
    {"anna@example.test (Anna)", true, "anna@example.test"},
    {" anna@example.test", true, "anna@example.test"},
    {"<anna@example.test", true, "anna@example.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString address;
    // On failure the output string is not compared, so its content after a refusal is left open.
    EXPECT_EQ(CSmtpConnection::ExtractAddress(QString::fromUtf8(c.text), address), c.ok);
    if (c.ok) {
      EXPECT_EQ(address, QString::fromUtf8(c.address));
    }
  }
}

TEST(SmtpText, ListTokensSkipEmptyRunsAndKeepBlanks)
{
  const QString list = QStringLiteral(",a@example.test,, Bert <b@example.test>,");
  // Empty runs use up no index: despite the leading and doubled commas the two entries are 0 and
  // 1, and index 2 is already past the end.
  EXPECT_EQ(CSmtpConnection::GetToken(list, 0), "a@example.test");
  EXPECT_EQ(CSmtpConnection::GetToken(list, 1), " Bert <b@example.test>");
  EXPECT_TRUE(CSmtpConnection::GetToken(list, 2).isEmpty());
  EXPECT_TRUE(CSmtpConnection::GetToken(QString(), 0).isEmpty());
}

TEST(SmtpText, DateHeaderIsInternetMailTimeInUtc)
{
  EXPECT_EQ(CSmtpConnection::MakeDateHeader(QDateTime(QDate(2024, 6, 7), QTime(9, 5, 3), Qt::UTC)),
            "07 Jun 2024 09:05:03 +0000");
  EXPECT_EQ(CSmtpConnection::MakeDateHeader(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC)),
            "31 Dec 2025 23:59:59 +0000");
}
