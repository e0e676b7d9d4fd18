// Pages 3 and 4 of the personnel sheet against the test server and the
// real engine: a time-group change added in the sheet changes the days the
// engine calculates, and deleting it recalculates them, a deletion the
// server refuses is told; the vacation page shows what CalcVacation computes
// from the sheet's record.

#include "calc/CalcHelper.h"
#include "calc/SyntheticCompany.h"
#include "calc/PlanWriter.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/data/VacationRuleHolder.h"
#include "common/format/DateUtil.h"
#include "personnel/gui/PersPage2.h"
#include "personnel/gui/PersPage3.h"
#include "personnel/gui/PersPage4.h"
#include "personnel/gui/PersSheet.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/RefusalTold.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "support/TypedDates.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }

// Types into a cell and leaves it, as the user does.
void Type(CTGChangeGrid& grid, int col, int row, const QString& text)
{
  grid.setCurrentCell(row, col);
  grid.SetCellText(col, row, text);
  grid.setCurrentCell(row, col == 0 ? 1 : 0);
}

class SheetPageTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    GiveRight("MPP001", 0);
  }
  void TearDown() override
  {
    SetClockOverride({});
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  QTemporaryDir m_config;
};

class TimeGroupChangePageTest : public SheetPageTest {
protected:
  void SetUp() override
  {
    SheetPageTest::SetUp();
    WriteSyntheticCompany(1, "20240101", "20240131");
    // Group 3 has every day free.
    WritePeriodPlan(Cycle(11, "20240101", {2, 2, 2, 2, 2, 2, 2}));
    TimeGroupRow free;
    free.code = 3;
    free.cyclus = 11;
    free.holGroup = 1;
    WriteTimeGroup(free);
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    SetClockOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(18, 0)); });
  }
  static int Target(const char* day)
  {
    return Scalar(QStringLiteral("SELECT soll FROM ct202401 WHERE cardnr=1 AND datum='%1'").arg(day)).toInt();
  }
  // A stored change of person 1 to group 3 from the day on, open-ended.
  static void StoreChange(const char* from)
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("TGChange")));
    Exec(QStringLiteral("INSERT INTO TGChange (persid, timegroup, fromdate, todate) VALUES ('1', 3, '%1', '')")
             .arg(from));
  }
  static CPersPage3& Page3(CPersSheet& sheet)
  {
    sheet.ShowPage(2);
    return static_cast<CPersPage3&>(*sheet.Page(2));
  }
  // Person 1's changes from 08.01.24 and 15.01.24, the sheet shown (with
  // the main frame there) and its page 3 holding both.
  static void ShowTwoChanges(CPersSheet& sheet)
  {
    ASSERT_NO_FATAL_FAILURE(StoreChange("20240108"));
    ASSERT_NO_FATAL_FAILURE(StoreChange("20240115"));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_EQ(Page3(sheet).Grid().rowCount(), 2);
  }
  // The first of ShowTwoChanges' rows deleted, in the table and the grid.
  static void ExpectTheSecondChangeLeft(const CTGChangeGrid& grid)
  {
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(fromdate) FROM TGChange"), "20240115");
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.GetCellText(CTGChangeGrid::kColFrom, 0), "15.01.24");
    EXPECT_EQ(grid.Rows().size(), 1u);
  }
};

