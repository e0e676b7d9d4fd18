// The work-time overview over a real database: the cells of a period that
// crosses a month, the totals and the closing row, and the print view's
// pages on the screen and in a landscape PDF.
#include "overviews/WeekListView.h"

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/ReportRequest.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "overviews/ListPainting.h"
#include "overviews/OverviewWindows.h"
#include "overviews/WeekList.h"
#include "app/DocTemplate.h"
#include "support/TestDatabase.h"
#include "CancelProgress.h"
#include "PdfOutput.h"

#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {
// The document built from a request over persons 7 and 8.
std::unique_ptr<CWeekList> Build(const QString& from, const QString& to, const QStringList& persons = {"7", "8"},
                                 const QString& description = QString())
{
  // The request lives only inside this function, so the document has to take what it needs from it
  // during OnNewDocument.
  CReportRequest request;
  request.m_strSecondName = description;
  request.m_strFrom = from;
  request.m_strTo = to;
  GroupPersonNode* tail = nullptr;
  for (const QString& number : persons)
    tail = AppendPerson(request.m_pPersons, tail, number, QStringLiteral("Person ") + number);
  SetCurrentReportRequest(&request);
  auto document = std::make_unique<CWeekList>();
  const bool built = document->OnNewDocument();
  // The current request is a global pointer to a local object and must be reset before the return.
  // The list is freed by hand after that, once nothing reaches it through the pointer.
  SetCurrentReportRequest(nullptr);
  FreePersonList(request.m_pPersons);
  // Null stands for a failed or cancelled build. Inside a conditional expression the local is not
  // moved by itself, so without std::move this would ask for a copy, which unique_ptr forbids.
  return built ? std::move(document) : nullptr;
}

} // namespace

// Shares one set of booking and result tables among the tests, with times and balances held in
// minutes: 420 is 07:00. The expected texts are sums over these records, so a changed value has to
// be followed through person totals and closing row alike.
class WeekListTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    // The date line of the head comes from this clock, while the period shown comes from the
    // request.
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(12, 0)); });
    CDbTable table;
    // Results (ct) and bookings (bk) lie in one table per month, so a period from March into April
    // has to read from both months' tables.
    for (const char* name : {"ct202402", "ct202403", "ct202404", "bk202403", "bk202404", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    // Person 7: the 29th of February closes at 30, March's last days and
    // April's first two have results; the 31st of March has none.
    Exec("INSERT INTO ct202402 (CardNr, Datum, Ist, Soll, DSaldo, Time19, Hard11) VALUES ('7', '20240229', 1, 1, 1, 0, '30')");
    Exec("INSERT INTO ct202403 (CardNr, Datum, Ist, Soll, DSaldo, Time19, Hard11) VALUES"
         " ('7', '20240329', 470, 480, -10, 15, '0'), ('7', '20240330', 0, 0, 0, 0, '0'),"
         " ('8', '20240329', 600, 480, 120, 0, '0')");
    Exec("INSERT INTO ct202404 (CardNr, Datum, Ist, Soll, DSaldo, Time19, Hard11) VALUES"
         " ('7', '20240401', 480, 480, 0, 0, '0'), ('7', '20240402', 500, 480, 20, 0, '0')");
    // One booking on the 29th, four on the 1st of April.
    Exec("INSERT INTO bk202403 (PersId, Date, Time, OrgTime, RndTime, ClockState) VALUES ('7', '20240329', 420, 420, 420, 50)");
    // The bookings at 720 and 750 are the break in the middle. They appear in no cell, as only the
    // first and the fourth booking are shown.
    Exec("INSERT INTO bk202404 (PersId, Date, Time, OrgTime, RndTime, ClockState) VALUES"
         " ('7', '20240401', 420, 420, 420, 50), ('7', '20240401', 720, 720, 720, 51),"
         " ('7', '20240401', 750, 750, 750, 50), ('7', '20240401', 930, 930, 930, 51)");
  }
  static void TearDownTestSuite()
  {
    SetClockOverride({});
    DbTest::TearDownTestSuite();
  }
};

