// What the later report parts fill in: the export steps.
#include "reports/TestDoc.h"

void CTestDoc::NextExportNumber() {}
