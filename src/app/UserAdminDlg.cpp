/*
 * Shows one user account at a time and writes it back on request. The current row of the list is
 * the key: LoadSelectedUser reads that row's account into the controls, and OnOK collects the
 * controls into a request, saves it and loads the row again. Three flags steer this: m_bFullAccess
 * blocks every change, m_bAdd marks a new user, and m_bPasswordChanged tells a typed password from
 * the placeholder. The combo boxes have to be filled before an account is loaded, because loading
 * only selects among their entries.
 */
#include "app/UserAdminDlg.h"

#include "common/data/AccessRights.h"
#include "platform/MessageBox.h"
#include "app/PasswordGroupDlg.h"
#include "shell/UserAccounts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <initializer_list>

CUserAdminDlg::CUserAdminDlg(QWidget* parent)
    : CAppDialog(168, parent)
{
  BuildControls();
  MapCommand(IDC_USER_ADD, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(IDC_USER_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_USER_EDIT_GROUPS, BN_CLICKED, [this] { OnEditGroups(); });
  MapCommand(IDC_USER_PASSWORD, EN_CHANGE, [this] { m_bPasswordChanged = true; });
}

void CUserAdminDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Benutzerverwaltung"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddControl(IDC_USER_LIST, &m_users), 0, 0, 11, 1);
  const struct {
    int id;
    const char* label;
    QWidget* control;
  } fields[] = {
    {IDC_USER_NAME, "Benutzername :", &m_editName},
    {IDC_USER_PASSWORD, "Passwort :", &m_editPassword},
    {IDC_USER_CONFIRMATION, "Passwortbestätigung :", &m_editConfirmation},
    {IDC_USER_LANGUAGE, "Sprache :", &m_comboLanguage},
    {IDC_USER_GROUP, "Passwortgruppe :", &m_comboGroup},
    {IDC_USER_PERSON, "Mitarbeiterzuordnung :", &m_comboPerson},
    {IDC_USER_LEVEL, "Genehmigungsstufe:", &m_comboLevel},
  };
  // The position in the table is the grid row, so the seven fields take rows 0 to 6. The fixed
  // rows further down rely on this order.
  int row = 0;
  for (const auto& field : fields) {
    layout->addWidget(new QLabel(QString::fromUtf8(field.label)), row, 1);
    layout->addWidget(AddControl(field.id, field.control), row++, 2);
  }
  m_editPassword.setEchoMode(QLineEdit::Password);
  m_editConfirmation.setEchoMode(QLineEdit::Password);
  m_btnGroups.setText(QStringLiteral("...\nPasswortgruppen bearbeiten"));
  m_btnGroups.setFixedWidth(30);
  // Row 4 is the row of the password group, the fifth table entry; moving that entry means
  // changing this number too.
  layout->addWidget(AddControl(IDC_USER_EDIT_GROUPS, &m_btnGroups), 4, 3);
  m_comboLevel.addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("5")});
  m_comboLevelType.addItems(
      {QStringLiteral("nur Einträge niederer Stufe"), QStringLiteral("Einträge bis zur eigenen Stufe")});
  layout->addWidget(AddControl(IDC_USER_LEVELTYPE, &m_comboLevelType), 7, 2);
  m_checkDirectStore.setText(QStringLiteral("Anträge \nsofort übernehmen"));
  m_checkReception.setText(QStringLiteral("Empfang :"));
  m_checkWebTerminal.setText(QStringLiteral("Webterminal"));
  m_checkAccess.setText(QStringLiteral("Zutrittsadministrator"));
  layout->addWidget(AddControl(IDC_USER_DIRECTSTORE, &m_checkDirectStore), 8, 1);
  layout->addWidget(AddControl(IDC_USER_RECEPTION, &m_checkReception), 8, 2);
  layout->addWidget(AddControl(IDC_USER_WEBTERMINAL, &m_checkWebTerminal), 9, 1);
  layout->addWidget(AddControl(IDC_USER_ACCESS, &m_checkAccess), 9, 2);
  // The otherwise empty row 10 takes the spare height, so the fields stay together at the top
  // while the list, spanning rows 0 to 10, grows with the window.
  layout->setRowStretch(10, 1);
  auto* buttons = new QHBoxLayout;
  m_btnAdd.setText(QStringLiteral("&Hinzufügen"));
  m_btnDelete.setText(QStringLiteral("&Löschen"));
  m_btnOk.setText(QStringLiteral("Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDC_USER_ADD, &m_btnAdd));
  buttons->addWidget(AddControl(IDC_USER_DELETE, &m_btnDelete));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, 11, 0, 1, 4);
}

