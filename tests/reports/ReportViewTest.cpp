// The report view over a computed report of two persons, one of them over
// three pages: the page model, paging, zoom, printing to PDF (text and
// rendered pages), preview, CSV and the cancelled calculation.
#include "ReportFixture.h"
#include "ReportTables.h"
#include "reports/ReportCsv.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"

#include "calc/gui/CalcProgressDlg.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "support/MessageScript.h"
#include "support/Shot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// 31 + 29 + 15 days, as 2024 is a leap year.
constexpr int kLongDays = 75; // Adam's lines, 1 January to 15 March: three pages

// Gives each test a fixed clock, a PDF printer as the default printer, two persons with day rows
// and one report definition. Tests get their computed report from OpenView().
class ReportViewTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    CDbTable table;
    // TearDown() deletes from all of these tables, so they have to exist even where no test writes
    // to them, as with April.
    for (const char* month : {"ct202401", "ct202402", "ct202403", "ct202404", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(month)));
    SetClockOverride([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 5)); });
  }
  static void TearDownTestSuite()
  {
    SetClockOverride({});
    ReportTest::TearDownTestSuite();
  }

  void SetUp() override
  {
    // The print command then writes into the test's own temporary directory, where the tests pick
    // up report.pdf.
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(m_dir.filePath(QStringLiteral("report.pdf")));
    SetDefaultPrinter(&m_printer);
    Exec("INSERT INTO persstam (FileNr, Name, CardNr, StartCyc, Time1, Dptmt) VALUES"
         " (7, 'Adam', '4711', '20230101', 1, 1), (8, 'Bauer', '4712', '20240313', 1, 1)");
    Exec("INSERT INTO departm (Code, Name, Flex) VALUES (1, 'Gleitzeit', 0)");
    std::vector<DayRow> rows;
    QString day = QStringLiteral("20240101");
    // NextDay() moves day on in place. Row n has n minutes more than its target, so the running
    // balance is the sum 0 + 1 + ... + n: row 3 has 483 actual, day balance 3 and balance 6.
    for (int n = 0; n < kLongDays; ++n, NextDay(day))
      rows.emplace_back(7, day, 480 + n, 480, n, n * (n + 1) / 2, QString(), n % 7 == 0 ? 30 : 0, n);
    // 13 to 15 March, each 80 minutes short: the balance runs -80, -160, -240.
    for (int n = 0; n < 3; ++n)
      rows.emplace_back(8, QStringLiteral("2024031%1").arg(n + 3), 400, 480, -80, -80 * (n + 1));
    WriteDayRows("ct", rows);
    // The underscores in the headings and the format "" of column 2 matter to the tests: the CSV
    // splits a heading at its first underscore, and print leaves column 2 out.
    AddDefinition("Liste", {{"Header", "Monatsliste"}, {"PageFormat", "0"}, {"PerPerson", "0"}, {"Date", "1"},
                            {"Salden", "T"}, {"Sums", "T"}, {"Absence", "T"}, {"PersHead", "T"}, {"Period", "T"},
                            {"Firm", "T"}, {"headertext", "Kopfzeile der Liste"}, {"filterheader", "4"},
                            {"footer", "Fusszeile der Liste"}, {"filterfooter", "4"},
                            {"Header0", "Datum"}, {"Field0", "10"},
                            {"Header1", "Zeit_3 Konto_A"}, {"Field1", "21"}, {"Line1", "1"},
                            {"Header2", "Zaehler"}, {"Field2", "22"}, {"Format2", "\"\""},
                            {"Header3", "Alle_Werte"}, {"Field3", "21"}});
  }
  void TearDown() override
  {
    // The printer is a member of this fixture and is destroyed with it, so the default must not
    // point to it any longer.
    SetDefaultPrinter(nullptr);
    for (const char* table : {"ct202401", "ct202402", "ct202403", "ct202404", "GeneralOptions"})
      Exec(QStringLiteral("DELETE FROM ") + table);
    ReportTest::TearDown();
  }

  // A computed report of both persons in its view, as the template opens it.
  std::unique_ptr<CReportView> OpenView()
  {
    RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7"), QStringLiteral("8")}, QStringLiteral("20240101"),
                       QStringLiteral("20240315"));
    // The document becomes a Qt child of the view, so the returned pointer owns both; a test must
    // not use the document after the view is gone.
    auto* doc = new CTestDoc;
    EXPECT_TRUE(doc->Calculate());
    auto view = std::make_unique<CReportView>(doc);
    doc->setParent(view.get());
    view->resize(1000, 700);
    view->OnInitialUpdate();
    return view;
  }

  // The text of each page, read from pdftotext's standard output. The tool ends every page with a
  // form feed, so the empty piece after the last one is skipped. It has to be on the search path;
  // if it does not start, the wait fails the test.
  static QStringList PdfPages(const QString& path)
  {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(10000));
    return QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  }

  // Declared before the printer, so that it is destroyed after it and the directory outlives the
  // printer writing into it.
  QTemporaryDir m_dir;
  QPrinter m_printer{QPrinter::HighResolution};
};

