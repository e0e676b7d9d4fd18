// The vacation card against the test server: values typed into the vacation
// page's grid go into the person's Vacation row, and the rebuild recounts
// planned and taken vacation from the ct month tables and stores each
// year's account as CalcVacation reads it back.

#include "calc/CalcHelper.h"
#include "calc/CalcProgress.h"
#include "calc/SyntheticCompany.h"
#include "common/data/DatabasePreparation.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/data/VacationRuleHolder.h"
#include "common/format/DateUtil.h"
#include "common/gui/GroupSelectDlg.h"
#include "personnel/gui/PersPage4.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/PersonnelWindows.h"
#include "personnel/VacationCard.h"
#include "personnel/gui/VacationGrid.h"
#include "personnel/gui/VacationRebuildDlg.h"
#include "shell/CalcWorkers.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/ShownBar.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <thread>
#include <tuple>

namespace {
void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }

QString Figure(double value)
{
  QString text = QString::asprintf("%f", value);
  CCalcHelper::CutToTwoDecimals(text);
  return text;
}

class VacationCardTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    GiveRight("MPP001", 0);
    SetClockOverride([] { return QDateTime(QDate(2010, 2, 1), QTime(10, 0)); });
    CDbTable table;
    for (const char* name : {"PersStam", "Deps", "Vacation", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    CVacationRuleHolder rule;
    rule.BaseDays = 30;
    rule.SaveHolidayDef();
    Exec("INSERT INTO Deps (code, name, holidayto, holidaymin) VALUES (1, 'Einkauf', '20000331', 0)");
  }
  void TearDown() override
  {
    g_bVacationInHours = false;
    SetClockOverride({});
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  static void AddPerson(int fileNr, const char* startCyc, const char* birthday, int hct)
  {
    Exec(QStringLiteral("INSERT INTO PersStam (filenr, name, startcyc, birthday, entry, dptmt, hct) "
                        "VALUES (%1, 'P%1', '%2', '%3', '20000103', 1, '%4')")
           .arg(fileNr)
           .arg(QLatin1String(startCyc), QLatin1String(birthday))
           .arg(hct));
  }
  // A day result of the person with the vacation mark (Hard5) and minutes (Hard17).
  static void AddDay(int fileNr, const QString& date, const char* hard5, const char* hard17 = "")
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ct") + date.left(6)));
    Exec(QStringLiteral("INSERT INTO ct%1 (cardnr, datum, hard5, hard17) VALUES ('%2', '%3', '%4', '%5')")
           .arg(date.left(6))
           .arg(fileNr)
           .arg(date, QLatin1String(hard5), QLatin1String(hard17)));
  }
  static QString Stored(int fileNr, int year, const char* column)
  {
    return Scalar(QStringLiteral("SELECT %1 FROM Vacation WHERE persid='%2' AND year=%3")
                    .arg(QLatin1String(column))
                    .arg(fileNr)
                    .arg(year));
  }
  static double StoredNumber(int fileNr, int year, const char* column)
  {
    return Stored(fileNr, year, column).toDouble();
  }

  QTemporaryDir m_config;
};

TEST(VacationCardTextTest, LabelsValuesAndRanges)
{
  const std::pair<const char*, int> labels[] = {{"2009", 2009}, {"09/10", 2009}, {"99/00", 2099}, {"", 0}};
  for (const auto& [label, year] : labels)
    EXPECT_EQ(VacationYearOfLabel(QString::fromLatin1(label)), year) << label;

  const std::tuple<const char*, bool, double> values[] = {
    {"28", true, 28}, {"2,5", true, 2.5}, {" -1.5 ", true, -1.5}, {"", true, 0}, {"abc", false, 0}, {"2x", false, 0}};
  for (const auto& [text, ok, expected] : values) {
    double value = -99;
    EXPECT_EQ(ParseVacationValue(QString::fromUtf8(text), value), ok) << text;
    if (ok) {
      EXPECT_DOUBLE_EQ(value, expected) << text;
    }
  }

  // A correction takes off or adds at most a (leap) year's days, or hours.
  const std::tuple<double, bool, bool> corrections[] = {
    {366, false, true},     {-366, false, true},    {366.5, false, false},   {-367, false, false},
    {99999999, false, false}, {8784, true, true},   {-8784, true, true},     {8784.5, true, false},
    {std::nan(""), false, false}, {HUGE_VAL, true, false},
  };
  for (const auto& [value, inHours, inRange] : corrections)
    EXPECT_EQ(IsVacationCorrectionInRange(value, inHours), inRange) << value << (inHours ? " h" : " d");

  const std::tuple<const char*, const char*, bool> ranges[] = {
    {"2009", "2009", true}, {"", "2009", true},   {"2010", "2009", false},
    {"09", "2009", false},  {"2009", "", false},  {"20a9", "2009", false}};
  for (const auto& [from, to, valid] : ranges)
    EXPECT_EQ(IsValidRebuildRange(QString::fromLatin1(from), QString::fromLatin1(to)), valid) << from << "-" << to;
}

