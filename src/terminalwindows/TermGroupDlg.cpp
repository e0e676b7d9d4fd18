/*
 * Edits terminal groups, whose members are kept as one text in a single column of the group's
 * record. The grid lists the terminals of TermDef with a checkbox each and is the only place where
 * membership lives during editing. Loading a group rebuilds the grid from the stored text;
 * checking and saving both build the text again from the ticked rows. Edits in the grid reach the
 * base class through OnNotify, which has to mark the record as changed itself.
 */
#include "terminalwindows/TermGroupDlg.h"

#include "common/data/MasterDataStore.h"
#include "platform/MessageBox.h"
#include "terminals/TermGroupMembers.h"

#include <QGridLayout>

namespace {
constexpr int kTemplate = 1418;
// Grid columns count from 0; index -1 addresses the headings, and the row heading carries the
// terminal's code.
constexpr int kNameCol = 0;
constexpr int kMemberCol = 1;
const QString kMembers = QStringLiteral("Terminals1");

// Also called by CheckRecord, so that its refusal of a number uses the same text as the base.
MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table.table = QStringLiteral("TermGroup");
  setup.table.codeTag = QStringLiteral("TCode");
  setup.title = QStringLiteral("Terminalgruppen");  // opened without a right
  setup.codeId = IDC_TG_CODE;
  setup.nameId = IDC_TG_NAME;
  setup.nameHeading = QStringLiteral("Gruppen");
  setup.codeWidth = 30;
  setup.nameWidth = 140;
  setup.confirmDelete = false;  // the group's own question
  setup.proposeNextCode = true;
  setup.listId = IDC_TG_GROUPS;
  setup.addId = IDC_TG_ADD;
  setup.deleteId = IDC_TG_DELETE;
  setup.cancelText = QStringLiteral("&Abbrechen");
  setup.invalidCodeMessage = QStringLiteral("Bitte als Gruppennummer eine Zahl von 1 bis 99 eingeben.");
  setup.existingCodeMessage = QStringLiteral("Diese Gruppennummer hat bereits eine andere Gruppe.\nBitte eine andere wählen.");
  return setup;
}
} // namespace

CTermGroupDlg::CTermGroupDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  BuildFrame(BuildForm());
  // Only the name is bound by declaration; the member text passes through LoadRecord and
  // CollectValues.
  DeclareFields({{IDC_TG_NAME, "Name", FieldKind::Text}});
  CountAsChange(IDC_TG_CODE, EN_CHANGE);
  CountAsChange(IDC_TG_NAME, EN_CHANGE);
}

QWidget* CTermGroupDlg::BuildForm()
{
  auto* form = new QWidget;
  auto* grid = new QGridLayout(form);
  grid->addWidget(AddControl(IDC_TG_LABEL_CODE, new QLabel(QStringLiteral("Nr.:"))), 0, 0);
  grid->addWidget(AddControl(IDC_TG_CODE, &m_editCode), 0, 1);
  grid->addWidget(AddControl(IDC_TG_LABEL_NAME, new QLabel(QStringLiteral("Name:"))), 1, 0);
  grid->addWidget(AddControl(IDC_TG_NAME, &m_editName), 1, 1);
  grid->addWidget(AddControl(IDC_TG_TERMINALS, &m_terminals), 2, 0, 1, 2);
  return form;
}

void CTermGroupDlg::OnInitForm()
{
  m_editCode.setMaxLength(2);
  m_terminals.SetColCount(2);
  m_terminals.SetCellText(kNameCol, -1, QStringLiteral("Terminal"));
  m_terminals.SetCellText(kMemberCol, -1, QStringLiteral("genehm."));
  m_terminals.setColumnWidth(kNameCol, 200);
  m_terminals.setColumnWidth(kMemberCol, 60);
  m_terminals.setMinimumWidth(320);
  m_terminals.EnableMenu(true);
  // Clears the grid's menu first, so that it holds just the two entries added below.
  m_terminals.EmptyMenu();
  m_terminals.AddMenuItem(IDM_TG_ALL, QStringLiteral("Alle hinzufügen"));
  m_terminals.AddMenuItem(IDM_TG_NONE, QStringLiteral("Alle löschen"));
  FillTerminals(QString());
}

