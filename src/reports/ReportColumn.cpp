/*
 * Splits a definition's format text into format and condition and works out a column's width.
 */
#include "reports/ReportColumn.h"

#include "common/format/TextUtil.h"

namespace {
constexpr int kFormatLength = 15;
constexpr int kConditionEnd = 50;
} // namespace

void CReportColumn::SetFormatText(const QString& text)
{
  m_strFormat = CutTrailingBlanks(text.left(kFormatLength));
  m_strCondition = text.mid(kFormatLength, kConditionEnd - kFormatLength);
}

int CReportColumn::WidthOf(const QString& format, const QString& catalogLength)
{
  // "12" gives 12; "#.##" has no leading number and gives its length, 4.
  if (const int width = LeadingInt(format))
    return width;
  if (!format.isEmpty())
    return static_cast<int>(format.length());
  return LeadingInt(catalogLength);
}