class VacationPageTest : public SheetPageTest {
protected:
  void SetUp() override
  {
    SheetPageTest::SetUp();
    SetClockOverride([] { return QDateTime(QDate(2024, 6, 1), QTime(10, 0)); });
    CDbTable table;
    for (const char* name : {"PersStam", "Deps", "Vacation", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    CVacationRuleHolder rule;
    rule.BaseDays = 30;
    rule.SaveHolidayDef();
    Exec("INSERT INTO Deps (code, name, holidayto, holidaymin) VALUES (1, 'Einkauf', '', 0)");
    Exec("INSERT INTO PersStam (filenr, name, startcyc, birthday, entry, dptmt, hct) "
         "VALUES (42, 'Urlaub', '20230101', '19800601', '20200315', 1, '0')");
    Exec("INSERT INTO Vacation (year, persid, taken) VALUES (2023, '42', 10)");
    Exec("INSERT INTO Vacation (year, persid, holidays, taken) VALUES (2024, '42', 25, 60)");
  }
  static std::vector<CVacationYear> Computed(int basis)
  {
    std::vector<CVacationYear> years;
    CCalcHelper::CalcVacation(nullptr, "20230101", "42", "19800601", "20200315", "", "", 0, years, basis);
    return years;
  }
};
} // namespace

TEST_F(TimeGroupChangePageTest, AChangeAddedInTheSheetIsCalculatedAndDeletingItRecalculates)
{
  CTimeCalc calc;
  ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
  ASSERT_EQ(Target("20240110"), 480);

  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  CPersSheet sheet;
  sheet.show();
  CPersPage3& page = Page3(sheet);
  CTGChangeGrid& grid = page.Grid();
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_TRUE(sheet.GetDlgItem(IDOK)->isEnabled());
  Click(sheet, IDC_PERS_ADD);
  ASSERT_EQ(grid.rowCount(), 1);
  Type(grid, 0, 0, "Gruppe 3");
  Type(grid, 1, 0, "08.01.24");
  Type(grid, 2, 0, "14.01.24");
  SaveShot(sheet, "pers_sheet_page3");
  Click(sheet, IDOK);
  EXPECT_EQ(Scalar("SELECT CONCAT(persid, '|', timegroup, '|', fromdate, '|', todate) FROM TGChange"),
            "1|3|20240108|20240114");
  EXPECT_GE(grid.Rows()[0].recNo, 0);  // shown as stored

  // Saving recalculates nothing; the engine takes the group on those days.
  EXPECT_EQ(Target("20240110"), 480);
  ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
  EXPECT_EQ(Target("20240110"), 0);
  EXPECT_EQ(Target("20240116"), 480);

  // A row without a first day: no further row, and it is not stored.
  Click(sheet, IDC_PERS_ADD);
  {
    MessageScript messages;
    messages.Expect(IDOK, "Erst vorherige");
    Click(sheet, IDC_PERS_ADD);
    messages.Expect(IDOK, "Zeitgruppe");
    Click(sheet, IDOK);
  }
  grid.setCurrentCell(1, 1);
  Click(sheet, IDC_PERS_DELETE);  // never stored: touches no table
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TGChange"), "1");

  // Deleting the stored row recalculates its period.
  grid.setCurrentCell(0, 1);
  Click(sheet, IDC_PERS_DELETE);
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TGChange"), "0");
  EXPECT_EQ(Target("20240110"), 480);
}

// "Löschen" on a stored row whose cell is being edited: the row leaves the
// grid at once, the other stays as it is.
TEST_F(TimeGroupChangePageTest, AStoredRowDeletedByTheButtonLeavesTheGridAtOnce)
{
  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  CPersSheet sheet;
  ASSERT_NO_FATAL_FAILURE(ShowTwoChanges(sheet));
  CTGChangeGrid& grid = Page3(sheet).Grid();
  const QPoint cell = grid.visualRect(grid.model()->index(0, 1)).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseClick(sheet.GetDlgItem(IDC_PERS_DELETE), Qt::LeftButton);
  QApplication::processEvents();
  ExpectTheSecondChangeLeft(grid);
}

// With DELETE taken from the program's account, the deletion the server
// refuses is journalled with the server's message, and the box says that
// the server refused and that the journal names why, not the driver's
// text; the row stays in the table and the grid.
TEST_F(TimeGroupChangePageTest, ADeletionTheServerRefusesIsJournalledAndToldInGerman)
{
  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  CPersSheet sheet;
  ASSERT_NO_FATAL_FAILURE(ShowTwoChanges(sheet));
  CTGChangeGrid& grid = Page3(sheet).Grid();
  ExpectRefusalTold({"deletion", "DELETE",
                     [&] {
                       QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                                         grid.visualRect(grid.model()->index(0, 1)).center());
                       QTest::mouseClick(sheet.GetDlgItem(IDC_PERS_DELETE), Qt::LeftButton);
                       QApplication::processEvents();
                     },
                     {IDOK}, "Der Zeitgruppenwechsel konnte nicht gelöscht werden.", "DELETE command denied"});
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(fromdate ORDER BY fromdate) FROM TGChange"), "20240108,20240115");
  EXPECT_EQ(grid.rowCount(), 2);
}

