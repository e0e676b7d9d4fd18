// The web-client day overview layout over a real database: the nine
// "0"/"1" characters of the GeneralOptions row WCFIELDS, the apply button
// that comes back when a changed cell is left, and editing of the caption
// column only.
#include "reports/WebDayOverviewDlg.h"

#include "platform/MessageBox.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

class WebDayOverviewDlgTest : public DbTest {
protected:
  // The table is dropped before the dialog is shown, so each test starts without a stored text.
  // Waiting for exposure matters because the tests click at cell positions, which need a laid-out
  // grid.
  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS generaloptions");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    grid = static_cast<CGridBase*>(dlg.GetDlgItem(IDC_WEBDAY_GRID));
  }

  // Takes column before row like the grid's own calls, while the model index wants the row first.
  // The point is in viewport coordinates, so mouse events must go to the viewport.
  QPoint CellPoint(int col, int row) const { return grid->visualRect(grid->model()->index(row, col)).center(); }
  void Click(int col, int row) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(col, row)); }
  // Returns the raw cell texts, which keep a box never set (empty) apart from a cleared one ("0").
  QStringList Boxes() const
  {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
      texts << grid->GetCellText(CWebDayOverviewDlg::COL_OUTPUT, row);
    return texts;
  }
  static QString Stored() { return Scalar("SELECT buffer FROM generaloptions WHERE id = 'WCFIELDS'"); }
  // A closed editor can remain a child of the viewport until Qt deletes it, so being visible
  // counts too.
  bool Editing() const
  {
    const auto* editor = grid->viewport()->findChild<QLineEdit*>();
    return editor && editor->isVisible();
  }
  bool ApplyEnabled() const { return dlg.GetDlgItem(IDOK)->isEnabled(); }
  void Apply() { static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click(); }

  CWebDayOverviewDlg dlg;
  CGridBase* grid = nullptr;
};

TEST_F(WebDayOverviewDlgTest, GridShowsTheNineFieldsAndNoBoxTickedWritesNineZeros)
{
  ASSERT_EQ(grid->columnCount(), 3);
  ASSERT_EQ(grid->rowCount(), 9);
  EXPECT_EQ(grid->GetCellText(0, -1), "Feld");
  EXPECT_EQ(grid->GetCellText(1, -1), "Menübezeichner");
  EXPECT_EQ(grid->GetCellText(2, -1), "Ausgabe");
  EXPECT_EQ(grid->columnWidth(1), 175);
  EXPECT_EQ(grid->GetCellText(0, 3), "letzte Buchung");
  EXPECT_EQ(grid->GetCellText(0, 8), "Tel.-Nr");
  EXPECT_FALSE(grid->verticalHeader()->isVisible());
  // Boxes start empty, not "0", yet saving writes a 0 for each. Apply is enabled before any
  // change, so the defaults can be stored at once.
  EXPECT_EQ(Boxes(), QStringList(9, QString()));
  EXPECT_TRUE(ApplyEnabled());
  SaveShot(dlg, QStringLiteral("WebDayOverviewDlg"));

  Apply();
  EXPECT_EQ(Stored(), "000000000");
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(WebDayOverviewDlgTest, ShortStoredTextShowsClearBoxesAndTheNextSaveWritesNine)
{
  // Works only while the table is still absent, so showing the fixture's dialog must not create
  // it.
  Exec("CREATE TABLE generaloptions (rec_num INT AUTO_INCREMENT PRIMARY KEY, id VARCHAR(30), buffer VARCHAR(150))");
  Exec("INSERT INTO generaloptions (id, buffer) VALUES ('WCFIELDS', '101')");
  CWebDayOverviewDlg reopened;
  reopened.show();
  auto* shown = static_cast<CGridBase*>(reopened.GetDlgItem(IDC_WEBDAY_GRID));
  QStringList boxes;
  for (int row = 0; row < 9; ++row)
    boxes << shown->GetCellText(CWebDayOverviewDlg::COL_OUTPUT, row);
  EXPECT_EQ(boxes, (QStringList{"1", "0", "1", "", "", "", "", "", ""}));
  static_cast<QAbstractButton*>(reopened.GetDlgItem(IDOK))->click();
  // The three stored characters stay in place and the six empty boxes are filled up with zeros.
  // The row count of 1 shows that the existing row was updated.
  EXPECT_EQ(Stored(), "101000000");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM generaloptions"), "1");
}

TEST_F(WebDayOverviewDlgTest, TickComesBackToApplyOnlyWhenTheCellIsLeft)
{
  // Apply is enabled on opening, so a first save is needed to disable it; otherwise its return
  // couldn't be seen.
  Apply();
  grid->setFocus();
  Click(2, 0);  // enters the cell and ticks it
  EXPECT_EQ(grid->GetCellText(2, 0), "1");
  EXPECT_FALSE(ApplyEnabled());
  Click(0, 0);  // leaves it changed
  EXPECT_TRUE(ApplyEnabled());
  Apply();
  EXPECT_EQ(Stored(), "100000000");
}

TEST_F(WebDayOverviewDlgTest, DoubleClickEditsTheCaptionColumnOnly)
{
  grid->setFocus();
  // The caption column comes last, so no editor opened there can still be visible while the other
  // two are checked.
  for (const int col : {0, 2, 1}) {
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(col, 4));
    QApplication::processEvents();
    EXPECT_EQ(Editing(), col == 1) << col;
  }
}
