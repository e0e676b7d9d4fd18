#pragma once
// The print view of the work-time overview: landscape pages of the default
// printer in hundredths of an inch, a framed page with its head, the column
// headings and the rows, broken only between the three-row person blocks.

#include "overviews/ListPageView.h"

#include <QFont>
#include <QRect>
#include <vector>

class CWeekList;

// Where everything of the pages lies, computed before anything is drawn.
struct WeekListLayout {
  struct Column {
    int left = 0;
    int width = 0; // 0: not shown
  };

  QRect frame;
  int fontSize = 0;   // the list font size less 3
  int lineHeight = 0; // of "Wq" in the normal font
  int rowStep = 0;
  int listTop = 0;    // the rule under the page head
  int rowsTop = 0;    // the first row
  std::vector<Column> columns;
  std::vector<int> pageStarts; // first row of each page

  // The layout of the document on a page of the given size.
  static WeekListLayout Compute(const CWeekList& document, QSize page, int listFontSize);
  // The normal, bold and title fonts.
  QFont Font(int weight, bool title = false) const;
};

class CWeekListView : public CListPageView {
  Q_OBJECT
public:
  explicit CWeekListView(CWeekList* document, QWidget* parent = nullptr);

  const std::vector<int>& PageStarts() const override { return m_layout.pageStarts; }
  const WeekListLayout& Layout() const { return m_layout; }
  CWeekList* GetDocument() const { return m_pDocument; }

protected:
  void DrawPage(QPainter& painter, int page) override;

private:
  void DrawPageHeader(QPainter& painter, int page);
  void DrawRows(QPainter& painter, int page);

  CWeekList* m_pDocument;
  WeekListLayout m_layout;
};

// Registers the work-time overview with its view for its template.
void RegisterWeekListWindows();