// A calendar year with the deadline 31 March: the deadline day counts
// "before", the day after it not; another person's days do not count; the
// account is CalcVacation's.
TEST_F(VacationCardTest, RebuildCountsAroundTheDeadlineAndStoresTheAccount)
{
  AddPerson(42, "20080101", "19700515", 0);
  AddPerson(43, "20080101", "19700515", 0);
  AddDay(42, "20090310", "H", "480");
  AddDay(42, "20090331", "P", "P480");
  AddDay(42, "20090401", "P", "P480");
  AddDay(42, "20090402", "1", "480");
  AddDay(42, "20091230", "2", "480");
  AddDay(43, "20090402", "1", "480");
  AddDay(42, "20081215", "1", "480");  // outside the range

  const VacationRebuildResult result = RebuildVacationCard({{"42", "P42"}}, "2009", "2009");
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.yearsWritten, 1);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "PlanedBef"), 1.5);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "Planed"), 1);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "TakenBef"), 0);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "Taken"), 3);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Vacation"), "1");
  EXPECT_EQ(Stored(42, 2009, "date_time"), "2010-02-01 10:00:00");

  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacation(nullptr, "20080101", "42", "19700515", "20000103", "", "0331", 0, years, 0);
  const auto year = std::find_if(years.begin(), years.end(), [](const CVacationYear& y) { return y.year == 2009; });
  ASSERT_NE(year, years.end());
  EXPECT_EQ(Stored(42, 2009, "r_planned"), "2.50");
  EXPECT_EQ(Stored(42, 2009, "r_taken"), "3.00");
  EXPECT_EQ(Stored(42, 2009, "r_left"), Figure(year->left));
  EXPECT_EQ(Stored(42, 2009, "r_all"), Figure(year->total));
  EXPECT_EQ(Stored(42, 2009, "r_takeover"), Figure(year->takeover));

  // In hours every day counts its minutes: the half day 4 hours, the others 8.
  g_bVacationInHours = true;
  RebuildVacationCard({{"42", "P42"}}, "2009", "2009");
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "PlanedBef"), 12);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "Taken"), 8 + 16);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Vacation"), "1");  // the row rewritten, not doubled
}

// Vacation years from the birthday in May: a row after each April (the
// year before) and one at the end of the range; from the start of the
// calculation the first month begins on that day.
TEST_F(VacationCardTest, RebuildWritesAYearAtEachEndOfAVacationYear)
{
  AddPerson(42, "20070101", "19700515", 1);
  AddDay(42, "20080420", "P");
  AddDay(42, "20080601", "P");
  AddDay(42, "20091201", "H");
  VacationRebuildResult result = RebuildVacationCard({{"42", "P42"}}, "2008", "2009");
  EXPECT_EQ(result.yearsWritten, 3);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2007, "PlanedBef") + StoredNumber(42, 2007, "Planed"), 1);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2008, "PlanedBef") + StoredNumber(42, 2008, "Planed"), 1);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "PlanedBef") + StoredNumber(42, 2009, "Planed"), 0.5);

  AddPerson(44, "20071215", "19700115", 0);
  AddDay(44, "20071201", "1");  // before the start: not counted
  AddDay(44, "20071217", "1");
  AddDay(44, "20080107", "1");
  result = RebuildVacationCard({{"44", "P44"}}, "", "2008");
  EXPECT_EQ(result.yearsWritten, 2);
  EXPECT_DOUBLE_EQ(StoredNumber(44, 2007, "Taken"), 1);
  EXPECT_DOUBLE_EQ(StoredNumber(44, 2008, "TakenBef"), 1);

  // A person who is not there is skipped; the others go on.
  result = RebuildVacationCard({{"99", "weg"}, {"44", "P44"}}, "2008", "2008");
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.yearsWritten, 1);
}

