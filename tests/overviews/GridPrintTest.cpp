// The grid print over a grid built here: the snapshot of headings, cells,
// widths and alignments, the grey bands of repeated groups, the pages in a
// landscape PDF, and the opener that publishes grid and request only while
// the document opens.
#include "overviews/GridView.h"

#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "common/gui/GridBase.h"
#include "overviews/GridDoc.h"
#include "overviews/OverviewWindows.h"
#include "app/DocTemplate.h"
#include "support/TestDatabase.h"
#include "MonthFrame.h"
#include "PdfOutput.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>

namespace {
// A grid of name, day, kind and count; the count right-aligned in the last row only.
void Fill(CGridBase& grid, const std::vector<std::array<const char*, 4>>& rows)
{
  // The column count is set first, before headings, widths and cells are filled in. With no rows
  // the grid keeps its headings and nothing else, which is the empty case the opener test needs.
  grid.SetColCount(4);
  const char* heads[] = {"Name", "Datum", "Art", "Anzahl"};
  for (int column = 0; column < 4; ++column) {
    // Row -1 addresses the heading; data rows count from 0.
    grid.SetCellText(column, -1, QString::fromLatin1(heads[column]));
    // The widths are 60, 70, 80 and 90, so each column can be told from its neighbours; the layout
    // checks reckon with the first one's 60.
    grid.setColumnWidth(column, 60 + 10 * column);
  }
  for (size_t row = 0; row < rows.size(); ++row)
    for (int column = 0; column < 4; ++column)
      grid.SetCellText(column, int(row), QString::fromUtf8(rows[row][size_t(column)]));
  // Without rows there is no last row, and item() would be asked for row -1.
  if (!rows.empty())
    grid.item(int(rows.size()) - 1, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The rows of n persons with three lines each, the first two of one kind.
std::vector<std::array<const char*, 4>> Groups(int persons, std::vector<QByteArray>& store)
{
  // The returned rows hold bare pointers into the byte arrays of store, so store must outlive them
  // and stay unchanged until Fill has copied the texts.
  std::vector<std::array<const char*, 4>> rows;
  // Four entries per person: one name and three days.
  store.reserve(size_t(persons) * 4);
  for (int p = 0; p < persons; ++p) {
    store.push_back(QByteArray("Person ") + QByteArray::number(p));
    const char* name = store.back().constData();
    for (int line = 0; line < 3; ++line) {
      // Running numbers make each line unique: person 2 gets Tag-6, Tag-7 and Tag-8, and 30
      // persons end at Tag-89.
      store.push_back(QByteArray("Tag-") + QByteArray::number(p * 3 + line));
      rows.push_back({name, store.back().constData(), line < 2 ? "ungerade" : "Rahmen", "1"});
    }
  }
  return rows;
}

// Through MonthFrame it is the registered main frame, so OpenGridPrint reaches its OpenDocument.
// It opens the document in the given area and notes what was published at that moment.
class PrintFrame : public MonthFrame {
public:
  explicit PrintFrame(QMdiArea& area)
      : MonthFrame({})
      , m_area(area)
  {
  }
  // The template is used without a null check, so the class must be registered beforehand, which
  // SetUpTestSuite does.
  bool OpenDocument(const QString& documentClass) override
  {
    opened = FindTemplate(documentClass)->OpenDocumentFile(&m_area);
    // Read here, still inside the opener's call; once OpenGridPrint has returned, the request is
    // gone again.
    requestWhileOpening = CurrentReportRequest() != nullptr;
    return opened != nullptr;
  }
  // Not owned; the window belongs to the MDI area.
  QMdiSubWindow* opened = nullptr;
  bool requestWhileOpening = false;

private:
  // Only referenced, so the area has to be declared before the frame and outlive it.
  QMdiArea& m_area;
};
} // namespace

// Fixes the clock for the whole suite, since each snapshot takes its date and time lines from it.
class GridPrintTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    // This static function hides the one of the base class, which therefore has to be called by
    // name, and before anything else.
    DbTest::SetUpTestSuite();
    // Gives "Datum: 10.04.24" and "Zeit: 09:05" in the snapshots below.
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(9, 5)); });
    RegisterOverviewWindows();
  }
  static void TearDownTestSuite()
  {
    // The override is process-wide, so it is emptied before other suites run.
    SetClockOverride({});
    DbTest::TearDownTestSuite();
  }
};

