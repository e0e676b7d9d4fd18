// The statistics generator worked by its control ids over a real database:
// a statistic is created, saved, copied and deleted; bad input gets a
// message and writes nothing; "Tabelle" and "Grafik" run the stored
// definition through the filter dialog into the result table, the chart
// window or a configured chart program.
#include "statistics/gui/StatisticChartDlg.h"
#include "statistics/gui/StatisticDlg.h"
#include "statistics/gui/StatisticGenDlg.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/ProgramStarter.h"
#include "support/FilterInput.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {
using Dlg = CStatisticGenDlg;

// Runs the dialog modally over a statistic table that SetUp drops before each test, while the
// persons, the catalog and the counters are stored once for the whole suite. Work() opens the
// dialog and hands it to a step, AddStatistic() creates the table and a row where a test needs
// one, and Stored() and Count() read the result straight from the database, past the dialog.
class StatisticGenDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "ListFlds", "McDef", "ct202403"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO persstam (FileNr, Name, Dptmt) VALUES (7, 'Adam', 3), (8, 'Berta', 3)");
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Ist', 6, 'Counter', 5, 'Ist'),"
         " ('Soll', 7, 'Counter', 5, 'Soll'), ('Formel', 154, 'NODB', 5, '')");
    // Per week this gives Adam 780 Ist and 900 Soll in week 10 and nothing in week 11, and Berta
    // 500 and 450 in week 10, then 100 and 450 in week 11. The expected table cells and chart data
    // are derived from these sums.
    Exec("INSERT INTO ct202403 (CardNr, Datum, Ist, Soll) VALUES ('7', '20240304', 480, 450), ('7', '20240305', 300, 450),"
         " ('8', '20240304', 500, 450), ('8', '20240311', 100, 450)");
  }

  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    ApplicationProfile()->setValue(QStringLiteral("Folders/CommonData"), m_common.path());
    // The table is missing afterwards, not just empty. A test that reads it must first call
    // AddStatistic() or let the dialog store something.
    Exec("DROP TABLE IF EXISTS statistic");
  }
  void TearDown() override
  {
    // The program starter is shared by the whole process, so a lambda installed by one test must
    // not remain for the next.
    SetProgramStarter({});
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  // A stored statistic: Ist and Soll of each person per week, Soll flagged for the chart.
  static void AddStatistic(const QString& storedName, const QString& sepLines = QStringLiteral("0"))
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Statistic")));
    StatisticLocation location;
    // The second character of a stored name is the orientation digit, so " 1Woche" gives 1.
    // Location carries the same value, and taking it from the name keeps the two in step.
    location.orientation = LeadingInt(storedName.mid(1, 1));
    location.axisTitle = QStringLiteral("Minuten");
    location.value1 = 1;
    // Field1, the Soll column, has Line1 '110': chart flag 1, then type 10. The other two columns
    // have flag 0. Field2 is the formula column, whose formula begins after the 15 characters of
    // its format; F1 and F2 are the first two columns, so it yields Ist minus Soll.
    Exec(QStringLiteral("INSERT INTO statistic (Name, Header, PersHead, Period, PerPerson, Sums, WeekSum, SepLines,"
                        " Location, Field0, Format0, Header0, Line0, Field1, Format1, Header1, Line1, Field2, Format2,"
                        " Header2, Line2) VALUES ('%1', 'Wochenzeiten', '1', '1', '0', '0', '1', '%2', '%3',"
                        " '6', 'MIN', 'Ist', '0 3', '7', 'MIN', 'Soll', '110', '154', '%4', 'Diff', '0 3')")
             .arg(storedName, sepLines, FormatLocation(location), QStringLiteral("MIN").leftJustified(15) + "F1 - F2"));
  }

  static QAbstractButton* Button(Dlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Edit(Dlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static QComboBox* Combo(Dlg& dlg, int id) { return static_cast<QComboBox*>(dlg.GetDlgItem(id)); }
  static CGridBase& Grid(CAppDialog& dlg, int id) { return *static_cast<CGridBase*>(dlg.GetDlgItem(id)); }
  // The result is empty for a missing row, for NULL and for an empty value alike. Asking for Name
  // tells whether the row exists, since a row found by a non-empty name cannot have an empty one.
  // The column is pasted into the SQL because only values can be bound.
  static QString Stored(const QString& name, const QString& column)
  {
    Snapshot rows;
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM statistic WHERE name=?"),
                                  {name}, rows));
    return rows.rows.empty() ? QString() : rows.rows.front()[0].value_or(QString());
  }
  static int Count() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM statistic")).toInt(); }

  template <class Step>
  static void Work(Step step)
  {
    ModalScript modal;
    // The expectation has to be queued before DoModal(), which does not return until the dialog is
    // closed. The step gets the same script so that it can queue the dialogs its own clicks will
    // open. A failed ASSERT in a step leaves only the step, so EndDialog() still runs and the test
    // does not hang.
    modal.Expect<Dlg>([&](Dlg& dlg) {
      step(dlg, modal);
      dlg.EndDialog(IDCANCEL);
    });
    Dlg dlg;
    dlg.DoModal();
  }

  // Both persons, 4 to 17 March 2024.
  static void ConfirmBoth(CFilterDlg& filter)
  {
    ConfirmFilter(filter, {{"7", "Adam"}, {"8", "Berta"}}, QStringLiteral("04.03.24"), QStringLiteral("17.03.24"));
  }

  QTemporaryDir m_config;
  QTemporaryDir m_common;
};

