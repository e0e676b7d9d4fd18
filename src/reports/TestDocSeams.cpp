// What the later report parts fill in: the day and person evaluators, the
// page head with the balance and vacation blocks, the column formulas and
// the export steps. Until then a day gives an empty cell per column.
#include "reports/TestDoc.h"

bool CTestDoc::EvaluateDayColumns(int lastColumn, CDayResult& /*group*/)
{
  for (int column = 0; column <= lastColumn; ++column)
    m_pCurRow->m_Cells[column].append(QString());
  return false;
}

void CTestDoc::ClosePersonLine(int /*lastColumn*/) {}

// The progress window names whom the page head is for.
void CTestDoc::FillPageHead() { m_Progress.SetPersonText(m_strPersName); }

void CTestDoc::FillBalances() {}

void CTestDoc::FillVacation() {}

QString CTestDoc::EvaluateColumnFormula(const QString& /*formula*/, const Sums& /*values*/, const QString& /*format*/)
{
  return QString();
}

void CTestDoc::NextExportNumber() {}
