#pragma once
// A document template: opens a new document of one registered document
// class with its view in a child frame of the main window's document area.

#include <QString>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

class CDocTemplate {
public:
  CDocTemplate(int resourceId, QString documentClass);

  // The new window, or none when the class is not registered or the
  // document refuses to open.
  QMdiSubWindow* OpenDocumentFile(QMdiArea* area) const;

  int ResourceId() const { return m_nResourceId; }
  QString DocumentClass() const { return m_strDocumentClass; }

private:
  int m_nResourceId;
  QString m_strDocumentClass;
};

// The application's templates, in the order the program builds them:
// report, personnel overview, vacation overview, year overview print,
// work-time overview, grid print, month overview, and the balance list.
const std::vector<CDocTemplate>& ApplicationTemplates();
// The template of a document class; none for a class without one.
const CDocTemplate* FindTemplate(const QString& documentClass);
