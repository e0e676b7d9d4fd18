// What the later report parts fill in: the page head with the balance and
// vacation blocks and the export steps.
#include "reports/TestDoc.h"

// The progress window names whom the page head is for.
void CTestDoc::FillPageHead() { m_Progress.SetPersonText(m_strPersName); }

void CTestDoc::FillBalances() {}

void CTestDoc::FillVacation() {}

void CTestDoc::NextExportNumber() {}
