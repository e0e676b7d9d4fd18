// The plain grid print: columns that do not fit go on further pages, and
// nothing wider than its place is lost (cut at an edge, never gone).
#include "common/gui/GridPrint.h"

#include "../../overviews/PdfOutput.h"

#include <QTableWidget>
#include <QTemporaryDir>

TEST(PrintGridTest, ColumnsWiderThanThePageOrTheirCellsKeepTheirText)
{
  QTableWidget grid(2, 3);
  grid.setHorizontalHeaderLabels({QStringLiteral("Erste"), QStringLiteral("Breite"), QStringLiteral("Dritte")});
  const int widths[] = {80, 3000, 60};
  const char* const texts[] = {"a1", "Anfang", "Langtext"};
  for (int column = 0; column < 3; ++column) {
    grid.setColumnWidth(column, widths[column]);
    grid.setItem(0, column, new QTableWidgetItem(QString::fromLatin1(texts[column]) + QString(300, QLatin1Char('x'))));
  }
  grid.show(); // the headings print as shown
  QTemporaryDir folder;
  PdfPrinter pdf(folder.filePath(QStringLiteral("grid.pdf")));
  ASSERT_EQ(GridPageCount(grid, pdf.Printer()), 3);
  ASSERT_TRUE(PrintGrid(grid, pdf.Printer()));
  const QStringList pages = pdf.Pages();
  ASSERT_EQ(pages.size(), 3);
  const char* const headings[] = {"Erste", "Breite", "Dritte"};
  for (int n = 0; n < 3; ++n) {
    EXPECT_TRUE(pages[n].contains(QLatin1String(headings[n]))) << n;
    EXPECT_TRUE(pages[n].contains(QLatin1String(texts[n]))) << n;
  }
}
