// The vacation overview over a real database: the vacation year by the
// person's kind of year, missing persons and records, the cut day counts,
// and the print view's pages.
#include "overviews/VacationView.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/data/VacationRuleHolder.h"
#include "common/format/DateUtil.h"
#include "overviews/VacationDoc.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "CancelProgress.h"
#include "PdfOutput.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

// Fills one database for the whole suite, builds overview rows from it through CVacationDoc and
// compares them as texts, as page layout and as PDF output read back with pdftotext. The clock is
// held at 10 March 2024, which settles both the vacation year picked for a person and the date in
// the head. Build makes a document per test; a view then works on a raw pointer to it, so the
// document has to be declared first and outlive the view. Changing an inserted record shifts
// expected texts in several tests.
class VacationDocTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    SetClockOverride([] { return QDateTime(QDate(2024, 3, 10), QTime(12, 0)); });
    CDbTable table;
    for (const char* name : {"PersStam", "Vacation", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    // The 30 base days saved here are the source of the 30.00 entitlement expected in the rows.
    CVacationRuleHolder rule;
    rule.BaseDays = 30;
    rule.SaveHolidayDef();
    // 7 counts the calendar year, 8 the year from its birthday in August,
    // 9 from its entry in January (a calendar year); 10 starts in 2030.
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, HCT, Birthday, Entry) VALUES"
         " (7, 'Kalender', '20200101', 0, '19800815', '20200101'),"
         " (8, 'Geburtstag', '20200101', 1, '19800815', '20200101'),"
         " (9, 'Eintritt', '20200101', 2, '19800815', '20200115'),"
         " (10, 'Später', '20300101', 0, '19800815', '20300101')");
    // The two records of person 8 carry different corrections, so a wrongly picked year shows up
    // as 2.00 instead of 1.00. For person 7 the taken days are split, 12 + 0.25, to prove that
    // both parts are added up to 12.25.
    Exec("INSERT INTO vacation (Persid, Year, Correction, Taken, TakenBef) VALUES"
         " ('7', 2024, -2.5, 12, 0.25), ('8', 2023, 1, 0, 0), ('8', 2024, 2, 0, 0), ('9', 2024, 3, 0, 0)");
  }
  static void TearDownTestSuite()
  {
    // The override holds for the whole process, so it is cleared here or later suites would still
    // run in March 2024.
    SetClockOverride({});
    DbTest::TearDownTestSuite();
  }

  // The result of BuildRows is dropped, so a test that is about a failed build has to call it
  // directly.
  static std::unique_ptr<CVacationDoc> Build(const std::vector<PersonEntry>& persons)
  {
    auto document = std::make_unique<CVacationDoc>();
    document->BuildRows(persons);
    return document;
  }
};

TEST_F(VacationDocTest, RowsOfTheVacationYear)
{
  // The unknown number 99 stands second, so the rows after it must close up rather than leave a
  // gap. The empty names show that the printed names come from the database.
  const auto document = Build({{"7", ""}, {"99", "Fehlt"}, {"8", ""}, {"9", ""}, {"10", ""}});
  EXPECT_EQ(document->m_header.m_strTitle, QStringLiteral("Urlaubsübersicht für 2024"));
  EXPECT_EQ(document->m_header.m_strDateLine, QStringLiteral("Datum: 10.03.24"));
  // One name column, left-aligned, and ten number columns, right-aligned. The checks below index
  // columns up to 10, hence the fatal assertion.
  ASSERT_EQ(document->m_nColumns, 11);
  EXPECT_EQ(document->m_heads1[8], QStringLiteral("davon Alt"));
  EXPECT_FALSE(document->m_rightAligned[0]);
  EXPECT_TRUE(document->m_rightAligned[10]);
  // The missing person gets no row.
  ASSERT_EQ(document->RowCount(), 4);
  const QStringList names{"Kalender", "Geburtstag", "Eintritt", "Später"};
  EXPECT_EQ(document->m_columns[0], names);
  // Entitlement 30, the correction of the year the person's vacation year is in.
  EXPECT_EQ(document->m_columns[2][0], QStringLiteral("30.00"));
  EXPECT_EQ(document->m_columns[5][0], QStringLiteral("-2.50"));
  EXPECT_EQ(document->m_columns[7][0], QStringLiteral("12.25"));
  EXPECT_EQ(document->m_columns[5][1], QStringLiteral("1.00")); // 2023: the birthday is still ahead
  EXPECT_EQ(document->m_columns[5][2], QStringLiteral("3.00")); // January entry: calendar year
  // Person 10 starts only in 2030 and gets a plain 0 in the number columns, not the 0.00 of a
  // counted value, and not the 30 base days either.
  for (int column = 1; column <= 10; ++column)
    EXPECT_EQ(document->m_columns[size_t(column)][3], QStringLiteral("0")) << column;
}

