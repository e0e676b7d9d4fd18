/*
 * Turns a document class name into an open window. A fixed table holds the templates, and each one
 * fetches its class's factories from the shell registry, creates document and view, and shows them
 * in a child frame.
 */
#include "app/DocTemplate.h"

#include "app/ChildFrame.h"
#include "shell/Document.h"
#include "shell/ShellRegistry.h"

#include <QMdiArea>
#include <memory>

CDocTemplate::CDocTemplate(int resourceId, QString documentClass)
    : m_nResourceId(resourceId)
    , m_strDocumentClass(std::move(documentClass))
{
}

QMdiSubWindow* CDocTemplate::OpenDocumentFile(QMdiArea* area) const
{
  const DocumentClasses* classes = ShellRegistry().Document(m_strDocumentClass);
  if (!classes)
    return nullptr;
  // Until the view takes it over, the document is deleted on the early return when OnNewDocument
  // refuses.
  std::unique_ptr<CDocument> document(classes->document());
  if (!document || !document->OnNewDocument())
    return nullptr;
  QWidget* view = classes->view(document.get());
  // From here the view is the document's parent and deletes it when it goes.
  document.release()->setParent(view);
  auto* frame = new CChildFrame(view);
  area->addSubWindow(frame);
  frame->show();
  if (auto* initial = dynamic_cast<CView*>(view))
    initial->OnInitialUpdate();
  return frame;
}

const std::vector<CDocTemplate>& ApplicationTemplates()
{
  // Built on the first call and kept until the program ends, so the pointers FindTemplate returns
  // stay valid.
  static const std::vector<CDocTemplate> templates{
    {3, QStringLiteral("CTestDoc")},      {207, QStringLiteral("CPersDoc")},  {207, QStringLiteral("CVacationDoc")},
    {207, QStringLiteral("CYearOVPrint")}, {207, QStringLiteral("CWeekList")}, {197, QStringLiteral("CGridDoc")},
    {197, QStringLiteral("CMonthOvDoc")}, {197, QStringLiteral("CSaldoDoc")},
  };
  return templates;
}

const CDocTemplate* FindTemplate(const QString& documentClass)
{
  for (const CDocTemplate& docTemplate : ApplicationTemplates())
    if (docTemplate.DocumentClass() == documentClass)
      return &docTemplate;
  return nullptr;
}
