/*
 * Gives a new document its title once the base has accepted it.
 */
#include "overviews/MonthOvDoc.h"

bool CMonthOvDoc::OnNewDocument()
{
  if (!CDocument::OnNewDocument())
    return false;
  m_strTitle = QStringLiteral("Monatsübersicht");
  return true;
}
