// The general-options and vacation-rule dialogs against the test server:
// what they show on a bare database, what they store, bad input refused,
// and the read-only level that stores nothing.

#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "rules/GeneralOptionsDlg.h"
#include "rules/VacationRuleDlg.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// Drives the two dialogs through their controls by id, clicks OK and reads the generaloptions
// table by SQL, so a test sees what reached the database rather than what the window shows. Before
// each test the table is dropped, both rights go to level 0 and the global vacation flag is
// cleared; a test that needs other conditions sets them before it builds its dialog. A
// MessageScript has to be filled before the click that raises the message. The vacation-rule
// fixture derives from this one and adds access to the grid and the tabs.
class SettingsDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    // Triggers go with their table, so those of the refused-write test do not reach the next one.
    Exec("DROP TABLE IF EXISTS generaloptions");
    GiveRight("MPO000", 0);
    GiveRight("MPO006", 0);
    g_bVacationInHours = false;
  }
  void TearDown() override
  {
    g_nUserGroup = 0;
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  template <class T = QWidget>
  static T* Item(const CAppDialog& dlg, int id)
  {
    // The cast is unchecked: T has to be the class of the control behind the id.
    return static_cast<T*>(dlg.GetDlgItem(id));
  }
  static void Type(const CAppDialog& dlg, int id, const QString& text) { Item<QLineEdit>(dlg, id)->setText(text); }
  static void Click(const CAppDialog& dlg, int id) { Item<QAbstractButton>(dlg, id)->click(); }
  static QString Option(const char* id)
  {
    return Scalar(QStringLiteral("SELECT buffer FROM generaloptions WHERE id='%1'").arg(QLatin1String(id)));
  }
  static void Shoot(QWidget& dlg, const char* name)
  {
    QDir().mkpath("/work/shots");
    dlg.grab().save(QStringLiteral("/work/shots/%1.png").arg(QLatin1String(name)));
  }

  QTemporaryDir m_config;
};

TEST_F(SettingsDlgTest, GeneralOptionsShowDefaultsAndStoreEightRows)
{
  CGeneralOptionsDlg dlg;
  dlg.show();
  Shoot(dlg, "general-options");
  EXPECT_TRUE(Item<QAbstractButton>(dlg, IDC_GO_FROM)->isChecked());
  EXPECT_EQ(Item<CDateEdit>(dlg, IDC_GO_DATE)->GetDate(), "");
  EXPECT_EQ(Item<QLineEdit>(dlg, IDC_GO_DELAY)->text(), "2000");
  EXPECT_EQ(Item<QLineEdit>(dlg, IDC_GO_FONTSIZE)->text(), "");
  EXPECT_FALSE(Item<QAbstractButton>(dlg, IDC_GO_VACATION)->isChecked());

  Click(dlg, IDC_GO_LAST);
  Type(dlg, IDC_GO_MONTHS, "3");
  Click(dlg, IDC_GO_VACATION);
  Type(dlg, IDC_GO_NMINUTE, "5");
  Click(dlg, IDOK);
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_TRUE(g_bVacationInHours);
  // Both choices share one entry. Type 1 makes CalcTSEntry a number of months, type 0 a date, as
  // the next test stores it.
  EXPECT_EQ(Option("CalcTSType"), "1");
  EXPECT_EQ(Option("CalcTSEntry"), "3");
  EXPECT_EQ(Option("NMINUTE"), "5");
  EXPECT_EQ(Option("FONTSIZE"), "");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM generaloptions"), "8");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM generaloptions WHERE id='FPALG'"), "0");
}

TEST_F(SettingsDlgTest, TheDateOfTheLockedPeriodKeepsItsYear)
{
  {
    CGeneralOptionsDlg dlg;
    dlg.show();
    Item<CDateEdit>(dlg, IDC_GO_DATE)->SetDate("20240713");
    // The field shows only two digits of the year, while the stored value has to carry all four.
    EXPECT_EQ(Item<CDateEdit>(dlg, IDC_GO_DATE)->text(), "13.07.24");
    Click(dlg, IDOK);
    EXPECT_EQ(Option("CalcTSType"), "0");
    EXPECT_EQ(Option("CalcTSEntry"), "20240713");
  }
  CGeneralOptionsDlg reopened;
  reopened.show();
  EXPECT_EQ(Item<CDateEdit>(reopened, IDC_GO_DATE)->GetDate(), "20240713");
}

TEST_F(SettingsDlgTest, MonthsThatAreNoWholeNumberAreRefused)
{
  // Each text fails for its own reason: empty, a word, a fraction, a sign, a trailing blank that
  // is not trimmed away, and a quote that would end an SQL literal.
  for (const char* months : {"", "drei", "2.5", "-1", "3 ", "1'; DROP TABLE x"}) {
    SCOPED_TRACE(months);
    CGeneralOptionsDlg dlg;
    dlg.show();
    Click(dlg, IDC_GO_LAST);
    Type(dlg, IDC_GO_MONTHS, QString::fromLatin1(months));
    MessageScript messages;
    messages.Expect(IDOK, "Fehlerhafte Eingabe");
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());
  }
  // Not even the table exists, so the check comes before anything that would create it.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                   "AND table_name='generaloptions'"),
            "0");
}