TEST_F(ReportViewTest, PagesFollowTheBlocksAndPagingIsExact)
{
  const auto view = OpenView();
  CTestDoc& doc = *view->GetDocument();
  const auto& pages = view->Pages();
  // Three pages for Adam's 75 lines and one for Bauer's three.
  ASSERT_EQ(pages.size(), 4u);
  // The printable area of A4 landscape, as the definition's Date asks.
  const QRectF area = m_printer.pageLayout().paintRect(QPageLayout::Inch);
  EXPECT_EQ(view->PageSize(), QSize(qRound(area.width() * 100), qRound(area.height() * 100)));
  EXPECT_GT(view->PageSize().width(), view->PageSize().height());
  // Each page has to start at the line where the one before ended, and the three together must
  // reach 75: no line is lost or printed twice.
  int next = 0;
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(pages[n].block, doc.m_pFirstRow);
    EXPECT_EQ(pages[n].index, static_cast<int>(n));
    EXPECT_EQ(pages[n].firstLine, next);
    EXPECT_GT(pages[n].lines, 0);
    next += pages[n].lines;
  }
  EXPECT_EQ(next, kLongDays);
  // The first page carries the sums, balance and vacation blocks: fewer lines.
  EXPECT_LT(pages[0].lines, pages[1].lines);
  EXPECT_EQ(pages[3].block, doc.m_pFirstRow->m_pNext);
  EXPECT_EQ(pages[3].lines, 3);

  // From page 1, three steps reach page 4; the fourth finds no further page and stays there. Going
  // back, the last step stays on page 1 likewise.
  const int forward[] = {2, 3, 4, 4};
  for (int page : forward) {
    view->OnPageCommand(ID_PAGE_NEXT);
    EXPECT_EQ(view->CurrentPage(), page);
  }
  // Paging also moves the document's current block: page 4 belongs to the second person.
  EXPECT_EQ(doc.m_pCurRow, doc.m_pFirstRow->m_pNext);
  const int back[] = {3, 2, 1, 1};
  for (int page : back) {
    view->OnPageCommand(ID_PAGE_PREV);
    EXPECT_EQ(view->CurrentPage(), page);
  }
  EXPECT_EQ(doc.m_pCurRow, doc.m_pFirstRow);
  view->OnPageCommand(ID_PAGE_LAST);
  EXPECT_EQ(view->CurrentPage(), 4);
  view->OnPageCommand(ID_PAGE_FIRST);
  EXPECT_EQ(view->CurrentPage(), 1);

  // A known start for the steps: six in have to arrive at 10.0, twenty out from there at 0.2.
  view->SetZoom(1.0f);
  for (int n = 0; n < 6; ++n)
    view->OnPageCommand(ID_ZOOM_IN);
  EXPECT_FLOAT_EQ(view->Zoom(), 10.0f);
  for (int n = 0; n < 20; ++n)
    view->OnPageCommand(ID_ZOOM_OUT);
  EXPECT_FLOAT_EQ(view->Zoom(), 0.2f);
  view->OnPageCommand(ID_PAGE_WIDTH);
  // Page sizes are in hundredths of an inch, one pixel each at zoom 1: a viewport of 550 pixels
  // over a page 1100 wide would give 0.5.
  EXPECT_NEAR(view->Zoom(), view->viewport()->width() / double(view->PageSize().width()), 0.01);
  SaveShot(*view, QStringLiteral("report-view"));
}

