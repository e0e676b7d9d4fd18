/*
 * Shows one person's month as a title band above a grid with one row per day, and handles what the
 * user does there. The constructor runs the whole setup: the column layout is settled first, then
 * the buttons and grid are built from it, then the month is loaded. The month is held as yyyyMMdd
 * text, and its first six characters plus a day number give the date of a row. Stepping to another
 * month tells the main window first and then reloads. A changed day plan is written to the table,
 * the day is recalculated, and the month is loaded again.
 */
#include "overviews/MonthOvView.h"

#include "calc/TimeCalc.h"
#include "common/gui/DayProgSelectDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/StoredColor.h"
#include "common/gui/DayProgSelectDlg.h"
#include "common/gui/GridBase.h"
#include "overviews/MonthPictures.h"
#include "personnel/gui/ChangeCommentDlg.h"
#include "personnel/ChangeLog.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"
#include "shell/MonthLayout.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace {
const QColor kBandFrom(57, 65, 79);
const QColor kBandTo(97, 108, 136);
const QColor kBandLine(80, 80, 80);
const QColor kTitleText(192, 192, 192);
// Columns 0 to 7 stay fixed, that is from MCOL_DAY up to and including MCOL_ODD.
constexpr int kFixedColumns = 8;
constexpr int kLayoutAbsenceName = 14;
constexpr int kNarrowWidth = 10;

// A layout number written in a text column; anything unreadable is 0.
int LayoutNumber(const QString& text) { return text.trimmed().toInt(); }

QColor LayoutColour(std::uint32_t stored)
{
  return ColorFromStored(static_cast<int>(stored));
}
} // namespace

CMonthOvView::CMonthOvView(QWidget* parent)
    : QWidget(parent)
    , m_oddMarker(MonthPicture(PICTURE_ODD_BOOKINGS))
    , m_emptyMarker(MonthPicture(PICTURE_EMPTY))
    , m_manyMarker(MonthPicture(PICTURE_MANY_BOOKINGS))
{
  setWindowTitle(QStringLiteral("Monatsübersicht "));
  setAttribute(Qt::WA_OpaquePaintEvent);  // the band and the grid cover the whole window
  OnCreate();
}

// The frame received this pointer in OnInitialUpdate; it is cleared here so that the frame does
// not keep a destroyed view.
CMonthOvView::~CMonthOvView()
{
  if (IMainFrame* frame = TheMainFrame())
    frame->SetMonthOverviewView(nullptr);
}

// The order matters: the defaults go in first so that a failed ReadLayout still leaves usable
// columns, CreateGrid copies headings and widths out of m_columns, and LoadMonth needs the
// finished grid.
int CMonthOvView::OnCreate()
{
  SetDefaultColumns();
  if (ReadLayout())
    ApplyLayoutColumns();
  CreateMonthButtons();
  CreateGrid();
  LoadMonth();
  return 0;
}

void CMonthOvView::SetDefaultColumns()
{
  CLangText texts;
  const auto defaults = DefaultMonthColumns();
  // The index goes into m_columns unchecked, so DefaultMonthColumns may hold at most kColumnCount
  // entries. Format and field stay empty.
  for (size_t c = 0; c < defaults.size(); ++c)
    m_columns[c] = {QString(), DefaultMonthColumnHeading(defaults[c], texts), QString(), defaults[c].code,
                    defaults[c].width};
  m_workDayColour = QColor(255, 255, 255);
  m_freeDayColour = QColor(189, 207, 239);
  m_holidayColour = QColor(190, 217, 239);
  m_nShortNames = 0;
  m_n3dLook = 0;
}