TEST_F(WeekListTest, CellsAcrossTwoMonths)
{
  const auto document = Build(QStringLiteral("20240329"), QStringLiteral("20240402"));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->m_header.m_strTitle, QStringLiteral("Arbeitszeitübersicht"));
  EXPECT_EQ(document->m_header.m_strDateLine, QStringLiteral("Datum: 10.04.24"));
  // One name column, five days from 29 March to 2 April, and three totals: Ist, Soll and balance.
  ASSERT_EQ(document->m_nColumns, 1 + 5 + 3);
  EXPECT_EQ(document->m_heads1[1], QStringLiteral("Fr"));
  EXPECT_EQ(document->m_heads2[1], QStringLiteral("29.03."));
  EXPECT_EQ(document->m_heads1[4], QStringLiteral("Mo"));
  EXPECT_EQ(document->m_heads1[6], QStringLiteral("Ist"));
  EXPECT_EQ(document->m_widths[0], 30);
  EXPECT_EQ(document->m_widths[3], 5);
  EXPECT_EQ(document->m_widths[8], 6);
  // Three rows for each person, first booking, later booking and worked time, and one closing row:
  // 2 * 3 + 1.
  ASSERT_EQ(document->RowCount(), 7);

  struct Cell {
    int column, row;
    const char* text;
  };
  // The totals can be checked by hand. Person 7 has 470 + 0 + 480 + 500 minutes plus 15 from
  // Time19, 1465 or 24:25. The balance is -10 + 0 + 0 + 20 + 15, so 25. In the closing row the
  // 29th adds 485 and 600 to 1085 minutes, 18:05.
  const Cell cells[] = {
    {0, 0, "Person 7"}, {0, 1, ""}, {0, 3, "Person 8"}, {0, 6, "Gesamt:"},
    // One booking: its time, no second row; worked time is Ist + Time19.
    {1, 0, "07:00"}, {1, 1, ""}, {1, 2, " 8:05"},
    // A day with a row of zeros shows 0:00; the 31st has no row: no worked time.
    {2, 2, " 0:00"}, {3, 0, ""}, {3, 2, ""},
    // Four bookings: the first and the fourth.
    {4, 0, "07:00"}, {4, 1, "15:30"}, {4, 2, " 8:00"},
    // Totals: Ist, Soll, the balance signed with Time19 in it.
    {6, 0, "24:25"}, {7, 0, "24:00"}, {8, 0, "+  0:25"}, {6, 1, ""},
    {6, 3, "10:00"}, {8, 3, "+  2:00"},
    // The closing row: every total like a worked time.
    {1, 6, "18:05"}, {3, 6, " 0:00"}, {6, 6, "34:25"}, {8, 6, " 2:25"},
  };
  for (const Cell& cell : cells)
    EXPECT_EQ(document->m_columns[size_t(cell.column)][cell.row], QString::fromUtf8(cell.text))
      << "column " << cell.column << " row " << cell.row;
  EXPECT_EQ(document->m_strFirstDay, QStringLiteral("29.03.24"));
  EXPECT_EQ(document->m_strLastDay, QStringLiteral("02.04.24"));
}

TEST_F(WeekListTest, PeriodEdges)
{
  // At most 31 days; the totals cover only them.
  auto document = Build(QStringLiteral("20240302"), QStringLiteral("20240415"), {"7"});
  ASSERT_TRUE(document);
  EXPECT_EQ(document->m_nColumns, 1 + 31 + 3);
  // The 31st day counted from 2 March is 1 April, so the request's end on 15 April is cut off.
  EXPECT_EQ(document->m_heads2[31], QStringLiteral("01.04."));
  // Column 32 is the first total after 31 day columns: 470 + 15 + 480 = 965 minutes, 16:05. The
  // 500 minutes of 2 April lie behind the cut and must be missing.
  EXPECT_EQ(document->m_columns[32][0], QStringLiteral("16:05"));
  // A first day after the last: no day columns, zero totals.
  document = Build(QStringLiteral("20240402"), QStringLiteral("20240401"), {"7"});
  ASSERT_TRUE(document);
  // Only the name and the three totals remain, so the balance moves to column 3.
  EXPECT_EQ(document->m_nColumns, 4);
  EXPECT_EQ(document->m_columns[3][0], QStringLiteral("+  0:00"));
  // No persons: only the closing row.
  document = Build(QStringLiteral("20240401"), QStringLiteral("20240401"), {});
  ASSERT_TRUE(document);
  EXPECT_EQ(document->RowCount(), 1);
  EXPECT_EQ(document->m_columns[0][0], QStringLiteral("Gesamt:"));
}

