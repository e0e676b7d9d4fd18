#pragma once
// The window of a computed report: its pages as the default printer prints
// them, one at a time, zoomable, printed in one job, written as CSV, and
// mailed per person once the mail dialog is registered.

#include "common/gui/ZoomView.h"
#include "reports/ReportPainter.h"
#include "shell/Document.h"

#include <functional>
#include <memory>
#include <vector>

class CTestDoc;

enum ReportCommand : int {
  ID_REPORT_CSV = 32818,
  ID_REPORT_MAIL = 32832,
};

class CReportView : public CZoomView, public CView {
  Q_OBJECT
public:
  explicit CReportView(CTestDoc* document, QWidget* parent = nullptr);
  ~CReportView() override;

  CTestDoc* GetDocument() const { return m_pDocument; }

  // Takes the default printer's page, turned as the definition asks, and
  // lays the pages out.
  void OnInitialUpdate() override;
  bool OnPageCommand(int id) override;
  bool TakesPageCommand(int id) const override;
  int GetPageCount() const override { return static_cast<int>(m_pages.size()); }
  const std::vector<ReportPage>& Pages() const { return m_pages; }

  // Asks for a file and writes the report as CSV; false when nothing was written.
  bool ExportCsv();
  // The mail command is enabled once a mailer is registered.
  bool CanMail() const;

protected:
  void OnDraw(QPainter& painter) override;
  void OnPrint(QPainter& painter, int page) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void Layout();
  // The document's current block follows the page shown.
  void FollowPage();

  CTestDoc* m_pDocument;
  int m_nFontSize;
  std::unique_ptr<CReportPainter> m_pPainter;
  std::vector<ReportPage> m_pages;
};

// Registers the report document with its view for the report template.
void RegisterReportWindows();

// The mail dispatch of a report's blocks, registered by the mail subsystem.
using ReportMailer = std::function<void(CTestDoc& document, QWidget* parent)>;
void RegisterReportMailer(ReportMailer mailer);
