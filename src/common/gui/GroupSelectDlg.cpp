/*
 * Turns a choice of person group into a linked list in m_pResult. The position of an entry in
 * kKinds ties everything together: it is the radio button's id and the value of m_nKind, and the
 * drop list beside it is m_combos at one less. OnInitDialog fills the lists and clears the result,
 * OnSelectKind enables the list of the chosen kind, and OnOK collects the persons before the
 * dialog closes. The persons' data come from the database, but who may appear is decided by
 * SelectorPersons.
 */
#include "common/gui/GroupSelectDlg.h"

#include "common/data/DbTable.h"
#include "common/data/PersonSelector.h"
#include "common/format/TextUtil.h"
#include "common/gui/SelectionLists.h"

#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>

// The order must match the values of m_nKind. Entry 0 has no drop list, table or column, so code
// that uses these has to start at entry 1.
const std::array<CGroupSelectDlg::Kind, 5> CGroupSelectDlg::kKinds{{
  {IDC_GROUPSEL_ALL, 0, "alle Mitarbeiter", nullptr, nullptr},
  {IDC_GROUPSEL_TIME_GROUP, IDC_GROUPSEL_TIME_GROUP_LIST, "Zeitgruppe", "Departm", "Time1"},
  {IDC_GROUPSEL_DEPARTMENT, IDC_GROUPSEL_DEPARTMENT_LIST, "Abteilung", "Deps", "Dptmt"},
  {IDC_GROUPSEL_CLIENT, IDC_GROUPSEL_CLIENT_LIST, "Filter", "FltGrp", "Pass"},
  {IDC_GROUPSEL_COMPANY_AREA, IDC_GROUPSEL_COMPANY_AREA_LIST, "Firmenbereich", "CompGrp", "BLZ"},
}};

CGroupSelectDlg::CGroupSelectDlg(QWidget* parent)
    : CAppDialog(169, parent)
{
  BuildControls();
  for (const Kind& kind : kKinds)
    MapCommand(kind.radioId, BN_CLICKED, [this] { OnSelectKind(); });
}

void CGroupSelectDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Gruppenauswahl"));
  auto* layout = new QGridLayout(this);
  for (int i = 0; i < static_cast<int>(kKinds.size()); ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(kKinds[i].text));
    m_radios.addButton(radio, i);
    layout->addWidget(AddControl(kKinds[i].radioId, radio), i, 0);
    if (i > 0) {
      QComboBox& combo = m_combos[static_cast<size_t>(i - 1)];
      combo.setEnabled(false);
      layout->addWidget(AddControl(kKinds[i].comboId, &combo), i, 1);
    }
  }
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("OK"));
  m_btnCancel.setText(QStringLiteral("&Abbrechen"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, static_cast<int>(kKinds.size()), 0, 1, 2);
}

void CGroupSelectDlg::OnInitDialog()
{
  // Without a person selector the scope counts as not limited.
  const bool limited = ThePersonSelector() && ThePersonSelector()->IsScopeGroupLimited();
  if (limited) {
    GetDlgItem(IDC_GROUPSEL_DEPARTMENT)->setEnabled(false);
    GetDlgItem(IDC_GROUPSEL_TIME_GROUP)->setEnabled(false);
  }
  for (size_t i = 0; i < m_combos.size(); ++i) {
    QComboBox& combo = m_combos[i];
    combo.clear();
    const int comboId = kKinds[i + 1].comboId;
    // In a limited scope these two lists are cleared but not filled, so they offer no choice.
    const bool outOfScope = comboId == IDC_GROUPSEL_CLIENT_LIST || comboId == IDC_GROUPSEL_COMPANY_AREA_LIST;
    if (!(limited && outOfScope))
      FillNameCombo(combo, QString::fromLatin1(kKinds[i + 1].table));
    combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
  }
  // Just the pointer is cleared and nothing is freed: a list from an earlier showing belongs to
  // the caller, who must have taken it over before the dialog opens again.
  m_pResult = nullptr;
  // A caller can preset m_nKind to choose the first selection. It must lie from 0 to 4, as the
  // button group returns null for an unknown id.
  m_radios.button(m_nKind)->setChecked(true);
}