TEST_F(WeekListTest, CancelledBuildOpensNothing)
{
  CancelNextListBuild();
  EXPECT_FALSE(Build(QStringLiteral("20240329"), QStringLiteral("20240402")));
  // The next build runs to its end.
  EXPECT_TRUE(Build(QStringLiteral("20240329"), QStringLiteral("20240402")));
}

TEST_F(WeekListTest, FontSizeSetting)
{
  struct Case {
    const char* value;
    int size;
  };
  // Empty, non-numeric and too small values fall back to 14; 4 is already accepted as it stands.
  for (const Case& c : {Case{"", 14}, Case{"abc", 14}, Case{"3", 14}, Case{"4", 4}, Case{"20", 20}}) {
    ASSERT_TRUE(WriteGeneralOption(QStringLiteral("FONTSIZE"), QString::fromLatin1(c.value)));
    EXPECT_EQ(ListFontSize(), c.size) << c.value;
  }
  // The tests share the table, so the 20 left by the last case would otherwise change the layouts
  // measured in later tests.
  ASSERT_TRUE(WriteGeneralOption(QStringLiteral("FONTSIZE"), QStringLiteral("14")));
}

TEST_F(WeekListTest, PagesBreakBetweenPersonBlocks)
{
  QStringList persons;
  // Forty blocks of three rows plus the closing row make 121 rows, enough to fill several pages.
  for (int n = 0; n < 40; ++n)
    persons << (n % 2 ? QStringLiteral("8") : QStringLiteral("7"));
  const auto document = Build(QStringLiteral("20240329"), QStringLiteral("20240402"), persons);
  ASSERT_TRUE(document);
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
  PdfPrinter printer(pdf);
  CWeekListView view(document.get());
  EXPECT_GT(view.PageSize().width(), view.PageSize().height()); // landscape
  const WeekListLayout& layout = view.Layout();
  ASSERT_GE(view.GetPageCount(), 2);
  // Blocks start at rows divisible by 3, so a page start with a remainder would split a person
  // between two pages. The closing row, number 120, fits the same rule and may start a page too.
  for (size_t page = 1; page < layout.pageStarts.size(); ++page)
    EXPECT_EQ(layout.pageStarts[page] % 3, 0);
  EXPECT_EQ(layout.pageStarts[1], layout.pageStarts[2] - layout.pageStarts[1]);

  // The page commands at both ends.
  view.OnPageCommand(ID_PAGE_PREV);
  EXPECT_EQ(view.CurrentPage(), 1);
  view.OnPageCommand(ID_PAGE_LAST);
  EXPECT_EQ(view.CurrentPage(), view.GetPageCount());
  view.OnPageCommand(ID_PAGE_NEXT);
  EXPECT_EQ(view.CurrentPage(), view.GetPageCount());
  view.SetZoom(8);
  view.OnPageCommand(ID_ZOOM_IN);
  // From 8 the zoom goes to 10, where doubling would give 16.
  EXPECT_FLOAT_EQ(view.Zoom(), 10.0f);

  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), view.GetPageCount());
  int people = 0;
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains(QStringLiteral("Arbeitszeitübersicht")));
    EXPECT_TRUE(page.contains(QStringLiteral("29.03.24 - 02.04.24")));
    // Summed over the pages, a lost block or one printed twice changes the count of 40.
    people += int(page.count(QStringLiteral("Person ")));
  }
  EXPECT_EQ(people, 40);
  EXPECT_EQ(text.count(QStringLiteral("Gesamt:")), 1);
  EXPECT_TRUE(pages.back().contains(QStringLiteral("Gesamt:")));

  // The frame lies 33 hundredths inside the page: at 100 dots per inch,
  // the frame's thin line within a dot of there, white outside it.
  const PagePicture picture = printer.FirstPagePicture(folder.path());
  ASSERT_FALSE(picture.image.isNull());
  const int middle = layout.frame.center().y();
  EXPECT_TRUE(picture.DarkNear(layout.frame.left(), middle));
  // Ten dots left of the frame the paper must be nearly white, where 255 is full white, so nothing
  // is printed into the margin.
  EXPECT_GT(picture.Gray(layout.frame.left() - 10, middle), 250);
}

