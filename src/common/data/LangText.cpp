#include "common/data/LangText.h"

#include "common/data/Globals.h"
#include "common/format/TextUtil.h"

CLangText::CLangText(const QString& tableName)
    : m_nLanguage(g_nLanguage)
{
  m_table.Open(tableName.isEmpty() ? QStringLiteral("StaticID") : tableName);
}

bool CLangText::Lookup(QString& text)
{
  if (!m_table.Exists() || !m_table.Seek(text))
    return false;
  if (m_nLanguage == 0)
    text = m_table.GetField(QStringLiteral("Text"));
  else if (m_nLanguage >= 1 && m_nLanguage <= 5)
    text = m_table.GetField(QStringLiteral("Lang%1").arg(m_nLanguage));
  text = CutTrailingBlanks(text);
  return true;
}
