// The list generator worked by its control ids over a real database: a list
// is defined, saved, reloaded, copied, renamed and deleted; bad input gets
// a message and writes nothing; RunReport takes the persons of the period.
#include "ReportFixture.h"
#include "reports/ListGeneratorDlg.h"

#include "common/data/Database.h"
#include "common/gui/FilterDlg.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <thread>

namespace {
using Dlg = CListGeneratorDlg;

// Fixture for the list generator. Every test starts with two rows in report: Alpha of kind 'r',
// which the dialog lists, and Web of kind 'w', which it leaves out. That is why ListCount() is one
// higher than the number of names in the grid.
class ListGeneratorDlgTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    // The base set-up has to run first, because the ALTER below needs an open database and an
    // existing report table.
    ReportTest::SetUpTestSuite();
    // The schema preparation at start-up adds the kind of definition.
    Exec("ALTER TABLE report ADD COLUMN IF NOT EXISTS reptype varchar(1) NOT NULL DEFAULT ''");
  }

  // Runs before each test, so a right lowered by one test is back at 0, full access, for the next.
  // Format1 shows the stored layout of a column: the format padded with blanks to 15 characters,
  // then the formula from position 15 on.
  void SetUp() override
  {
    GiveRight(QStringLiteral("MPW007"), 0);
    // Field3 names a code the catalog no longer has.
    AddDefinition("Alpha", {{"reptype", "r"}, {"PerPerson", "1"}, {"PageFormat", "0"}, {"Date", "1"},
                            {"Field0", "10"}, {"Header0", "Tag"}, {"Field1", "21"}, {"Header1", "Zeit"},
                            {"Format1", QStringLiteral("HH:MM").leftJustified(15) + "F1+F2"}, {"Line1", "1"},
                            {"Field2", "22"}, {"Header2", "Zahl"}, {"Field3", "999"}, {"Header3", "Weg"},
                            {"Field4", "60"}, {"Header4", "Kosten"}, {"Code", "77"}});
    AddDefinition("Web", {{"reptype", "w"}});
  }

  // This cast and those in the next three helpers are unchecked, so the id must belong to a
  // control of that very type.
  static QAbstractButton* Button(Dlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Edit(Dlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static CGridBase& Fields(Dlg& dlg) { return *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_LG_FIELDS)); }
  static CGridBase& Names(Dlg& dlg) { return *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_LG_NAMES)); }
  // Moves the grid's current cell, which makes the dialog load that list. An unknown name leaves
  // the selection as it was and fails the ASSERT below, but that ends just this helper: the
  // calling test runs on.
  static void SelectList(Dlg& dlg, const QString& name)
  {
    CGridBase& names = Names(dlg);
    for (int row = 0; row < names.rowCount(); ++row)
      if (names.GetCellText(0, row) == name)
        names.setCurrentCell(row, 0);
    ASSERT_EQ(dlg.SelectedName(), name);
  }
  // Joins the five cells in grid order: field, formula, format, line, heading. An empty row
  // therefore reads "||||".
  static QString Row(Dlg& dlg, int row)
  {
    QStringList cells;
    for (int col = 0; col < 5; ++col)
      cells << Fields(dlg).GetCellText(col, row);
    return cells.join(QLatin1Char('|'));
  }
  // A column of the list's row; a null text when there is no such row.
  static QString Stored(const QString& name, const QString& column)
  {
    Snapshot rows;
    // The column name is pasted into the statement because a placeholder can stand for a value but
    // not for a column, so callers pass fixed names. The list's name is bound. An SQL NULL also
    // comes back as a null text, so tests that ask whether a row exists query Name.
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM report WHERE name=? AND reptype='r'"),
                                  {name}, rows));
    return rows.rows.empty() ? QString() : rows.rows.front()[0].value_or(QString());
  }
  static int ListCount()
  {
    Snapshot rows;
    // Counts rows of every kind, the web list included, so a row written with the wrong reptype
    // would show up here too.
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM report"), rows));
    return rows.rows.front()[0].value_or(QString()).toInt();
  }
  // Runs the dialog modally with the step working it.
  template <class Step>
  static void Work(Step step)
  {
    ModalScript modal;
    // The expectation must be set before DoModal(), which blocks until the dialog ends. An ASSERT
    // that fails inside the step returns from the step alone, so EndDialog() is still reached and
    // the test cannot hang in the modal loop.
    modal.Expect<Dlg>([&](Dlg& dlg) {
      step(dlg);
      dlg.EndDialog(IDCANCEL);
    });
    Dlg dlg;
    dlg.DoModal();
  }
};

