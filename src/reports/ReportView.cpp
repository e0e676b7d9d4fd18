/*
 * Shows a report document page by page, prints it and offers its export and mailing. Layout builds
 * the painter and the page list together; drawing and printing then only look up a page in that
 * list. The document's m_pCurRow is shared state that FollowPage sets to the block of the current
 * page.
 */
#include "reports/ReportView.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "reports/ReportCsv.h"
#include "reports/TestDoc.h"
#include "shell/ShellRegistry.h"

#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>

namespace {
ReportMailer& Mailer()
{
  // One mailer for all views, created on first use, so it can be registered at any point of the
  // start-up. It is empty until then, which CanMail tests.
  static ReportMailer mailer;
  return mailer;
}
} // namespace

CReportView::CReportView(CTestDoc* document, QWidget* parent)
    : CZoomView(parent)
    , m_pDocument(document)
    , m_nFontSize(ReportFontSize())
{
  setWindowTitle(document->m_strName);
  Layout();
}

CReportView::~CReportView() = default;

void CReportView::OnInitialUpdate()
{
  // Without a printer the page stays the base's default.
  TakePrinterPage(m_pDocument->m_nDateStyle == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
  // The painter keeps the page size it was built with, so the layout of the constructor is
  // replaced once the printer's page is known.
  Layout();
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->showMaximized();
  // Fits the page to the window's width: a viewport of 1654 over a page of 827 gives zoom 2. The
  // lower bound of 1 prevents a division by zero.
  SetZoom(static_cast<float>(viewport()->width()) / static_cast<float>(std::max(1, PageSize().width())));
}

void CReportView::Layout()
{
  // The pages hold pointers to the document's blocks, so they must be laid out again whenever
  // those blocks are replaced.
  m_pPainter = std::make_unique<CReportPainter>(*m_pDocument, PageSize(), m_nFontSize);
  m_pages = m_pPainter->Pages();
  SetCurrentPage(1);
  FollowPage();
}

void CReportView::FollowPage()
{
  const int page = CurrentPage() - 1;
  // Without pages the first block is taken, which may be null.
  m_pDocument->m_pCurRow = page < GetPageCount() ? m_pages[page].block : m_pDocument->m_pFirstRow;
}

bool CReportView::OnPageCommand(int id)
{
  switch (id) {
  case ID_REPORT_CSV:
    ExportCsv();
    return true;
  case ID_REPORT_MAIL:
    // The command counts as handled even without a mailer; it then does nothing.
    if (CanMail())
      Mailer()(*m_pDocument, this);
    return true;
  default:
    break;
  }
  const bool handled = CZoomView::OnPageCommand(id);
  FollowPage();
  return handled;
}

bool CReportView::TakesPageCommand(int id) const
{
  return id == ID_REPORT_CSV || id == ID_REPORT_MAIL || CZoomView::TakesPageCommand(id);
}

bool CReportView::ExportCsv()
{
  m_pDocument->m_pCurRow = m_pDocument->m_pFirstRow;
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = QStringLiteral("csv");
  request.initialPath = QStringLiteral("export.csv");
  const QString path = AskFileName(request);
  // An empty path ends the export without a message.
  if (path.isEmpty())
    return false;
  if (!WriteReportCsv(*m_pDocument, path)) {
    ShowMessage(QStringLiteral("Exportfile konnte nicht erstellt werden !!!"));
    return false;
  }
  ShowMessage(QStringLiteral("Daten wurden exportiert !!!"));
  return true;
}

bool CReportView::CanMail() const { return static_cast<bool>(Mailer()); }

void CReportView::OnDraw(QPainter& painter)
{
  const int page = CurrentPage() - 1;
  if (page < GetPageCount())
    m_pPainter->Draw(painter, m_pages[page], true);
}

void CReportView::OnPrint(QPainter& painter, int page)
{
  // Page numbers count from 1 here, while the list starts at 0.
  if (page >= 1 && page <= GetPageCount())
    m_pPainter->Draw(painter, m_pages[page - 1], false);
}

void CReportView::contextMenuEvent(QContextMenuEvent* event)
{
  QMenu menu(this);
  QAction* mail = menu.addAction(QStringLiteral("Per E-Mail versenden"));
  mail->setEnabled(CanMail());
  connect(mail, &QAction::triggered, this, [this] { OnPageCommand(ID_REPORT_MAIL); });
  menu.exec(event->globalPos());
}

void RegisterReportWindows()
{
  // The cast relies on the view being created for a document from the factory beside it.
  ShellRegistry().RegisterDocument(QStringLiteral("CTestDoc"), {[] { return new CTestDoc; }, [](CDocument* document) {
                                     return new CReportView(static_cast<CTestDoc*>(document));
                                   }});
}

void RegisterReportMailer(ReportMailer mailer) { Mailer() = std::move(mailer); }