// The recalculation after a deletion tells that its period reaches into the
// locked period: by then the row has left the grid (the table has lost it
// already), by the button as by the grid's menu.
TEST_F(TimeGroupChangePageTest, ADeletedRowHasLeftTheGridBeforeItsPeriodIsRecalculated)
{
  const QScopedValueRollback lockMode(g_nCalcLockMode, 0);
  const QScopedValueRollback lockDay(g_strCalcLockValue, QStringLiteral("20240112"));
  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "menu" : "button");
    TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
    CPersSheet sheet;
    ASSERT_NO_FATAL_FAILURE(ShowTwoChanges(sheet));
    CTGChangeGrid& grid = Page3(sheet).Grid();
    QStringList shownWhenTold;
    const MessageHandler outer = SetMessageHook([&](const MessageRequest& request) {
      shownWhenTold << request.text;
      for (int row = 0; row < grid.rowCount(); ++row)
        shownWhenTold << grid.GetCellText(CTGChangeGrid::kColFrom, row);
      return IDOK;
    });
    const QPoint cell = grid.visualRect(grid.model()->index(0, CTGChangeGrid::kColFrom)).center();
    if (byMenu) {
      QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          menu->setActiveAction(menu->actions().value(0));
          QTest::keyClick(menu, Qt::Key_Return);
        }
      });
      QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell);
    } else {
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
      QTest::mouseClick(sheet.GetDlgItem(IDC_PERS_DELETE), Qt::LeftButton);
    }
    SetMessageHook(outer);
    EXPECT_EQ(shownWhenTold.join(QStringLiteral(" | ")).toStdString(),
              "Berechnungszeitraum liegt ausserhalb des erlaubten Bereiches !!! | 15.01.24");
    ExpectTheSecondChangeLeft(grid);
    Exec("DELETE FROM TGChange");
  }
}

TEST_F(TimeGroupChangePageTest, BadDatesAndNamesAreRefusedAndReadOnlyUsersChangeNothing)
{
  ASSERT_NO_FATAL_FAILURE(StoreChange("20240108"));
  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  {
    CPersSheet sheet;
    sheet.show();
    CTGChangeGrid& grid = Page3(sheet).Grid();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "Gruppe 3");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
    EXPECT_EQ(grid.findChildren<QComboBox*>().size(), 1);  // the time groups to choose from
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(grid.GetCellText(2, 0), "");
    const struct {
      int col;
      const char* text;
      const char* message;
    } cases[] = {{1, "31.02.24", "von: „31.02.24“ ist kein gültiges Datum"},
                 {2, "1x.01.24", "bis: „1x.01.24“ ist kein gültiges Datum"}};
    for (const auto& entry : cases) {
      Type(grid, entry.col, 0, entry.text);
      MessageScript messages;
      messages.Expect(IDOK, QString::fromUtf8(entry.message));
      Click(sheet, IDOK);
      EXPECT_EQ(grid.GetCellText(entry.col, 0), entry.text);  // kept to be mended
      Type(grid, entry.col, 0, entry.col == 1 ? "08.01.24" : "");
    }
    // An unknown name keeps the code; a typed year below 90 is in the 2000s.
    Type(grid, 0, 0, "Gibt es nicht");
    Type(grid, 2, 0, "31.12.89");
    Click(sheet, IDOK);
    EXPECT_EQ(Scalar("SELECT CONCAT(timegroup, '|', todate) FROM TGChange"), "3|20891231");
  }
  GiveRight("MPP001", 1);
  CPersSheet sheet;
  sheet.show();
  CTGChangeGrid& grid = Page3(sheet).Grid();
  EXPECT_FALSE(sheet.GetDlgItem(IDOK)->isEnabled());
  for (int col = 0; col < 3; ++col) {
    grid.setCurrentCell(0, col);
    EXPECT_FALSE(grid.StartEdit()) << col;
  }
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
  EXPECT_EQ(grid.findChildren<QComboBox*>().size(), 0);  // no drop list opened
  sheet.Page(2)->OnSheetDelete();
  sheet.Page(2)->OnSheetAdd();
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TGChange"), "1");
}