bool CMonthOvView::ReadLayout()
{
  CDbTable fields;
  // ListFlds is optional: without it the layout is still read, only the field names stay empty.
  const bool withFields = fields.Open(QStringLiteral("ListFlds")) && fields.SetIndex(QStringLiteral("Code"));
  CDbTable layout;
  if (!layout.Open(QStringLiteral("MonthDef")) || !layout.First())
    return false;
  // A stored layout has 20 columns, two fewer than the grid. The last two are cleared below and
  // give ApplyLayoutColumns room to insert its narrow columns without losing a stored one.
  for (int i = 0; i < 20; ++i) {
    const QString n = QString::number(i);
    MonthLayoutColumn& column = m_columns[static_cast<size_t>(i)];
    column = {};
    column.code = LayoutNumber(layout.GetField(QStringLiteral("Field") + n));
    // Layout column 7 becomes grid column 8, MCOL_TARGET, once the narrow column is inserted at 2.
    // The columns before it get no field name.
    if (i >= 7 && withFields && fields.SeekInt(column.code))
      column.field = fields.GetField(QStringLiteral("Field"));
    QString heading = layout.GetField(QStringLiteral("Header") + n);
    // Trailing blanks go, but one character is kept, so a heading of three blanks ends as a single
    // blank and not as empty text.
    while (heading.size() > 1 && heading.endsWith(u' '))
      heading.chop(1);
    column.heading = heading;
    column.format = layout.GetField(QStringLiteral("Format") + n);
    column.width = LayoutNumber(layout.GetField(QStringLiteral("Line") + n));
  }
  for (size_t i = 20; i < m_columns.size(); ++i)
    m_columns[i] = {};
  MonthLayout colours = MonthLayout::Parse(layout.GetField(QStringLiteral("Location")));
  // A work day colour of 0 counts as no colours stored: all three are then replaced together, even
  // if the other two were set.
  if (colours.workDayColour == 0) {
    colours.workDayColour = 16777215;
    colours.freeDayColour = 55255;
    colours.holidayColour = 45232;
  }
  m_workDayColour = LayoutColour(colours.workDayColour);
  m_freeDayColour = LayoutColour(colours.freeDayColour);
  m_holidayColour = LayoutColour(colours.holidayColour);
  m_nShortNames = colours.shortNames;
  m_n3dLook = colours.look3d;
  return true;
}

// A layout names its columns without the two narrow colour columns: one is
// put before the day plan, one before every absence name.
void CMonthOvView::ApplyLayoutColumns()
{
  const QString blanks(m_columns[kLayoutAbsenceName].heading.size(), u' ');
  for (size_t c = 0; c < m_columns.size(); ++c) {
    if (c == 2 || m_columns[c].code == kLayoutAbsenceName) {
      // Moves this column and those after it one place right, dropping the last. The ranges
      // overlap, so the copy must run from the back. With the absence name at layout column 12,
      // the insertion at 2 moves it to 13, and its own insertion leaves the narrow column at 13
      // and the name at 14, as MCOL_ABSENCE_COLOUR and MCOL_ABSENCE_NAME expect.
      std::copy_backward(m_columns.begin() + static_cast<std::ptrdiff_t>(c), m_columns.end() - 1, m_columns.end());
      m_columns[c].code = 0;
      m_columns[c].width = kNarrowWidth;
      // Stepping onto the moved column also keeps the loop from finding the same absence name
      // again and inserting another narrow column before it. After an insertion at column 21 the
      // index would leave the array, hence the break.
      if (++c == m_columns.size())  // on with the moved column
        break;
    }
    if (m_columns[c].heading == blanks)
      m_columns[c].width = 0;
  }
}

void CMonthOvView::CreateMonthButtons()
{
  // The view is the parent and so deletes the buttons. They get their size here but their place
  // only in OnSize.
  const auto makeButton = [this](int id, MonthPictureId picture, void (CMonthOvView::*handler)()) {
    auto* button = new QPushButton(this);
    SetControlId(button, id);
    button->setIcon(QIcon(MonthPicture(picture)));
    button->setIconSize(QSize(24, 24));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("background-color: rgb(97, 108, 136); border: none;"));
    button->resize(28, 28);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
  };
  m_pPrevButton = makeButton(ID_PREV_MONTH, PICTURE_PREV_MONTH, &CMonthOvView::OnPrevMonth);
  m_pNextButton = makeButton(ID_NEXT_MONTH, PICTURE_NEXT_MONTH, &CMonthOvView::OnNextMonth);
}