TEST_F(SettingsDlgTest, ReadOnlyLevelsStoreNothing)
{
  GiveRight("MPO000", 1);
  GiveRight("MPO006", 4);  // level 1 in another person circle
  CGeneralOptionsDlg options;
  options.show();
  EXPECT_FALSE(Item<QWidget>(options, IDOK)->isEnabled());
  CVacationRuleDlg rule;
  rule.show();
  EXPECT_FALSE(Item<QWidget>(rule, IDOK)->isEnabled());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                   "AND table_name='generaloptions'"),
            "0");
}

TEST_F(SettingsDlgTest, AWriteTheServerRefusesIsReportedAndTheWindowStaysOpen)
{
  // The triggers need an existing table; this write creates it, and its one row is the count
  // expected at the end.
  ASSERT_TRUE(WriteGeneralOption("made", "yes"));
  for (const char* when : {"INSERT", "UPDATE"})
    Exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON generaloptions FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'")
             .arg(QLatin1String(when)));
  {
    CGeneralOptionsDlg dlg;
    dlg.show();
    Click(dlg, IDC_GO_VACATION);
    MessageScript messages;
    messages.Expect(IDOK, "konnten nicht gespeichert werden");
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());
    // The box is ticked, yet the global stays false: it follows a successful store, not the click.
    EXPECT_FALSE(g_bVacationInHours);
  }
  CVacationRuleDlg rule;
  rule.show();
  MessageScript messages;
  messages.Expect(IDOK, "konnten nicht gespeichert werden");
  Click(rule, IDOK);
  EXPECT_TRUE(rule.isVisible());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM generaloptions"), "1");
}

class VacationRuleDlgTest : public SettingsDlgTest {
protected:
  static CGridBase* Grid(const CVacationRuleDlg& dlg) { return Item<CGridBase>(dlg, IDC_VR_GRID); }
  static void Tab(const CVacationRuleDlg& dlg, int tab) { Item<QTabBar>(dlg, IDC_VR_TABS)->setCurrentIndex(tab); }
};

TEST_F(VacationRuleDlgTest, StepsTypedOnBothTabsAreStoredWhole)
{
  CVacationRuleDlg dlg;
  dlg.show();
  EXPECT_EQ(Item<QLineEdit>(dlg, IDC_VR_BASE)->text(), "0.00");
  EXPECT_EQ(Grid(dlg)->GetCellText(1, 0), "0.00");
  Type(dlg, IDC_VR_BASE, "24,5");
  Type(dlg, IDC_VR_PROBATION, "2.5");
  Click(dlg, IDC_VR_AGE_ON);
  Grid(dlg)->SetCellText(0, 0, "50");
  Grid(dlg)->SetCellText(1, 0, "2.5");
  Tab(dlg, 1);
  EXPECT_EQ(Grid(dlg)->GetCellText(0, 0), "0");
  Grid(dlg)->SetCellText(0, 1, "10");
  Grid(dlg)->SetCellText(1, 1, "3");
  Tab(dlg, 0);
  EXPECT_EQ(Grid(dlg)->GetCellText(0, 0), "50");
  // OK is clicked with the second tab in front, so the 50 of the first tab must come from what was
  // kept when the tabs changed.
  Tab(dlg, 1);
  Shoot(dlg, "vacation-rule");
  Click(dlg, IDOK);
  EXPECT_EQ(dlg.result(), IDOK);
  const QString text = Option("HolidayDef");
  // 20 characters of head, ten steps of 4 characters for each tab and 5 for the probation value:
  // 20 + 40 + 40 + 5 = 105. The second step of the second tab therefore starts at 20 + 40 + 4 =
  // 64. The base 24,5 and the step of 2.5 days lose their fractions, the probation value keeps its
  // own.
  ASSERT_EQ(text.size(), 105);
  EXPECT_EQ(text.left(20), "24.0010" + QString(13, ' '));
  EXPECT_EQ(text.mid(20, 4), "50 2");
  EXPECT_EQ(text.mid(64, 4), "10 3");
  EXPECT_EQ(text.right(5), "2.500");

  CVacationRuleDlg again;
  again.show();
  EXPECT_EQ(Item<QLineEdit>(again, IDC_VR_BASE)->text(), "24.00");
  EXPECT_EQ(Grid(again)->GetCellText(1, 0), "2.00");
}

TEST_F(VacationRuleDlgTest, StepsOutsideTwoCharactersAreRefused)
{
  // 100 needs three characters. -1 would fit into two, so the range has to be checked and not just
  // the length.
  for (const char* days : {"100", "-1"}) {
    CVacationRuleDlg dlg;
    dlg.show();
    Grid(dlg)->SetCellText(1, 3, QString::fromLatin1(days));
    MessageScript messages;
    messages.Expect(IDOK, "zwischen 0 und 99");
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());
  }
  EXPECT_EQ(ReadGeneralOption("HolidayDef"), "");
}
} // namespace