TEST_F(GridPrintTest, SnapshotOfTheGrid)
{
  CGridBase grid;
  Fill(grid, {{"Anna", "01.03.24", "ungerade", "1"}, {"Bert", "02.03.24", "Rahmen", "12"}});
  // A hidden column still counts among the four and keeps its place, but its width becomes 0.
  grid.hideColumn(1);
  CReportRequest request;
  // The trailing blanks must be gone from the title.
  request.m_strName = QStringLiteral("Abnormitätenliste   ");
  request.m_strFrom = QStringLiteral("20240301");
  request.m_strTo = QStringLiteral("20240331");
  CGridDoc document;
  document.TakeSnapshot(grid, request);
  const GridSnapshot& snapshot = document.m_snapshot;
  EXPECT_TRUE(document.m_bValid);
  EXPECT_EQ(snapshot.m_strTitle, QStringLiteral("Abnormitätenliste"));
  EXPECT_EQ(snapshot.m_strDateLine, QStringLiteral("Datum: 10.04.24"));
  EXPECT_EQ(snapshot.m_strTimeLine, QStringLiteral("Zeit: 09:05"));
  EXPECT_EQ(document.m_strFirstDay, QStringLiteral("01.03.24"));
  EXPECT_EQ(document.m_strLastDay, QStringLiteral("31.03.24"));
  ASSERT_EQ(snapshot.m_nColumns, 4);
  ASSERT_EQ(snapshot.RowCount(), 2);
  // Texts are kept by column with the heading at index 0, so data row r lies at r + 1, while
  // RowCount() leaves the heading out.
  EXPECT_EQ(snapshot.m_texts[0], QStringList({"Name", "Anna", "Bert"}));
  EXPECT_EQ(snapshot.m_texts[3], QStringList({"Anzahl", "1", "12"}));
  EXPECT_EQ(snapshot.m_widths[0], 60);
  EXPECT_EQ(snapshot.m_widths[1], 0); // hidden
  // Only Bert's cell was aligned right, yet the alignment holds for the column as a whole: the
  // last row decides.
  EXPECT_EQ(snapshot.m_alignments[3], GridSnapshot::kAlignRight);
  EXPECT_EQ(snapshot.m_alignments[2], 0);

  // More than 40 columns: the first 40.
  CGridBase wide;
  wide.SetColCount(45);
  // The only cell lies in column 44, beyond the cut at 40, and still gives the grid its one row.
  wide.SetCellText(44, 0, QStringLiteral("x"));
  // A second snapshot on the same document replaces the first one entirely.
  document.TakeSnapshot(wide, request);
  EXPECT_EQ(document.m_snapshot.m_nColumns, 40);
  EXPECT_EQ(document.m_snapshot.RowCount(), 1);
}

TEST_F(GridPrintTest, RepeatedGroupsOnGreyBands)
{
  CGridBase grid;
  Fill(grid, {{"Anna", "1", "ungerade", ""},
              {"Anna", "2", "ungerade", ""},
              {"Anna", "3", "ungerade", ""},
              {"Anna", "4", "Rahmen", ""},
              {"Bert", "5", "Rahmen", ""},
              {"", "6", "", ""}});
  CReportRequest request;
  CGridDoc document;
  document.TakeSnapshot(grid, request);
  struct Look {
    bool grey, first, third;
  };
  // Rows 1 and 2 repeat name and kind: grey, both texts left out. Row 3 repeats only the name, so
  // it is white and shows the kind. Row 4 starts a new name and shows both, although "Rahmen"
  // stands above it too. Row 5 is empty but differs from Bert's row, so it is white.
  const Look expected[] = {{false, true, true},  {true, false, false}, {true, false, false},
                           {false, false, true}, {false, true, true},  {false, true, true}};
  // The range is half open: 0 to 6 gives six looks, 1 to 2 just one.
  const std::vector<GridRowLook> looks = ShadeRows(document.m_snapshot, 0, 6);
  ASSERT_EQ(looks.size(), 6u);
  for (size_t row = 0; row < looks.size(); ++row) {
    EXPECT_EQ(looks[row].grey, expected[row].grey) << row;
    EXPECT_EQ(looks[row].showFirst, expected[row].first) << row;
    EXPECT_EQ(looks[row].showThird, expected[row].third) << row;
  }
  // A page starts afresh with empty texts: its first row is white with
  // both texts, unless both are empty.
  EXPECT_FALSE(ShadeRows(document.m_snapshot, 1, 2)[0].grey);
  EXPECT_TRUE(ShadeRows(document.m_snapshot, 1, 2)[0].showFirst);
  // Taken alone, the empty row equals the empty starting texts and counts as a repeat; in the full
  // range above the same row was white.
  EXPECT_TRUE(ShadeRows(document.m_snapshot, 5, 6)[0].grey);
}

