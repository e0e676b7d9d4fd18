/*
 * Fills and empties the fixed column arrays of a print list, and reads the list font size from the
 * general options.
 */
#include "overviews/ListDoc.h"

#include "common/data/GeneralOptions.h"

namespace {
constexpr int kDefaultFontSize = 14;
constexpr int kSmallestFontSize = 4;
} // namespace

bool CListDoc::AddColumn(const QString& head1, const QString& head2, int width)
{
  if (m_nColumns >= kMaxColumns)
    return false;
  m_heads1[size_t(m_nColumns)] = head1;
  m_heads2[size_t(m_nColumns)] = head2;
  m_widths[size_t(m_nColumns)] = width;
  ++m_nColumns;
  return true;
}

void CListDoc::ClearRows()
{
  // Goes through all the slots, not just the m_nColumns in use.
  for (QStringList& column : m_columns)
    column.clear();
}

int ListFontSize()
{
  bool number = false;
  const int size = ReadGeneralOption(QStringLiteral("FONTSIZE")).trimmed().toInt(&number);
  return number && size >= kSmallestFontSize ? size : kDefaultFontSize;
}
