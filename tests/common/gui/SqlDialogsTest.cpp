// The SQL command and the SQL list against the test server: refusals, the
// statement as typed or lower-cased, the grid of a result, sorting, a failed
// query asked again, and the printout read back from a PDF.

#include "common/gui/SqlCommandDlg.h"
#include "common/gui/SqlReportDlg.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Leaves the dialog open when the text is refused, so a script can call it several times on the
// same dialog.
void Enter(CSqlCommandDlg& dlg, const QString& text)
{
  static_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_SQL_COMMAND))->setPlainText(text);
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
}

class SqlDialogsTest : public DbTest {
protected:
  void SetUp() override
  {
    // A fresh table restarts AUTO_INCREMENT, so Alpha, beta and Gamma have the record numbers 1, 2
    // and 3 that the tests below expect. Their codes 3, 1, 2 run in another order, which makes
    // sorting by code visible.
    Exec("DROP TABLE IF EXISTS sqltest");
    Exec("CREATE TABLE sqltest (rec_num INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), code INT)");
    Exec("INSERT INTO sqltest (name, code) VALUES ('Alpha', 3), ('beta', 1), ('Gamma', 2)");
  }
  static QStringList Column(CGridBase& grid, int col)
  {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
      texts << grid.GetCellText(col, row);
    return texts;
  }
  // Sends the notice of a heading click without a mouse: the column counts from 1 and row -1 means
  // the heading.
  static void ClickHeading(CGridBase& grid, int col)
  {
    NotifyRecord record;
    record.value[0] = col + 1;
    record.value[1] = -1;
    SendNotify(&grid, NM_GRID_HEADINGCLICKED, record);
  }
};

TEST_F(SqlDialogsTest, CommandRefusesEmptyTextAndSeveralStatementsAndRunsOneAsTyped)
{
  // The boxes are listed in the order of the three entries below: empty text, two statements,
  // success.
  MessageScript boxes;
  boxes.Expect(IDOK, "Bitte SQL_Befehl eingeben!");
  boxes.Expect(IDOK, "nur einen");
  boxes.Expect(IDOK, "SQL_Befehl erfolgreich ausgeführt!");
  ModalScript modal;
  // The script has to be ready before RunSqlCommand, which returns only after the modal dialog has
  // ended.
  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) {
    Enter(dlg, QString());
    EXPECT_TRUE(dlg.isVisible());
    Enter(dlg, "UPDATE sqltest SET name='ZETA' WHERE code=1; DELETE FROM sqltest");
    EXPECT_TRUE(dlg.isVisible());
    Enter(dlg, "UPDATE sqltest SET name='ZETA' WHERE code=1");
  });
  RunSqlCommand(nullptr);
  // The capitals show that the statement ran as typed, and the count of 3 shows that the DELETE
  // behind the semicolon did not run.
  EXPECT_EQ(Scalar("SELECT name FROM sqltest WHERE code=1"), "ZETA");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqltest"), "3");

  boxes.Expect(IDOK, "Fehler bei der Ausführung des SQL-Befehls!");
  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) { Enter(dlg, "UPDATE nosuchtable SET x=1"); });
  RunSqlCommand(nullptr);
}

TEST_F(SqlDialogsTest, ListShowsOneSelectWithItsLiteralsAsTypedWithRecordNumbersAndSortsAscending)
{
  MessageScript boxes;
  boxes.Expect(IDOK, "SELECT");
  ModalScript modal;
  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) {
    Enter(dlg, "DELETE FROM sqltest");
    // BINARY makes the comparison case-sensitive. Under a collation that ignores case, a
    // lower-cased literal would match as well and prove nothing.
    Enter(dlg, "SELECT rec_num, name FROM sqltest WHERE BINARY name = 'Alpha'");
  });
  CSqlReportDlg found;
  found.show();
  // The statement is lower-cased, its literal is not: 'Alpha' finds its row.
  EXPECT_EQ(found.Grid().rowCount(), 1);
  // An index of -1 addresses the headings: column -1 is the row's own, row -1 the column's title.
  EXPECT_EQ(found.Grid().GetCellText(-1, 0), "1");
  EXPECT_EQ(found.Grid().GetCellText(1, 0), "Alpha");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqltest"), "3");

  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) { Enter(dlg, "SELECT name, rec_num, code FROM sqltest ORDER BY name"); });
  CSqlReportDlg list;
  list.show();
  CGridBase& grid = list.Grid();
  EXPECT_EQ(grid.GetCellText(1, -1), "rec_num");
  // "beta" between the capitalised names shows that the server ignores case when ordering; a
  // binary order would put it last.
  EXPECT_EQ(Column(grid, 0), (QStringList{"Alpha", "beta", "Gamma"}));
  EXPECT_EQ(Column(grid, 1), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(grid.GetCellText(-1, 2), "3");
  ClickHeading(grid, 2);
  EXPECT_EQ(Column(grid, 2), (QStringList{"1", "2", "3"}));
  // A second click on the same heading keeps the ascending order instead of reversing it.
  ClickHeading(grid, 2);
  EXPECT_EQ(Column(grid, 2), (QStringList{"1", "2", "3"}));
}

