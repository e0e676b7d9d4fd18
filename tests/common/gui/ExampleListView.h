#pragma once
// The print view of the example dialog's bookings: a heading and one line
// per booking, 30 lines to a page.

#include "common/gui/ZoomView.h"

#include <QStringList>

class CExampleListView : public CZoomView {
  Q_OBJECT
public:
  explicit CExampleListView(const QStringList& lines, QWidget* parent = nullptr);

  int GetPageCount() const override;

protected:
  void OnDraw(QPainter& painter) override;
  void OnPrint(QPainter& painter, int page) override;

private:
  void DrawPage(QPainter& painter, int page);

  QStringList m_lines;
};
