// The school-holiday dialog against the test server: the periods in the
// order of their first days, the last-day fill of a new row, refused input,
// deletion after a store, a store and a deletion the server refuses, and the
// rights.

#include "support/Shot.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/RulesWindows.h"
#include "rules/SchoolHolidayDlg.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>

namespace {
class SchoolHolidayDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS schoolho");
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Schoolho")));
    Exec("INSERT INTO schoolho (name, fromdate, todate) VALUES ('Sommer', '20240729', '20240909'), "
         "('Ostern', '20240325', '20240406'), ('Herbst', '20241028', '        ')");
    GiveRight(QStringLiteral("MPG008"), 0);
  }

  static QString Stored()
  {
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', name, fromdate, todate) ORDER BY fromdate, rec_num "
                  "SEPARATOR ' ') FROM schoolho");
  }
  static QAbstractButton* Button(CSchoolHolidayDlg& dlg, int id)
  {
    return static_cast<QAbstractButton*>(dlg.GetDlgItem(id));
  }
  static QString Row(CSchoolHolidayDlg& dlg, int row)
  {
    QStringList cells;
    for (int col = 0; col < 3; ++col)
      cells << dlg.Grid().GetCellText(col, row);
    return cells.join(':');
  }
  // As the user types into a cell and moves on to the next one.
  static void Type(CSchoolHolidayDlg& dlg, int col, int row, const QString& text)
  {
    dlg.Grid().setCurrentCell(row, col);
    dlg.Grid().SetCellText(col, row, text);
    dlg.Grid().setCurrentCell(row, (col + 1) % 3);
  }
  static void EnterRow(CSchoolHolidayDlg& dlg, int row, const char* name, const char* from, const char* to)
  {
    Type(dlg, 0, row, QString::fromUtf8(name));
    Type(dlg, 1, row, QString::fromLatin1(from));
    Type(dlg, 2, row, QString::fromLatin1(to));
  }
};
} // namespace

TEST_F(SchoolHolidayDlgTest, PeriodsByFirstDayAndNewRowsFillTheLastDayBefore)
{
  CSchoolHolidayDlg dlg;
  dlg.show();
  ASSERT_EQ(dlg.Grid().rowCount(), 3);
  EXPECT_EQ(Row(dlg, 0), QStringLiteral("Ostern:25.03.24:06.04.24"));
  EXPECT_EQ(Row(dlg, 1), QStringLiteral("Sommer:29.07.24:09.09.24"));
  EXPECT_EQ(Row(dlg, 2), QStringLiteral("Herbst:28.10.24:")); // blanks show empty
  EXPECT_TRUE(dlg.Grid().Rows()[2].toDate.isEmpty());

  // Herbst has no last day: a new row gives it the first day of the row above the new one.
  Button(dlg, IDC_SH_ADD)->click();
  EnterRow(dlg, 3, "Weihnachten", "20.12.24", "06.01.25");
  Button(dlg, IDC_SH_ADD)->click();
  EXPECT_EQ(Row(dlg, 2), QStringLiteral("Herbst:28.10.24:20.12.24"));
  EXPECT_EQ(dlg.Grid().Rows()[2].toDate, QStringLiteral("20241220"));
  EXPECT_EQ(Row(dlg, 4), QStringLiteral("::"));

  // The new row has no first day yet: no further row.
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Erst vorherige Einträge füllen !!!"));
  Button(dlg, IDC_SH_ADD)->click();
  EXPECT_EQ(dlg.Grid().rowCount(), 5);
  SaveShot(dlg, QStringLiteral("school-holidays"));

  // Every row is stored, the empty one too; two-digit years from 90 are 19YY.
  EnterRow(dlg, 0, "Ostern 95", "10.04.95", "22.04.95");
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Stored(), QStringLiteral(":: Ostern 95:19950410:19950422 Sommer:20240729:20240909 "
                                     "Herbst:20241028:20241220 Weihnachten:20241220:20250106"));
  // Loaded again by first days: the empty row first.
  EXPECT_EQ(Row(dlg, 0), QStringLiteral("::"));
  EXPECT_EQ(Row(dlg, 1), QStringLiteral("Ostern 95:10.04.95:22.04.95"));
}