// A clerk types over the last day and leaves it by a click, by Tab or by
// "OK" itself: it is stored as typed, a four-digit year whole, or refused
// naming the column, nothing stored, the text kept and the cell current.
// The first day, left as shown, keeps its year although its two digits
// show 85.
TEST_F(TimeGroupChangePageTest, TypedDaysAreStoredAsTypedOrRefusedAndAnUnchangedDayKeepsItsYear)
{
  ASSERT_NO_FATAL_FAILURE(StoreChange("19850101"));
  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  CPersSheet sheet;
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  CTGChangeGrid& grid = Page3(sheet).Grid();
  for (const CellLeaving how : kCellLeavings) {
    Exec("UPDATE TGChange SET todate = ''");
    Page3(sheet).Reload();
    QString stored = "19850101|";
    for (const TypedDate& c : kTypedDates) {
      grid.setCurrentCell(0, 1);
      TypeIntoGridCell(grid, 2, 0, QString::fromLatin1(c.typed), how);
      MessageScript messages;
      if (c.stored)
        stored = QStringLiteral("19850101|%1").arg(c.stored);
      else
        messages.Expect(IDOK, QString::fromUtf8("bis: „%1“ ist kein gültiges Datum").arg(c.shown));
      QTest::mouseClick(sheet.GetDlgItem(IDOK), Qt::LeftButton);
      EXPECT_EQ(Scalar("SELECT CONCAT(fromdate, '|', todate) FROM TGChange"), stored)
          << c.typed << " " << LeavingName(how);
      if (!c.stored) {
        EXPECT_EQ(grid.GetCellText(2, 0), c.shown);
        EXPECT_EQ(grid.currentColumn(), 2) << c.typed;
        EXPECT_TRUE(grid.hasFocus()) << c.typed;
        SaveShot(sheet, "pers_sheet_page3_day_refused");
      }
    }
  }
}

// The days of a new row typed after its empty cell was opened by a click,
// a double click, or a double click and a click into the editor are
// stored as typed.
TEST_F(TimeGroupChangePageTest, DaysTypedIntoEmptyCellsHoweverTheyWereOpenedAreStored)
{
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("TGChange")));
  TestFrame frame(std::vector<PersonEntry>{{"1", "Person 1"}});
  CPersSheet sheet;
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  CTGChangeGrid& grid = Page3(sheet).Grid();
  for (const CellOpening how : kCellOpenings) {
    Exec("DELETE FROM TGChange");
    Page3(sheet).Reload();
    QTest::mouseClick(sheet.GetDlgItem(IDC_PERS_ADD), Qt::LeftButton);
    ASSERT_EQ(grid.rowCount(), 1);
    Type(grid, CTGChangeGrid::kColName, 0, "Gruppe 3");
    for (const auto& [col, typed] : {std::pair{CTGChangeGrid::kColFrom, "01.11.26"}, std::pair{CTGChangeGrid::kColTo, "30.11.26"}})
      OpenAndTypeIntoGridCell(grid, col, 0, QString::fromLatin1(typed), how);
    QTest::mouseClick(sheet.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(Scalar("SELECT CONCAT(timegroup, '|', fromdate, '|', todate) FROM TGChange"), "3|20261101|20261130")
        << OpeningName(how);
  }
}

TEST(VacationYearLabelTest, TwoDigitsOfBothYearsAlsoBefore2000)
{
  const struct {
    int year;
    int basis;
    const char* label;
  } cases[] = {{2024, 0, "2024"}, {2024, 1, "24/25"}, {2009, 2, "09/10"}, {1999, 2, "99/00"}, {1985, 1, "85/86"}};
  for (const auto& entry : cases)
    EXPECT_EQ(VacationYearLabel(entry.year, entry.basis), entry.label) << entry.year;
}

