#pragma once
// The print view of the work-time overview, and of the balance list in the
// same form: landscape pages of the default printer in hundredths of an
// inch, a framed page with its head, the column headings and the rows,
// broken only between blocks of rows (the week list's three-row persons).

#include "overviews/ListPageView.h"

#include <QFont>
#include <QRect>
#include <vector>

class CListDoc;
class CWeekList;

// Where everything of the pages lies, computed before anything is drawn.
struct WeekListLayout {
  struct Column {
    int left = 0;
    int width = 0; // 0: not shown
  };

  QRect frame;
  int fontSize = 0;   // the list font size less 3
  int blockRows = 1;  // a rule after each block; pages break between blocks
  int lineHeight = 0; // of "Wq" in the normal font
  int rowStep = 0;
  int listTop = 0;    // the rule under the page head
  int rowsTop = 0;    // the first row
  std::vector<Column> columns;
  std::vector<int> pageStarts; // first row of each page

  // The layout of the document on a page of the given size; a description
  // takes a line of the head.
  static WeekListLayout Compute(const CListDoc& document, QSize page, int listFontSize, int blockRows,
                                bool description = false);
  // The normal, bold and title fonts.
  QFont Font(int weight, bool title = false) const;
};

class CWeekListView : public CListPageView {
  Q_OBJECT
public:
  explicit CWeekListView(CWeekList* document, QWidget* parent = nullptr);
  // Any list: the period text at the head's right, the description (when
  // not empty) under the date line, rows in blocks.
  CWeekListView(CListDoc* document, QString period, int blockRows, QString description = QString(),
                QWidget* parent = nullptr);

  const std::vector<int>& PageStarts() const override { return m_layout.pageStarts; }
  const WeekListLayout& Layout() const { return m_layout; }

protected:
  void DrawPage(QPainter& painter, int page) override;

private:
  void DrawPageHeader(QPainter& painter, int page);
  void DrawRows(QPainter& painter, int page);

  CListDoc* m_pDocument;
  QString m_strPeriod;
  QString m_strDescription;
  WeekListLayout m_layout;
};

// Registers the work-time overview with its view for its template.
void RegisterWeekListWindows();