TEST_F(StatisticGenDlgTest, StatisticIsCreatedSavedCopiedAndDeleted)
{
  // With SepLines '1' this row counts as internal. It makes the list test meaningful and is why
  // the row counts below start at 1 and not at 0.
  AddStatistic(QStringLiteral(" 0Intern 3"), QStringLiteral("1"));
  Work([&](Dlg& dlg, ModalScript&) {
    // Internal statistics stay out of the list; the grid has ten empty rows.
    EXPECT_EQ(Grid(dlg, IDC_SG_LIST).rowCount(), 0);
    CGridBase& fields = Grid(dlg, IDC_SG_FIELDS);
    EXPECT_EQ(fields.rowCount(), 10);

    Button(dlg, IDC_SG_ADD)->click();
    Edit(dlg, IDC_SG_NAME)->setText(QStringLiteral("Absence days"));
    Combo(dlg, IDC_SG_ORIENTATION)->setCurrentIndex(1);
    Combo(dlg, IDC_SG_INTERVAL)->setCurrentIndex(2);
    Edit(dlg, IDC_SG_VALUE1)->setText(QStringLiteral("5"));
    Button(dlg, IDC_SG_3D)->click();
    Button(dlg, IDC_SG_VALUE_LABELS)->click();
    Combo(dlg, IDC_SG_FRAME)->setCurrentIndex(3);
    Combo(dlg, IDC_SG_PALETTE)->setCurrentIndex(1);
    static_cast<CColorButton*>(dlg.GetDlgItem(IDC_SG_FRAME_COLOR))->ChooseColor(QColor(10, 20, 30));
    Edit(dlg, IDC_SG_AXIS)->setText(QStringLiteral("Stunden"));
    EditGridCell(fields, Dlg::ColField, 0, QStringLiteral("Ist"));
    // Row 1 is deliberately left without a field between two used rows. It needs no title, and its
    // slot must be stored empty without row 2 moving up.
    EditGridCell(fields, Dlg::ColField, 1, QStringLiteral("<keine>"));
    EditGridCell(fields, Dlg::ColField, 2, QStringLiteral("Formel"));
    // No format is chosen for this row, so the formula must still start at position 15, behind
    // blanks only.
    EditGridCell(fields, Dlg::ColFormula, 2, QString(25, QLatin1Char('1')));
    EditGridCell(fields, Dlg::ColHeader, 2, QStringLiteral("Formel"));
    EditGridCell(fields, Dlg::ColChart, 2, QStringLiteral("1"));
    EditGridCell(fields, Dlg::ColType, 2, QStringLiteral("Spline"));
    {
      // A field without a title is refused, and nothing is written.
      MessageScript messages;
      // The fault is in row 0, which has a field but no title yet; row 2 has both.
      messages.Expect(IDOK, QStringLiteral("Bitte definieren Sie für alle ausgewählten Felder\neinen Spaltenbezeichner."));
      Button(dlg, IDOK)->click();
      EXPECT_EQ(messages.Shown().front().title, QStringLiteral("Fehler"));
    }
    EXPECT_EQ(Count(), 1);
    EditGridCell(fields, Dlg::ColHeader, 0, QStringLiteral("Zeit"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(dlg.IsNew());
    // The prefix digit is the orientation index chosen above. The same 1 is the last of the four
    // digits "1011" in Location.
    EXPECT_EQ(dlg.SelectedName(), QStringLiteral(" 1Absence days"));
    EXPECT_EQ(Stored(" 1Absence days", "Location"),
              QStringLiteral("    5    01011        0 3 1 10 20 30255255255255255255Stunden             "));
    EXPECT_EQ(Stored(" 1Absence days", "WeekSum"), QStringLiteral("2"));
    EXPECT_EQ(Stored(" 1Absence days", "Field0"), QStringLiteral("6"));
    EXPECT_EQ(Stored(" 1Absence days", "Field1"), QString());
    EXPECT_EQ(Stored(" 1Absence days", "Format2"), QString(15, QLatin1Char(' ')) + QString(25, QLatin1Char('1')));
    // Chart flag 1 followed by type 5 in two characters, for "Spline". Row 0, where neither was
    // entered, gets "013": flag off and no chart type.
    EXPECT_EQ(Stored(" 1Absence days", "Line2"), QStringLiteral("1 5"));
    EXPECT_EQ(Stored(" 1Absence days", "Line0"), QStringLiteral("013"));
    EXPECT_EQ(Grid(dlg, IDC_SG_LIST).GetCellText(1, 0), QStringLiteral("Absence days"));
    EXPECT_EQ(Grid(dlg, IDC_SG_LIST).item(0, 0)->background().color(), QColor(0, 255, 0));
    SaveShot(dlg, QStringLiteral("statistic-generator"));

    Button(dlg, IDC_SG_COPY)->click();
    // Copying empties the name but keeps the other input. The new name alone is enough to store a
    // second row, and the prefix 1 of " 1Kopie" shows that the orientation was kept too.
    EXPECT_EQ(Edit(dlg, IDC_SG_NAME)->text(), QString());
    Edit(dlg, IDC_SG_NAME)->setText(QStringLiteral("Kopie"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Stored(" 1Kopie", "Format2"), Stored(" 1Absence days", "Format2"));
    EXPECT_EQ(Grid(dlg, IDC_SG_LIST).rowCount(), 2);

    // Loading the first again shows what was stored.
    Grid(dlg, IDC_SG_LIST).setCurrentCell(0, 1);
    EXPECT_EQ(Edit(dlg, IDC_SG_NAME)->text(), QStringLiteral("Absence days"));
    EXPECT_EQ(fields.GetCellText(Dlg::ColFormula, 2), QString(25, QLatin1Char('1')));
    EXPECT_EQ(fields.GetCellText(Dlg::ColType, 2), QStringLiteral("Spline"));
    // A value of 0 is shown as an empty field, although Location stores the digit.
    EXPECT_EQ(Edit(dlg, IDC_SG_VALUE2)->text(), QString());

    // "Zeile einfügen" and "Zeile löschen" of the field grid's menu.
    const auto menu = [&](int row, int command) {
      fields.setCurrentCell(row, 0);
      NotifyRecord record;
      record.code = command;
      SendNotify(&fields, NM_GRID_MENUCOMMAND, record);
    };
    menu(0, IDM_SG_INSERT_ROW);
    // Inserting adds an eleventh row and pushes everything below down by one, so "Formel" moves
    // from row 2 to row 3. Deleting the same row brings both fields back to where they were.
    EXPECT_EQ(fields.rowCount(), 11);
    EXPECT_EQ(fields.GetCellText(Dlg::ColField, 0), QString());
    EXPECT_EQ(fields.GetCellText(Dlg::ColField, 3), QStringLiteral("Formel"));
    menu(0, IDM_SG_DELETE_ROW);
    EXPECT_EQ(fields.GetCellText(Dlg::ColField, 0), QStringLiteral("Ist"));
    EXPECT_EQ(fields.GetCellText(Dlg::ColField, 2), QStringLiteral("Formel"));

    MessageScript messages;
    messages.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
    Button(dlg, IDC_SG_DELETE)->click();
    // Three rows are the internal one, "Absence days" and "Kopie"; answering No leaves all of
    // them.
    EXPECT_EQ(Count(), 3);
    messages.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
    Button(dlg, IDC_SG_DELETE)->click();
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Stored(" 1Absence days", "Name"), QString());
    EXPECT_EQ(Grid(dlg, IDC_SG_LIST).rowCount(), 1);
    // After the deletion the remaining statistic is loaded into the input fields, so they no
    // longer show the deleted one.
    EXPECT_EQ(Edit(dlg, IDC_SG_NAME)->text(), QStringLiteral("Kopie"));
    EXPECT_EQ(messages.Shown().back().title, QStringLiteral("Löschen"));
  });
}

// "Übernehmen" is the OK button, which Enter presses: with no statistic
// chosen and none begun it is off, so Enter in the name shows no box and
// stores nothing; once "Hinzufügen" began one, Enter stores it.
TEST_F(StatisticGenDlgTest, EnterInTheNameSavesOnlyAStatisticChosenOrBegun)
{
  Work([&](Dlg& dlg, ModalScript&) {
    QLineEdit* name = Edit(dlg, IDC_SG_NAME);
    dlg.activateWindow();
    // Key events and the default button depend on an active window, so there is no point in going
    // on without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    name->setFocus();
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled()) << "nothing chosen";
    {
      MessageScript messages;
      QTest::keyClicks(name, "Wochen");
      QTest::keyClick(name, Qt::Key_Return);
    }
    // No table exists yet unless the dialog created one. The short circuit keeps Count() from
    // querying a missing table.
    EXPECT_FALSE(theDatabase.DescribeTable(QStringLiteral("statistic")) && Count() > 0);

    Button(dlg, IDC_SG_ADD)->click();
    EXPECT_TRUE(Button(dlg, IDOK)->isEnabled()) << "a statistic begun";
    QTest::keyClicks(name, "Wochen");
    QTest::keyClick(name, Qt::Key_Return);
    // The name is stored with "Wochen" once, so the text typed before "Hinzufügen" did not survive
    // it. The digit 0 is the orientation of a statistic just begun.
    EXPECT_EQ(Stored(" 0Wochen", "Name"), QStringLiteral(" 0Wochen"));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(dlg.SelectedName(), QStringLiteral(" 0Wochen"));
  });
}

TEST_F(StatisticGenDlgTest, BadInputIsRefusedAndWritesNothing)
{
  AddStatistic(QStringLiteral(" 0Woche"));
  Work([&](Dlg& dlg, ModalScript&) {
    const QString before = Stored(" 0Woche", "Location");
    struct Case {
      int id;
      const char* text;
      const char* message;
    };
    // 100000 and -10000 lie one beyond the limits 99999 and -9999 and would need six characters in
    // a field of five. "12a" is refused as a whole rather than read as 12.
    const Case cases[] = {{IDC_SG_VALUE1, "100000", "Wert 1 und Wert 2"}, {IDC_SG_VALUE2, "-10000", "Wert 1 und Wert 2"},
                          {IDC_SG_VALUE2, "12a", "Wert 1 und Wert 2"}, {IDC_SG_NAME, "", "Bezeichner"}};
    for (const Case& c : cases) {
      const QString kept = Edit(dlg, c.id)->text();
      Edit(dlg, c.id)->setText(QString::fromLatin1(c.text));
      MessageScript messages;
      messages.Expect(IDOK, QString::fromUtf8(c.message));
      Button(dlg, IDOK)->click();
      // Restoring the old text leaves each round with a single fault, so the message can only come
      // from the case being tried.
      Edit(dlg, c.id)->setText(kept);
    }
    // Index -1 means that no group is chosen, a state the name and value checks do not cover.
    Combo(dlg, IDC_SG_GROUP)->setCurrentIndex(-1);
    {
      MessageScript messages;
      messages.Expect(IDOK, QStringLiteral("Intervall und eine Gruppe"));
      Button(dlg, IDOK)->click();
    }
    Combo(dlg, IDC_SG_GROUP)->setCurrentIndex(0);
    // Location holds both values, so an unchanged text shows that none of the refused numbers got
    // through.
    EXPECT_EQ(Stored(" 0Woche", "Location"), before);

    // A row deleted elsewhere is not written again, nor any other.
    Exec("DELETE FROM statistic");
    MessageScript messages;
    messages.Expect(IDOK, QStringLiteral("gibt es nicht mehr"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Count(), 0);
  });
}

TEST_F(StatisticGenDlgTest, TableShowsTheStoredStatisticAndPrints)
{
  AddStatistic(QStringLiteral(" 0Woche"));
  Work([&](Dlg& dlg, ModalScript& modal) {
    // Both windows open during the click on the table button at the end, first the filter and then
    // the table, so they are queued beforehand in that order.
    modal.Expect<CFilterDlg>(ConfirmBoth);
    modal.Expect<CStatisticDlg>([&](CStatisticDlg& table) {
      CGridBase& grid = Grid(table, IDC_ST_GRID);
      // Two weeks of three columns; Adam, Berta and "Gesamt".
      ASSERT_EQ(grid.columnCount(), 6);
      ASSERT_EQ(grid.rowCount(), 3);
      // Cells are addressed by column, then row. Row -2 holds the week, row -1 the column titles
      // and column -1 the group names. Each week takes three columns, so column 4 is Soll of week
      // 11.
      EXPECT_EQ(grid.GetCellText(0, -2), QStringLiteral("10."));
      EXPECT_EQ(grid.GetCellText(3, -2), QStringLiteral("11."));
      EXPECT_EQ(grid.GetCellText(4, -1), QStringLiteral("Soll"));
      EXPECT_EQ(grid.GetCellText(-1, 1), QStringLiteral("Berta"));
      EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("  780"));
      // The formula column: 780 - 900 = -120 for Adam in week 10. The total of Ist in the last row
      // is 780 + 500 = 1280.
      EXPECT_EQ(grid.GetCellText(2, 0), QStringLiteral(" -120"));
      EXPECT_EQ(grid.GetCellText(0, 2), QStringLiteral(" 1280"));
      // "Top 1" of the Soll column, the only one flagged for the chart: Adam's week 10.
      ASSERT_EQ(table.Marked().size(), 1u);
      EXPECT_EQ(table.Marked().front().row, 0);
      EXPECT_EQ(table.Marked().front().col, 1);
      // Three backgrounds are told apart here: the marked cell, the formula column or total
      // shading is not needed for it, and item() takes the row before the column, unlike
      // GetCellText().
      EXPECT_EQ(grid.item(0, 1)->background().color(), QColor(255, 0, 0));
      EXPECT_EQ(grid.item(2, 0)->background().color(), QColor(190, 190, 255));
      EXPECT_EQ(grid.item(0, 0)->background().color(), QColor(240, 240, 240));
      SaveShot(table, QStringLiteral("statistic-table"));

      QTemporaryDir dir;
      const QString pdf = dir.filePath(QStringLiteral("statistik.pdf"));
      MessageScript messages;
      messages.ExpectFile(pdf);
      static_cast<QAbstractButton*>(table.GetDlgItem(IDC_ST_PRINT))->click();
      QProcess text;
      // Printing goes to a PDF, and the external pdftotext turns it back into text on standard
      // output. Without that program on the machine the wait fails and so does the test.
      text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
      ASSERT_TRUE(text.waitForFinished());
      EXPECT_TRUE(text.readAllStandardOutput().contains("Berta"));
      table.EndDialog(IDOK);
    });
    Button(dlg, IDC_SG_TABLE)->click();
    // Once the table is closed the generator no longer holds the computed intervals.
    EXPECT_TRUE(dlg.Result().intervals.empty());
  });
}

TEST_F(StatisticGenDlgTest, ChartIsDrawnHereOrByTheConfiguredProgram)
{
  AddStatistic(QStringLiteral(" 1Woche"));
  ModalScript modal;
  modal.Expect<CFilterDlg>(ConfirmBoth);
  modal.Expect<CStatisticChartDlg>([](CStatisticChartDlg& chart) {
    ASSERT_TRUE(chart.HasData());
    EXPECT_EQ(chart.Chart()->title(), QStringLiteral("Wochenzeiten"));
    // One Soll column drawn as bars for the three groups.
    EXPECT_EQ(chart.Chart()->series().size(), 1);
    SaveShot(chart, QStringLiteral("statistic-chart"));
    chart.EndDialog(IDOK);
  });
  Dlg generator;
  // ShowChart() works on a dialog that was never shown, as the main window needs it for its
  // commands. The last two strings are the arguments meant for a configured chart program and have
  // no effect while none is set.
  generator.ShowChart(QStringLiteral(" 1Woche"), QString(), QString(), 0, QString(), QString());
  // The chart data is also written to a file below the common data folder, which SetUp() points at
  // a temporary directory.
  QFile file(m_common.filePath(QStringLiteral("quorvalis/qvdatabase/QVChart.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.contains("PERIODS=10.;11.;\r\n"));
  // Berta's values are her Soll of 450 in both weeks. Her Ist would be 500 and 100, so the flagged
  // column was the one written.
  EXPECT_TRUE(written.contains("Berta\t  450\t  450\t\r\n"));

  // A configured program gets the two arguments, and no shell.
  ApplicationProfile()->setValue(QStringLiteral("Programs/Chart"), QStringLiteral("lumigraph"));
  QStringList starts;
  SetProgramStarter([&](const QString& program, const QStringList& arguments) {
    starts << program + QLatin1Char('|') + arguments.join(QLatin1Char('|'));
    return true;
  });
  // With a program configured, just the filter is expected and no chart window.
  modal.Expect<CFilterDlg>(ConfirmBoth);
  generator.ShowChart(QStringLiteral(" 1Woche"), QString(), QString(), 0, QStringLiteral("a b"), QStringLiteral("c"));
  modal.Expect<CFilterDlg>(ConfirmBoth);
  generator.ShowChart(QStringLiteral(" 1Woche"), QString(), QString(), 0, QString(), QString());
  // "a b" arrives as one argument, not split at the blank. Two empty strings would have joined to
  // "lumigraph||", so empty arguments are not passed on as such.
  EXPECT_EQ(starts, (QStringList{"lumigraph|a b|c", "lumigraph|"}));

  // A program that does not start is reported and written to the journal.
  SetProgramStarter([](const QString&, const QStringList&) { return false; });
  modal.Expect<CFilterDlg>(ConfirmBoth);
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Das Grafikprogramm \"lumigraph\" konnte nicht gestartet werden."));
  generator.ShowChart(QStringLiteral(" 1Woche"), QString(), QString(), 0, QString(), QString());
  QFile journal(JournalPath());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().contains("Das Grafikprogramm \"lumigraph\" konnte nicht gestartet werden."));

  // Cancelled persons and period: nothing is written or started.
  modal.Expect<CFilterDlg>([](CFilterDlg& filter) { filter.EndDialog(IDCANCEL); });
  // The failing starter is still installed, so an attempted start would bring up its message
  // again, for which no expectation is left.
  generator.ShowChart(QStringLiteral(" 1Woche"), QString(), QString(), 0, QString(), QString());
}
} // namespace