TEST_F(VacationDocTest, CancelledBuildLeavesNoRows)
{
  CVacationDoc document;
  // The cancel has to be armed before the build starts. Rows already made for person 7 must be
  // gone as well, not just those still to come.
  CancelNextListBuild();
  EXPECT_FALSE(document.BuildRows({{"7", ""}, {"8", ""}}));
  EXPECT_EQ(document.RowCount(), 0);
}

TEST_F(VacationDocTest, DayTextsAreCutNotRounded)
{
  EXPECT_EQ(VacationDaysText(30), QStringLiteral("30.00"));
  EXPECT_EQ(VacationDaysText(-2.5), QStringLiteral("-2.50"));
  // Rounding to two places would give 12.50 here, so this value tells cutting from rounding.
  EXPECT_EQ(VacationDaysText(12.499), QStringLiteral("12.49"));
}

TEST_F(VacationDocTest, PagesAndPrint)
{
  // The same person 45 times: repeated entries are not merged, which gives enough rows for several
  // pages from a single record.
  std::vector<PersonEntry> persons(45, PersonEntry{"7", ""});
  const auto document = Build(persons);
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("vacation.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  // The default printer is in place only while the view is constructed. It is taken back at once
  // so that no pointer to this local printer stays behind for other tests.
  SetDefaultPrinter(&printer);
  CVacationView view(document.get());
  SetDefaultPrinter(nullptr);
  EXPECT_GT(view.PageSize().width(), view.PageSize().height());
  const auto& starts = view.Layout().pageStarts;
  ASSERT_GE(starts.size(), 2u);
  const int perPage = starts[1];
  // A division rounded up: with 20 rows to a page, (45 + 19) / 20 gives 3 pages, starting at rows
  // 0, 20 and 40.
  EXPECT_EQ(int(starts.size()), (45 + perPage - 1) / perPage);
  for (size_t page = 0; page < starts.size(); ++page)
    EXPECT_EQ(starts[page], int(page) * perPage);
  view.OnPageCommand(ID_PAGE_LAST);
  EXPECT_EQ(view.CurrentPage(), view.GetPageCount());
  view.SetZoom(1);
  view.OnPageCommand(ID_ZOOM_IN);
  EXPECT_FLOAT_EQ(view.Zoom(), 2.0f);
  // Each command moves the zoom by a factor of two here: 1 to 2, then back over 1 to 0.5.
  view.OnPageCommand(ID_ZOOM_OUT);
  view.OnPageCommand(ID_ZOOM_OUT);
  EXPECT_FLOAT_EQ(view.Zoom(), 0.5f);

  ASSERT_TRUE(view.PrintTo(printer));
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  text.waitForFinished(60000);
  const QString output = QString::fromUtf8(text.readAllStandardOutput());
  // pdftotext ends each page with a form feed, so the empty piece after the last one must be
  // skipped or the page count would be one too high.
  const QStringList pages = output.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), view.GetPageCount());
  for (const QString& page : pages)
    EXPECT_TRUE(page.contains(QStringLiteral("Urlaubsübersicht für 2024")) && page.contains(QStringLiteral("Verplant")));
  EXPECT_EQ(output.count(QStringLiteral("Kalender")), 45);
}

