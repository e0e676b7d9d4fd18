/*
 * Shows the StaticID table in a grid and writes each finished cell edit straight back.
 * OnInitDialog copies the rows into the grid and closes editing to users without full rights;
 * OnNotify then hands an edited cell to WriteLanguageCell, which opens the table anew and finds
 * the row by its ID. No link to table rows is kept, so the grid may be sorted between edits.
 */
#include "rules/LanguageTableDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 160;
constexpr int kColumns = 7;

QString ColumnName(int column)
{
  // Column 2 is Lang1 and column 6 is Lang5, hence the 1 taken off.
  return column == 0 ? QStringLiteral("ID") : column == 1 ? QStringLiteral("Text") : QStringLiteral("Lang%1").arg(column - 1);
}

// Cuts blanks at the end only; leading blanks are part of the text.
QString Trimmed(const QString& text)
{
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == QLatin1Char(' '))
    --end;
  return text.left(end);
}
} // namespace

bool WriteLanguageCell(const QString& key, int column, const QString& text)
{
  if (key.isEmpty() || column < 0 || column >= kColumns)
    return false;
  CDbTable table;
  if (!table.Open(QStringLiteral("StaticID")))
    return false;
  // Both branches leave the table at the key's row, which SetField needs. A new row starts with
  // its ID alone.
  if (!table.Seek(key)) {
    if (!table.AppendRow({{QStringLiteral("ID"), key}}))
      return false;
  } else if (Trimmed(table.GetField(ColumnName(column))) == text) {
    return true;
  }
  // The ID is the key itself: it is written when the row is appended and not changed here.
  if (column > 0)
    table.SetField(text, ColumnName(column));
  return true;
}

CLanguageTableDlg::CLanguageTableDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Sprachtabelle"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_LT_GRID, &m_grid));
  m_btnClose.setText(QStringLiteral("&Beenden"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddControl(IDCANCEL, &m_btnClose));
  layout->addLayout(buttons);
  resize(760, 480);
}

void CLanguageTableDlg::OnInitDialog()
{
  m_grid.SetColCount(kColumns);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  for (int column = 0; column < kColumns; ++column)
    m_grid.setColumnWidth(column, column == 0 ? 70 : 100);
  CDbTable table;
  if (table.Open(QStringLiteral("StaticID"))) {
    // Starts as seven empty headings, which remain if the table has no LANGUAGE row.
    QStringList headings(kColumns);
    int row = 0;
    for (bool more = !table.NotFound(); more; more = table.Next(), ++row) {
      QStringList values;
      for (int column = 0; column < kColumns; ++column)
        values << Trimmed(table.GetField(ColumnName(column)));
      // The row with this ID names the columns. It may come anywhere, so the headings are set
      // after the loop; it is also shown as an ordinary row.
      if (values[0] == QLatin1String("LANGUAGE"))
        headings = values;
      for (int column = 0; column < kColumns; ++column)
        m_grid.SetCellText(column, row, values[column]);
    }
    m_grid.setHorizontalHeaderLabels(headings);
  }
  m_bReadOnly = GetAccessLevel(QStringLiteral("MPO009")) != kFullAccess;
}

int CLanguageTableDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != IDC_LT_GRID)
    return CAppDialog::OnNotify(code, record);
  // Notices count the row heading as column 0, the grid's cells start at 0.
  const int column = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_DCLICKED:
    if (!m_bReadOnly)
      m_grid.StartEdit();
    return 1;
  case NM_GRID_CELLEDITED:
    // The key is taken from the edited row as it stands now, so it fits after sorting too.
    if (!m_bReadOnly)
      WriteLanguageCell(m_grid.GetCellText(0, row), column, m_grid.GetCellText(column, row));
    return 1;
  case NM_GRID_HEADINGCLICKED:
    if (m_grid.rowCount() > 1)
      m_grid.SortBy(column, true);
    return 1;
  default:
    return CAppDialog::OnNotify(code, record);
  }
}
