/*
 * Edits message groups, each a number, a name and a few lines made of a field and a format.
 * CMasterDataDlg runs the list, the buttons and the storing, and calls the overrides here to
 * clear, load and collect the lines. The lines live in m_fieldCodes and m_formats: ShowLines
 * copies them to the grid, TakeCell brings edited cells back. A field is kept by its code and
 * shown by its name, with -1 for no field.
 */
#include "rules/MessageGroupDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/Database.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

namespace {
constexpr int kTemplate = 203;
constexpr int kColLine = 0;
constexpr int kColField = 1;
constexpr int kColFormat = 2;
constexpr int kFormatWidth = 20;  // MsgParam Line1 .. Line4
const QString kNone = QStringLiteral("<keine>");

// Tells the base class which table and code column to work on, which right to check and how to
// word its messages. Deleting asks for no confirmation.
MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table.table = QStringLiteral("MsgParam");
  setup.table.codeTag = QStringLiteral("TCode");
  setup.rightKey = QStringLiteral("MPG000");
  setup.title = QStringLiteral("Nachrichtengruppe");
  setup.codeId = IDC_MG_CODE;
  setup.nameId = IDC_MG_NAME;
  setup.nameWidth = 105;
  setup.confirmDelete = false;
  setup.cancelText = QStringLiteral("&Abbrechen");
  setup.existingCodeMessage = QStringLiteral("Dieser Code ist bereits vergeben !!!");
  setup.codeMessageTitle = QStringLiteral("Fehler");
  return setup;
}

QString Column(const char* stem, int line) { return QLatin1String(stem) + QString::number(line + 1); }
} // namespace

CMessageGroupDlg::CMessageGroupDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  // The controls must exist before their ids are declared below. Only the name is declared as a
  // field; the lines go to the table through CollectValues.
  BuildFrame(BuildForm());
  DeclareFields({{IDC_MG_NAME, "Name", FieldKind::Text}});
  CountAsChange(IDC_MG_NAME, EN_CHANGE);
  CountAsChange(IDC_MG_CODE, EN_CHANGE);
}

QWidget* CMessageGroupDlg::BuildForm()
{
  auto* form = new QWidget;
  // Adding a widget to this layout makes it a child of the form, which then deletes the labels
  // created with new.
  auto* grid = new QGridLayout(form);
  grid->addWidget(AddControl(IDC_MG_LABEL_CODE, new QLabel(QStringLiteral("Nr. :"))), 0, 0);
  grid->addWidget(AddControl(IDC_MG_CODE, &m_editCode), 0, 1);
  grid->addWidget(AddControl(IDC_MG_LABEL_NAME, new QLabel(QStringLiteral("Name :"))), 1, 0);
  grid->addWidget(AddControl(IDC_MG_NAME, &m_editName), 1, 1);
  grid->addWidget(AddControl(IDC_MG_LINES, &m_lines), 2, 0, 1, 2);
  return form;
}

void CMessageGroupDlg::OnInitForm()
{
  m_editCode.m_nLength = 3;
  m_editCode.setEnabled(false);
  m_lines.SetColCount(3);
  m_lines.verticalHeader()->hide();
  m_lines.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_lines.SetCellText(kColLine, -1, QStringLiteral("Zeile"));
  m_lines.SetCellText(kColField, -1, QStringLiteral("Feld"));
  m_lines.SetCellText(kColFormat, -1, QStringLiteral("Format"));
  m_lines.setColumnWidth(kColLine, 40);
  m_lines.setColumnWidth(kColField, 105);
  m_lines.setColumnWidth(kColFormat, 105);
  m_lines.setMinimumWidth(40 + 105 + 105 + 10);
  // Must come before the choices are built and before ShowLines, which both draw on m_fields.
  ReadFields();
  // One choice per line of text, "<keine>" first, so that a field can be taken away again.
  QString choices = kNone + QLatin1Char('\n');
  for (const MessageField& field : m_fields)
    choices += field.name + QLatin1Char('\n');
  m_lines.setRowCount(kLineCount);
  for (int row = 0; row < kLineCount; ++row) {
    m_lines.SetCellText(kColLine, row, QString::number(row + 1));
    m_lines.SetCellType(kColField, row, CGridBase::CELLTYPE_DROPLIST, choices);
  }
  // Needs the rows set up above, since it writes into them. It also opens the number field, which
  // is why that is locked again afterwards.
  ClearRecord();
  m_editCode.setEnabled(false);
}

// The fields offered; a missing table offers none.
void CMessageGroupDlg::ReadFields()
{
  m_fields.clear();
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT Code, FieldName FROM MsgFlds ORDER BY FieldName"), rows))
    return;
  // A null column counts as empty text, which makes the code 0.
  for (const auto& row : rows.rows)
    m_fields.push_back({row[0].value_or(QString()).trimmed().toInt(), row[1].value_or(QString()).trimmed()});
}

