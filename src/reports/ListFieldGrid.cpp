/*
 * Carries the definition lines of a list between a stored row and an editable grid, and shows
 * stored list names in a second grid. SetUp has to run before Load or Collect: it creates the rows
 * and keeps the catalog by which both translate field codes to names and back. Load splits the
 * stored format column into two cells, and Collect joins them again. The notices passed to
 * OnLineNotice move whole lines or cut overlong cells.
 */
#include "reports/ListFieldGrid.h"

#include "common/data/Database.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"

#include <QHeaderView>

namespace {
const QString kNone = QStringLiteral("<keine>");

QString Numbered(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }
} // namespace

CListFieldGrid::CListFieldGrid(QWidget* parent)
    : CGridBase(parent)
{
}

std::vector<CListFieldGrid::CatalogField> CListFieldGrid::ReadCatalog(const QString& sql)
{
  std::vector<CatalogField> catalog;
  Snapshot rows;
  // The statement must select the code first and the name second.
  if (theDatabase.Query(sql, rows))
    for (const auto& row : rows.rows)
      catalog.push_back({row[0].value_or(QString()).trimmed(), row[1].value_or(QString()).trimmed()});
  return catalog;
}

void CListFieldGrid::SetUp(const std::vector<CatalogField>& catalog, const std::vector<CatalogField>& choices,
                           const std::array<int, kColumns>& widths)
{
  // Only m_catalog translates; choices merely fills the drop list. A name offered there but
  // missing from the catalog would be saved with an empty code.
  m_catalog = catalog;
  SetColCount(kColumns);
  const char* const headings[kColumns] = {"Feld", "Formel", "Format", "Linie", "Bezeichner"};
  for (int col = 0; col < kColumns; ++col) {
    SetCellText(col, -1, QString::fromUtf8(headings[col]));
    setColumnWidth(col, widths[size_t(col)]);
    setColumnHidden(col, widths[size_t(col)] == 0);
  }
  setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  setRowCount(kRows);
  QString choiceText = kNone + QLatin1Char('\n');
  for (const CatalogField& field : choices)
    choiceText += field.name + QLatin1Char('\n');
  for (int row = 0; row < kRows; ++row) {
    SetCellText(-1, row, QString::number(row + 1));
    SetCellType(ColField, row, CGridBase::CELLTYPE_DROPLIST, choiceText);
    SetCellType(ColLine, row, CGridBase::CELLTYPE_CHECKBOX);
  }
  EnableMenu(true);
  EmptyMenu();
  AddMenuItem(IDM_LG_INSERT_ROW, QStringLiteral("Zeile einfügen"));
  AddMenuItem(IDM_LG_DELETE_ROW, QStringLiteral("Zeile löschen"));
}

QString CListFieldGrid::FieldOfCode(const QString& code) const
{
  // Codes are compared as numbers, so a stored "07" finds the catalog's "7". The digit test keeps
  // other text out, which toInt would turn into 0 and match with a code 0.
  for (const CatalogField& field : m_catalog)
    if (!code.isEmpty() && field.code.toInt() == code.toInt() && IsAllDigits(code))
      return field.name;
  return QString();
}

QString CListFieldGrid::CodeOfField(const QString& name) const
{
  // "<keine>", a blank cell and an unknown name all end in the empty code, which Load later skips.
  for (const CatalogField& field : m_catalog)
    if (field.name == name)
      return field.code;
  return QString();
}

void CListFieldGrid::Clear()
{
  for (int row = 0; row < kRows; ++row)
    SetLine(row, {});
}

void CListFieldGrid::SetLine(int row, const Line& cells)
{
  for (int col = 0; col < kColumns; ++col)
    SetCellText(col, row, cells[size_t(col)]);
}

CListFieldGrid::Line CListFieldGrid::GetLine(int row) const
{
  Line cells;
  for (int col = 0; col < kColumns; ++col)
    cells[size_t(col)] = GetCellText(col, row);
  return cells;
}

