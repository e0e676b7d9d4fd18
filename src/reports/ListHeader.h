#pragma once
// The three-line head of a list: the report row blocks and the print
// documents embed one.

#include <QString>

struct CListHeader {
  QString m_strTitle;
  QString m_strDateLine;
  QString m_strThirdLine; // the report's time line; empty in the print documents
};