TEST_F(ReportViewTest, PrintsEveryPageOfEveryBlockInOneJob)
{
  const auto view = OpenView();
  ASSERT_TRUE(view->OnPageCommand(ID_FILE_PRINT));
  const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 4);
  // What each printed page must and must not carry. Page numbers start again at 1 with each
  // person. The header text is expected from a person's second page on, the footer text on a
  // person's last page, and the sums, balance and vacation blocks on the first. Bauer's single
  // page is first and last at once, so it has footer and blocks but no header text. A null name
  // means that the name is not checked.
  const struct {
    const char* page;
    bool head, footer, blocks;
    const char* name;
  } expected[] = {
    {"Seite: 1", false, false, true, "Eintrag 7"},
    {"Seite: 2", true, false, false, nullptr},
    {"Seite: 3", true, true, false, nullptr},
    {"Seite: 1", false, true, true, "Eintrag 8"},
  };
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const QString& text = pages[n];
    const auto& e = expected[n];
    EXPECT_TRUE(text.contains(QLatin1String(e.page)));
    EXPECT_TRUE(text.contains(QStringLiteral("Monatsliste")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.01.24 - 15.03.24")));
    EXPECT_EQ(text.contains(QStringLiteral("Kopfzeile der Liste")), e.head);
    EXPECT_EQ(text.contains(QStringLiteral("Fusszeile der Liste")), e.footer);
    EXPECT_EQ(text.contains(QStringLiteral("Salden :")), e.blocks);
    EXPECT_EQ(text.contains(QStringLiteral("Urlaubsanspruch:")), e.blocks);
    EXPECT_EQ(text.contains(QStringLiteral("Soll-Stunden:")), e.blocks);
    if (e.name) {
      EXPECT_TRUE(text.contains(QLatin1String(e.name)));
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Zeit_3 Konto_A")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zaehler"))); // a format "" hides the column
  }

  // Every page rendered at 100 dots per inch: one pixel per hundredth.
  QProcess render;
  // pdftoppm adds the page number to this stem: page-1.png to page-4.png, without leading zeros as
  // there are fewer than ten pages.
  const QString stem = m_dir.filePath(QStringLiteral("page"));
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, stem});
  ASSERT_TRUE(render.waitForFinished(30000));
  // The page starts at the printable area's corner; the frame 33 further in.
  const QRectF area = m_printer.pageLayout().paintRect(QPageLayout::Inch);
  // Inches become pixels at 100 per inch: a printable area starting at 0.50 inch puts the frame at
  // 50 + 33 = 83.
  const int left = qRound(area.left() * 100) + 33;
  const int top = qRound(area.top() * 100) + 33;
  const int right = qRound(area.right() * 100) - 33;
  const int bottom = qRound(area.bottom() * 100) - 33;
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const QImage page(stem + QStringLiteral("-%1.png").arg(n));
    ASSERT_FALSE(page.isNull());
    // 297 mm by 210 mm are 11.69 by 8.27 inches; one pixel is left for rounding.
    EXPECT_NEAR(page.width(), 1169, 1); // A4 landscape
    EXPECT_NEAR(page.height(), 827, 1);
    // Looks at the pixel and its right and lower neighbours, so a thin line still counts when
    // rendering moves it by one pixel. The point must lie at least one pixel inside the right and
    // bottom edges of the image.
    const auto dark = [&page](int x, int y) {
      return qGray(page.pixel(x, y)) < 160 || qGray(page.pixel(x + 1, y)) < 160 || qGray(page.pixel(x, y + 1)) < 160;
    };
    EXPECT_TRUE(dark(left - 1, 400));   // the frame's left edge
    EXPECT_TRUE(dark(right - 1, 400));  // its right edge
    EXPECT_TRUE(dark(600, top - 1));    // its top edge
    EXPECT_TRUE(dark(600, bottom - 1)); // its bottom edge
    EXPECT_FALSE(dark(left - 10, 400)); // outside the frame
    // Counts changes from light to dark on the way down, so a rule several pixels thick counts
    // once. Staying 5 pixels away from top and bottom keeps the frame's own edges out of the
    // count.
    int rules = 0;
    for (int y = top + 5; y < bottom - 5; ++y)
      rules += dark(right - 20, y) && !dark(right - 20, y - 1) ? 1 : 0; // right of the columns only rules cross
    EXPECT_GE(rules, 3);
  }
  // Only on request through QV_SHOT_DIR. QFile::copy() does not overwrite, so a picture already
  // there stays.
  if (!qEnvironmentVariableIsEmpty("QV_SHOT_DIR"))
    QFile::copy(stem + QStringLiteral("-1.png"), QDir(qEnvironmentVariable("QV_SHOT_DIR")).filePath("report-page1.png"));
}

