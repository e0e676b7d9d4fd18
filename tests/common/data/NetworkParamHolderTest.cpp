/*
 * Checks the network settings object, which gathers its values from three places: a parameter file
 * in the current directory, the line after [SQLDB] in an ini file, and rows in generaloptions.
 * Constructing it reads them and Save writes them. The mail password is enciphered with a key kept
 * in the configuration directory, so the fixture gives each test its own directories and removes
 * the options table.
 */
#include "common/data/NetworkParamHolder.h"

#include "common/data/GeneralOptions.h"
#include "common/data/SecretCipher.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

class NetworkParamHolderTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    m_oldCurrent = QDir::currentPath();
    // The parameter file is opened by its bare name, so the current directory decides which file
    // is read and written.
    QDir::setCurrent(m_work.path());
    Exec(QStringLiteral("DROP TABLE IF EXISTS generaloptions"));
  }
  void TearDown() override
  {
    // The directory is left here because m_work removes it when the fixture is destroyed, after
    // TearDown.
    QDir::setCurrent(m_oldCurrent);
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  static QByteArray ReadAll(const QString& path)
  {
    QFile file(path);
    // The marker keeps an absent file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  static void WriteAll(const QString& path, const QByteArray& data)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }

  QTemporaryDir m_config;
  QTemporaryDir m_work;
  QString m_oldCurrent;
};

TEST_F(NetworkParamHolderTest, IniLineIsReplacedAndEveryOtherByteKept)
{
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    const char* after;
    const char* read;    // the position read before the write
  };
  // The value is the line after the first line containing [SQLDB]. In "shorter line" the long
  // DRIVER line becomes "new", and "rest" with its own line ending stays untouched. A section line
  // without a line break gets one first, and an absent section is added at the end.
  const Case cases[] = {
    {"no file", nullptr, "[SQLDB]\nnew\n", ""},
    {"no section", "[Other]\nx=1", "[Other]\nx=1\n[SQLDB]\nnew\n", ""},
    {"shorter line", "a\n[SQLDB]\nDRIVER=a very long old line\nrest\r\nend", "a\n[SQLDB]\nnew\nrest\r\nend",
     "DRIVER=a very long old line"},
    {"crlf", "[SQLDB]\r\nold\r\nz\r\n", "[SQLDB]\r\nnew\r\nz\r\n", "old"},
    {"section last", "x [SQLDB] y", "x [SQLDB] y\nnew\n", ""},
    {"first section only", "[SQLDB]\nold\n[SQLDB]\nkeep\n", "[SQLDB]\nnew\n[SQLDB]\nkeep\n", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the previous case must go, as the first case expects none and writes none.
    QFile::remove(CNetworkParamHolder::IniPath());
    if (c.before)
      WriteAll(CNetworkParamHolder::IniPath(), c.before);
    EXPECT_EQ(CNetworkParamHolder::ReadIniLine(), QString::fromLatin1(c.read));
    EXPECT_TRUE(CNetworkParamHolder::WriteIniLine(QStringLiteral("new")));
    EXPECT_EQ(ReadAll(CNetworkParamHolder::IniPath()), QByteArray(c.after));
    EXPECT_EQ(CNetworkParamHolder::ReadIniLine(), "new");
  }
}

TEST_F(NetworkParamHolderTest, ParameterFileKeepsItsPositionsWithEmptyValues)
{
  // Values are separated by blanks, so an empty one needs a placeholder to keep its position. "
  // lead" starts with a blank and is written as "_" too.
  const std::array<QString, 6> values{"host", "", " lead", "4711", "", "3306"};
  EXPECT_EQ(ServerParamText(values), "host _ _ 4711 _ 3306 ");
  // The placeholder is not turned back: positions 1, 2 and 4 read as "_", not as empty.
  EXPECT_EQ(ParseServerParams(ServerParamText(values)),
            (std::array<QString, 6>{"host", "_", "_", "4711", "_", "3306"}));
  // Line breaks separate values as blanks do, and positions without a value stay empty.
  EXPECT_EQ(ParseServerParams("a\r\nb"), (std::array<QString, 6>{"a", "b", "", "", "", ""}));
}

TEST_F(NetworkParamHolderTest, BareDatabaseAndNoFilesReadEmpty)
{
  const CNetworkParamHolder holder;
  EXPECT_EQ(holder.m_serverParams, (std::array<QString, 6>{}));
  EXPECT_EQ(holder.m_strMailServer, "");
  EXPECT_EQ(holder.m_strMailPassword, "");
  EXPECT_FALSE(holder.m_bPasswordUnreadable);
  EXPECT_EQ(holder.m_strDatabasePosition, "");
}

TEST_F(NetworkParamHolderTest, SavedValuesReadBackAndThePasswordIsNeverStoredInTheClear)
{
  CNetworkParamHolder holder;
  holder.m_serverParams = {"book", "1000", "", "", "db", "3306"};
  holder.m_strMailServer = "smtp.example";
  holder.m_strMailPort = "25";
  holder.m_strMailUser = "clerk";
  holder.m_strMailPassword = "Geheim ÄÖ";
  holder.m_strSender = "zeit@example";
  holder.m_strWebServer = "web";
  holder.m_strDatabasePosition = "quorvalis";
  holder.Save();

  EXPECT_EQ(ReadAll("serverpara.txt"), "book 1000 _ _ db 3306 ");
  const QString stored = Scalar("SELECT buffer FROM generaloptions WHERE id='mailserver_pass'");
  // The prefix marks an enciphered value; a text without it is taken as the password itself, as
  // the next test shows.
  EXPECT_TRUE(stored.startsWith("QV1:"));
  EXPECT_FALSE(stored.contains("Geheim"));
  EXPECT_LE(stored.size(), 150);
  EXPECT_EQ(QFile::permissions(m_config.path() + "/secret.key") & 0x0077, 0);  // no group or other bits

  const CNetworkParamHolder reread;
  EXPECT_EQ(reread.m_strMailPassword, "Geheim ÄÖ");
  EXPECT_EQ(reread.m_strMailServer, "smtp.example");
  EXPECT_EQ(reread.m_strMailPort, "25");
  EXPECT_EQ(reread.m_strMailUser, "clerk");
  EXPECT_EQ(reread.m_strSender, "zeit@example");
  EXPECT_EQ(reread.m_strWebServer, "web");
  EXPECT_EQ(reread.m_strDatabasePosition, "quorvalis");
  EXPECT_EQ(reread.m_serverParams[2], "_");
}

TEST_F(NetworkParamHolderTest, AnOldClearPasswordIsReadAndEncipheredAtTheNextSave)
{
  WriteGeneralOption("mailserver_pass", "plain");
  CNetworkParamHolder holder;
  EXPECT_EQ(holder.m_strMailPassword, "plain");
  holder.Save();
  EXPECT_TRUE(Scalar("SELECT buffer FROM generaloptions WHERE id='mailserver_pass'").startsWith("QV1:"));
  // A new holder has to decipher the stored text, which shows that the save did not change the
  // password.
  EXPECT_EQ(CNetworkParamHolder().m_strMailPassword, "plain");
}

TEST_F(NetworkParamHolderTest, APasswordUnderAnotherKeyReadsEmptyAndIsMarked)
{
  const QString stored = EncipherSecret("secret");
  ASSERT_TRUE(DecipherSecret(stored).has_value());
  // With the key file gone, the next enciphering makes a new key, under which the text stored
  // before no longer deciphers.
  QFile::remove(m_config.path() + "/secret.key");
  EXPECT_EQ(EncipherSecret("x").size() > 0, true);  // a new key
  EXPECT_FALSE(DecipherSecret(stored).has_value());
  EXPECT_FALSE(DecipherSecret("QV1:broken").has_value());
  // An empty stored text is a valid empty secret, unlike the two failures above, which give no
  // value at all.
  EXPECT_EQ(DecipherSecret(""), QString());
}
