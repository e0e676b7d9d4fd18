#pragma once
// The print view of the vacation overview: landscape pages of the default
// printer in hundredths of an inch, a framed head with a subtitle band,
// bold column headings and ruled rows.

#include "overviews/ListPageView.h"

#include <QRect>
#include <vector>

class CVacationDoc;

// Where everything of the pages lies, computed before anything is drawn.
struct VacationLayout {
  struct Column {
    int left = 0;
    int width = 0; // 0: not shown
  };

  QRect frame;
  int titleHeight = 0;  // of "Wq" in each font
  int normalHeight = 0;
  int rowHeight = 0;    // the bold font's
  int firstRule = 0;    // under the title
  int secondRule = 0;   // under the subtitle
  int tableTop = 0;
  std::vector<Column> columns;
  std::vector<int> pageStarts; // first row of each page

  static VacationLayout Compute(const CVacationDoc& document, QSize page);
  // The top of the row that follows a row at top.
  int NextRowTop(int top) const { return top + rowHeight + 6; }
  int FirstRowTop() const { return tableTop + 3 + rowHeight + 3; }
};

class CVacationView : public CListPageView {
  Q_OBJECT
public:
  explicit CVacationView(CVacationDoc* document, QWidget* parent = nullptr);

  const std::vector<int>& PageStarts() const override { return m_layout.pageStarts; }
  const VacationLayout& Layout() const { return m_layout; }

protected:
  void DrawPage(QPainter& painter, int page) override;

private:
  void DrawHeader(QPainter& painter, int page);
  void DrawTable(QPainter& painter, int page);

  CVacationDoc* m_pDocument;
  VacationLayout m_layout;
};

void RegisterVacationWindows();
