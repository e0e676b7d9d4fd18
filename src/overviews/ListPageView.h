#pragma once
// The base of the print lists' views: landscape pages of the default
// printer (A4 without one), laid out before anything is drawn, the frame
// maximised and the page fitted to the window width when it opens, and the
// same drawing on the screen (on a white page) and on the printer.

#include "common/gui/ZoomView.h"
#include "shell/Document.h"

#include <vector>

class CListPageView : public CZoomView, public CView {
  Q_OBJECT
public:
  explicit CListPageView(QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  bool OnPageCommand(int id) override;
  int GetPageCount() const override { return int(PageStarts().size()); }
  // The first row of each page; never empty.
  virtual const std::vector<int>& PageStarts() const = 0;

protected:
  // Zoom commands that double and halve instead of the base's steps.
  void SetDoublingZoom(bool doubling) { m_bDoublingZoom = doubling; }
  void OnDraw(QPainter& painter) override;
  void OnPrint(QPainter& painter, int page) override;
  // Draws page (from 1) in hundredths of an inch.
  virtual void DrawPage(QPainter& painter, int page) = 0;
  // The rows [first, end) of a page (from 1); none for a page out of range.
  std::pair<int, int> PageRows(int page, int rowCount) const;

private:
  bool m_bDoublingZoom = false;
};
