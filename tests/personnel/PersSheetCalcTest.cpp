// A person created in the personnel sheet is calculated by the engine from
// what the sheet stored: a copy of a person with the same bookings gets the
// same results.

#include "calc/SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "personnel/gui/PersPage1.h"
#include "personnel/gui/PersSheet.h"
#include "platform/MessageBox.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

// Checks that a person copied in the personnel sheet gets the same calculated sums as the
// original. The setup writes a synthetic company for January 2024 and fixes the clock. The test
// copies person 1 through the sheet, duplicates the bookings in SQL, runs the calculation for both
// and compares the sums.
class PersSheetCalcTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    WriteSyntheticCompany(1, "20240101", "20240131");
    GiveRight("MPP001", 0);
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    // A fixed evening on the last day of the period keeps the results independent of the day the
    // test runs.
    SetClockOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(18, 0)); });
  }
  void TearDown() override
  {
    // The override is global and would otherwise reach later tests.
    SetClockOverride({});
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  QTemporaryDir m_config;
};

TEST_F(PersSheetCalcTest, ACopiedPersonIsCalculatedFromWhatTheSheetStored)
{
  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  CPersSheet sheet;
  sheet.show();
  CAppDialog& page = *sheet.Page(0);
  static_cast<QAbstractButton*>(page.GetDlgItem(IDC_PERS1_COPY))->click();
  ASSERT_EQ(page.GetDlgItemText(IDC_PERS1_FILENR), "2");
  static_cast<QComboBox*>(page.GetDlgItem(IDC_PERS1_NAME))->setEditText("Kopie");
  static_cast<QAbstractButton*>(sheet.GetDlgItem(IDOK))->click();
  ASSERT_EQ(Scalar("SELECT CONCAT(time1, '|', startcyc, '|', free10) FROM PersStam WHERE filenr=2"),
            Scalar("SELECT CONCAT(time1, '|', startcyc, '|', free10) FROM PersStam WHERE filenr=1"));

  // Identical bookings under person 2 leave the stored personnel record as the possible source of
  // a difference.
  Exec("INSERT INTO bk202401 (persid, date, time, sec, clockstate, orgtime, rndtime, mc, sft) "
       "SELECT '2', date, time, sec, clockstate, orgtime, rndtime, mc, sft FROM bk202401 WHERE persid='1'");
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
  ASSERT_EQ(calc.Calc("20240101", "20240131", "2"), 1);
  const QString sums = "SELECT CONCAT(SUM(Ist), '|', SUM(Soll)) FROM ct202401 WHERE CardNr=%1";
  const QString copy = Scalar(sums.arg(2));
  EXPECT_EQ(copy, Scalar(sums.arg(1)));
  // Two empty calculations would also be equal, so the sum of Ist must not be zero.
  EXPECT_NE(copy.section('|', 0, 0).toInt(), 0);
}