namespace {
// Another workstation stores a statistic of the same name at the same time:
// the one that comes second is refused and nothing is stored twice.
TEST_F(StatisticGenDlgTest, TwoWorkstationsSavingOneNameStoreOneStatistic)
{
  // Creates the table, which both connections need, and supplies the first of the two rows counted
  // at the end.
  AddStatistic(QStringLiteral(" 0Woche"));
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot none;
  // The open transaction claims the name before its row exists and is not committed yet, so a save
  // of the same name from the other session has to wait.
  ASSERT_TRUE(other.Query("SELECT rec_num FROM statistic WHERE name=' 0Neu' FOR UPDATE", none));
  ASSERT_TRUE(other.Execute("INSERT INTO statistic (Name, Header) VALUES (' 0Neu', 'dort')"));
  // Read before the thread starts, because from then on the main connection is busy inside Save().
  const QString session = SessionId(theDatabase);
  // Save() blocks the main thread until this transaction ends, so the commit must come from a
  // second thread. It waits until the main session is seen waiting for the lock; an earlier commit
  // would test a plain duplicate instead of two saves overlapping.
  std::thread workstation([&] {
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  // The empty first argument stands for a statistic not stored before, so this is an insert and
  // not a change of an existing row.
  const auto result = CReportDefStore::OfTable(QStringLiteral("Statistic"))
                          .Save(QString(), {{QStringLiteral("Name"), QStringLiteral(" 0Neu")},
                                            {QStringLiteral("Header"), QStringLiteral("hier")}});
  // The thread uses the second connection and the session id by reference, so it must have ended
  // before either goes out of scope.
  workstation.join();
  EXPECT_EQ(result, CReportDefStore::SaveResult::NameTaken);
  EXPECT_EQ(Stored(" 0Neu", "Header"), QStringLiteral("dort"));
  EXPECT_EQ(Count(), 2);
}
} // namespace