TEST_F(ListGeneratorDlgTest, ListIsDefinedSavedReloadedCopiedRenamedAndDeleted)
{
  Work([&](Dlg& dlg) {
    // The first list is shown with its own grouping; the lost field drops out.
    EXPECT_EQ(Names(dlg).rowCount(), 1);
    // Nothing was selected by the test: opening the dialog already loads the first list.
    EXPECT_EQ(Edit(dlg, IDC_LG_NAME)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_LG_GROUPING))->currentIndex(), 1);
    EXPECT_TRUE(Button(dlg, IDC_LG_LANDSCAPE)->isChecked());
    EXPECT_EQ(Row(dlg, 0), QStringLiteral("Datum||||Tag"));
    // The stored Format1 is taken apart again: the first 15 characters without their padding give
    // "HH:MM", the rest gives the formula "F1+F2".
    EXPECT_EQ(Row(dlg, 1), QStringLiteral("Zeit 3|F1+F2|HH:MM|1|Zeit"));
    // Row 3 shows what was stored as Field4, code 60, because the unknown code 999 in Field3 takes
    // up no row.
    EXPECT_EQ(Row(dlg, 3), QStringLiteral("Kosten||||Kosten"));
    SaveShot(dlg, QStringLiteral("list-generator"));

    // Saved again, the columns close up and the grouping stays.
    Button(dlg, IDOK)->click();
    // Columns are numbered by grid row on saving, so code 60 moves from Field4 to Field3 for good.
    EXPECT_EQ(Stored("Alpha", "Field3"), QStringLiteral("60"));
    EXPECT_EQ(Stored("Alpha", "PerPerson"), QStringLiteral("1"));
    EXPECT_EQ(Stored("Alpha", "Code"), QStringLiteral("77")); // columns of export masks stay

    // Starts an empty list. Alpha's row is left alone, as the later count of rows confirms.
    Button(dlg, IDC_LG_ADD)->click();
    EXPECT_EQ(Row(dlg, 0), QStringLiteral("||||"));
    Edit(dlg, IDC_LG_NAME)->setText(QStringLiteral("Beta"));
    Edit(dlg, IDC_LG_TITLE)->setText(QStringLiteral("Monatsliste"));
    Button(dlg, IDC_LG_NO_BREAK)->click();
    EditGridCell(Fields(dlg), Dlg::ColField, 0, QStringLiteral("Datum"));
    EditGridCell(Fields(dlg), Dlg::ColHeading, 0, QStringLiteral("Tag"));
    EditGridCell(Fields(dlg), Dlg::ColField, 1, QStringLiteral("Zeit 3"));
    EditGridCell(Fields(dlg), Dlg::ColFormat, 1, QStringLiteral("HH:MM"));
    // 35 characters is the longest formula a cell takes. With the 15 of the format the stored
    // column reaches 50 characters, so this also shows that nothing is cut off on the way to the
    // database.
    EditGridCell(Fields(dlg), Dlg::ColFormula, 1, QString(35, QLatin1Char('7')));
    EditGridCell(Fields(dlg), Dlg::ColLine, 1, QStringLiteral("1"));
    EditGridCell(Fields(dlg), Dlg::ColHeading, 1, QStringLiteral("Zeit"));
    Button(dlg, IDOK)->click();
    // After the save the new name is the selected one, so further edits go to Beta and not to the
    // list shown before.
    EXPECT_EQ(dlg.SelectedName(), QStringLiteral("Beta"));
    // The grid holds the field's text, the table its code: "Datum" is turned back into 10.
    EXPECT_EQ(Stored("Beta", "Field0"), QStringLiteral("10"));
    EXPECT_EQ(Stored("Beta", "Format1"), QStringLiteral("HH:MM").leftJustified(15) + QString(35, QLatin1Char('7')));
    EXPECT_EQ(Stored("Beta", "PageFormat"), QStringLiteral("2"));
    // Alpha, shown before, had grouping 1. The 0 here proves that a new list does not inherit it.
    EXPECT_EQ(Stored("Beta", "PerPerson"), QStringLiteral("0"));
    EXPECT_EQ(Stored("Beta", "Salden"), QStringLiteral("T"));

    // Leaving Beta and coming back makes the dialog load it anew, so the row compared below comes
    // from the saved list and not from what was typed.
    SelectList(dlg, QStringLiteral("Alpha"));
    SelectList(dlg, QStringLiteral("Beta"));
    EXPECT_EQ(Row(dlg, 1), QStringLiteral("Zeit 3|") + QString(35, QLatin1Char('7')) + QStringLiteral("|HH:MM|1|Zeit"));
    EXPECT_TRUE(Button(dlg, IDC_LG_NO_BREAK)->isChecked() && Button(dlg, IDC_LG_DAYLIST)->isChecked());

    // A copy keeps the shown columns but clears the name, so it cannot be saved over its source by
    // accident. Beta must still exist afterwards, since the comparison below reads both rows.
    Button(dlg, IDC_LG_COPY)->click();
    EXPECT_EQ(Edit(dlg, IDC_LG_NAME)->text(), QString());
    Edit(dlg, IDC_LG_NAME)->setText(QStringLiteral("Gamma"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Stored("Gamma", "Format1"), Stored("Beta", "Format1"));

    // A changed name without Add or Copy before it is a rename: the existing row is updated, so
    // Gamma vanishes and the number of rows stays at 4.
    Edit(dlg, IDC_LG_NAME)->setText(QStringLiteral("Delta"));
    Button(dlg, IDOK)->click();
    EXPECT_TRUE(Stored("Gamma", "Name").isNull());
    EXPECT_EQ(Stored("Delta", "Name"), QStringLiteral("Delta"));
    EXPECT_EQ(ListCount(), 4); // Alpha, Beta, Delta and the web list

    {
      MessageScript script;
      // The first question is answered with no and must leave all 4 rows. The second, answered
      // with yes, removes one.
      script.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
      Button(dlg, IDC_LG_DELETE)->click();
      EXPECT_EQ(ListCount(), 4);
      script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
      Button(dlg, IDC_LG_DELETE)->click();
    }
    EXPECT_TRUE(Stored("Delta", "Name").isNull());
    EXPECT_EQ(ListCount(), 3);
    // Alpha and Beta remain in the grid, and the web list makes the third row in the table.
    EXPECT_EQ(Names(dlg).rowCount(), 2);
  });
}

