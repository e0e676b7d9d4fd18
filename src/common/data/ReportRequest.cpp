/*
 * Holds the current request, the balance-list flag and the installed opener as process-wide state;
 * the request is kept as a bare pointer and is not freed here.
 */
#include "common/data/ReportRequest.h"

#include <utility>

namespace {
CReportRequest* g_pCurrentRequest = nullptr;
bool g_bOpeningBalanceList = false;

ReportOpener& Opener()
{
  static ReportOpener opener;
  return opener;
}
} // namespace

CReportRequest* CurrentReportRequest() { return g_pCurrentRequest; }

void SetCurrentReportRequest(CReportRequest* request) { g_pCurrentRequest = request; }

bool IsOpeningBalanceList() { return g_bOpeningBalanceList; }

void SetOpeningBalanceList(bool opening) { g_bOpeningBalanceList = opening; }

void SetReportOpener(ReportOpener opener) { Opener() = std::move(opener); }

void OpenReportDocument(CReportRequest* request)
{
  // Without an installed opener the call does nothing; calling an empty std::function would throw.
  if (Opener())
    Opener()(request);
}
