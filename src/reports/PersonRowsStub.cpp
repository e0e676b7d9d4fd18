#include "reports/TestDoc.h"

// Replaced by the day rows.
bool CTestDoc::BuildPersonRows() { return true; }
bool CTestDoc::CheckCondition(QString&, const Sums&) { return true; }
void CTestDoc::AddWeekSum(int, const QString&, Sums&) {}
