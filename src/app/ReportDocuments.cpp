#include "app/ReportDocuments.h"

#include "common/data/DbTable.h"
#include "common/data/ReportRequest.h"
#include "common/format/TextUtil.h"
#include "app/DocTemplate.h"

namespace {
constexpr int kBalanceListFormat = 5;

// A definition that is not found opens as a report.
int PageFormat(const QString& reportName)
{
  CDbTable reports;
  if (!reports.Open(QStringLiteral("Report")) || !reports.Seek(reportName))
    return 0;
  return LeadingInt(reports.GetField(QStringLiteral("PageFormat")));
}

// Clears the published request when the document has read it, so that no
// later reader finds a request its starter has freed.
class PublishedRequest {
public:
  explicit PublishedRequest(CReportRequest* request) { SetCurrentReportRequest(request); }
  ~PublishedRequest() { SetCurrentReportRequest(nullptr); }
  PublishedRequest(const PublishedRequest&) = delete;
  PublishedRequest& operator=(const PublishedRequest&) = delete;
};
} // namespace

QMdiSubWindow* OpenReportDocument(QMdiArea* area, CReportRequest* request)
{
  PublishedRequest published(request);
  if (PageFormat(request->m_strName) < kBalanceListFormat)
    return FindTemplate(QStringLiteral("CTestDoc"))->OpenDocumentFile(area);
  request->m_nMode = 0;
  SetOpeningBalanceList(true);
  QMdiSubWindow* window = FindTemplate(QStringLiteral("CSaldoDoc"))->OpenDocumentFile(area);
  SetOpeningBalanceList(false);
  return window;
}
