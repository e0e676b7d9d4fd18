/*
 * Turns the published print request into pages when the document opens. For each person the
 * overview loads the year, and BuildPage copies its texts and colours and counts the absences. The
 * request pointer must therefore be set while the document opens; without it the headings are
 * filled and no pages are made.
 */
#include "overviews/YearOVPrint.h"

#include "common/format/DateUtil.h"
#include "common/gui/WaitCursor.h"
#include "overviews/YearAbsenceDlg.h"

namespace {
const QColor kNoColor(192, 192, 192);

bool Countable(const QString& absence) { return !absence.isEmpty() && !absence.startsWith(u"keine"); }

// Absences are matched by text, so codes with the same short text share one sum and the colour of
// the first day counted.
void CountDay(CYearPrintRow& page, int month, const QColor& color, const CYearDayItem& item)
{
  if (!Countable(item.absence))
    return;
  for (CYearAbsenceSum& sum : page.sums)
    if (sum.text == item.absence) {
      ++sum.days[size_t(month)];
      ++sum.total;
      return;
    }
  // Once 50 absences are listed a new one is left out, while those already listed go on counting.
  if (page.sums.size() >= size_t(kYearPrintMaxSums))
    return;
  CYearAbsenceSum sum;
  sum.color = color;
  sum.text = item.absence;
  sum.days[size_t(month)] = 1;
  sum.total = 1;
  page.sums.push_back(sum);
}
} // namespace

bool CYearOVPrint::OnNewDocument()
{
  BuildPages();
  return true;
}

void CYearOVPrint::BuildPages()
{
  WaitCursor wait;
  const CYearPrintRequest* request = g_pYearPrintRequest;
  const QString yearText = request ? request->yearText : GetToday();
  m_header.m_strTitle = QStringLiteral("Jahresübersicht für ") + yearText.left(4);
  const QString today = GetToday();
  // The year is printed with two digits: 20240307 becomes 07.03.24.
  m_header.m_strDateLine = QStringLiteral("Datum: %1.%2.%3").arg(today.mid(6, 2), today.mid(4, 2), today.mid(2, 2));
  m_columns[0] = {QStringLiteral("Monat"), 17, Qt::AlignLeft};
  for (int col = 1; col < kYearPrintColumns; ++col)
    m_columns[size_t(col)] = {QString::number(col), 5, Qt::AlignHCenter};
  m_pages.clear();
  if (!request || !request->overview)
    return;
  for (const PersonEntry& person : request->persons) {
    if (m_pages.size() >= size_t(kYearPrintMaxPages))
      break;
    m_pages.push_back(BuildPage(person.name, request->overview->LoadYear(true, person.fileNr)));
  }
}

CYearPrintRow CYearOVPrint::BuildPage(const QString& name, const YearModel& year)
{
  CYearPrintRow page;
  page.name = name;
  // Column by column, as the summary's entries are made in this order.
  for (int month = 0; month < kYearMonths; ++month)
    page.texts[0][size_t(month)] = GermanMonthName(month + 1);
  // With days outside, an absence on 2 March is listed before one on 5 January.
  for (int day = 0; day < kYearDayColumns; ++day)
    for (int month = 0; month < kYearMonths; ++month) {
      const YearCell& cell = year.cells[size_t(month)][size_t(day)];
      page.texts[size_t(day + 1)][size_t(month)] = cell.text.trimmed();
      // A cell in this grey keeps its text, but gets no colour and is not counted.
      if (cell.color == kNoColor)
        continue;
      // Table column 0 holds the month name, so day index 0 goes to column 1.
      page.colors[size_t(month)][size_t(day + 1)] = cell.color;
      const auto& items = year.items[size_t(month)];
      if (size_t(day) < items.size())
        CountDay(page, month, cell.color, items[size_t(day)]);
    }
  return page;
}
