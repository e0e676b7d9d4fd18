/*
 * Tests the service account through its settings file: each test gets an empty temporary settings
 * folder, Create writes the account there and returns the password once, and Load reads it back
 * for Matches.
 */
#include "shell/ServiceAccount.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

class ServiceAccountTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1); }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  QTemporaryDir m_config;
};

TEST_F(ServiceAccountTest, WithoutSettingsThereIsNoAccount)
{
  const CServiceAccount account = CServiceAccount::Load();
  EXPECT_FALSE(account.IsConfigured());
  // An account that was not set up has an empty name, yet empty input must not log in.
  EXPECT_FALSE(account.Matches(QString(), QString()));
}

TEST_F(ServiceAccountTest, CreatedAccountKeepsOnlyAHashInAFileOfItsOwner)
{
  const QString password = CServiceAccount::Create(QStringLiteral("Service"));
  ASSERT_EQ(password.size(), 16);
  QFile file(InstallationSettingsPath());
  // The mask keeps the group and other bits; none may be set.
  EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(password.toUtf8()));

  const CServiceAccount account = CServiceAccount::Load();
  EXPECT_EQ(account.Name(), "Service");
  EXPECT_TRUE(account.Matches("Service", password));
  EXPECT_FALSE(account.Matches("service", password));
  // The added "x" makes the text differ even from a password without capitals.
  EXPECT_FALSE(account.Matches("Service", password.toLower() + "x"));
  EXPECT_FALSE(account.Matches("Service", QString()));
}