QString CMessageGroupDlg::FieldName(int code) const
{
  for (const MessageField& field : m_fields)
    if (field.code == code)
      return field.name;
  // A code that is no longer offered shows as an empty cell; the code itself stays in
  // m_fieldCodes.
  return QString();
}

void CMessageGroupDlg::ShowLines()
{
  for (int row = 0; row < kLineCount; ++row) {
    m_lines.SetCellText(kColField, row, m_fieldCodes[row] == -1 ? QString() : FieldName(m_fieldCodes[row]));
    m_lines.SetCellText(kColFormat, row, m_formats[row]);
  }
  m_lines.RedrawAll();
}

void CMessageGroupDlg::ClearRecord()
{
  m_fieldCodes.fill(-1);
  m_formats.fill(QString());
  ShowLines();
  // An empty record is the start of a new group, whose number may still be chosen; LoadRecord
  // locks the field for a stored one.
  m_editCode.setEnabled(true);
}

void CMessageGroupDlg::LoadRecord(const MasterRecord& record)
{
  for (int line = 0; line < kLineCount; ++line) {
    const QString code = record.Field(Column("Field", line)).trimmed();
    // An empty column means no field, like a stored -1. The test is needed because toInt would
    // turn empty text into 0.
    m_fieldCodes[line] = code.isEmpty() ? -1 : code.toInt();
    m_formats[line] = record.Field(Column("Line", line)).trimmed();
  }
  ShowLines();
  m_editCode.setEnabled(false);
}

void CMessageGroupDlg::TakeCell(int col, int row)
{
  if (row < 0 || row >= kLineCount)
    return;
  const QString text = m_lines.GetCellText(col, row);
  if (col == kColField) {
    // "<keine>" is a choice and not a field name, so it is handled before the search.
    if (text == kNone) {
      m_fieldCodes[row] = -1;
      return;
    }
    // Text that matches no name changes nothing. So an empty cell, read again by CollectValues,
    // keeps its -1 or the code that is no longer offered.
    for (const MessageField& field : m_fields)
      if (field.name == text)
        m_fieldCodes[row] = field.code;
  } else if (col == kColFormat) {
    // The column holds twenty characters: more would be cut unseen.
    if (text.size() > kFormatWidth) {
      ShowMessage(QStringLiteral("Ein Format darf höchstens %1 Zeichen lang sein.").arg(kFormatWidth),
                  MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
      // Puts back the last accepted format, so grid and m_formats agree again.
      m_lines.SetCellText(kColFormat, row, m_formats[row]);
      return;
    }
    m_formats[row] = text;
  }
}

int CMessageGroupDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != IDC_MG_LINES)
    return CMasterDataDlg::OnNotify(code, record);
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  // A drop list sends other notices too; only a finished selection counts as a change. The column
  // is one less than reported because notices count the row heading.
  if (code == NM_GRID_CELLEDITED || (code == NM_GRID_CELLTYPE && record.value[4] == CGridBase::CTM_DROPLIST_SELECTED)) {
    MarkChanged();
    TakeCell(col, row);
  } else if (code == NM_GRID_DCLICKED && col == kColFormat && AccessLevel() == kFullAccess) {
    m_lines.StartEdit();
  }
  return 1;
}

void CMessageGroupDlg::CollectValues(FieldValues& values)
{
  // A cell still being edited counts as typed.
  for (int row = 0; row < kLineCount; ++row) {
    // Fields go through the same check as after an edit, so an overlong format is reported here as
    // well and the last accepted one is collected.
    TakeCell(kColField, row);
    TakeCell(kColFormat, row);
  }
  for (int line = 0; line < kLineCount; ++line) {
    // No field is stored as -1, which LoadRecord reads back as the same value.
    values.emplace_back(Column("Field", line), m_fieldCodes[line]);
    values.emplace_back(Column("Line", line), m_formats[line]);
  }
}

// While a new group is entered nothing is deleted; the first group shows again.
bool CMessageGroupDlg::CanDelete(int)
{
  if (!IsNewRecord())
    return true;
  // Pressing delete here abandons the entry. The first group is selected and loaded explicitly,
  // and the false return keeps the base class from deleting it.
  List().setCurrentCell(0, 0);
  LoadCurrentRow();
  return false;
}

void CMessageGroupDlg::OnOK()
{
  CMasterDataDlg::OnOK();
  // A record that is no longer new has its number fixed; one that is still new keeps the field
  // open, so another number can be entered.
  if (!IsNewRecord())
    m_editCode.setEnabled(false);
}