TEST_F(GridPrintTest, PagesInALandscapePdf)
{
  CGridBase grid;
  std::vector<QByteArray> store;
  // 30 persons with three lines each make 90 rows, enough for more than one page.
  Fill(grid, Groups(30, store));
  CReportRequest request;
  request.m_strName = QStringLiteral("Abnormitätenliste");
  request.m_strFrom = QStringLiteral("20240301");
  request.m_strTo = QStringLiteral("20240331");
  CGridDoc document;
  document.TakeSnapshot(grid, request);
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("grid.pdf")));
  CGridView view(&document);
  EXPECT_GT(view.PageSize().width(), view.PageSize().height());
  // The exact number is left open here; the later checks compare with GetPageCount().
  ASSERT_GE(view.GetPageCount(), 2);

  // Zoom + enlarges and Zoom - shrinks, as in the other views.
  view.SetZoom(8);
  view.OnPageCommand(ID_ZOOM_IN);
  // One step up leads from 8 to 10, but one step down from there to 7.5, not back to 8: the two
  // commands are not each other's inverse.
  EXPECT_FLOAT_EQ(view.Zoom(), 10.0f);
  view.OnPageCommand(ID_ZOOM_OUT);
  EXPECT_FLOAT_EQ(view.Zoom(), 7.5f);
  view.OnPageCommand(ID_PAGE_LAST);
  EXPECT_EQ(view.CurrentPage(), view.GetPageCount());
  view.OnPageCommand(ID_PAGE_NEXT);
  // The next page after the last one is the last one again; the first page behaves likewise below.
  EXPECT_EQ(view.CurrentPage(), view.GetPageCount());
  view.OnPageCommand(ID_PAGE_FIRST);
  view.OnPageCommand(ID_PAGE_PREV);
  EXPECT_EQ(view.CurrentPage(), 1);

  // Prints the whole document, although the view stands on page 1.
  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  const QStringList pages = printer.Pages();
  ASSERT_EQ(pages.size(), view.GetPageCount());
  int rows = 0;
  for (int n = 0; n < pages.size(); ++n) {
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Abnormitätenliste"))) << n;
    // n counts from 0, the printed page numbers from 1.
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Seite: %1").arg(n + 1))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("01.03.24 - 31.03.24"))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Zeit: 09:05"))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Anzahl"))) << n;
    // "Tag-" occurs once per data row and not in the headings, so counting it counts rows.
    rows += int(pages[n].count(QStringLiteral("Tag-")));
  }
  EXPECT_EQ(rows, 90);
  // The word boundary keeps Tag-1 from matching Tag-10 to Tag-19 as well. Exactly one hit for each
  // number shows that no page break drops or repeats a row.
  for (int row = 0; row < 90; ++row)
    EXPECT_EQ(pages.join(QString()).count(QRegularExpression(QStringLiteral("Tag-%1\\b").arg(row))), 1) << row;

  // The frame 33 hundredths inside the page; the second row's band grey,
  // the first row's white; the rule after the first column where its
  // width puts it.
  const PagePicture picture = printer.FirstPagePicture(folder.path());
  ASSERT_FALSE(picture.image.isNull());
  const GridLayout& layout = view.Layout();
  const int middle = layout.frame.center().y();
  EXPECT_TRUE(picture.DarkNear(layout.frame.left(), middle));
  // Ten units further out the paper must still be white, so the dark spot is the frame line and no
  // filled area.
  EXPECT_GT(picture.Gray(layout.frame.left() - 10, middle), 250);
  const int firstRule = layout.columns[0].left + layout.columns[0].width + 3;
  // There are 3 units of space on either side of the column's text: 3 + 60 + 3 puts the rule 66
  // units right of the frame.
  EXPECT_EQ(firstRule, layout.frame.left() + 3 + 60 + 3);
  EXPECT_TRUE(picture.DarkNear(firstRule, middle));
  const int secondTop = layout.NextRowTop(layout.FirstRowTop());
  // The count column is right-aligned, so a point near its left edge meets the background and not
  // a digit.
  const int probeX = layout.columns[3].left + 2;
  // The second row repeats the first one's name and kind, hence the band.
  EXPECT_NEAR(picture.Gray(probeX, secondTop + layout.rowHeight / 2 - 3), 230, 8);
  EXPECT_GT(picture.Gray(probeX, layout.FirstRowTop() + 1), 250);
}