TEST_F(VacationPageTest, ThePageShowsCalcVacationsFiguresAndRecomputesAfterASave)
{
  TestFrame frame(std::vector<PersonEntry>{{"42", "Urlaub"}});
  CPersSheet sheet;
  sheet.show();
  sheet.ShowPage(3);
  auto& page = static_cast<CPersPage4&>(*sheet.Page(3));
  CGridBase& grid = page.Grid();
  EXPECT_TRUE(page.GetDlgItem(IDC_PERS4_REBUILD)->isHidden());
  const std::vector<CVacationYear> years = Computed(0);
  ASSERT_EQ(grid.rowCount(), static_cast<int>(years.size()));
  ASSERT_EQ(years[1].year, 2024);
  EXPECT_GT(years[1].takeover, 0);
  EXPECT_LT(years[1].left, 0);
  const auto text = [](double value) {
    QString figure = QString::asprintf("%f", value);
    CCalcHelper::CutToTwoDecimals(figure);
    return figure;
  };
  const CVacationYear& y = years[1];
  const double shown[] = {y.takeover, y.entitlement, y.serviceExtra + y.ageExtra, y.Add, y.Correction,
                          y.total,    y.Taken + y.TakenBef, y.fromLeft, y.Planed + y.PlanedBef, y.left};
  for (int col = 0; col < 10; ++col)
    EXPECT_EQ(grid.GetCellText(col, 1), text(shown[col])) << col;
  EXPECT_EQ(grid.GetCellText(-1, 1), "2024");
  EXPECT_EQ(grid.item(1, 1)->foreground().color(), QColor(0, 0, 255));  // from Vacation.Holidays
  EXPECT_EQ(grid.item(0, 1)->foreground().color(), QColor(0, 0, 0));
  EXPECT_EQ(grid.item(1, 9)->foreground().color(), QColor(255, 0, 0));  // a negative rest
  EXPECT_EQ(grid.item(0, 9)->foreground().color(), QColor(0, 0, 220));
  SaveShot(sheet, "pers_sheet_page4");

  // The basis changed on page 2: switching pages does not recompute, the save does.
  sheet.ShowPage(1);
  auto* basis = static_cast<QComboBox*>(sheet.Page(1)->GetDlgItem(IDC_PERS2_VACATIONBASIS));
  basis->setCurrentIndex(2);
  emit basis->activated(2);
  sheet.ShowPage(3);
  EXPECT_EQ(grid.GetCellText(-1, 0), "2023");
  sheet.ShowPage(1);
  Click(sheet, IDOK);
  const std::vector<CVacationYear> byEntry = Computed(2);
  ASSERT_EQ(grid.rowCount(), static_cast<int>(byEntry.size()));
  EXPECT_EQ(grid.GetCellText(-1, 0), VacationYearLabel(byEntry[0].year, 2));
  EXPECT_EQ(grid.GetCellText(-1, 0), "22/23");

  // A vacation year from a birthday in January is the calendar year.
  Exec("UPDATE PersStam SET hct='1', birthday='19800115' WHERE filenr=42");
  sheet.LoadPerson(Scalar("SELECT rec_num FROM PersStam WHERE filenr=42").toInt());
  EXPECT_EQ(grid.GetCellText(-1, 0), "2023");
}

TEST_F(VacationPageTest, APluggedGridAndRebuildRecomputeThePage)
{
  int rebuilds = 0;
  QString rebuiltFor;
  SetVacationPageParts([](CPersPage4&) { return std::make_unique<CGridBase>(); },
                       [&](QWidget*, const QString& fileNr, int department) {
                         ++rebuilds;
                         rebuiltFor = QStringLiteral("%1/%2").arg(fileNr).arg(department);
                         Exec("UPDATE Vacation SET taken=5 WHERE year=2023");
                         return 1;
                       });
  TestFrame frame(std::vector<PersonEntry>{{"42", "Urlaub"}});
  CPersSheet sheet;
  sheet.show();
  sheet.ShowPage(3);
  auto& page = static_cast<CPersPage4&>(*sheet.Page(3));
  CGridBase& grid = page.Grid();
  EXPECT_FALSE(page.GetDlgItem(IDC_PERS4_REBUILD)->isHidden());
  EXPECT_EQ(grid.GetCellText(6, 0), "10.00");

  // The grid tells the page of a typed entry.
  Exec("UPDATE Vacation SET correction=-2 WHERE year=2023");
  NotifyRecord changed;
  SendNotify(&grid, NM_PERS_REFRESH_VACATION, changed);
  EXPECT_EQ(grid.GetCellText(4, 0), "-2.00");
  EXPECT_EQ(grid.item(0, 4)->foreground().color(), QColor(255, 0, 0));

  Click(page, IDC_PERS4_REBUILD);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(rebuiltFor, "42/1");
  EXPECT_EQ(grid.GetCellText(6, 0), "5.00");
  SetVacationPageParts({}, {});
}
