/*
 * Fills a list from a database table, opens it beside a given point and hands back the row the
 * user double-clicks. The caller sets the table, the point and, for record mode, m_pRecords before
 * the dialog starts, because OnInitDialog reads them. Column 1 holds the row's code, or in record
 * mode its position counted from 1, and OnNotify turns that cell back into m_nChosenCode.
 */
#include "common/gui/DayProgSelectDlg.h"

#include "common/data/DbTable.h"
#include "common/data/PersonSelector.h"
#include "common/format/StoredColor.h"
#include "common/format/TextUtil.h"

#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>

namespace {
// The grid shows codes of four and more digits with a thousands separator.
QString NumberCell(int value)
{
  return QLocale(QLocale::German, QLocale::Germany).toString(value);
}
} // namespace

QPoint PlaceNextToPoint(QPoint point, QSize size, const QRect& area)
{
  QPoint topLeft = point;
  // right() is the last pixel inside the area, so + 1 gives its edge. In an area from 0 to 799 a
  // dialog 300 wide still fits at x 500; at 501 it is turned to 201.
  if (point.x() + size.width() > area.right() + 1)
    topLeft.setX(point.x() - size.width());
  if (point.y() + size.height() > area.bottom() + 1)
    topLeft.setY(point.y() - size.height());
  return topLeft;
}

CDayProgSelectDlg::CDayProgSelectDlg(QWidget* parent)
    : CAppDialog(237, parent)
    , m_pParent(parent)
{
  setWindowTitle(QStringLiteral("Auswahl"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_DAYPROGSEL_LIST, &m_list));
}

void CDayProgSelectDlg::OnInitDialog()
{
  m_list.SetColCount(3);
  m_list.setColumnWidth(0, 10);
  m_list.setColumnWidth(1, 40);
  m_list.setColumnWidth(2, 165);
  m_list.SetCellText(0, -1, QStringLiteral("Nr."));
  m_list.SetCellText(2, -1, QStringLiteral("Bezeichner"));
  m_list.verticalHeader()->hide();
  m_list.verticalHeader()->setDefaultSectionSize(16);
  if (m_pRecords)
    FillFromRecords();
  else
    FillFromTable();
  PlaceAtPoint();
}

void CDayProgSelectDlg::FillFromTable()
{
  CDbTable rows;
  if (!rows.Open(m_strTable))
    return;
  rows.SetIndex(m_strIndex);
  int current = -1;
  int count = 0;
  // count is the row being filled and, once the loop ends, the number of rows read.
  for (bool row = rows.First(); row; row = rows.Next(), ++count) {
    m_list.SetCellText(2, count, rows.GetField(QStringLiteral("Name")));
    const int code = LeadingInt(rows.GetField(QStringLiteral("Code")));
    m_list.SetCellText(1, count, NumberCell(code));
    // The codes are compared as numbers, not as text. If several rows carry the code, the last one
    // becomes current.
    if (code == LeadingInt(m_strPreselected))
      current = count;
    const int color = LeadingInt(rows.GetField(QStringLiteral("Color")));
    // item() returns null for a cell that has no item, so the empty text is written before the
    // colour is set through it. A colour of 0 or below leaves the cell plain.
    m_list.SetCellText(0, count, QString());
    if (color > 0)
      m_list.item(count, 0)->setBackground(ColorFromStored(color));
  }
  m_list.setRowCount(count);
  if (current >= 0)
    m_list.setCurrentCell(current, 1);
}

void CDayProgSelectDlg::FillFromRecords()
{
  m_list.setColumnHidden(0, true);
  CDbTable rows;
  if (!rows.Open(m_strTable))
    return;
  // A record that is not found keeps its numbered row without a name, so the numbers stay in step
  // with the list: a chosen 3 always means (*m_pRecords)[2].
  for (int i = 0; i < m_pRecords->size(); ++i) {
    if (rows.GoToRecNo(LeadingInt((*m_pRecords)[i])) && !rows.NotFound())
      m_list.SetCellText(2, i, rows.GetField(m_strColumn));
    m_list.SetCellText(1, i, NumberCell(i + 1));
  }
}

// Beside the point, turned to the left and up where the main window's
// client area ends.
void CDayProgSelectDlg::PlaceAtPoint()
{
  const QPoint point = m_pParent ? m_pParent->mapToGlobal(m_point) : m_point;
  // The main window of the person selector bounds the dialog, or else the parent's window. With
  // neither, the dialog opens at the point without being turned.
  QWidget* mainWindow = ThePersonSelector() ? ThePersonSelector()->MainWindow() : nullptr;
  if (!mainWindow && m_pParent)
    mainWindow = m_pParent->window();
  const QSize size = sizeHint();
  if (!mainWindow) {
    move(point);
    return;
  }
  const QRect area(mainWindow->mapToGlobal(QPoint(0, 0)), mainWindow->size());
  setGeometry(QRect(PlaceNextToPoint(point, size, area), size));
}

int CDayProgSelectDlg::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_GRID_DCLICKED && record.idFrom == IDC_DAYPROGSEL_LIST) {
    m_bChosen = 1;
    QString text = m_list.GetCellText(1, m_list.currentRow());
    // NumberCell shows 1234 as "1.234", which toInt would turn into 0, so the dot is taken out
    // first.
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0)
      text.remove(dot, 1);
    m_nChosenCode = text.toInt();
    EndDialog(IDOK);
    return 1;
  }
  if (code == NM_GRID_HEADINGCLICKED && record.idFrom == IDC_DAYPROGSEL_LIST) {
    if (m_list.rowCount() > 1) {
      // Value 1 sorts by the numbers in column 1, value 3 by the names in column 2. Other headings
      // leave the order alone but still count as handled.
      if (record.value[0] == 1)
        m_list.SortBy(1, true);
      else if (record.value[0] == 3)
        m_list.SortBy(2, true);
      m_list.RedrawAll();
    }
    return 1;
  }
  // These codes are answered here and do not reach CAppDialog.
  if (code >= 9000 && code <= 9099)
    return 1;
  return CAppDialog::OnNotify(code, record);
}
