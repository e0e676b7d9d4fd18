#pragma once
// What a report, export or overview is to show: its definition, period and
// persons. Document templates give a new document no arguments, so the
// starter fills a request, publishes it as the current request and lets the
// template create the document, which reads it while it is created.

#include "common/data/GroupPersonNode.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class CReportRequest {
public:
  CReportRequest() = default;
  CReportRequest(const CReportRequest&) = delete;
  CReportRequest& operator=(const CReportRequest&) = delete;

  QString m_strName;        // Report or ExpMaskN row, or an overview's title
  QString m_strFrom;        // YYYYMMDD
  QString m_strTo;          // YYYYMMDD
  unsigned char m_nFlag = 0; // the export mask's flag
  int m_nMode = 0;          // 0 report or overview (Report), 1 export (ExpMaskN)
  QString m_strSecondName;  // always empty; readers treat it as empty
  // Not owned: the starter that built the list frees it.
  GroupPersonNode* m_pPersons = nullptr;
  QString m_strText1;       // two texts the report engine takes into its settings
  QString m_strText2;
  std::array<QStringList, 40> m_lists;
  int m_nWeekListNumber = 0;  // read by the week list
};

// The request that a document being created reads; none outside a
// document's creation. Starters set it, or hand the request to
// OpenReportDocument.
CReportRequest* CurrentReportRequest();
void SetCurrentReportRequest(CReportRequest* request);

// Set only while OpenReportDocument opens the balance-list document: the
// balance document then builds the balance list instead of the exception list.
bool IsOpeningBalanceList();
void SetOpeningBalanceList(bool opening);

// The application's report-opening operation (the shell installs it):
// publishes the request and opens the document its definition's page
// format names. The request stays the caller's and must live until it returns.
using ReportOpener = std::function<void(CReportRequest* request)>;
void SetReportOpener(ReportOpener opener);
void OpenReportDocument(CReportRequest* request);
