#pragma once
// The window of a computed report. For now it only holds its document; the
// drawing, printing and CSV output of the row blocks come with the full view.

#include "shell/Document.h"

#include <QWidget>

class CTestDoc;

class CReportView : public QWidget, public CView {
  Q_OBJECT
public:
  explicit CReportView(CTestDoc* document, QWidget* parent = nullptr);

  CTestDoc* GetDocument() const { return m_pDocument; }

private:
  CTestDoc* m_pDocument;
};

// Registers the report document with its view for the report template.
void RegisterReportWindows();