TEST_F(SchoolHolidayDlgTest, BadDatesAreRefusedAndAFailedStoreKeepsThePeriods)
{
  const QString before = Stored();
  CSchoolHolidayDlg dlg;
  dlg.show();
  MessageScript script;
  for (const char* bad : {"31.02.24", "01.13.24", "1_.05.24"}) {
    Type(dlg, 2, 1, QString::fromLatin1(bad));
    script.Expect(IDOK, QString::fromUtf8("bis: „%1“ ist kein gültiges Datum").arg(bad));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(script.Shown().back().title, QStringLiteral("Fehler"));
    EXPECT_EQ(dlg.Grid().currentRow(), 1) << bad;
    EXPECT_EQ(dlg.Grid().currentColumn(), 2) << bad;
    EXPECT_EQ(Stored(), before) << bad;
  }
  Type(dlg, 2, 1, QStringLiteral("09.09.24"));

  // A name longer than the table's column is refused, not cut.
  const QString longName = QStringLiteral("Sommerferien Baden-Württemberg 1");
  ASSERT_GT(longName.size(), 30);
  Type(dlg, 0, 1, longName);
  script.Expect(IDOK, QStringLiteral("\"Ferien\" ist zu lang: höchstens 30 Zeichen"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.Grid().currentRow(), 1);
  EXPECT_EQ(dlg.Grid().currentColumn(), 0);
  EXPECT_EQ(Stored(), before);
  Type(dlg, 0, 1, QStringLiteral("Sommer"));

  // A row the server refuses: nothing of the store remains, the old periods
  // stay; the journal has the server's message and the box points there.
  Exec("CREATE TRIGGER schoolho_refuse BEFORE INSERT ON schoolho FOR EACH ROW "
       "IF NEW.name = 'boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
  Type(dlg, 0, 2, QStringLiteral("boom"));
  ExpectRefusalTold({"change", nullptr, [&dlg] { Button(dlg, IDOK)->click(); }, {IDOK},
                     "Die Schulferien konnten nicht gespeichert werden.", "refused (SQLSTATE 45000"});
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Row(dlg, 2), QStringLiteral("boom:28.10.24:"));
  Exec("DROP TRIGGER schoolho_refuse");

  // A deletion alike: the period stays in the table and in the grid.
  Exec("CREATE TRIGGER schoolho_keep BEFORE DELETE ON schoolho FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'");
  dlg.Grid().setCurrentCell(0, 0);
  ExpectRefusalTold({"deletion", nullptr, [&dlg] { Button(dlg, IDC_SH_DELETE)->click(); }, {IDYES, IDOK},
                     "Der Eintrag konnte nicht gelöscht werden.", "kept (SQLSTATE 45000"});
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Row(dlg, 0), QStringLiteral("Ostern:25.03.24:06.04.24"));
  Exec("DROP TRIGGER schoolho_keep");
}

TEST_F(SchoolHolidayDlgTest, DeleteAfterAStoreRemovesTheRightPeriod)
{
  CSchoolHolidayDlg dlg;
  dlg.show();
  Button(dlg, IDC_SH_ADD)->click();
  EnterRow(dlg, 3, "Pfingsten", "21.05.24", "01.06.24");
  Button(dlg, IDOK)->click();
  ASSERT_EQ(Row(dlg, 1), QStringLiteral("Pfingsten:21.05.24:01.06.24"));

  MessageScript script;
  script.Expect(IDNO, QStringLiteral("wirklich gelöscht"));
  dlg.Grid().setCurrentCell(2, 0);
  Button(dlg, IDC_SH_DELETE)->click();
  EXPECT_EQ(dlg.Grid().rowCount(), 4);

  script.Expect(IDYES, QStringLiteral("wirklich gelöscht"));
  Button(dlg, IDC_SH_DELETE)->click();
  EXPECT_EQ(Stored(), QStringLiteral("Ostern:20240325:20240406 Pfingsten:20240521:20240601 Herbst:20241028:"));
  ASSERT_EQ(dlg.Grid().rowCount(), 3);
  EXPECT_EQ(Row(dlg, 2), QStringLiteral("Herbst:28.10.24:"));

  // A row never stored goes from the grid only.
  Button(dlg, IDC_SH_ADD)->click();
  dlg.Grid().setCurrentCell(3, 0);
  script.Expect(IDYES);
  Button(dlg, IDC_SH_DELETE)->click();
  EXPECT_EQ(dlg.Grid().rowCount(), 3);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM schoolho"), QStringLiteral("3"));
}

TEST_F(SchoolHolidayDlgTest, ReadOnlyOnlyShowsAndNoAccessOpensNothing)
{
  const QString before = Stored();
  GiveRight(QStringLiteral("MPG008"), 1);
  RegisterRulesWindows();
  ModalScript dialogs;
  dialogs.Expect<CSchoolHolidayDlg>([](CSchoolHolidayDlg& dlg) {
    EXPECT_EQ(dlg.Grid().rowCount(), 3);
    for (int id : {int(IDOK), int(IDC_SH_ADD), int(IDC_SH_DELETE)})
      EXPECT_FALSE(Button(dlg, id)->isEnabled()) << id;
    dlg.Grid().setCurrentCell(0, 0);
    EXPECT_FALSE(dlg.Grid().StartEdit());
    Button(dlg, IDCANCEL)->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CSchoolHolidayDlg"), nullptr), IDCANCEL);
  GiveRight(QStringLiteral("MPG008"), 2);
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CSchoolHolidayDlg"), nullptr), IDCANCEL);
  ShellRegistry().Clear();
  EXPECT_EQ(Stored(), before);
}