// Columns that do not fit across start a further run of pages, after all
// the rows of the ones before; one wider than a page is cut at the frame.
TEST_F(GridPrintTest, ColumnsThatDoNotFitGoOnLaterPages)
{
  CGridBase grid;
  std::vector<QByteArray> store;
  Fill(grid, Groups(2, store));
  // Replaces Tag-0 in the first row; the long tail makes the text overrun even a full page width.
  grid.SetCellText(1, 0, QStringLiteral("Anfang") + QString(400, QLatin1Char('x')));
  grid.setColumnWidth(1, 5000);
  CReportRequest request;
  request.m_strName = QStringLiteral("Abnormitätenliste");
  CGridDoc document;
  document.TakeSnapshot(grid, request);
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("grid.pdf")));
  CGridView view(&document);
  const GridLayout& layout = view.Layout();
  // The name fills the first part alone because the wide column does not fit beside it; the wide
  // one takes the second, kind and count share the third.
  ASSERT_EQ(layout.parts, 3);
  const int parts[] = {0, 1, 2, 2};
  for (size_t column = 0; column < 4; ++column)
    EXPECT_EQ(layout.columns[column].part, parts[column]) << column;
  // The wide column is cut so that its 3 units of space end exactly at the frame.
  EXPECT_EQ(layout.columns[1].left + layout.columns[1].width + 3, layout.frame.right());
  // The six rows fit on one page downwards, so the page count is 1 page start times 3 parts.
  ASSERT_EQ(layout.pageStarts.size(), 1u);
  EXPECT_EQ(view.GetPageCount(), 3);

  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  const QStringList pages = printer.Pages();
  ASSERT_EQ(pages.size(), 3);
  const struct {
    const char* text;
    int page;
  } expected[] = {{"Person 1", 0}, {"Anfang", 1}, {"Tag-5", 1}, {"Anzahl", 2}, {"Rahmen", 2}};
  // Each text is looked for on all three pages, so it must also be absent from the other two.
  // Tag-5 is in the last row: the second part carries the rows down to the end.
  for (const auto& e : expected)
    for (int n = 0; n < 3; ++n)
      EXPECT_EQ(pages[n].contains(QLatin1String(e.text)), n == e.page) << e.text << " " << n;
}

TEST_F(GridPrintTest, OpensOnlyWhileTheGridIsPublished)
{
  QMdiArea area;
  area.resize(1200, 700);
  area.show();
  PrintFrame frame(area);
  CReportRequest request;
  request.m_strName = QStringLiteral("Abnormitätenliste");
  request.m_strFrom = request.m_strTo = QStringLiteral("20240305");

  CGridBase empty;
  // Headings alone are not enough to print: the opener returns false and no window appears.
  Fill(empty, {});
  EXPECT_FALSE(OpenGridPrint(empty, request));
  EXPECT_TRUE(area.subWindowList().isEmpty());

  CGridBase grid;
  Fill(grid, {{"Anna", "05.03.24", "ungerade", "1"}});
  ASSERT_TRUE(OpenGridPrint(grid, request));
  EXPECT_TRUE(frame.requestWhileOpening);
  EXPECT_EQ(CurrentReportRequest(), nullptr);
  // A document opened from the template alone finds no grid.
  EXPECT_EQ(FindTemplate(QStringLiteral("CGridDoc"))->OpenDocumentFile(&area), nullptr);

  ASSERT_TRUE(frame.opened);
  EXPECT_TRUE(frame.opened->isMaximized());
  auto* view = qobject_cast<CGridView*>(frame.opened->widget());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Abnormitätenliste"));
  // The grid changes afterwards; the print keeps what it copied.
  grid.SetCellText(0, 0, QStringLiteral("Zoe"));
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("one.pdf")));
  ASSERT_TRUE(view->PrintTo(printer.Printer()));
  const QString text = printer.Pages().join(QString());
  EXPECT_TRUE(text.contains(QStringLiteral("Anna")));
  EXPECT_FALSE(text.contains(QStringLiteral("Zoe")));
  EXPECT_TRUE(text.contains(QStringLiteral("05.03.24")));
  // From and To are the same day, so the date stands alone instead of as a range.
  EXPECT_FALSE(text.contains(QStringLiteral("05.03.24 -")));
  // A picture is saved only when this variable names a folder; otherwise the step is skipped.
  const QString shots = qEnvironmentVariable("QV_SHOT_DIR");
  if (!shots.isEmpty())
    area.grab().save(shots + QStringLiteral("/grid_print.png"));
}
