/*
 * Checks that HashPassword returns what the server's own PASSWORD() function returns, and that the
 * clear text stays out of message boxes and the journal. The tests need the open database of the
 * DbTest fixture; the second one closes it to make the hashing fail and opens it again.
 */
#include "common/data/Database.h"
#include "common/data/PasswordDigest.h"
#include "platform/Journal.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class PasswordDigestTest : public DbTest {
protected:
  // SqlLiteral escapes the text, so quotes and backslashes reach PASSWORD() as they are.
  static QString ServerDigest(const QString& text) { return Scalar(QStringLiteral("SELECT PASSWORD(%1)").arg(SqlLiteral(text))); }
};

TEST_F(PasswordDigestTest, DigestIsTheServersPasswordFunction)
{
  for (const QString text : {"geheim", "Geheim", "it's", "back\\slash \"quoted\"", "Grüße", ""}) {
    const QString digest = HashPassword(text);
    EXPECT_EQ(digest, ServerDigest(text)) << text.toStdString();
    EXPECT_EQ(GetPasswordHash(text), digest) << text.toStdString();
    if (!text.isEmpty()) {
      EXPECT_TRUE(digest.startsWith(QLatin1Char('*'))) << digest.toStdString();
      EXPECT_EQ(digest.size(), 41);
    }
  }
  EXPECT_NE(HashPassword("geheim"), HashPassword("Geheim"));
}

// Hashing, and a hashing that fails, while failing statements are shown:
// no box appears and the journal holds nothing of the password.
TEST_F(PasswordDigestTest, TheClearTextIsNeitherShownNorJournalled)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString previousFolder = QDir::currentPath();
  QDir::setCurrent(folder.path());
  const QString secret = QStringLiteral("S3cret-Kennwort");
  g_bShowSqlErrors = true;
  {
    MessageScript messages;
    EXPECT_FALSE(HashPassword(secret).isEmpty());
    // Without a connection the hashing cannot ask the server and must give an empty result.
    theDatabase.Close();
    EXPECT_EQ(HashPassword(secret), QString());
    EXPECT_TRUE(messages.Shown().empty());
  }
  g_bShowSqlErrors = false;
  ASSERT_TRUE(theDatabase.Open(TestConnectionString(DatabaseName())));
  QFile journal(JournalPath());
  const QByteArray journalled = journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
  EXPECT_FALSE(journalled.contains(secret.toLatin1()));
  // The current directory belongs to the whole process, so it is set back before folder removes
  // its directory.
  QDir::setCurrent(previousFolder);
}
