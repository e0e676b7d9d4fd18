#pragma once
// The month overview's document: it holds nothing; its view reads the
// person and month from the main window at every load.

#include "shell/Document.h"

#include <QString>

class CMonthOvDoc : public CDocument {
public:
  bool OnNewDocument() override;
  QString Title() const { return m_strTitle; }

private:
  QString m_strTitle;
};