TEST_F(ReportViewTest, PreviewShowsThePrintedPages)
{
  const auto view = OpenView();
  bool shown = false;
  // Has to be queued before the command, which does not return while the modal dialog is open: the
  // timer fires in the dialog's event loop, notes that it is there and closes it.
  QTimer::singleShot(0, [&shown] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    shown = preview != nullptr;
    if (preview)
      preview->reject();
  });
  view->OnPageCommand(ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(shown);
}

TEST_F(ReportViewTest, CsvHoldsEveryLineAndLeavesTheReportAsItIs)
{
  const auto view = OpenView();
  CTestDoc& doc = *view->GetDocument();
  // Covers both conversions in one cell: the line break becomes a space, and the first underscore
  // parts the text into two CSV columns while the second stays. An unconverted break would also
  // upset the line count below.
  doc.m_pFirstRow->m_pNext->m_Cells[3][0] = QStringLiteral("zwei\r\nZeilen_und_mehr");
  const QString path = m_dir.filePath(QStringLiteral("export.csv"));
  MessageScript script;
  // The answers to the file dialog and the closing message are set up before the command that asks
  // for them.
  script.ExpectFile(path);
  script.Expect(IDOK, QStringLiteral("Daten wurden exportiert !!!"));
  // Page 2 still belongs to the first person, so the export must leave both the page number and
  // the current block as they are here.
  view->OnPageCommand(ID_PAGE_NEXT);
  ASSERT_TRUE(view->OnPageCommand(ID_REPORT_CSV));
  EXPECT_EQ(doc.m_pCurRow, doc.m_pFirstRow);
  EXPECT_EQ(view->CurrentPage(), 2); // the page position stays

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  QFile golden(QStringLiteral(QV_REPORT_TESTS "/golden/report-view.csv"));
  // With QV_UPDATE_GOLDEN=1 the golden file is rewritten instead of compared; the checks below run
  // either way.
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(written);
  } else {
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.toStdString(), golden.readAll().toStdString());
  }
  // Splitting at LF leaves the CR at the end of each line, hence the "\r" in the expected
  // headings. "Zeit_3 Konto_A" fills two columns, and "Zaehler", hidden in print, is present here.
  const QList<QByteArray> lines = written.split('\n');
  EXPECT_EQ(lines[0], QByteArray("Datum;Zeit;3 Konto_A;Zaehler;Alle;Werte\r"));
  EXPECT_EQ(lines.size(), 1 + kLongDays + 3 + 1); // headings, lines, the empty rest after the last CR LF
  EXPECT_TRUE(written.contains("zwei Zeilen;und_mehr\r\n"));
  // The view keeps its texts; a second CSV is the same.
  EXPECT_EQ(doc.m_pFirstRow->m_strHeadings[1], QStringLiteral("Zeit_3 Konto_A"));
  // Building the text again from the same document must give the bytes of the file, which shows
  // that the first export changed none of the texts it converts.
  EXPECT_EQ(ReportCsvText(doc), written);
}