void CMonthOvView::CreateGrid()
{
  m_pGrid = new CGridBase(this);
  SetControlId(m_pGrid, IDC_MONTH_GRID);
  m_pGrid->verticalHeader()->setDefaultSectionSize(16);
  m_pGrid->horizontalHeader()->setDefaultSectionSize(100);
  m_pGrid->SetColCount(kColumnCount);
  m_pGrid->verticalHeader()->hide();
  m_pGrid->EnableRowHighlight(true);
  m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Row -1 is the heading row. Columns of width 0 are hidden but keep their index, so the
  // MonthColumn numbers hold for every layout.
  for (int c = 0; c < kColumnCount; ++c) {
    const MonthLayoutColumn& column = m_columns[static_cast<size_t>(c)];
    if (c > 0 && (c == MCOL_DAYPLAN || column.code == kLayoutAbsenceName))
      m_pGrid->JoinCells(c - 1, -1, c, -1);  // the narrow colour column shares the next one's heading
    m_pGrid->SetLayoutColumnWidth(c, column.width);
    m_pGrid->setColumnHidden(c, column.width == 0);
    m_pGrid->SetCellText(c, -1, column.heading);
  }
  // The grid's inner width changes with the window and with its scroll bar.
  m_pGrid->viewport()->installEventFilter(this);
  m_pGrid->SetFixedColumns(kFixedColumns);
  m_pGrid->EnableMenu(true);
  m_pGrid->AddMenuItem(ID_STANDARD_DAYPLAN, QStringLiteral("Standard-Tagesplan"));
}

void CMonthOvView::OnInitialUpdate()
{
  if (IMainFrame* frame = TheMainFrame())
    frame->SetMonthOverviewView(this);
  // Only a view placed directly in an MDI subwindow is maximized; with another parent nothing
  // happens.
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
    child->showMaximized();
}

// ---- drawing and size

void CMonthOvView::OnDraw(QPainter& painter)
{
  const int width = m_nClientWidth;
  QLinearGradient band(0, 0, width, 0);
  band.setColorAt(0, kBandFrom);
  band.setColorAt(1, kBandTo);
  painter.fillRect(QRect(0, 0, width, kBandHeight), band);
  painter.setPen(QPen(kBandLine, 1));
  // Lines fall at 12, 24, 36, 48 and 60; the grid starts at 60 and covers the last one.
  for (int y = 12; y <= kBandHeight; y += 12)
    painter.drawLine(0, y, width, y);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(23);
  painter.setFont(font);
  painter.setPen(kTitleText);
  // The text box is as wide as the title and centred: a 200 pixel title in a width of 800 starts
  // at 300.
  const int textWidth = painter.fontMetrics().horizontalAdvance(m_strMonthTitle);
  painter.drawText(QRect(width / 2 - textWidth / 2, 18, textWidth, 40), Qt::AlignTop | Qt::AlignHCenter,
                   m_strMonthTitle);
}

void CMonthOvView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  OnDraw(painter);
}

void CMonthOvView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

bool CMonthOvView::eventFilter(QObject* watched, QEvent* event)
{
  // The event is only observed and passed on, so the viewport still handles its own resize.
  if (watched == m_pGrid->viewport() && event->type() == QEvent::Resize)
    FillLastColumn();
  return QWidget::eventFilter(watched, event);
}

// The last shown column takes the room the others leave, so that it reaches
// the right edge; none in a narrow window.
void CMonthOvView::FillLastColumn()
{
  int last = -1;
  int others = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    if (m_columns[static_cast<size_t>(c)].width == 0 || m_pGrid->isColumnHidden(c))
      continue;
    // A column's width is added only when a later shown one turns up, which leaves the last one
    // out of the sum. Shown widths of 100, 60 and 40 in a viewport of 500 give 160 for the others
    // and 340 for the last.
    if (last >= 0)
      others += m_pGrid->columnWidth(last);
    last = c;
  }
  if (last >= 0)
    m_pGrid->setColumnWidth(last, std::max(0, m_pGrid->viewport()->width() - others));
}

void CMonthOvView::OnSize(int width, int height)
{
  // A zero width or height is ignored and the last real size is used again for placing the
  // children.
  if (width != 0 && height != 0) {
    m_nClientWidth = width;
    m_nClientHeight = std::max(0, height);
  }
  width = m_nClientWidth;
  height = m_nClientHeight;
  m_pGrid->setGeometry(0, kBandHeight, width, std::max(0, height - kBandHeight));
  // The arrows stand on either side of the centred title: at a width of 800 they start at 275 and
  // 505.
  m_pPrevButton->move(width / 2 - 125, 15);
  m_pNextButton->move(width / 2 + 105, 15);
  m_scrollSize = QSize(std::max(width, 600), height);
}

// ---- notices