void CUserAdminDlg::OnInitDialog()
{
  m_bFullAccess = AccessLevelOf(GetAccessRight(QStringLiteral("MPO00B"))) == kFullAccess
                  && AccessLevelOf(GetAccessRight(QStringLiteral("MPO002"))) == kFullAccess;
  // The combo boxes and m_languages come first: LoadSelectedUser looks up texts, person numbers
  // and language names in them.
  FillGroupList();
  FillPersonList();
  FillLanguageList();
  m_users.SetColCount(1);
  m_users.SetCellText(0, -1, QStringLiteral("Benutzer"));
  m_users.setColumnWidth(0, 145);
  m_users.verticalHeader()->hide();
  m_users.setMinimumWidth(165);
  FillUserList();
  LoadSelectedUser();
  if (!m_bFullAccess)
    MakeReadOnly();
  EnableVisualStyle(false);
}

// The index in m_languages is the language number, but empty names are left out of the combo box,
// so its positions can differ. With slots 0 and 2 empty, language 3 stands at position 1. That is
// why loading and saving go by name, not by position.
void CUserAdminDlg::FillLanguageList()
{
  m_languages = LanguageNames();
  m_comboLanguage.clear();
  for (const QString& name : m_languages)
    if (!name.isEmpty())
      m_comboLanguage.addItem(name);
}

void CUserAdminDlg::FillGroupList()
{
  m_comboGroup.clear();
  m_comboGroup.addItems(PasswordGroupNames());
}

// Each entry keeps its person's number: two persons of one name stay apart.
void CUserAdminDlg::FillPersonList()
{
  m_comboPerson.clear();
  for (const PersonChoice& person : PersonChoices())
    m_comboPerson.addItem(person.name, person.fileNr);
}

// Selects the row whose name equals current, ignoring case. Without a match, as with the empty
// default, row 0 is selected; an empty list gets no current row.
void CUserAdminDlg::FillUserList(const QString& current)
{
  m_users.setRowCount(0);
  const QStringList names = UserNames();
  int currentRow = 0;
  for (int row = 0; row < names.size(); ++row) {
    m_users.SetCellText(0, row, names[row]);
    if (names[row].compare(current, Qt::CaseInsensitive) == 0)
      currentRow = row;
  }
  if (!names.isEmpty())
    m_users.setCurrentCell(currentRow, 0);
}

QString CUserAdminDlg::ListName() const
{
  const int row = m_users.currentRow();
  return row < 0 ? QString() : m_users.GetCellText(0, row);
}

// findText gives -1 for an unknown text, which qMax turns into 0: the first entry is shown instead
// of none.
void CUserAdminDlg::SelectText(QComboBox& combo, const QString& text)
{
  combo.setCurrentIndex(qMax(0, combo.findText(text)));
}

void CUserAdminDlg::LoadSelectedUser()
{
  const QString name = ListName();
  m_editName.setText(name);
  UserAccount account;
  QString digest;
  ReadUserAccount(name, account, digest);
  // Levels count from 1, positions from 0: level 3 selects position 2, and OnOK adds the 1 again.
  // Level 0 gives -1, no selection, and comes back as 0.
  m_comboLevel.setCurrentIndex(account.level - 1);
  m_comboLevelType.setCurrentIndex(account.levelType);
  m_checkDirectStore.setChecked(account.directStore);
  m_checkReception.setChecked(account.reception);
  m_checkAccess.setChecked(account.access);
  // The edits show a stand-in of the stored digest's length, never the digest.
  const QString placeholder = PasswordPlaceholder(digest);
  m_editPassword.setText(placeholder);
  m_editConfirmation.setText(placeholder);
  // Cleared only after the placeholder is in the edits, so that filling them does not count as a
  // password change.
  m_bPasswordChanged = false;
  // The range check keeps the index inside the six-element array; any other number yields an empty
  // text and so the first language.
  SelectText(m_comboLanguage, account.language >= 1 && account.language <= 5 ? m_languages[account.language]
                                                                               : QString());
  SelectText(m_comboGroup, PasswordGroupName(account.group));
  // Searches the person number stored with each entry, not the name; an unknown number selects the
  // first entry.
  m_comboPerson.setCurrentIndex(qMax(0, m_comboPerson.findData(account.persId)));
  m_checkWebTerminal.setChecked(PersonWebTerminal(account.persId).value_or(false));
  // Done after the controls are filled, since a command raised by filling them would enable the
  // button again through OnAnyCommand.
  m_btnOk.EnableButton(false);
  m_bAdd = false;
}