// Cancelled after the first person: that person's years stay, the next
// person is not touched.
class CancelAfterFirst : public ICalcProgress {
public:
  void Begin(const QString&, const QString&, int total) override { months = total; }
  void SetDaysDone(int done) override { lastDone = done; }
  void End() override { ++ended; }
  bool IsCancelled() const override { return ended > 0; }
  int months = 0;
  int lastDone = 0;
  int ended = 0;
};

TEST_F(VacationCardTest, ACancelledRebuildKeepsTheYearsWrittenAndStopsBeforeTheNextPerson)
{
  AddPerson(42, "20080101", "19700515", 0);
  AddPerson(43, "20080101", "19700515", 0);
  CancelAfterFirst progress;
  const VacationRebuildResult result = RebuildVacationCard({{"42", "a"}, {"43", "b"}}, "2008", "2009", &progress);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(progress.months, 24);
  EXPECT_EQ(progress.lastDone, 24);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Vacation WHERE persid='42'"), "2");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Vacation WHERE persid='43'"), "0");
}

// Another workstation appends the same person's year meanwhile: the value
// lands in that one row.
TEST_F(VacationCardTest, TwoWorkstationsStoringOneYearKeepOneRow)
{
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot none;
  ASSERT_TRUE(other.Query("SELECT rec_num FROM vacation WHERE persid='42' AND year=2009 FOR UPDATE", none));
  ASSERT_TRUE(other.Execute("INSERT INTO vacation (persid, year, sadd) VALUES ('42', 2009, 3)"));
  const QString session = SessionId(theDatabase);
  std::thread workstation([&] {
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  const bool stored = StoreVacationEntry("42", 2009, VacationEntry::Holidays, 28);
  workstation.join();
  EXPECT_TRUE(stored);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Vacation"), "1");
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "Holidays"), 28);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "sadd"), 3);
}

TEST_F(VacationCardTest, OlderIntegerColumnsBecomeDecimalAtStartUp)
{
  Exec("DROP TABLE vacation");
  Exec("CREATE TABLE vacation (rec_num INT AUTO_INCREMENT PRIMARY KEY, year INT, persid VARCHAR(9), holidays INT, "
       "sadd INT, taken DECIMAL(10,2), planed INT, takenbef INT, planedbef INT, correction INT)");
  Exec("INSERT INTO vacation (year, persid, holidays) VALUES (2009, '42', 30)");
  PrepareDatabase();
  EXPECT_TRUE(StoreVacationEntry("42", 2009, VacationEntry::Add, 2.5));
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "sadd"), 2.5);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "holidays"), 30);
}

class VacationPageEditTest : public VacationCardTest {
protected:
  void SetUp() override
  {
    VacationCardTest::SetUp();
    AddPerson(42, "20080101", "19700515", 0);
    Exec("INSERT INTO Vacation (year, persid, holidays) VALUES (2009, '42', 30)");
    RegisterPersonnelWindows();
  }
  void TearDown() override
  {
    SetVacationPageParts({}, {});
    VacationCardTest::TearDown();
  }
  // The open in-cell editor.
  static QLineEdit* Editor(CGridBase& grid)
  {
    for (QLineEdit* edit : grid.viewport()->findChildren<QLineEdit*>())
      if (edit->isVisible())
        return edit;
    return nullptr;
  }
  // Clicks the cell, types the text and confirms it with the key.
  static void TypeInto(CGridBase& grid, int col, int row, const QString& text, Qt::Key key = Qt::Key_Tab)
  {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, col)).center());
    QLineEdit* editor = Editor(grid);
    ASSERT_NE(editor, nullptr) << col << "/" << row;
    editor->setText(text);
    QTest::keyClick(editor, key);
    QApplication::processEvents();
  }
  // The sheet shown on its vacation page; the page's grid.
  static CGridBase& ShowVacationPage(CPersSheet& sheet)
  {
    sheet.resize(900, 600);
    sheet.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
    sheet.ShowPage(3);
    return static_cast<CPersPage4&>(*sheet.Page(3)).Grid();
  }
  static int RowOfYear(CGridBase& grid, const QString& label)
  {
    for (int row = 0; row < grid.rowCount(); ++row)
      if (grid.GetCellText(-1, row) == label)
        return row;
    return -1;
  }
};