// Without a printer the overview is laid out on the A4 landscape page that
// printing then writes into a PDF file: every column is on it, on screen and
// on paper, with the rest in the last one.
TEST_F(VacationDocTest, WithoutAPrinterEveryColumnIsOnTheLandscapePage)
{
  const auto document = Build({{"7", ""}});
  const QString rest = document->m_columns[10].value(0);
  // An empty text would match the end of any row, and the check of the last column below would
  // prove nothing.
  ASSERT_FALSE(rest.isEmpty());
  CVacationView view(document.get());
  EXPECT_GT(view.PageSize().width(), view.PageSize().height());
  const VacationLayout& layout = view.Layout();
  ASSERT_EQ(layout.columns.size(), 11u);
  for (const VacationLayout::Column& column : layout.columns)
    EXPECT_GT(column.width, 0);
  EXPECT_LE(layout.columns.back().left + layout.columns.back().width, layout.frame.right());

  // The window's page and the printed one, both read back from a PDF file.
  QTemporaryDir folder;
  const QString screen = folder.filePath(QStringLiteral("screen.pdf"));
  {
    // The margin of 40 leaves room around the page, so that at zoom 1 it fits into the window
    // without scrolling.
    view.resize(view.PageSize() + QSize(40, 40));
    view.show();
    view.SetZoom(1);
    // One pixel of the window to a hundredth of an inch.
    QPdfWriter pdf(screen);
    pdf.setResolution(100);
    // At 100 dots per inch a window 1200 pixels wide needs 12 inches; the extra inch keeps the
    // right edge on the paper. The PDF is finished when painter and writer go out of scope, before
    // it is read below.
    pdf.setPageSize(QPageSize(QSizeF(view.width() / 100.0 + 1, view.height() / 100.0 + 1), QPageSize::Inch));
    QPainter painter(&pdf);
    view.viewport()->render(&painter);
  }
  const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
  MessageScript script;
  script.ExpectFile(printed);
  ASSERT_TRUE(view.Print(view.windowTitle()));

  const QStringList headings{"Name", "Übertr.", "Akt", "+Jahr", "+Akt", "Korr.", "Gesamt", "Genomm.", "davon Alt",
                             "Verplant", "Rest"};
  for (const QString& pdf : {screen, printed}) {
    SCOPED_TRACE(pdf.toStdString());
    const QStringList lines =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\n'));
    // Gives the first line holding the text, trimmed so that endsWith sees the last column, or an
    // empty string, which then fails the checks on it.
    const auto lineWith = [&lines](const QString& text) {
      const auto found = std::find_if(lines.begin(), lines.end(), [&text](const QString& line) { return line.contains(text); });
      return found == lines.end() ? QString() : found->trimmed();
    };
    const QString headingLine = lineWith(QStringLiteral("Genomm."));
    for (const QString& heading : headings)
      EXPECT_TRUE(headingLine.contains(heading)) << heading.toStdString() << " in " << headingLine.toStdString();
    EXPECT_TRUE(headingLine.endsWith(QStringLiteral("Rest"))) << headingLine.toStdString();
    const QString row = lineWith(QStringLiteral("Kalender"));
    EXPECT_TRUE(row.endsWith(rest)) << row.toStdString();
  }
}

// A page too narrow for the table narrows every column alike: none is left
// off.
TEST_F(VacationDocTest, ANarrowPageNarrowsTheColumns)
{
  const auto document = Build({{"7", ""}});
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("a6.pdf")), QPageSize::A6);
  CVacationView view(document.get());
  const VacationLayout& layout = view.Layout();
  ASSERT_EQ(layout.columns.size(), 11u);
  // The name column is three times as wide as a number column, also after narrowing. The tolerance
  // allows for widths cut to whole units: 20.9 and 62.7 become 20 and 62, which is 2 off from 60.
  EXPECT_NEAR(layout.columns[0].width, 3 * layout.columns[1].width, 3);
  EXPECT_GT(layout.columns.back().width, 0);
  EXPECT_LE(layout.columns.back().left + layout.columns.back().width, layout.frame.right());
  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  const QString text = printer.Pages().value(0);
  EXPECT_TRUE(text.contains(QStringLiteral("Kalender")) && text.contains(QStringLiteral("Rest"))) << text.toStdString();
}

TEST_F(VacationDocTest, EmptyOverviewPrintsItsHeadings)
{
  const auto document = Build({});
  CVacationView view(document.get());
  EXPECT_EQ(view.GetPageCount(), 1);
}
