#pragma once
// The print view of the grid print: landscape pages of the default printer
// in hundredths of an inch, a framed page head with title, date, time, page
// and period, the grid's columns at their screen widths and its rows on
// bands, a run of rows of one group in grey. Columns that do not fit across
// continue on further pages, after all the rows of the ones before.

#include "overviews/ListPageView.h"

#include <QFont>
#include <QRect>
#include <vector>

class CGridDoc;
struct GridSnapshot;

// Where everything of the pages lies, computed before anything is drawn.
struct GridLayout {
  struct Column {
    int left = 0;
    int width = 0; // 0: not shown
    int part = 0;  // which run of pages across shows it
  };

  QRect frame;
  int fontSize = 0;    // the list font size, in screen pixels
  int titleHeight = 0; // of the title font's line
  int lineHeight = 0;  // of the normal font's line
  int rowHeight = 0;   // a row's text and its padding
  int tableTop = 0;    // the rule under the page head
  std::vector<Column> columns;
  int parts = 1;               // runs of pages across
  std::vector<int> pageStarts; // first data row of each page of a run

  static GridLayout Compute(const GridSnapshot& snapshot, QSize page, int listFontSize);
  QFont Font(int weight) const;
  QFont TitleFont() const;
  int FirstRowTop() const;
  int NextRowTop(int top) const;
};

// How a data row is drawn. Rows repeating the texts of columns 0 and 2 of
// the last white row go on a grey band with both blank; a row that only
// repeats column 0 is white with column 0 blank. Each page starts afresh.
struct GridRowLook {
  bool grey = false;
  bool showFirst = true; // column 0
  bool showThird = true; // column 2
};
std::vector<GridRowLook> ShadeRows(const GridSnapshot& snapshot, int first, int end);

class CGridView : public CListPageView {
  Q_OBJECT
public:
  explicit CGridView(CGridDoc* document, QWidget* parent = nullptr);

  const std::vector<int>& PageStarts() const override { return m_layout.pageStarts; }
  int GetPageCount() const override { return int(m_layout.pageStarts.size()) * m_layout.parts; }
  const GridLayout& Layout() const { return m_layout; }

protected:
  void DrawPage(QPainter& painter, int page) override;

private:
  void DrawPageHeader(QPainter& painter, int page);
  void DrawRows(QPainter& painter, int rowPage, int part);

  CGridDoc* m_pDocument;
  QString m_strPageLabel;
  GridLayout m_layout;
};

void RegisterGridWindows();