TEST_F(VacationPageEditTest, TypedValuesGoToTheYearsRowAndThePageRecomputes)
{
  TestFrame frame(std::vector<PersonEntry>{{"42", "P42"}});
  CPersSheet sheet;
  CGridBase& grid = ShowVacationPage(sheet);
  ASSERT_NE(dynamic_cast<CVacationGrid*>(&grid), nullptr);
  const int row2009 = RowOfYear(grid, "2009");
  const int row2010 = RowOfYear(grid, "2010");
  ASSERT_GE(row2009, 0);
  ASSERT_GE(row2010, 0);
  SaveShot(sheet, "vacation_grid");

  TypeInto(grid, CVacationGrid::kColHolidays, row2009, "28");
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "Holidays"), 28);
  EXPECT_EQ(grid.GetCellText(CVacationGrid::kColHolidays, row2009), "28.00");
  // Editing went on in the additional days of the same year.
  EXPECT_EQ(grid.currentColumn(), CVacationGrid::kColAdd);
  EXPECT_NE(Editor(grid), nullptr);
  QTest::keyClick(Editor(grid), Qt::Key_Escape);

  // A year without a row gets one; the correction shows in the total.
  const QString total = grid.GetCellText(5, row2010);
  TypeInto(grid, CVacationGrid::kColCorrection, row2010, "-2,5");
  EXPECT_EQ(Stored(42, 2010, "Persid"), "42");
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2010, "Correction"), -2.5);
  EXPECT_DOUBLE_EQ(grid.GetCellText(5, row2010).toDouble(), total.toDouble() - 2.5);
  // After the correction editing goes on in the next row, the last staying last.
  EXPECT_EQ(grid.currentColumn(), CVacationGrid::kColHolidays);
  EXPECT_EQ(grid.currentRow(), std::min(row2010 + 1, grid.rowCount() - 1));
  if (Editor(grid))
    QTest::keyClick(Editor(grid), Qt::Key_Escape);

  // Letters are not taken where a number stands: the old value is kept.
  MessageScript messages;
  TypeInto(grid, CVacationGrid::kColAdd, row2009, "zwei");
  EXPECT_TRUE(messages.Shown().empty());
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "sadd"), 0);
  EXPECT_EQ(grid.GetCellText(CVacationGrid::kColAdd, row2009), "0.00");
  if (Editor(grid))
    QTest::keyClick(Editor(grid), Qt::Key_Escape);

  // The computed columns start no edit.
  grid.setCurrentCell(row2009, 5);
  EXPECT_FALSE(grid.StartEdit());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Vacation"), "2");
}

// A correction of more than a year's days (hours, when vacation is counted
// in hours) is refused naming the column, and nothing is stored; within
// the bound a negative correction is taken.
TEST_F(VacationPageEditTest, ACorrectionBeyondAYearIsRefusedAndNothingStored)
{
  TestFrame frame(std::vector<PersonEntry>{{"42", "P42"}});
  CPersSheet sheet;
  CGridBase& grid = ShowVacationPage(sheet);
  const int row = RowOfYear(grid, "2009");
  ASSERT_GE(row, 0);
  // Clicks the correction, selects what it holds and types over it.
  const auto typeOver = [&sheet, &grid, row](const char* typed) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(row, CVacationGrid::kColCorrection)).center());
    QLineEdit* editor = Editor(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(typed));
    SaveShot(sheet, QStringLiteral("vacation_correction_") + QString::fromLatin1(typed));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    if (Editor(grid))
      QTest::keyClick(Editor(grid), Qt::Key_Escape);
  };
  const struct {
    bool inHours;
    const char* typed;
    const char* message;  // empty: stored
    double stored;
  } cases[] = {
    {false, "99999999", "Korr.: eine Korrektur um mehr als 366 Tage", 0},
    {false, "-367", "Korr.: eine Korrektur um mehr als 366 Tage", 0},
    {false, "-366", "", -366},
    {true, "8785", "Korr.: eine Korrektur um mehr als 8784 Stunden", -366},
    {true, "400", "", 400},
  };
  for (const auto& c : cases) {
    g_bVacationInHours = c.inHours;
    MessageScript messages;
    if (*c.message)
      messages.Expect(IDOK, QString::fromUtf8(c.message));
    typeOver(c.typed);
    EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "Correction"), c.stored) << c.typed;
  }
}

TEST_F(VacationPageEditTest, ReadOnlyUsersEditNothing)
{
  GiveRight("MPP001", 1);
  TestFrame frame(std::vector<PersonEntry>{{"42", "P42"}});
  CPersSheet sheet;
  sheet.show();
  sheet.ShowPage(3);
  CGridBase& grid = static_cast<CPersPage4&>(*sheet.Page(3)).Grid();
  for (int col : {1, 3, 4}) {
    grid.setCurrentCell(0, col);
    EXPECT_FALSE(grid.StartEdit()) << col;
  }
}

