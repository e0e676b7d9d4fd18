/*
 * Copies an on-screen grid into a document that can be painted later without the grid.
 * OpenGridPrint publishes the grid and the request through global pointers and has the main frame
 * open a document by its class name; OnNewDocument picks both up and TakeSnapshot copies them. The
 * detour is needed because opening by name passes no arguments.
 */
#include "overviews/GridDoc.h"

#include "common/data/LangText.h"
#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "common/gui/GridBase.h"
#include "shell/FrameAccess.h"

#include <algorithm>

namespace {
// The grid that the document being opened copies; none at any other time.
const CGridBase* g_pPrintGrid = nullptr;

// Publishes a grid and a request for as long as it lives.
class PublishedGrid {
public:
  PublishedGrid(const CGridBase& grid, CReportRequest& request)
  {
    g_pPrintGrid = &grid;
    SetCurrentReportRequest(&request);
  }
  // Resets to null and not to the earlier values, so two of these must not overlap.
  ~PublishedGrid()
  {
    g_pPrintGrid = nullptr;
    SetCurrentReportRequest(nullptr);
  }
  PublishedGrid(const PublishedGrid&) = delete;
  PublishedGrid& operator=(const PublishedGrid&) = delete;
};
} // namespace

QString GridSnapshot::Text(int column, int row) const
{
  if (column < 0 || column >= m_nColumns)
    return QString();
  // Element 0 is the heading, so data row 0 is element 1; value() gives an empty text for a row
  // past the end.
  return m_texts[size_t(column)].value(row + 1);
}

bool CGridDoc::OnNewDocument()
{
  if (!g_pPrintGrid || !CurrentReportRequest() || g_pPrintGrid->rowCount() == 0)
    return false;
  TakeSnapshot(*g_pPrintGrid, *CurrentReportRequest());
  return true;
}

void CGridDoc::TakeSnapshot(const CGridBase& grid, const CReportRequest& request)
{
  GridSnapshot& snapshot = m_snapshot;
  // The texts are appended below, so a second call without this reset would add to the old ones.
  snapshot = GridSnapshot();
  snapshot.m_strTitle = CutTrailingBlanks(request.m_strName);
  snapshot.m_strDateLine = LangTextOr("ID000271", QStringLiteral("Datum")) + QStringLiteral(": ")
                           + DateToDisplay(GetToday());
  snapshot.m_strTimeLine = LangTextOr("ID000081", QStringLiteral("Zeit")) + QStringLiteral(": ")
                           + FormatTimeMinutes(NowMinutes(), true);
  const auto shown = [](const QString& day) { return day.trimmed().isEmpty() ? QString() : DateToDisplay(day); };
  m_strFirstDay = shown(request.m_strFrom);
  m_strLastDay = shown(request.m_strTo);

  snapshot.m_nColumns = std::min(grid.columnCount(), int(GridSnapshot::kMaxColumns));
  const int lastRow = grid.rowCount() - 1;
  for (int column = 0; column < snapshot.m_nColumns; ++column) {
    QStringList& texts = snapshot.m_texts[size_t(column)];
    // Row -1 asks for the heading: a grid of 3 rows gives 4 texts.
    for (int row = -1; row <= lastRow; ++row)
      texts << grid.GetCellText(column, row);
    const QTableWidgetItem* last = lastRow >= 0 ? grid.item(lastRow, column) : nullptr;
    const bool right = last && (Qt::Alignment::fromInt(last->textAlignment()) & Qt::AlignRight);
    snapshot.m_alignments[size_t(column)] = right ? GridSnapshot::kAlignRight : 0;
    // A hidden column keeps its place with width 0, so column numbers still match the grid.
    snapshot.m_widths[size_t(column)] = grid.isColumnHidden(column) ? 0 : grid.columnWidth(column);
  }
  m_bValid = true;
}

bool OpenGridPrint(const CGridBase& grid, CReportRequest& request)
{
  IMainFrame* frame = TheMainFrame();
  if (!frame)
    return false;
  // Has to live until OpenDocument returns, as the document reads the pointers during that call.
  PublishedGrid published(grid, request);
  return frame->OpenDocument(QStringLiteral("CGridDoc"));
}
