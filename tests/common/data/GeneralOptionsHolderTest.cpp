/*
 * Checks that the options object loads its members from the generaloptions table when constructed,
 * with defaults for absent rows, and writes them back with Save. Loading also sets the global
 * g_bVacationInHours, so the tests reset that flag to see the constructor's effect.
 */
#include "common/data/GeneralOptionsHolder.h"

#include "common/data/Globals.h"
#include "support/TestDatabase.h"
#include "SchemaQueries.h"

#include <QTemporaryDir>
#include <cstdlib>

class GeneralOptionsHolderTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    Exec(QStringLiteral("DROP TABLE IF EXISTS generaloptions"));
    // Constructing a holder can change this global, so a test must not inherit it from the one
    // before.
    g_bVacationInHours = false;
  }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  QTemporaryDir m_config;
};

TEST_F(GeneralOptionsHolderTest, WithoutRowsTheHolderHasTheDialogsDefaults)
{
  const CGeneralOptionsHolder options;
  EXPECT_EQ(options.m_nCalcPeriodMode, 0);
  EXPECT_EQ(options.m_strCalcPeriodEntry, "");
  EXPECT_EQ(options.m_strFontSize, "");  // the print views' 14 is theirs, not the dialog's
  EXPECT_EQ(options.m_strMsgDelay, "2000");
  EXPECT_EQ(options.m_strFpAlg, "10");
  EXPECT_EQ(options.m_nArchive, 0);
  EXPECT_FALSE(g_bVacationInHours);
}

TEST_F(GeneralOptionsHolderTest, SavedValuesReadBackAndTheVacationFlagFollowsWithoutADialog)
{
  CGeneralOptionsHolder options;
  options.m_nCalcPeriodMode = 1;
  options.m_strCalcPeriodEntry = "3";
  options.m_nVacationInHours = 1;
  options.m_strMsgDelay = "";
  options.m_strUsbRfidReader = "4";
  options.Save();
  // Save writes a row for each of these keys even where the member is empty, as the delay is here.
  EXPECT_EQ(QueryColumn("SELECT id FROM generaloptions ORDER BY id"),
            (QStringList{"ARCHIVEDAT", "CalcTSEntry", "CalcTSType", "FONTSIZE", "MsgDelay", "NMINUTE", "RFIDFormat",
                         "VacationFo"}));

  // Cleared so that only the construction of the next holder can set it again.
  g_bVacationInHours = false;
  const CGeneralOptionsHolder reread;
  EXPECT_TRUE(g_bVacationInHours);
  EXPECT_EQ(reread.m_nCalcPeriodMode, 1);
  EXPECT_EQ(reread.m_strCalcPeriodEntry, "3");
  EXPECT_EQ(reread.m_strMsgDelay, "2000");  // stored empty, read as the default
  EXPECT_EQ(reread.m_strUsbRfidReader, "4");
}