TEST_F(WeekListTest, EveryCellShownWhole)
{
  // The widest texts: booking times, worked times and signed balances. The
  // fonts here run wider than the columns were laid out for: each text may
  // be narrowed to fit, never cut.
  const auto document = Build(QStringLiteral("20240302"), QStringLiteral("20240401"), {"7", "8"});
  ASSERT_TRUE(document);
  ASSERT_EQ(document->m_nColumns, 1 + 31 + 3);
  // The cells are overwritten before the view is made, so its layout already meets the wide texts:
  // -99:59 as balance, 99:59 as Soll and a late booking in the last day column.
  document->m_columns[34][0] = FormatSignedMinutesEx(-(99 * 60 + 59));
  document->m_columns[33][0] = FormatAccountMinutesRounded(99 * 60 + 59);
  document->m_columns[31][0] = QStringLiteral("23:59");
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("wide.pdf")));
  CWeekListView view(document.get());
  const WeekListLayout& layout = view.Layout();
  const QFont font = layout.Font(QFont::Normal);
  ASSERT_EQ(layout.columns.size(), size_t(document->m_nColumns));
  for (int column = 1; column < document->m_nColumns; ++column) {
    // Three units of the column are kept free, and the text has to manage with the rest.
    const int width = layout.columns[size_t(column)].width - 3;
    ASSERT_GT(width, 0) << "column " << column << " not shown";
    for (const QString& text : document->m_columns[size_t(column)])
      EXPECT_LE(QFontMetricsF(font).horizontalAdvance(text) * FitFactor(font, text, width), width + 0.01)
        << column << " '" << text.toStdString() << "'";
  }
}

TEST_F(WeekListTest, DescriptionIsTheHeadsThirdLine)
{
  const auto plain = Build(QStringLiteral("20240329"), QStringLiteral("20240402"));
  const auto described =
    Build(QStringLiteral("20240329"), QStringLiteral("20240402"), {"7", "8"}, QStringLiteral("Abteilung Montage"));
  ASSERT_TRUE(plain && described);
  EXPECT_EQ(described->m_strDescription, QStringLiteral("Abteilung Montage"));
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("described.pdf")));
  CWeekListView plainView(plain.get());
  CWeekListView view(described.get());
  // Both documents differ in the description alone, so the list must start exactly one text line
  // lower.
  EXPECT_EQ(view.Layout().listTop, plainView.Layout().listTop + view.Layout().lineHeight);
  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  const QStringList pages = printer.Pages();
  ASSERT_EQ(pages.size(), 1);
  const QStringList lines = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const auto lineOf = [&lines](const QString& text) {
    for (int n = 0; n < lines.size(); ++n)
      if (lines[n].contains(text))
        return n;
    // With -1 for a text not found, a missing description fails the first comparison below and a
    // missing person the second.
    return -1;
  };
  EXPECT_GT(lineOf(QStringLiteral("Abteilung Montage")), lineOf(QStringLiteral("Datum: ")));
  EXPECT_LT(lineOf(QStringLiteral("Abteilung Montage")), lineOf(QStringLiteral("Person 7")));
}

TEST_F(WeekListTest, EmptyDocumentPrintsOnePage)
{
  const auto document = Build(QStringLiteral("20240401"), QStringLiteral("20240401"), {});
  ASSERT_TRUE(document);
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("empty.pdf"));
  PdfPrinter printer(pdf);
  CWeekListView view(document.get());
  // A list without persons still has its closing row, and so it gets a page to print it on.
  EXPECT_EQ(view.GetPageCount(), 1);
  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Gesamt:")));
}

TEST_F(WeekListTest, OpensFromItsTemplate)
{
  // The templates have to be registered before FindTemplate, whose result is used straight away.
  RegisterOverviewWindows();
  CReportRequest request;
  request.m_strFrom = QStringLiteral("20240329");
  request.m_strTo = QStringLiteral("20240402");
  AppendPerson(request.m_pPersons, nullptr, QStringLiteral("7"), QStringLiteral("Person 7"));
  QMdiArea area;
  area.resize(1200, 700);
  area.show();
  SetCurrentReportRequest(&request);
  // The document is built inside this call, so the request must be current for its duration. It is
  // reset and its list freed before the assertion, which would otherwise leave the function early.
  QMdiSubWindow* window = FindTemplate(QStringLiteral("CWeekList"))->OpenDocumentFile(&area);
  SetCurrentReportRequest(nullptr);
  FreePersonList(request.m_pPersons);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isMaximized());
  auto* view = qobject_cast<CWeekListView*>(window->widget());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Arbeitszeitübersicht"));
  const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
  // A picture of the window is saved only when the environment variable names a folder; the test's
  // result does not depend on it.
  if (!folder.isEmpty())
    area.grab().save(folder + QStringLiteral("/week_list.png"));
}
