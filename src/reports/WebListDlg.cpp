/*
 * Edits the web lists of a definition store: the grid of names picks a list, and the name field
 * and the field grid show it. m_strEdited ties the two sides together, being the key for loading,
 * saving and deleting; while it is empty, a save makes a new list. Choosing another row loads its
 * list through the grid's notice. Adding and copying only change the form and that key, and the
 * store is written by saving and deleting alone, which both do nothing without full access.
 */
#include "reports/WebListDlg.h"

#include "common/data/AccessRights.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1106;
const QString kRightKey = QStringLiteral("MPW007");
const QString kError = QStringLiteral("Fehler");
} // namespace

void RegisterWebListDlg()
{
  RegisterModalDialog<CWebListDlg>("CWebListDlg");
}

CWebListDlg::CWebListDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_store(QStringLiteral("w"))
{
  setWindowTitle(QStringLiteral("Weblisten"));
  BuildControls();
  MapCommand(IDC_WL_ADD, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(IDC_WL_COPY, BN_CLICKED, [this] { OnCopy(); });
  MapCommand(IDC_WL_DELETE, BN_CLICKED, [this] { OnDelete(); });
}

void CWebListDlg::BuildControls()
{
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(AddControl(IDC_WL_NAMES, &m_names));
  auto* right = new QVBoxLayout;
  auto* name = new QHBoxLayout;
  name->addWidget(new QLabel(QStringLiteral("Listenname :")));
  name->addWidget(AddControl(IDC_WL_NAME, &m_name), 1);
  m_name.setMaxLength(30);
  right->addLayout(name);
  right->addWidget(AddControl(IDC_WL_FIELDS, &m_fields), 1);
  auto* buttons = new QHBoxLayout;
  m_ok.setText(QStringLiteral("&Übernehmen"));
  m_cancel.setText(QStringLiteral("&Abbrechen"));
  m_add.setText(QStringLiteral("Hinzufügen"));
  m_copy.setText(QStringLiteral("Kopieren"));
  m_delete.setText(QStringLiteral("&Löschen"));
  const std::pair<int, QPushButton*> list[] = {
    {IDOK, &m_ok}, {IDC_WL_ADD, &m_add}, {IDC_WL_COPY, &m_copy}, {IDC_WL_DELETE, &m_delete}, {IDCANCEL, &m_cancel}};
  for (const auto& [id, button] : list)
    buttons->addWidget(AddControl(id, button));
  right->addLayout(buttons);
  layout->addLayout(right, 1);
}

void CWebListDlg::OnInitDialog()
{
  // The field grid needs its catalog first, because selecting a name at once loads that list's
  // lines into it.
  SetUpFieldGrid();
  m_names.Fill(m_store.Names());
  SelectName(m_names.FirstName());
  // Adding and copying stay enabled without the right, as they only touch the form. OnOK and
  // OnDelete test the right again themselves.
  m_ok.setEnabled(MayChange());
  m_delete.setEnabled(MayChange());
}

// Every catalog field can be read back; the counter fields without the
// excluded codes can be chosen.
void CWebListDlg::SetUpFieldGrid()
{
  const auto catalog =
    CListFieldGrid::ReadCatalog(QStringLiteral("SELECT Code, Fieldname FROM listflds ORDER BY Fieldname"));
  const auto choices = CListFieldGrid::ReadCatalog(
    QStringLiteral("SELECT Code, Fieldname FROM listflds WHERE Dbname='Counter' AND `Field`<>'' "
                   "AND Code NOT IN (13, 14, 104, 153, 167, 168, 169, 170, 171, 172, 173, 193) ORDER BY Fieldname"));
  m_fields.SetUp(catalog, choices, {170, 0, 120, 0, 220});
  m_fields.setMinimumSize(570, 320);
}

void CWebListDlg::SelectName(const QString& name)
{
  // Set before the grid selects the row: the row notice then finds the name already being edited
  // and does not load the list a second time.
  m_strEdited = name;
  m_names.Select(name);
  LoadList();
}

void CWebListDlg::LoadList()
{
  // The form is emptied before the read, so a new list or a row that no longer exists shows an
  // empty form and not the lines of the list before it.
  m_fields.Clear();
  m_name.clear();
  const auto row = m_strEdited.isEmpty() ? std::nullopt : m_store.Read(m_strEdited);
  if (!row)
    return;
  const auto name = row->find(QStringLiteral("name"));
  m_name.setText(name == row->end() ? QString() : name->second.trimmed());
  m_fields.Load(*row);
}

bool CWebListDlg::MayChange() const { return AccessLevelOf(GetAccessRight(kRightKey)) == kFullAccess; }

// The edited list's own name passes, so a list can be saved without renaming it. Names are
// otherwise compared without regard to case: with "Team" in the store, a new list called "team" is
// refused.
bool CWebListDlg::NameAccepted(const QString& name)
{
  QString refusal;
  if (name.isEmpty())
    refusal = QStringLiteral("Bitte geben Sie einen Listennamen ein.");
  else if (name != m_strEdited && m_store.Names().contains(name, Qt::CaseInsensitive))
    refusal = QStringLiteral("Eine Webliste mit dem Namen \"%1\" gibt es bereits.").arg(name);
  if (refusal.isEmpty())
    return true;
  ShowMessage(refusal, MB_OK | MB_ICONSTOP, kError);
  m_name.setFocus();
  return false;
}

// Saves and stays open. An edited list that another workstation deleted
// meanwhile is stored as a new row, never into another list's row.
void CWebListDlg::OnOK()
{
  if (!MayChange())
    return;
  const QString name = m_name.text().trimmed();
  // The headings are checked only once the name is accepted, so the user gets one message at a
  // time.
  if (!NameAccepted(name) || !CheckHeadings())
    return;
  CReportDefStore::Values values{{QStringLiteral("Name"), name}};
  m_fields.Collect(values);
  // The old name is the key and the typed name one of the values, so a changed name renames the
  // edited list and does not leave a second one behind.
  CReportDefStore::SaveResult result = m_store.Save(m_strEdited, values);
  if (result == CReportDefStore::SaveResult::RowGone)
    result = m_store.Save(QString(), values);
  switch (result) {
  case CReportDefStore::SaveResult::Saved:
    m_names.Fill(m_store.Names());
    // From here on the new name is the key, so the next save changes this same list.
    m_strEdited = name;
    m_names.Select(name);
    return;
  case CReportDefStore::SaveResult::NameTaken:
    // The name passed the check before the save, but the store found it taken, as when another
    // workstation used it in between. Checking again rereads the names, which brings up the
    // message and puts the focus on the name; the result is not needed.
    NameAccepted(name);
    return;
  // A row reported gone even by the second save, the one without a key, is treated as a failure.
  case CReportDefStore::SaveResult::RowGone:
  case CReportDefStore::SaveResult::Failed:
    ShowMessage(QStringLiteral("Die Webliste konnte nicht gespeichert werden."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
}

void CWebListDlg::OnAdd()
{
  // The store gets no row yet; that happens with the save.
  m_name.clear();
  m_strEdited.clear();
  m_fields.Clear();
}

void CWebListDlg::OnCopy()
{
  // The field lines stay as they are. With the key gone, a save stores them as a new list and
  // leaves the source list alone.
  m_name.clear();
  m_strEdited.clear();
}

// The lines stay on screen; a save then makes a new list of them.
void CWebListDlg::OnDelete()
{
  // The order of the tests matters: the question comes up only when the user has the right and a
  // stored list is being edited.
  if (!MayChange() || m_strEdited.isEmpty()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (!m_store.Remove(m_strEdited)) {
    ShowMessage(QStringLiteral("Die Webliste konnte nicht gelöscht werden."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
  m_strEdited.clear();
  // Refilling the names and dropping the current cell can both report a row change. The flag makes
  // OnNotify ignore these, which would otherwise load another list over the lines that are to
  // stay.
  m_bKeepLines = true;
  m_names.Fill(m_store.Names());
  m_names.setCurrentItem(nullptr);
  m_bKeepLines = false;
}

int CWebListDlg::OnNotify(int code, NotifyRecord& record)
{
  const int row = record.value[1];
  if (record.idFrom == IDC_WL_NAMES && code == NM_GRID_ROWCHANGED) {
    // The row is checked against the grid because the notice may come without a current row. The
    // list already being edited is not loaded again, as that would replace unsaved input with the
    // stored lines.
    if (!m_bKeepLines && row >= 0 && row < m_names.rowCount() && m_names.GetCellText(0, row) != m_strEdited)
      SelectName(m_names.GetCellText(0, row));
    return 1;
  }
  if (record.idFrom != IDC_WL_FIELDS)
    return CAppDialog::OnNotify(code, record);
  m_fields.OnLineNotice(code, record);
  return 1;
}