// The user list, the groups button and the cancel button stay enabled, so accounts can still be
// looked through.
void CUserAdminDlg::MakeReadOnly()
{
  for (QWidget* control : std::initializer_list<QWidget*>{
           &m_editName, &m_editPassword, &m_editConfirmation, &m_comboLanguage, &m_comboGroup, &m_comboPerson,
           &m_comboLevel, &m_comboLevelType, &m_checkDirectStore, &m_checkReception, &m_checkWebTerminal,
           &m_checkAccess})
    control->setEnabled(false);
  m_btnAdd.EnableButton(false);
  m_btnDelete.EnableButton(false);
  m_btnOk.EnableButton(false);
}

// Only prepares the form; nothing is stored before OnOK. m_bAdd stays set until LoadSelectedUser
// runs, so choosing another row in the list abandons the new user.
void CUserAdminDlg::OnAdd()
{
  if (!m_bFullAccess)
    return;
  m_editName.clear();
  m_editPassword.clear();
  m_editConfirmation.clear();
  m_comboLevelType.setCurrentIndex(0);
  m_comboGroup.setCurrentIndex(m_comboGroup.count() > 0 ? 0 : -1);
  m_checkWebTerminal.setChecked(false);
  m_editName.setFocus();
  m_bAdd = true;
  m_btnOk.EnableButton(true);
}

void CUserAdminDlg::OnAnyCommand()
{
  if (m_bFullAccess)
    m_btnOk.EnableButton(true);
}

// The dialog stays open after saving. If the save is refused, the method returns before any
// reload, so the typed values and m_bAdd survive for another try.
void CUserAdminDlg::OnOK()
{
  if (!m_bFullAccess)
    return;
  UserSaveRequest request;
  request.account.user = m_editName.text();
  request.account.language = LanguageNumber(m_languages, m_comboLanguage.currentText());
  request.account.group = PasswordGroupNumber(m_comboGroup.currentText());
  request.account.persId = m_comboPerson.currentData().toString();
  request.account.level = m_comboLevel.currentIndex() + 1;
  request.account.levelType = qMax(0, m_comboLevelType.currentIndex());
  request.account.directStore = m_checkDirectStore.isChecked();
  request.account.reception = m_checkReception.isChecked();
  request.account.access = m_checkAccess.isChecked();
  // The name in the edit may differ from the selected row, so the request carries both.
  request.listName = ListName();
  request.adding = m_bAdd;
  request.passwordChanged = m_bPasswordChanged;
  request.password = m_editPassword.text();
  request.confirmation = m_editConfirmation.text();
  request.webTerminal = m_checkWebTerminal.isChecked();
  const UserSaveOutcome outcome = SaveUserAccount(request);
  if (outcome != UserSaveOutcome::Saved) {
    ShowMessage(UserSaveMessage(outcome), MB_OK);
    return;
  }
  // The list is read anew because the name may be new or changed; the saved user becomes the
  // current row before its account is loaded.
  FillUserList(request.account.user);
  LoadSelectedUser();
}

void CUserAdminDlg::OnDelete()
{
  // The access check stands first, so without full access the question is not even asked.
  if (!m_bFullAccess
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO,
                     QStringLiteral("Löschen"))
             != IDYES)
    return;
  // The list's user goes, the row the list removes; a name typed but not
  // saved names nobody.
  DeleteUserAccount(ListName());
  if (m_users.currentRow() >= 0)
    m_users.removeRow(m_users.currentRow());
  // Shows whichever row is current after the removal; with none left, ListName gives an empty
  // name.
  LoadSelectedUser();
}

void CUserAdminDlg::OnEditGroups()
{
  CPasswordGroupDlg dialog(this);
  dialog.DoModal();
  if (!dialog.m_bSaved)
    return;
  // The choice is kept as text because refilling can shift the positions. A name that is no longer
  // in the list falls back to the first entry.
  const QString chosen = m_comboGroup.currentText();
  FillGroupList();
  SelectText(m_comboGroup, chosen);
}

int CUserAdminDlg::OnNotify(int code, NotifyRecord& record)
{
  // Moving to another row loads that account over the controls, so unsaved input is dropped
  // without a question.
  if (code == NM_GRID_ROWCHANGED && record.idFrom == IDC_USER_LIST)
    LoadSelectedUser();
  return 1;
}