void CGroupSelectDlg::OnSelectKind()
{
  m_nKind = m_radios.checkedId();
  // Kind 2 enables m_combos[1] and disables the others; kind 0 disables all four.
  for (size_t i = 0; i < m_combos.size(); ++i)
    m_combos[i].setEnabled(m_nKind == static_cast<int>(i) + 1);
}

void CGroupSelectDlg::OnOK()
{
  // Kind 3, for example, takes kKinds[3] and the text of m_combos[2]. With no button checked the
  // id is -1, neither branch runs and the result stays null.
  m_nKind = m_radios.checkedId();
  if (m_nKind == 0)
    AppendAllPersons();
  else if (m_nKind > 0 && m_nKind < static_cast<int>(kKinds.size()))
    AppendGroupPersons(kKinds[static_cast<size_t>(m_nKind)], m_combos[static_cast<size_t>(m_nKind - 1)].currentText());
  CAppDialog::OnOK();
}

// The selector's persons in its order, each looked up by number.
void CGroupSelectDlg::AppendAllPersons()
{
  GroupPersonNode* tail = nullptr;
  CDbTable persons;
  for (const PersonEntry& person : SelectorPersons()) {
    const QString fileNr = person.fileNr.trimmed();
    // The number goes into the SQL text unquoted, so it must be tested before the query is built.
    // A person whose number is no integer, whose query fails or who is not found is left out, and
    // the rest still follow.
    if (!IsPlainInteger(fileNr)
        || !persons.Query(QStringLiteral("select filenr,name from persstam where filenr=") + fileNr, true)
        || persons.NotFound())
      continue;
    // The returned node goes back in as the tail of the next call, so the persons keep the order
    // of the loop.
    tail = AppendPerson(m_pResult, tail, persons.GetField(QStringLiteral("filenr")).trimmed(),
                        persons.GetField(QStringLiteral("name")));
  }
}

// A name that is not in the group table gives the code 0.
void CGroupSelectDlg::AppendGroupPersons(const Kind& kind, const QString& groupName)
{
  const int code = LeadingInt(CodeOfName(QString::fromLatin1(kind.table), groupName));
  const QString column = QString::fromLatin1(kind.column);
  // Read once before the loop, since every matching row is tested against it.
  const std::vector<PersonEntry> visible = SelectorPersons();
  GroupPersonNode* tail = nullptr;
  CDbTable persons;
  // When the table or its index cannot be opened the list stays empty, yet OnOK still closes the
  // dialog as confirmed.
  if (!persons.Open(QStringLiteral("PersStam")) || !persons.SetIndex(QStringLiteral("TName")))
    return;
  for (bool row = persons.First(); row; row = persons.Next()) {
    const QString value = persons.GetField(column);
    bool member = false;
    // For a filter group or company area the code 0 matches nobody, so persons whose column reads
    // as 0 are not picked up by an unknown name. Time group and department compare 0 like any
    // other code. The filter code is taken from the first three characters alone: "1234567" is
    // compared as 123.
    switch (kind.radioId) {
    case IDC_GROUPSEL_CLIENT: member = code != 0 && LeadingInt(QStringView(value).left(3)) == code; break;
    case IDC_GROUPSEL_COMPANY_AREA: member = code != 0 && LeadingInt(value) == code; break;
    default: member = LeadingInt(value) == code; break;
    }
    const QString fileNr = persons.GetField(QStringLiteral("FileNr")).trimmed();
    if (member && HoldsPerson(visible, fileNr))
      tail = AppendPerson(m_pResult, tail, fileNr, persons.GetField(QStringLiteral("Name")), groupName);
  }
}
