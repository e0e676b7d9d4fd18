#include "reports/ReportView.h"

#include "reports/TestDoc.h"
#include "shell/ShellRegistry.h"

CReportView::CReportView(CTestDoc* document, QWidget* parent)
    : QWidget(parent)
    , m_pDocument(document)
{
  setWindowTitle(document->m_strName);
}

void RegisterReportWindows()
{
  ShellRegistry().RegisterDocument(QStringLiteral("CTestDoc"), {[] { return new CTestDoc; }, [](CDocument* document) {
                                     return new CReportView(static_cast<CTestDoc*>(document));
                                   }});
}