int CMonthOvView::OnNotify(int code, NotifyRecord& record)
{
  // The notice counts columns from 1 and the grid from 0, while the row needs no shift.
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_ROWCHANGED:
    // The row a load marks is the main window's day already.
    if (IMainFrame* frame = TheMainFrame(); row >= 0 && frame) {
      // The row index stands for the day: row 4 in a month starting with 202403 gives 20240305.
      const QString date = m_strMonthDate.left(6) + QString::asprintf("%02d", row + 1);
      if (date != frame->CurrentDay()) {
        frame->SetCurrentDay(date);
        frame->SendRefresh(REFRESH_DAY_PANE, true);
      }
    }
    break;
  case NM_GRID_MENUCOMMAND:
    if (record.code == ID_STANDARD_DAYPLAN)
      OnRestoreStandardDayPlan();
    break;
  case NM_GRID_DCLICKED:
    OnDoubleClick(col, row, record.Point());
    break;
  case NM_GRID_EDITMOVING:
    MoveEdit(col, row);
    break;
  case NM_REFRESH_VIEWS:
    LoadMonth();
    break;
  default:
    break;
  }
  return 1;
}

void CMonthOvView::OnDoubleClick(int col, int row, QPoint point)
{
  // Excludes the heading row and clicks below the last day.
  if (row < 0 || row >= m_pGrid->rowCount())
    return;
  // Only the first two characters of the day cell are the day number.
  const QString date = m_strMonthDate.left(6) + m_pGrid->GetCellText(MCOL_DAY, row).left(2);
  if (col == MCOL_DAY || col == MCOL_WEEKDAY) {
    CChangeCommentDlg dialog(this);
    dialog.SetPerson(GetPersonFileNr());
    dialog.SetDate(date);
    dialog.DoModal();
    return;
  }
  if (col == MCOL_DAYPLAN) {
    // The click point is relative to the viewport, while ChangeDayPlan takes a screen position.
    ChangeDayPlan(m_pGrid->viewport()->mapToGlobal(point));
    return;
  }
  IMainFrame* frame = TheMainFrame();
  if (!frame || col < 0)
    return;
  // The day is set before a command or pane opens, and also for the account codes that open
  // nothing.
  frame->SetCurrentDay(date);
  // In-place edits of the account codes store nothing yet, so they do not start.
  const int layoutCode = m_columns[static_cast<size_t>(col)].code;
  if (layoutCode == 9)
    frame->RunCommand(32836);
  else if (layoutCode == 14)
    frame->RunCommand(32830);
  else if (!(layoutCode >= 21 && layoutCode <= 40) && !(layoutCode >= 61 && layoutCode <= 80)
           && !(layoutCode >= 112 && layoutCode <= 151))
    frame->ShowBookingsPane();
}

// Editing goes from a first booking to the last, and from the last to the
// next day's first.
void CMonthOvView::MoveEdit(int col, int row)
{
  if (col == MCOL_MANY) {
    m_pGrid->RedirectEdit(MCOL_LAST, row);
  } else if (col == MCOL_ODD) {
    m_pGrid->RedirectEdit(MCOL_FIRST, row + 1);
    m_pGrid->RedrawAll();
  }
}

// ---- day plans

bool CMonthOvView::MayChangeDayPlans() const
{
  return GetAccessLevel(QStringLiteral("MPK001")) == kFullAccess;
}

QString CMonthOvView::CurrentRowDate() const
{
  // Without a current row the date is empty, so callers check the row first.
  const int row = m_pGrid->currentRow();
  return row < 0 ? QString() : m_strMonthDate.left(6) + m_pGrid->GetCellText(MCOL_DAY, row);
}

// The day plans as a menu at the point, the current one checked.
std::optional<int> CMonthOvView::PickDayPlan(QPoint screenPoint, const QString& current)
{
  CDayProgSelectDlg dlg(this);
  dlg.m_strPreselected = current.trimmed();
  dlg.m_point = mapFromGlobal(screenPoint);
  // OK alone is not enough: the dialog must also report that a plan was chosen, since a code by
  // itself does not tell.
  if (dlg.DoModal() != IDOK || !dlg.m_bChosen)
    return std::nullopt;
  return dlg.m_nChosenCode;
}