TEST_F(ListGeneratorDlgTest, BadInputGetsAMessageAndWritesNothing)
{
  Work([&](Dlg& dlg) {
    // Taken before the first refused save, so one comparison after the three attempts covers them
    // together.
    const int before = ListCount();
    MessageScript script;
    Button(dlg, IDC_LG_ADD)->click();
    EditGridCell(Fields(dlg), Dlg::ColField, 0, QStringLiteral("Datum"));
    // Name and heading are both missing here, yet one message is expected: the name is checked
    // first and the save stops there. Each further attempt mends the previous fault to reach the
    // next check.
    script.Expect(IDOK, QStringLiteral("Listennamen"));
    Button(dlg, IDOK)->click();
    Edit(dlg, IDC_LG_NAME)->setText(QStringLiteral("Neu"));
    script.Expect(IDOK, QStringLiteral("Spaltenbezeichner"));
    Button(dlg, IDOK)->click();
    EditGridCell(Fields(dlg), Dlg::ColHeading, 0, QStringLiteral("Tag"));
    // Differs from the stored "Alpha" in case alone and still counts as taken.
    Edit(dlg, IDC_LG_NAME)->setText(QStringLiteral("alpha")); // another list's name
    script.Expect(IDOK, QStringLiteral("gibt es bereits"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(ListCount(), before);

    // The message comes up while the cell is being edited, not on saving, so it has to be expected
    // before the edit. The text is then cut and kept: 20 characters become 15, and 40 in the
    // formula below become 35.
    script.Expect(IDOK, QStringLiteral("höchstens 15 Zeichen"));
    EditGridCell(Fields(dlg), Dlg::ColFormat, 0, QString(20, QLatin1Char('9')));
    EXPECT_EQ(Fields(dlg).GetCellText(Dlg::ColFormat, 0), QString(15, QLatin1Char('9')));
    script.Expect(IDOK, QStringLiteral("höchstens 35 Zeichen"));
    EditGridCell(Fields(dlg), Dlg::ColFormula, 0, QString(40, QLatin1Char('1')));
    EXPECT_EQ(Fields(dlg).GetCellText(Dlg::ColFormula, 0), QString(35, QLatin1Char('1')));
  });
}

// Another workstation deleted the list meanwhile: the save writes no row.
TEST_F(ListGeneratorDlgTest, SaveOfAListDeletedMeanwhileWritesNothing)
{
  Work([&](Dlg& dlg) {
    // The dialog has loaded Alpha already, so it still offers the list for saving after the row is
    // gone.
    Exec("DELETE FROM report WHERE name = 'Alpha'");
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("gibt es nicht mehr"));
    Button(dlg, IDOK)->click();
    // The web list is the one row left. A save that fell back to inserting would make it 2.
    EXPECT_EQ(ListCount(), 1);
  });
}

// The field grid's pop-up menu inserts an empty row or closes a gap.
TEST_F(ListGeneratorDlgTest, MenuInsertsAndDeletesFieldRows)
{
  Work([&](Dlg& dlg) {
    CGridBase& fields = Fields(dlg);
    // Sends what the grid sends when a menu item is picked: the item's id travels in record.code,
    // while the row is taken from the current cell, which must be set first.
    const auto menu = [&fields](int item, int row) {
      fields.setCurrentCell(row, 0);
      NotifyRecord record;
      record.code = item;
      SendNotify(&fields, NM_GRID_MENUCOMMAND, record);
    };
    // Kept as text before the insert, so the test can follow the row down to 2 and back up to 1.
    const QString second = Row(dlg, 1);
    menu(IDM_LG_INSERT_ROW, 1);
    EXPECT_EQ(Row(dlg, 1), QStringLiteral("||||"));
    EXPECT_EQ(Row(dlg, 2), second);
    menu(IDM_LG_DELETE_ROW, 1);
    EXPECT_EQ(Row(dlg, 1), second);
    // Deleting pulls the rows below up by one, and the last row is left empty.
    EXPECT_EQ(Row(dlg, Dlg::kFieldRows - 1), QStringLiteral("||||"));
  });
}

// Another workstation stores a list of the same name at the same time: the
// one that comes second is refused and nothing is stored twice.
TEST_F(ListGeneratorDlgTest, TwoWorkstationsSavingOneNameStoreOneList)
{
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  // The second connection holds its lock and its uncommitted row until the COMMIT in the thread.
  // Without the open transaction Save() would find a finished row and the race would not be
  // tested.
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot none;
  ASSERT_TRUE(other.Query("SELECT rec_num FROM report WHERE name='Neu' AND reptype='r' FOR UPDATE", none));
  ASSERT_TRUE(other.Execute("INSERT INTO report (Name, reptype, Header) VALUES ('Neu', 'r', 'dort')"));
  // Read before the thread starts, because this connection is busy inside Save() while the thread
  // needs the id.
  const QString session = SessionId(theDatabase);
  // Save() blocks the main thread on the lock, so the commit has to come from another one. It
  // waits until the session is seen waiting: an earlier commit would miss the overlap.
  std::thread workstation([&] {
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  // The empty first argument means there is no old name, so this is a new list and not a rename.
  const auto result = CReportDefStore(QStringLiteral("r")).Save(QString(), {{QStringLiteral("Name"), QStringLiteral("Neu")},
                                                                           {QStringLiteral("Header"), QStringLiteral("hier")}});
  // The thread uses other and session by reference, so it must end before they go out of scope.
  // Destroying a thread that was not joined would also terminate the program.
  workstation.join();
  EXPECT_EQ(result, CReportDefStore::SaveResult::NameTaken);
  // The header of the first writer stands, so the refused save has not overwritten it either.
  EXPECT_EQ(Stored("Neu", "Header"), QStringLiteral("dort"));
  EXPECT_EQ(ListCount(), 3);
}

TEST_F(ListGeneratorDlgTest, WithoutFullAccessNothingIsSavedOrDeleted)
{
  // Must come before Work(), which builds the dialog. It replaces the 0 given in SetUp().
  GiveRight(QStringLiteral("MPW007"), 4); // level 1
  Work([&](Dlg& dlg) {
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_LG_DELETE)->isEnabled());
  });
}

TEST_F(ListGeneratorDlgTest, RunReportTakesThePersonsOfThePeriod)
{
  // Four persons around March 2024: Anna is there throughout, Bert starts in April, Carla left on
  // the last day of February and Dora leaves on the first day of March. Dora is the edge case: one
  // day inside the period is enough.
  Exec("INSERT INTO persstam (FileNr, Name, StartCyc, `Leave`) VALUES (1, 'Anna', '20230101', ''),"
       " (2, 'Bert', '20240401', ''), (3, 'Carla', '20230101', '20240229'), (4, 'Dora', '20230101', '20240301')");
  QStringList opened;
  // Takes the place of the report window and writes down the request: one line with name and
  // period, then the file number of each entry along the next chain.
  SetReportOpener([&opened](CReportRequest* request) {
    opened << request->m_strName + QLatin1Char(' ') + request->m_strFrom + QLatin1Char('-') + request->m_strTo;
    for (const GroupPersonNode* entry = request->m_pPersons; entry; entry = entry->next)
      opened << entry->fileNr;
  });
  // Fills the filter with the entries 1 to 4, whose numbers stand in column -1, the row heading.
  // The dates are typed as "01.03.24" and must reach the request as 20240301.
  auto confirm = [](CFilterDlg& filter) {
    filter.m_list.setRowCount(4);
    for (int row = 0; row < 4; ++row) {
      filter.m_list.SetCellText(-1, row, QString::number(row + 1));
      filter.m_list.SetCellText(0, row, QStringLiteral("P"));
      filter.m_list.SetCellText(1, row, QStringLiteral("1"));
    }
    filter.SetDlgItemText(IDC_FILTER_FROM, QStringLiteral("01.03.24"));
    filter.SetDlgItemText(IDC_FILTER_TO, QStringLiteral("31.03.24"));
    static_cast<QAbstractButton*>(filter.GetDlgItem(IDOK))->click();
  };
  // PerPerson 0 makes the entries persons, so they are checked against the period. Alpha has
  // PerPerson 1 and gets the same four entries unfiltered.
  AddDefinition("Personen", {{"reptype", "r"}, {"PerPerson", "0"}, {"Field0", "10"}, {"Header0", "Tag"}});
  {
    ModalScript modal;
    modal.Expect<CFilterDlg>(confirm);
    Dlg::RunReport(QStringLiteral("Personen"));
  }
  // Bert starts after the period, Carla left before it.
  EXPECT_EQ(opened, QStringList({"Personen 20240301-20240331", "1", "4"}));
  // The opener goes on appending to the same list, so it is emptied before each further run.
  opened.clear();
  // A department list's entries are departments: the report resolves them.
  {
    ModalScript modal;
    modal.Expect<CFilterDlg>(confirm);
    Dlg::RunReport(QStringLiteral("Alpha"));
  }
  EXPECT_EQ(opened, QStringList({"Alpha 20240301-20240331", "1", "2", "3", "4"}));
  opened.clear();
  {
    ModalScript modal;
    modal.Expect<CFilterDlg>([](CFilterDlg& filter) { filter.EndDialog(IDCANCEL); });
    Dlg::RunReport(QStringLiteral("Alpha"));
  }
  // A cancelled filter must not reach the opener at all: even an empty request would have left its
  // name line here.
  EXPECT_TRUE(opened.isEmpty());
  // The opener refers to the local list opened, so it must be taken out before this function
  // returns.
  SetReportOpener({});
}

TEST_F(ListGeneratorDlgTest, CommandsReachTheDialogAndTheToolBoxCall)
{
  // The registry finds dialog and function by their text names, so they must be registered before
  // the two calls below.
  RegisterListGenerator();
  ModalScript modal;
  modal.Expect<Dlg>([](Dlg& dlg) { dlg.EndDialog(IDCANCEL); });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CListGeneratorDlg"), nullptr), IDCANCEL);
  modal.Expect<CFilterDlg>([](CFilterDlg& filter) { filter.EndDialog(IDCANCEL); });
  // The call counts as handled although the filter was cancelled: true says that the name was
  // found, not that a report was opened.
  EXPECT_TRUE(ShellRegistry().Call(QStringLiteral("CListGeneratorDlg::RunReport"), QStringLiteral("Alpha")));
}
} // namespace
