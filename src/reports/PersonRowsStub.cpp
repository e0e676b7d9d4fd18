#include "reports/TestDoc.h"

// Replaced by the day rows: one empty line per person.
bool CTestDoc::BuildPersonRows()
{
  if (!SetupColumns())
    return false;
  CDayResult group;
  EvaluateDayColumns(m_nLastColumn, group);
  CloseColumnTables();
  return true;
}

bool CTestDoc::CheckCondition(QString&, const Sums&) { return true; }

void CTestDoc::AddWeekSum(int, const QString&, Sums&) {}