// "Neuaufbau Urlaub" opens the rebuild; bad years are refused with
// "Datumsfehler !!!" and the page shows the rebuilt card afterwards.
TEST_F(VacationPageEditTest, TheRebuildOpensFromThePageAndRefusesBadYears)
{
  AddDay(42, "20090402", "1");
  AddDay(42, "20090403", "1");
  TestFrame frame(std::vector<PersonEntry>{{"42", "P42"}});
  CPersSheet sheet;
  sheet.show();
  sheet.ShowPage(3);
  auto& page = static_cast<CPersPage4&>(*sheet.Page(3));
  CGridBase& grid = page.Grid();
  const int row2009 = RowOfYear(grid, "2009");
  EXPECT_EQ(grid.GetCellText(6, row2009), "0.00");

  ModalScript modal;
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
  messages.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
  modal.Expect<CVacationRebuildDlg>([&](CVacationRebuildDlg& dialog) {
    auto* from = static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_VRB_FROM));
    auto* to = static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_VRB_TO));
    EXPECT_EQ(from->text(), "2010");
    EXPECT_FALSE(from->isEnabled());
    Click(dialog, IDC_VRB_SINCE_START);
    EXPECT_EQ(from->text(), "");
    Click(dialog, IDC_VRB_USER_DEFINED);
    EXPECT_TRUE(from->isEnabled());
    SaveShot(dialog, "vacation_rebuild");
    from->setText("09");
    Click(dialog, IDOK);
    from->setText("2010");
    to->setText("2009");
    Click(dialog, IDOK);
    EXPECT_TRUE(dialog.isVisible());
    from->setText("2009");
    Click(dialog, IDOK);
  });
  Click(page, IDC_PERS4_REBUILD);
  EXPECT_EQ(messages.Shown().size(), 2u);
  EXPECT_DOUBLE_EQ(StoredNumber(42, 2009, "TakenBef") + StoredNumber(42, 2009, "Taken"), 2);
  EXPECT_EQ(grid.GetCellText(6, row2009), "2.00");
}
// A group goes to worker processes: the window counts its persons, and the
// cards are those the rebuild in this process writes.
TEST_F(VacationPageEditTest, TheRebuildOfAGroupRunsInWorkerProcesses)
{
  if (CalcWorkerCount(3) < 2)
    GTEST_SKIP() << "one core: the rebuild stays in this process";
  AddPerson(43, "20080101", "19700515", 0);
  AddPerson(44, "20080101", "19700515", 1);
  AddDay(42, "20090402", "1");
  AddDay(43, "20090310", "H");
  AddDay(43, "20090331", "P");
  AddDay(44, "20091230", "2");
  const auto cards = [] {
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, year, holidays, planedbef, planed, takenbef, taken, "
                  "r_takeover, r_all, r_taken, r_planned, r_left) ORDER BY persid+0, year SEPARATOR ';') FROM Vacation");
  };
  ASSERT_FALSE(RebuildVacationCard({{"42", ""}, {"43", ""}, {"44", ""}}, "2008", "2009").failed);
  const QString inProcess = cards();
  Exec("DELETE FROM Vacation");
  Exec("INSERT INTO Vacation (year, persid, holidays) VALUES (2009, '42', 30)");

  SetCalcWorkerProgram(QStringLiteral(QUORVALIS_PROGRAM));
  TestFrame frame(std::vector<PersonEntry>{{"42", "P42"}, {"43", "P43"}, {"44", "P44"}});
  CPersSheet sheet;
  sheet.show();
  sheet.ShowPage(3);
  auto& page = static_cast<CPersPage4&>(*sheet.Page(3));
  ModalScript modal;
  modal.Expect<CVacationRebuildDlg>([&](CVacationRebuildDlg& dialog) {
    Click(dialog, IDC_VRB_GROUPS);
    EXPECT_EQ(dialog.Persons().size(), 3u);
    Click(dialog, IDC_VRB_USER_DEFINED);
    static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_VRB_FROM))->setText("2008");
    static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_VRB_TO))->setText("2009");
    Click(dialog, IDOK);
  });
  modal.Expect<CGroupSelectDlg>([](CGroupSelectDlg& group) { Click(group, IDOK); });
  ShownBar bar;
  Click(page, IDC_PERS4_REBUILD);
  SetCalcWorkerProgram(QString());
  EXPECT_EQ(bar.maximum, 3);
  EXPECT_EQ(cards(), inProcess);
}
} // namespace
