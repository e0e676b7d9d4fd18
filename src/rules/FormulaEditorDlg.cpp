/*
 * Edits a list of formula lines in a grid and hands it back through m_lines. OnInitDialog fills
 * one row per line, the context menu shifts rows, and OnOK checks each line before it replaces the
 * caller's list; leaving otherwise keeps that list as it was. A line's place is given by its row,
 * not by the number shown in the first column. For day plans, the stored formulas can also be
 * copied to all plans, which works on the database and not on the grid.
 */
#include "rules/FormulaEditorDlg.h"

#include "common/data/AccessRights.h"
#include "platform/MessageBox.h"
#include "rules/DayPlanFormulas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1083;
constexpr int kWidths[kFormulaColumns] = {40, 200, 50, 150};
const char* const kHeadings[kFormulaColumns] = {"Nr.", "Formel", "Tag", "Bemerkung"};
const QString kDayPlanRightKey = QStringLiteral("MPG001");
} // namespace

CFormulaEditorDlg::CFormulaEditorDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Formeleditor"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_FE_GRID, &m_grid));
  auto* buttons = new QHBoxLayout;
  m_btnCopy.setText(QStringLiteral("&Kopieren"));
  m_btnCopy.setToolTip(QStringLiteral("Kopieren"));
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDC_FE_COPY, &m_btnCopy));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
  MapCommand(IDC_FE_COPY, BN_CLICKED, [this] { OnCopyToAll(); });
}

void CFormulaEditorDlg::OnInitDialog()
{
  m_grid.SetColCount(kFormulaColumns);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_grid.verticalHeader()->hide();
  int width = 0;
  for (int col = 0; col < kFormulaColumns; ++col) {
    m_grid.SetCellText(col, -1, QString::fromLatin1(kHeadings[col]));
    m_grid.setColumnWidth(col, kWidths[col]);
    width += kWidths[col];
  }
  m_grid.setMinimumSize(width + 24, 300);
  // The row count is not set again afterwards: writing text to a row past the end has to grow the
  // grid, and InsertRow counts on this too.
  m_grid.setRowCount(0);
  for (int row = 0; row < m_nLineCount; ++row) {
    // A list shorter than the line count is filled up with empty lines.
    const CFormulaLine line = row < static_cast<int>(m_lines.size()) ? m_lines[row] : CFormulaLine();
    m_grid.SetCellText(kColNumber, row, QString::number(row + 1));
    m_grid.item(row, kColNumber)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid.SetCellText(kColFormula, row, line.formula);
    m_grid.SetCellText(kColDayFilter, row, line.dayFilter);
    m_grid.SetCellText(kColRemark, row, line.remark);
  }
  m_grid.AddMenuItem(ID_FE_INSERT_ROW, QStringLiteral("Zeile einfügen"));
  m_grid.AddMenuItem(ID_FE_DELETE_ROW, QStringLiteral("Zeile löschen"));
  m_grid.EnableMenu(true);
  // The copy rewrites every day plan: only for day plans, and only at
  // full access to them.
  m_btnCopy.setVisible(m_nKind == kFormulaDayPlanKind && GetAccessLevel(kDayPlanRightKey) == kFullAccess);
}

int CFormulaEditorDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != IDC_FE_GRID)
    return CAppDialog::OnNotify(code, record);
  // The notified column is one higher than the grid's, hence the - 1. The number column lies
  // outside the range and so cannot be edited by double click.
  if (code == NM_GRID_DCLICKED && record.value[0] - 1 >= kColFormula && record.value[0] - 1 <= kColRemark)
    m_grid.StartEdit();
  else if (code == NM_GRID_MENUCOMMAND && record.code == ID_FE_INSERT_ROW)
    InsertRow();
  else if (code == NM_GRID_MENUCOMMAND && record.code == ID_FE_DELETE_ROW)
    DeleteRow();
  return 1;
}