// The list only shows: a SELECT that writes a file or variables, or locks
// rows, is refused before it runs; a statement that ran without a result
// set is not reported as failed.
TEST_F(SqlDialogsTest, ListRefusesWritingAndLockingFormsAndTellsRanFromFailed)
{
  QTemporaryDir dir;
  const QString out = dir.filePath("out.txt");
  MessageScript boxes;
  // One box for each of the four refused forms: OUTFILE, DUMPFILE, a variable and FOR UPDATE.
  for (int i = 0; i < 4; ++i)
    boxes.Expect(IDOK, "zeigt nur an");
  ModalScript modal;
  modal.Expect<CSqlCommandDlg>([&](CSqlCommandDlg& dlg) {
    Enter(dlg, "SELECT * FROM sqltest INTO OUTFILE '" + out + "'");
    Enter(dlg, "SELECT name FROM sqltest LIMIT 1 INTO DUMPFILE '" + out + "'");
    Enter(dlg, "SELECT name INTO @x FROM sqltest LIMIT 1");
    Enter(dlg, "SELECT * FROM sqltest WHERE code = 1 FOR UPDATE");
    EXPECT_TRUE(dlg.isVisible());
    // Here "into" stands inside a literal, so the statement is accepted and no fifth box comes. It
    // finds no row, hence the empty cell below.
    Enter(dlg, "SELECT name FROM sqltest WHERE name = 'into'");
  });
  CSqlReportDlg list;
  list.show();
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_EQ(list.Grid().GetCellText(0, 0), "");

  boxes.Expect(IDOK, "Der SQL-Befehl wurde ausgeführt; er liefert keine Zeilen.");
  // Called directly instead of through the command dialog, so that a statement without a result
  // set gets as far as the server. Having run counts as success.
  EXPECT_TRUE(list.RunQuery("SET @listed = 1"));
}

TEST_F(SqlDialogsTest, AFailedQueryIsAskedAgainAndCancelEndsTheList)
{
  MessageScript boxes;
  boxes.Expect(IDOK, "Fehler bei der Ausführung des SQL-Befehls!");
  ModalScript modal;
  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) { Enter(dlg, "SELECT * FROM nosuchtable"); });
  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) {
    // The failed statement is offered again for correction, so the user need not retype it.
    EXPECT_EQ(static_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_SQL_COMMAND))->toPlainText(), "SELECT * FROM nosuchtable");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDCANCEL))->click();
  });
  CSqlReportDlg list;
  list.show();
  // Although show() was called, cancelling the second question leaves the list closed.
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(list.result(), IDCANCEL);
}

TEST_F(SqlDialogsTest, PrintoutRepeatsTheHeadingsOnEveryPage)
{
  // 120 rows on top of the three from SetUp are enough to need a second page. arg() replaces both
  // places marked %1 with k.
  for (int k = 0; k < 120; ++k)
    Exec(QStringLiteral("INSERT INTO sqltest (name, code) VALUES ('row%1', %1)").arg(k));
  ModalScript modal;
  modal.Expect<CSqlCommandDlg>([](CSqlCommandDlg& dlg) { Enter(dlg, "SELECT name, code FROM sqltest ORDER BY rec_num"); });
  CSqlReportDlg list;
  list.show();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("list.pdf");
  MessageScript boxes;
  boxes.ExpectFile(pdf);
  static_cast<QAbstractButton*>(list.GetDlgItem(IDC_SQLREPORT_PRINT))->click();
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  // This also fails when pdftotext cannot be started, so the tool must be installed where the
  // tests run.
  ASSERT_TRUE(text.waitForFinished());
  // pdftotext ends each page with a form feed, so the empty piece after the last one is skipped.
  const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 2);
  for (const QString& page : pages)
    EXPECT_TRUE(page.contains("name") && page.contains("code")) << page.left(200).toStdString();
  EXPECT_TRUE(pages[0].contains("Alpha"));
  EXPECT_TRUE(pages.last().contains("row119"));
}
} // namespace