// Reads TermDef anew on each call, so a loaded group shows the terminals defined at that moment. A
// member code without a terminal gets no row and is therefore gone from the text at the next save.
void CTermGroupDlg::FillTerminals(const QString& members)
{
  m_terminals.setRowCount(0);
  MasterTableDef def;
  def.table = QStringLiteral("TermDef");
  def.codeTag = QStringLiteral("TCode");
  CMasterDataStore terminals(def);
  std::vector<MasterListRow> rows = terminals.List();
  SortByName(rows);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    // MemberListOfGrid reads the code back from this heading, so it must stay a plain number.
    m_terminals.SetCellText(-1, row, QString::number(rows[row].code));
    m_terminals.SetCellText(kNameCol, row, rows[row].name.trimmed());
    m_terminals.SetCellType(kMemberCol, row, CGridBase::CELLTYPE_CHECKBOX);
    m_terminals.SetCellText(kMemberCol, row, IsGroupMember(members, rows[row].code) ? QStringLiteral("1")
                                                                                    : QStringLiteral("0"));
  }
  m_terminals.RedrawAll();
}

// Does not mark the record as changed, because ClearRecord uses it too; the menu handler does that
// itself.
void CTermGroupDlg::CheckAll(bool member)
{
  for (int row = 0; row < m_terminals.rowCount(); ++row)
    m_terminals.SetCellText(kMemberCol, row, member ? QStringLiteral("1") : QStringLiteral("0"));
  m_terminals.RedrawAll();
}

void CTermGroupDlg::ClearRecord()
{
  // The base proposes the highest number + 1; 1 for the first group.
  m_editCode.setText(QStringLiteral("1"));
  CheckAll(false);
}

void CTermGroupDlg::LoadRecord(const MasterRecord& record) { FillTerminals(record.Field(kMembers)); }

// Collects the codes in grid order, which is by name: ticking "Eingang" (12) and "Tor" (4) hands
// over 12, then 4.
QString CTermGroupDlg::MemberListOfGrid() const
{
  std::vector<int> codes;
  for (int row = 0; row < m_terminals.rowCount(); ++row)
    if (m_terminals.GetCellText(kMemberCol, row).toInt() != 0)
      codes.push_back(m_terminals.GetCellText(-1, row).toInt());
  return BuildMemberList(codes);
}

// Tests the number first and the member text only if the number passes, so one message appears and
// the focus goes to the field it concerns.
bool CTermGroupDlg::CheckRecord()
{
  QString message;
  QWidget* field = &m_editCode;
  if (m_editCode.text().trimmed().toInt() > 99) {
    // Measures the same text that CollectValues will store, so the limit applies to the finished
    // list and not to the number of ticks.
    message = Setup().invalidCodeMessage;
  } else if (MemberListOfGrid().size() > kMemberListWidth) {
    message = QStringLiteral("Die Gruppe hat zu viele Terminals: ihre Liste darf höchstens %1 Zeichen lang sein.")
                  .arg(kMemberListWidth);
    field = &m_terminals;
  }
  if (message.isEmpty())
    return true;
  ShowMessage(message, MB_OK | MB_ICONSTOP);
  field->setFocus();
  return false;
}

void CTermGroupDlg::CollectValues(FieldValues& values) { values.emplace_back(kMembers, MemberListOfGrid()); }

// Setup() switches off the base's own question, so this is where the user confirms; any answer but
// Yes keeps the group.
bool CTermGroupDlg::CanDelete(int)
{
  return ShowMessage(QStringLiteral("Möchten sie diese Gruppe wirklich löschen?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Daten löschen"))
      == IDYES;
}

int CTermGroupDlg::OnNotify(int code, NotifyRecord& record)
{
  // Notices from other controls belong to the base, which needs them for its list and buttons.
  if (record.idFrom != IDC_TG_TERMINALS)
    return CMasterDataDlg::OnNotify(code, record);
  // Here record.code holds the chosen menu entry, while the parameter code holds the kind of
  // notice.
  if (code == NM_GRID_MENUCOMMAND && (record.code == IDM_TG_ALL || record.code == IDM_TG_NONE)) {
    CheckAll(record.code == IDM_TG_ALL);
    MarkChanged();
    return 1;
  }
  // A notice from a typed cell such as the member checkbox counts as an edit; returning 1 ends the
  // handling without the base.
  if (code == NM_GRID_CELLTYPE) {
    MarkChanged();
    return 1;
  }
  return CMasterDataDlg::OnNotify(code, record);
}