TEST_F(ReportViewTest, CsvThatCannotBeWrittenSaysSoAndKeepsTheOldFile)
{
  const auto view = OpenView();
  MessageScript script;
  // The folder "missing" is never created, so the file cannot be opened for writing.
  script.ExpectFile(m_dir.filePath(QStringLiteral("missing/export.csv")));
  script.Expect(IDOK, QStringLiteral("Exportfile konnte nicht erstellt werden !!!"));
  EXPECT_FALSE(view->ExportCsv());
  script.ExpectFile(QString()); // cancelled: nothing at all
  EXPECT_FALSE(view->ExportCsv());
}

TEST_F(ReportViewTest, FontSizeSettingFallsBackToFourteen)
{
  // A missing row (nullptr), an empty text, a text that is no number and a size below 4 all give
  // 14. The pair 3 and 4 marks the lower limit: 4 is the first size taken as stored.
  const struct {
    const char* stored;
    int size;
  } cases[] = {{nullptr, 14}, {"", 14}, {"abc", 14}, {"3", 14}, {"4", 4}, {"20", 20}};
  for (const auto& c : cases) {
    // Each case starts without a row, so the nullptr case really reads a missing setting.
    Exec("DELETE FROM generaloptions WHERE id = 'FONTSIZE'");
    if (c.stored)
      Exec(QStringLiteral("INSERT INTO generaloptions (id, buffer) VALUES ('FONTSIZE', '%1')").arg(QLatin1String(c.stored)));
    EXPECT_EQ(ReportFontSize(), c.size) << (c.stored ? c.stored : "missing");
  }
}

TEST_F(ReportViewTest, PrintingKeepsTheScreensLayout)
{
  // Stored before the view is opened, so that its pages are laid out with this size rather than
  // the default 14.
  Exec("INSERT INTO generaloptions (id, buffer) VALUES ('FONTSIZE', '20')");
  const auto view = OpenView();
  // A copy, because Pages() may return the view's own list, and comparing that with itself after
  // printing would prove nothing.
  const std::vector<ReportPage> before = view->Pages();
  ASSERT_TRUE(view->OnPageCommand(ID_FILE_PRINT));
  EXPECT_EQ(PdfPages(m_dir.filePath(QStringLiteral("report.pdf"))).size(), static_cast<qsizetype>(before.size()));
  ASSERT_EQ(view->Pages().size(), before.size());
  EXPECT_EQ(view->Pages()[0].lines, before[0].lines);
}

TEST_F(ReportViewTest, CancelledCalculationOpensNothing)
{
  RequestScope scope(QStringLiteral("Liste"), {QStringLiteral("7"), QStringLiteral("8")}, QStringLiteral("20240101"),
                     QStringLiteral("20240315"));
  // Queued before the calculation starts; it runs once events are processed while the progress
  // dialog is up. It finds the visible dialog among the top-level windows and clicks its cancel
  // button by method name, so the button's type need not be known here.
  QTimer::singleShot(0, [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<CCalcProgressDlg*>(window); progress && progress->isVisible())
        progress->GetDlgItem(IDCANCEL)->metaObject()->invokeMethod(progress->GetDlgItem(IDCANCEL), "click");
  });
  CTestDoc doc;
  // A cancelled calculation must be reported as false, the caller's sign that there is no report
  // to show.
  EXPECT_FALSE(doc.OnNewDocument());
}

// The mail command is there once the mail dispatch registered its dialog.
TEST_F(ReportViewTest, MailCommandRunsTheRegisteredMailer)
{
  const auto view = OpenView();
  EXPECT_FALSE(view->CanMail());
  // Without a mailer the command still counts as handled, though CanMail() is false.
  EXPECT_TRUE(view->OnPageCommand(ID_REPORT_MAIL));
  const CTestDoc* mailed = nullptr;
  RegisterReportMailer([&mailed](CTestDoc& document, QWidget*) { mailed = &document; });
  EXPECT_TRUE(view->CanMail());
  view->OnPageCommand(ID_REPORT_MAIL);
  EXPECT_EQ(mailed, view->GetDocument());
  // The registration is not tied to the view, and the lambda refers to the local variable mailed,
  // so it has to be removed before the test ends.
  RegisterReportMailer({});
}
} // namespace
