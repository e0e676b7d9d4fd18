#pragma once
// The page of one person of the year overview print, landscape, on the
// default printer's page: a framed header, the year table and the summary
// of absences. The page commands step through the persons; zoom commands
// are accepted and change nothing. Printing draws every person's page with
// distances scaled by the printer's whole dots per inch / 100.

#include "common/gui/ZoomView.h"
#include "shell/Document.h"

#include <QFont>

class CYearOVPrint;
struct CYearPrintRow;

class CYearOVPrintView : public CZoomView, public CView {
  Q_OBJECT
public:
  explicit CYearOVPrintView(CYearOVPrint* document, QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  bool OnPageCommand(int id) override;
  int GetPageCount() const override;
  // The person shown, from 0.
  int CurrentPerson() const { return CurrentPage() - 1; }

protected:
  void OnDraw(QPainter& painter) override;
  void OnPrint(QPainter& painter, int page) override;

private:
  void CreateFonts();
  // The person's page; none without persons.
  const CYearPrintRow* Page(int person) const;
  void DrawPage(QPainter& painter, int person);
  // Each returns the y at which it ended.
  qreal DrawHeader(QPainter& painter, int person);
  qreal DrawCalendar(QPainter& painter, int person, qreal a);
  qreal DrawSummary(QPainter& painter, int person, qreal a);
  // A distance in hundredths of an inch, scaled.
  qreal S(qreal distance) const { return distance * m_fScale; }

  CYearOVPrint* m_pDocument;
  QFont m_titleFont;
  QFont m_normalFont;
  QFont m_boldFont;
  // One hundredth on the page in drawing units: 1 on screen; when printing,
  // the whole dots per inch / 100 over the exact ones.
  qreal m_fScale = 1;
  // Ten device pixels (dots when printing) in drawing units.
  qreal m_fTenDots = 10;
  qreal m_fLeft = 0;
  qreal m_fTop = 0;
  qreal m_fRight = 0;
  qreal m_fBottom = 0;
};
