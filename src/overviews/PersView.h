#pragma once
// The print view of the personnel overview: landscape pages of the default
// printer in hundredths of an inch, a framed head, left-aligned columns
// between rules, and zoom commands that double and halve.

#include "overviews/ListPageView.h"

#include <QRect>
#include <vector>

class CPersDoc;

// Where everything of the pages lies, computed before anything is drawn.
struct PersLayout {
  struct Column {
    int left = 0;
    int width = 0; // 0: not shown
  };

  QRect frame;
  int titleHeight = 0; // line heights of the title and the normal font
  int lineHeight = 0;
  int charWidth = 0;   // of "Wqnjl" / 5 in the normal font
  int rowStep = 0;
  int listTop = 0;     // the rule under the page head
  int headRule = 0;    // the rule under the headings
  int firstRowTop = 0;
  std::vector<Column> columns;
  std::vector<int> pageStarts; // first row of each page

  static PersLayout Compute(const CPersDoc& document, QSize page);
};

class CPersView : public CListPageView {
  Q_OBJECT
public:
  explicit CPersView(CPersDoc* document, QWidget* parent = nullptr);

  const std::vector<int>& PageStarts() const override { return m_layout.pageStarts; }
  const PersLayout& Layout() const { return m_layout; }

protected:
  void DrawPage(QPainter& painter, int page) override;

private:
  void DrawPageHeader(QPainter& painter, int page);
  void DrawRows(QPainter& painter, int page);

  CPersDoc* m_pDocument;
  PersLayout m_layout;
};

void RegisterPersWindows();
