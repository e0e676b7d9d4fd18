/*
 * Shows a year model as a grid of months and days and keeps the model, so that a double click can
 * look up a day's details in it. OnSetup has to run before ShowYear, which sets the row count
 * again but not the columns. Selection changes pass through TrackSelection, which keeps the
 * selection order that the grid's own selection model does not provide. The pop-up is a child of
 * the calendar; it is filled on a double click and hidden by a mouse move or a new year.
 */
#include "overviews/YearCalendarWnd.h"

#include "common/format/MinutesFormat.h"
#include "common/gui/ArialFont.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kRowHeight = 26;
constexpr int kColumnWidth = 22;
constexpr int kSideHeadingWidth = 50;
constexpr int kPopupWidth = 200;
constexpr int kPopupHeight = 100;
} // namespace

CInfoPopupWnd::CInfoPopupWnd(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
  setWindowTitle(QStringLiteral("Information Window"));
  resize(kPopupWidth, kPopupHeight);
}

void CInfoPopupWnd::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, m_strText);
}

CYearCalendarWnd::CYearCalendarWnd(QWidget* parent) : CGridBase(parent), m_pPopup(new CInfoPopupWnd(this))
{
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CYearCalendarWnd::TrackSelection);
}

void CYearCalendarWnd::OnSetup()
{
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  SetColCount(kYearDayColumns);
  setRowCount(kYearMonths);
  EnableRowHighlight(false);
  horizontalHeader()->setFixedHeight(kRowHeight);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_font = ArialFont(16, QFont::Medium);
  setFont(m_font);
  // A header section cannot be made narrower than the header's minimum, so the minimum is set
  // before the column widths below.
  horizontalHeader()->setMinimumSectionSize(kColumnWidth);
  for (int col = 0; col < kYearDayColumns; ++col) {
    setHorizontalHeaderItem(col, new QTableWidgetItem(QString::number(col + 1)));
    setColumnWidth(col, kColumnWidth);
  }
  // Wide enough for the longest month name in this platform's heading font.
  const int sideWidth =
      std::max(kSideHeadingWidth, verticalHeader()->fontMetrics().horizontalAdvance(GermanMonthName(9)) + 8);
  verticalHeader()->setFixedWidth(sideWidth);
  // Without tracking, move events arrive only while a button is held, and the pop-up would stay
  // open.
  viewport()->setMouseTracking(true);
  // The whole year without scrolling.
  const int frame = 2 * frameWidth() + 2;
  // The extra row is the heading: 13 * 26 = 338 high, and 31 * 22 = 682 wide beside the month
  // names.
  setMinimumSize(sideWidth + kYearDayColumns * kColumnWidth + frame, (kYearMonths + 1) * kRowHeight + frame);
  m_pPopup->hide();
}

void CYearCalendarWnd::ShowYear(YearModel model)
{
  m_year = std::move(model);
  m_pPopup->hide();
  // Clearing also reports the old cells to TrackSelection, so the selection order does not carry
  // days over into the new year.
  clearSelection();
  setRowCount(kYearMonths);
  for (int row = 0; row < kYearMonths; ++row) {
    setVerticalHeaderItem(row, new QTableWidgetItem(GermanMonthName(row + 1)));
    for (int col = 0; col < kYearDayColumns; ++col) {
      const YearCell& cell = m_year.cells[size_t(row)][size_t(col)];
      SetCellText(col, row, cell.text);
      item(row, col)->setBackground(cell.color);
      item(row, col)->setTextAlignment(Qt::AlignCenter);
    }
  }
  viewport()->update();
}

QString CYearCalendarWnd::DayInfo(int col, int row) const
{
  // The row is checked before it indexes the items. A model without a loaded person has empty item
  // lists and gives an empty text for each cell.
  if (row < 0 || row >= kYearMonths || col < 0 || size_t(col) >= m_year.items[size_t(row)].size())
    return QString();
  const CYearDayItem& day = m_year.items[size_t(row)][size_t(col)];
  return QStringLiteral("Tagesplan: %1\nSoll: %2\nIst: %3\nT-Saldo: %4\nK-Saldo: %5\nAbwesenheit: %6")
      .arg(day.dayPlan.left(20), FormatAccountMinutesRounded(day.target), FormatAccountMinutesRounded(day.actual),
           FormatSignedMinutesEx(day.dayBalance), day.balance ? FormatSignedMinutesEx(*day.balance) : QString(), day.absence.left(20));
}

void CYearCalendarWnd::OnDClicked(int col, int row, QPoint point)
{
  CGridBase::OnDClicked(col, row, point);
  const QString info = DayInfo(col, row);
  if (info.isEmpty())
    return;
  m_pPopup->m_strText = info;
  const QRect cell = visualRect(model()->index(row, col));
  // The pop-up is a window of its own, so its position has to be in screen coordinates.
  m_pPopup->move(viewport()->mapToGlobal(cell.topRight() + QPoint(4, 0)));
  m_pPopup->show();
  m_pPopup->raise();
  m_pPopup->update();
}

void CYearCalendarWnd::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint point = event->position().toPoint();
  // A move event that repeats the last position leaves the pop-up open.
  if (point != m_lastMouse && m_pPopup->isVisible())
    m_pPopup->hide();
  m_lastMouse = point;
  CGridBase::mouseMoveEvent(event);
}

void CYearCalendarWnd::TrackSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
  // A cell that is deselected and selected again moves to the end: (4,0), (6,0) becomes (6,0),
  // (4,0).
  for (const QModelIndex& index : deselected.indexes())
    std::erase(m_selectionOrder, std::pair(index.column(), index.row()));
  for (const QModelIndex& index : selected.indexes())
    m_selectionOrder.emplace_back(index.column(), index.row());
}