void CListFieldGrid::Load(const CReportDefStore::Values& row)
{
  Clear();
  const auto value = [&row](const QString& column) {
    const auto found = row.find(column.toLower());
    return found == row.end() ? QString() : found->second;
  };
  int gridRow = 0;
  for (int i = 0; i < kRows; ++i) {
    const QString field = FieldOfCode(value(Numbered("Field", i)).trimmed());
    if (field.isEmpty())
      continue;
    const QString format = value(Numbered("Format", i));
    // The first 15 characters are the format, padded with blanks, and the rest is the formula:
    // "0.00", eleven blanks and "A+B" give the cells "0.00" and "A+B". A shorter text gives an
    // empty formula.
    SetLine(gridRow++, {field, format.mid(kFormatLength), CutTrailingBlanks(format.left(kFormatLength)),
                        value(Numbered("Line", i)), value(Numbered("Header", i)).trimmed()});
  }
}

void CListFieldGrid::Collect(CReportDefStore::Values& values) const
{
  for (int i = 0; i < kRows; ++i) {
    const Line cells = GetLine(i);
    values[Numbered("Field", i)] = CodeOfField(cells[ColField]);
    // The padding is needed even for an empty format, since Load expects the formula at position
    // 15. The joined text has at most 15 + 35 = 50 characters.
    values[Numbered("Format", i)] =
        cells[ColFormat].left(kFormatLength).leftJustified(kFormatLength) + cells[ColFormula].left(kFormulaLength);
    values[Numbered("Line", i)] = cells[ColLine];
    values[Numbered("Header", i)] = cells[ColHeading];
  }
}

bool CListFieldGrid::CheckHeadings() const
{
  for (int row = 0; row < kRows; ++row) {
    const Line cells = GetLine(row);
    if (cells[ColField] != kNone && !IsBlank(cells[ColField]) && IsBlank(cells[ColHeading])) {
      ShowMessage(QStringLiteral("Bitte definieren Sie für alle ausgewählten Felder\neinen Spaltenbezeichner."),
                  MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
      return false;
    }
  }
  return true;
}

void CListFieldGrid::MoveLines(int row, bool insert)
{
  // currentRow() is -1 while no cell is current; nothing is moved then.
  if (row < 0 || row >= kRows)
    return;
  if (insert) {
    // Runs from the bottom up so that each line is read before it is overwritten. An insert at row
    // 5 copies 18 to 19 and at last 5 to 6; what stood in row 19 is lost.
    for (int r = kRows - 1; r > row; --r)
      SetLine(r, GetLine(r - 1));
    SetLine(row, {});
  } else {
    for (int r = row; r < kRows - 1; ++r)
      SetLine(r, GetLine(r + 1));
    SetLine(kRows - 1, {});
  }
}

void CListFieldGrid::LimitCell(int col, int row)
{
  // A limit of 0 means that the column is not limited.
  const int limit = col == ColFormat ? kFormatLength : col == ColFormula ? kFormulaLength : 0;
  const QString text = GetCellText(col, row);
  if (limit == 0 || text.size() <= limit)
    return;
  // The cell is shortened before the message, so a further notice for it finds the text within the
  // limit and stays silent.
  SetCellText(col, row, text.left(limit));
  ShowMessage(QStringLiteral("Ein %1 darf höchstens %2 Zeichen lang sein.")
                  .arg(col == ColFormat ? QStringLiteral("Format") : QStringLiteral("Formel"))
                  .arg(limit),
              MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
}

void CListFieldGrid::OnLineNotice(int code, const NotifyRecord& record)
{
  // value[0] lies one above the column numbers used here, while value[1] is the row as it stands.
  // The menu branch uses neither but the current row, and takes each command other than the insert
  // as a delete.
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  if (code == NM_GRID_MENUCOMMAND)
    MoveLines(currentRow(), record.code == IDM_LG_INSERT_ROW);
  else if (code == NM_GRID_DCLICKED && (col == ColFormula || col == ColFormat || col == ColHeading))
    StartEdit();
  else if (code == NM_GRID_CELLEDITED || code == NM_GRID_EDITFINISHED)
    LimitCell(col, row);
}

CListNameGrid::CListNameGrid(QWidget* parent)
    : CGridBase(parent)
{
  SetColCount(1);
  SetCellText(0, -1, QStringLiteral("Listen"));
  setColumnWidth(0, 172);
  setMinimumWidth(190);
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CListNameGrid::Fill(const QStringList& names)
{
  setRowCount(int(names.size()));
  for (int row = 0; row < names.size(); ++row)
    SetCellText(0, row, names[row]);
}

void CListNameGrid::Select(const QString& name)
{
  for (int row = 0; row < rowCount(); ++row)
    if (GetCellText(0, row) == name)
      setCurrentCell(row, 0);
}