void CFormulaEditorDlg::CopyRow(int from, int to)
{
  // The number moves along with the line, so after inserting or deleting the first column no
  // longer matches the row.
  for (int col = 0; col < kFormulaColumns; ++col)
    m_grid.SetCellText(col, to, m_grid.GetCellText(col, from));
  // Only texts are copied, so the alignment of the number has to be set again.
  m_grid.item(to, kColNumber)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CFormulaEditorDlg::EmptyRow(int row)
{
  for (int col = 0; col < kFormulaColumns; ++col)
    m_grid.SetCellText(col, row, QString());
}

// Every row from the current one on moves down; the grid grows by a row.
void CFormulaEditorDlg::InsertRow()
{
  const int current = m_grid.currentRow();
  if (current < 0)
    return;
  // Runs from the bottom up, so that no row is overwritten before it has been copied. With three
  // rows and row 1 current, 2 goes to 3, then 1 to 2, and row 1 is emptied.
  for (int row = m_grid.rowCount() - 1; row >= current; --row)
    CopyRow(row, row + 1);
  EmptyRow(current);
  m_grid.RedrawAll();
}

void CFormulaEditorDlg::DeleteRow()
{
  const int current = m_grid.currentRow();
  if (current < 0)
    return;
  // Here the order is top down, as each row lands on the one above it, which has already been
  // moved or is the deleted one. The row count stays, and the last row is left empty.
  for (int row = current + 1; row < m_grid.rowCount(); ++row)
    CopyRow(row, row - 1);
  EmptyRow(m_grid.rowCount() - 1);
  m_grid.RedrawAll();
}

CFormulaLine CFormulaEditorDlg::LineOfRow(int row) const
{
  // The values follow the member order of CFormulaLine, remark first, and not the order of the
  // grid columns.
  return {m_grid.GetCellText(kColRemark, row), m_grid.GetCellText(kColFormula, row),
          TwoCharDayFilter(m_grid.GetCellText(kColDayFilter, row))};
}

// Rows beyond the line count (added by inserting) are dropped. A line that
// would not come back from its stored form as typed is refused.
void CFormulaEditorDlg::OnOK()
{
  // The lines are collected apart, so a refusal at a later row leaves m_lines unchanged and the
  // dialog open.
  std::vector<CFormulaLine> lines;
  for (int row = 0; row < m_nLineCount && row < m_grid.rowCount(); ++row) {
    const CFormulaLine line = LineOfRow(row);
    if (const QString fault = FormulaLineFault(line, m_nKind == kFormulaDayPlanKind); !fault.isEmpty()) {
      // The message counts from 1, as the column "Nr." does when the dialog opens: row 4 is
      // reported as "Zeile 5".
      ShowMessage(QStringLiteral("Zeile %1: %2").arg(row + 1).arg(fault), MB_OK | MB_ICONSTOP,
                  QStringLiteral("Fehler"));
      m_grid.setFocus();
      m_grid.setCurrentCell(row, kColFormula);
      return;
    }
    lines.push_back(line);
  }
  m_lines = std::move(lines);
  EndDialog(IDOK);
}

void CFormulaEditorDlg::OnCopyToAll()
{
  // The visibility set in OnInitDialog stands for the plan kind and the access right, so testing
  // it keeps the command closed even if it arrives without a click on the button.
  if (!m_btnCopy.isVisible()
      || ShowMessage(QStringLiteral("Sollen diese Formel auf alle anderen %1 übertragen werden?")
                         .arg(QStringLiteral("Tagespläne")),
                     MB_YESNO | MB_ICONQUESTION)
             != IDYES)
    return;
  // The source is the plan's row in the table: changes still in the grid are not copied.
  switch (CopyFormulasToAllDayPlans(m_nPlanCode, m_nLineCount)) {
  // Without a stored row nothing was changed, and no message appears.
  case FormulaCopyResult::NotStored: break;
  case FormulaCopyResult::Copied: ShowMessage(QStringLiteral("Formeln wurden erfolgreich kopiert!")); break;
  case FormulaCopyResult::Failed: ShowMessage(QStringLiteral("Kopierfehler !"), MB_OK | MB_ICONSTOP); break;
  }
}
