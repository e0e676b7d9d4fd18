#include "reports/TestDoc.h"

CTestDoc::CTestDoc() = default;

CTestDoc::~CTestDoc() { FreeRows(); }

bool CTestDoc::OnNewDocument() { return CDocument::OnNewDocument() && Calculate(); }

bool CTestDoc::Calculate() { return true; }

void CTestDoc::AddRow()
{
  auto* row = new CReportRow;
  row->prev = m_pLastRow;
  if (m_pLastRow)
    m_pLastRow->next = row;
  else
    m_pFirstRow = row;
  m_pLastRow = m_pCurRow = m_pMarkRow = row;
}

void CTestDoc::FreeRows()
{
  while (m_pFirstRow) {
    CReportRow* next = m_pFirstRow->next;
    delete m_pFirstRow;
    m_pFirstRow = next;
  }
  m_pCurRow = m_pLastRow = m_pMarkRow = nullptr;
}