void CMonthOvView::ChangeDayPlan(QPoint screenPoint)
{
  const int row = m_pGrid->currentRow();
  if (row < 0 || !MayChangeDayPlans())
    return;
  // The dialog returns a number; the text stored later is the Code field of the DayProg row found
  // by it.
  const std::optional<int> chosen = PickDayPlan(screenPoint, m_pGrid->GetCellText(MCOL_DAYPLAN, row));
  if (!chosen)
    return;
  CDbTable dayProg;
  if (!dayProg.Open(QStringLiteral("DayProg")) || !dayProg.SeekInt(*chosen))
    return;
  const QString code = dayProg.GetField(QStringLiteral("Code")).trimmed();
  CDbTable dpChange;
  if (!OpenOrCreateTable(dpChange, QStringLiteral("DpChange")))
    return;
  const QString person = GetPersonFileNr();
  if (person.isEmpty())
    return;
  const QString date = CurrentRowDate();
  // Person and date are the key, so an existing change is overwritten and a new row is added only
  // for a day without one. OnRestoreStandardDayPlan finds the change by the same key.
  if (dpChange.SeekKey(person, date)) {
    if (!dpChange.UpdateRow({{QStringLiteral("DP"), code}}))
      return;
  } else if (!dpChange.AppendRow({{QStringLiteral("Persid"), person}, {QStringLiteral("Date"), date},
                                  {QStringLiteral("DP"), code}})) {
    return;
  }
  // Runs only after a successful write, and before the reload, so that the grid shows the day's
  // new results.
  RecalculateDay(person, date);
  LoadMonth();
}

void CMonthOvView::OnRestoreStandardDayPlan()
{
  if (m_pGrid->currentRow() < 0 || !MayChangeDayPlans())
    return;
  const QString person = GetPersonFileNr();
  if (person.isEmpty())
    return;
  const QString date = CurrentRowDate();
  CDbTable dpChange;
  // A missing table or row means there is no change to remove: nothing is logged or deleted, but
  // the day is still recalculated.
  if (dpChange.Open(QStringLiteral("DpChange")) && dpChange.SeekKey(person, date)) {
    ChangeLogEntry entry;
    entry.type = CHANGE_DAYPLAN_REMOVED;
    entry.persId = person;
    entry.dateFrom = date;
    // The removed plan is read from the row and logged before the row is deleted. A code that is
    // not a number is logged as 0.
    entry.code = dpChange.GetField(QStringLiteral("DP")).trimmed().toInt();
    WriteChangeLog(entry);
    dpChange.Delete(true);
  }
  RecalculateDay(person, date);
  LoadMonth();
}

// The one place that recalculates a changed day.
void CMonthOvView::RecalculateDay(const QString& person, const QString& date)
{
  CTimeCalc calc;
  // The same date as start and end limits the calculation to one day.
  calc.Calc(date, date, person);
}

// ---- months

void CMonthOvView::SetMonthDate(const QString& date)
{
  m_strMonthDate = date;
  // The load takes its month from the main window, so the new date must reach it before LoadMonth
  // runs.
  if (IMainFrame* frame = TheMainFrame())
    frame->SetCurrentDay(date);
}

// The months stop where the calendar's do, at the years the date fields take.
QString CMonthOvView::SteppedMonth(int step) const
{
  // Counting from the first avoids the shortening of days such as the 31st. From 20241215 a step
  // of 1 gives 20250101.
  const QString month = StoredToQDate(m_strMonthDate.left(6) + QStringLiteral("01"))
                            .addMonths(step)
                            .toString(QStringLiteral("yyyyMMdd"));
  return IsFieldYearDate(month) ? month : QString();
}

void CMonthOvView::EnableMonthButtons()
{
  // Asks the same question as StepMonth, so an enabled arrow has a month to go to.
  m_pPrevButton->setEnabled(!SteppedMonth(-1).isEmpty());
  m_pNextButton->setEnabled(!SteppedMonth(1).isEmpty());
}

void CMonthOvView::StepMonth(int step)
{
  const QString month = SteppedMonth(step);
  if (month.isEmpty())
    return;
  SetMonthDate(month);
  LoadMonth();
  // The day pane shows the new current day, as the calendar marks it.
  if (IMainFrame* frame = TheMainFrame())
    frame->SendRefresh(REFRESH_DAY_PANE, true);
}

void CMonthOvView::OnPrevMonth() { StepMonth(-1); }

void CMonthOvView::OnNextMonth() { StepMonth(1); }
