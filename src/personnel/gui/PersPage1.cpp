/*
 * Shows the sheet's person record in boxes and combos and writes them back when the page is left,
 * an editor or the search is opened, or the sheet asks for it. Loading and adding are requested
 * from the sheet by notice, and the page redraws when the sheet calls OnPersonLoaded or
 * OnNewPerson. While m_nFilling is above zero, changes to the boxes come from the program and do
 * not count as edits. In search mode the same boxes hold search terms, so nothing is stored from
 * them until SetSearchMode(false) has shown the record again.
 */
#include "personnel/gui/PersPage1.h"

#include "common/data/Database.h"
#include "common/data/Globals.h"
#include "common/format/TextUtil.h"
#include "common/gui/DayProgSelectDlg.h"
#include "common/gui/RefusedStore.h"
#include "common/gui/SeparatorStatic.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/PersonEnrolDlg.h"
#include "personnel/PersonRecord.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"
#include "shell/ShellRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

namespace {
const QString kNone = QStringLiteral("<keine>");
const QString kAll = QStringLiteral("<alle>");
// The stored status for each entry of the status combo, in the same order as the texts added in
// BuildControls: a record with 8 selects index 1, "Enroller", and index 2 is stored as 14.
const int kTermStatus[] = {0, 8, 14};

// A combo of a code table: its table, the entry before the names (none
// for the time groups) and the editor of the table.
struct CodeCombo {
  int id;
  const char* table;
  const QString* first;
  // 0 where the combo has no editor; BuildControls then maps no button.
  int editorButton;
  const char* editor;
};
// The table names do not follow the combos: time groups are read from "Departm", departments from
// "Deps". The order here has no effect on the layout.
const CodeCombo kCodeCombos[] = {
  {IDC_PERS1_TIMEGROUP, "Departm", nullptr, IDC_PERS1_EDIT_TIMEGROUP, "CTimeGroupDlg"},
  {IDC_PERS1_DEPARTMENT, "Deps", &kNone, IDC_PERS1_EDIT_DEPARTMENT, "CDepartmentDlg"},
  {IDC_PERS1_COST, "Cost", &kNone, IDC_PERS1_EDIT_COST, "CCostCentreDlg"},
  {IDC_PERS1_CLIENT, "FltGrp", &kNone, IDC_PERS1_EDIT_CLIENT, "CClientDlg"},
  {IDC_PERS1_COMPANY, "CompGrp", &kNone, IDC_PERS1_EDIT_COMPANY, "CCompanyPartDlg"},
  {IDC_PERS1_TERMGROUP, "TermGroup", &kAll, 0, nullptr},
  {IDC_PERS1_MSGGROUP, "MsgParam", &kNone, 0, nullptr},
};

// Labels the language table may replace: label id, key.
const std::pair<int, const char*> kLabelKeys[] = {
  {1238, "ID000145"}, {1239, "ID000091"}, {1241, "ID000146"}, {1240, "ID000065"}, {1245, "MPG004"},
  {1247, "ID000139"}, {1243, "ID000148"}, {1290, "ID000149"}, {IDC_PERS1_MASTERRIGHT, "ID000151"},
  {1300, "MPG016"},   {1301, "MPG015"},
};

// Fills the combo with every name of the table, the code as the entry's
// data, after its first entry ("<keine>", "<alle>", code 0).
void FillCodeCombo(QComboBox& combo, const CodeCombo& spec)
{
  combo.clear();
  if (spec.first)
    combo.addItem(*spec.first, 0);
  Snapshot rows;
  // When the table cannot be described or read, the combo keeps just its first entry, and the time
  // group combo stays empty.
  if (!theDatabase.DescribeTable(QString::fromLatin1(spec.table))
      || !theDatabase.Query(QStringLiteral("SELECT code, name FROM %1 ORDER BY name").arg(QString::fromLatin1(spec.table)), {},
                            rows))
    return;
  for (const auto& row : rows.rows)
    combo.addItem(row[1].value_or(QString()), LeadingInt(row[0].value_or(QString())));
}

// The entry of the code; -1 when none has it.
int IndexOfCode(const QComboBox& combo, int code, bool skipFirst)
{
  // With skipFirst the search begins at index 1, so the code 0 of "<keine>" or "<alle>" is not
  // matched and the caller has to fall back to index 0 itself.
  for (int i = skipFirst ? 1 : 0; i < combo.count(); ++i)
    if (combo.itemData(i).toInt() == code)
      return i;
  return -1;
}

// -1 means that nothing is selected, which differs from 0, the code of "<keine>" and "<alle>".
int SelectedCode(const QComboBox& combo)
{
  return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt();
}
} // namespace

CPersPage1::CPersPage1(CPersSheet& sheet)
    : CPersPage(137, QStringLiteral("Systemdaten"), sheet)
{
  BuildControls();
  connect(&m_reader, &CUsbRfidReader::Digits, this, &CPersPage1::OnReaderDigits);
}

CPersPage1::~CPersPage1() = default;

// The lambdas create a control, register it under its id, place it in the grid and tie its change
// notice to OnModified. The grid has seven columns, which the separators span; row is raised after
// each line of boxes.
void CPersPage1::BuildControls()
{
  auto* grid = new QGridLayout(this);
  int row = 0;
  const auto label = [this, grid](int id, const char* text, int r, int column) {
    auto* item = AddControl(id, new QLabel(QString::fromUtf8(text), this));
    grid->addWidget(item, r, column);
  };
  const auto place = [this, grid](int id, QLineEdit* box, int r, int column) {
    AddControl(id, box);
    grid->addWidget(box, r, column);
    MapCommand(id, EN_CHANGE, [this] { OnModified(); });
    return box;
  };
  const auto edit = [this, place](int id, int r, int column) { return place(id, new QLineEdit(this), r, column); };
  const auto combo = [this, grid](int id, int r, int column) {
    auto* box = AddControl(id, new QComboBox(this));
    grid->addWidget(box, r, column);
    MapCommand(id, CBN_SELCHANGE, [this] { OnModified(); });
    return box;
  };
  const auto check = [this, grid](int id, const char* text, int r, int column) {
    auto* box = AddControl(id, new QCheckBox(QString::fromUtf8(text), this));
    grid->addWidget(box, r, column);
    MapCommand(id, BN_CLICKED, [this] { OnModified(); });
    return box;
  };
  const auto button = [this, grid](int id, const char* text, const char* tip, int r, int column) {
    auto* item = AddControl(id, new QPushButton(QString::fromUtf8(text), this));
    if (tip)
      item->setToolTip(QString::fromUtf8(tip));
    grid->addWidget(item, r, column);
    return item;
  };

  label(1238, "Systemnr.", row, 0);
  // The file number starts locked. OnModified and OnSheetAdd open it for the service account, and
  // OnAfterSave locks it again.
  edit(IDC_PERS1_FILENR, row, 1)->setEnabled(false);
  button(IDC_PERS1_PREVIOUS, "<", "vorherige Person", row, 2);
  button(IDC_PERS1_NEXT, ">", "nächste Person", row, 3);
  button(IDC_PERS1_SEARCH, "Suchen", "Suchen", row, 4);
  button(IDC_PERS1_COPY, "Kopieren", nullptr, row, 5);
  button(IDC_PERS1_SEND, "Daten senden", "Daten senden", row, 6);
  ++row;
  label(1239, "Name", row, 0);
  QComboBox* name = combo(IDC_PERS1_NAME, row, 1);
  name->setEditable(true);
  // Without NoInsert, Enter in the box would add the typed text to the list as an entry that has
  // no record number.
  name->setInsertPolicy(QComboBox::NoInsert);
  name->setMinimumWidth(220);
  // Picking an entry asks for that person's record, while typing in the box counts as an edit of
  // the name.
  MapCommand(IDC_PERS1_NAME, CBN_SELCHANGE, [this] { OnNameChosen(); });
  MapCommand(IDC_PERS1_NAME, CBN_EDITCHANGE, [this] { OnModified(); });
  connect(name->lineEdit(), &QLineEdit::textChanged, this, [this] { OnModified(); });
  ++row;
  grid->addWidget(AddControl(1293, new CSeparatorStatic(QString(), this)), row++, 0, 1, 7);
  label(1242, "Benutzernummer", row, 0);
  edit(IDC_PERS1_CARDNR, row, 1);
  label(1241, "Personal-Nr.", row, 3);
  edit(IDC_PERS1_PERSNR, row, 4);
  ++row;
  label(1244, "Kartennummer :", row, 0);
  edit(IDC_PERS1_ACCESSCARD, row, 1);
  label(1246, "Reserve", row, 3);
  edit(IDC_PERS1_CARDNR3, row, 4);
  ++row;
  label(1248, "Password", row, 0);
  edit(IDC_PERS1_PASSWORD, row, 1)->setEchoMode(QLineEdit::Password);
  label(1249, "Terminalstatus", row, 3);
  combo(IDC_PERS1_TERMSTATUS, row, 4)->addItems({"Benutzer", "Enroller", "Administrator"});
  ++row;
  grid->addWidget(AddControl(1294, new CSeparatorStatic(QString(), this)), row++, 0, 1, 7);
  label(1245, "Zeitgruppe", row, 0);
  combo(IDC_PERS1_TIMEGROUP, row, 1);
  button(IDC_PERS1_EDIT_TIMEGROUP, "...", nullptr, row, 2);
  label(1240, "Abteilung", row, 3);
  combo(IDC_PERS1_DEPARTMENT, row, 4);
  button(IDC_PERS1_EDIT_DEPARTMENT, "...", nullptr, row, 5);
  ++row;
  label(1247, "Kostenstelle", row, 0);
  combo(IDC_PERS1_COST, row, 1);
  button(IDC_PERS1_EDIT_COST, "...", nullptr, row, 2);
  label(1300, "Mandant", row, 3);
  combo(IDC_PERS1_CLIENT, row, 4);
  button(IDC_PERS1_EDIT_CLIENT, "...", nullptr, row, 5);
  ++row;
  label(1301, "Firmenbereich", row, 0);
  combo(IDC_PERS1_COMPANY, row, 1);
  button(IDC_PERS1_EDIT_COMPANY, "...", nullptr, row, 2);
  label(1290, "Terminalgruppe", row, 3);
  combo(IDC_PERS1_TERMGROUP, row, 4);
  ++row;
  label(1302, "Nachrichtengruppe", row, 0);
  combo(IDC_PERS1_MSGGROUP, row, 1);
  ++row;
  grid->addWidget(AddControl(1295, new CSeparatorStatic(QString(), this)), row++, 0, 1, 7);
  label(1250, "Teilzeit", row, 0);
  edit(IDC_PERS1_PARTTIME, row, 1);
  label(1243, "Berechnungsbeginn", row, 3);
  // The date box is a member and not created by edit, because its date functions are needed later;
  // it still gets the same id and change handling.
  place(IDC_PERS1_STARTCYC, &m_editStart, row, 4);
  m_editStart.m_nLength = 8;
  m_editStart.setPlaceholderText(QStringLiteral("TT.MM.JJ"));
  ++row;
  label(1251, "E-Mail", row, 0);
  edit(IDC_PERS1_EMAIL, row, 1);
  check(IDC_PERS1_INACTIVE, "Inaktiv", row, 3);
  // This box and the next are hidden, but ShowRecord and StoreToSheet carry their values too, so a
  // save keeps what the record had.
  check(IDC_PERS1_MASTERRIGHT, "Master-Berechtigung", row, 4)->hide();
  check(IDC_PERS1_JOBBOOKINGS, "BDE", row, 5)->hide();
  ++row;
  grid->addWidget(AddControl(1296, new CSeparatorStatic(QString(), this)), row++, 0, 1, 7);
  grid->setRowStretch(row, 1);

  MapCommand(IDC_PERS1_PREVIOUS, BN_CLICKED, [this] { OnNeighbour(false); });
  MapCommand(IDC_PERS1_NEXT, BN_CLICKED, [this] { OnNeighbour(true); });
  MapCommand(IDC_PERS1_SEARCH, BN_CLICKED, [this] { OnSearch(); });
  MapCommand(IDC_PERS1_COPY, BN_CLICKED, [this] { OnCopyPerson(); });
  MapCommand(IDC_PERS1_SEND, BN_CLICKED, [this] { CPersonEnrolDlg(GetDlgItemText(IDC_PERS1_FILENR), this).DoModal(); });
  for (const CodeCombo& spec : kCodeCombos)
    if (spec.editorButton)
      MapCommand(spec.editorButton, BN_CLICKED, [this, id = spec.editorButton] { OnEditor(id); });
}

// These three casts are unchecked: the id has to belong to a control of that class which
// BuildControls has registered.
QLineEdit* CPersPage1::Edit(int id) const { return static_cast<QLineEdit*>(GetDlgItem(id)); }
QComboBox* CPersPage1::Combo(int id) const { return static_cast<QComboBox*>(GetDlgItem(id)); }
QCheckBox* CPersPage1::Check(int id) const { return static_cast<QCheckBox*>(GetDlgItem(id)); }

void CPersPage1::OnInitDialog()
{
  for (const auto& [id, key] : kLabelKeys)
    TranslateItem(id, QString::fromLatin1(key));
  const FrameUser* user = TheMainFrame() ? &TheMainFrame()->User() : nullptr;
  // The circle decides which persons the name list, the neighbour buttons and the search can
  // reach, so it has to be read before FillNameList. Without a main window the person id is passed
  // empty.
  m_circle = ReadPersonCircle(g_nUserGroup, user ? user->persId : QString());
  ++m_nFilling;
  FillCombos();
  FillNameList();
  --m_nFilling;
  // The main window's current person, else the first of the list.
  const QString current = TheMainFrame() ? TheMainFrame()->CurrentPersonNumber() : QString();
  QComboBox* names = Combo(IDC_PERS1_NAME);
  int index = 0;
  // Each name entry carries two values: the record number as its normal data and the file number
  // one role higher. The main window knows its person by file number, so the second one is
  // compared here; without a match index stays 0.
  for (int i = 0; i < names->count(); ++i)
    if (names->itemData(i, Qt::UserRole + 1).toString() == current && !current.isEmpty())
      index = i;
  if (names->count() > 0)
    RequestLoad(names->itemData(index).toInt());
}

// Rebuilds the list but keeps the text in the box. Callers raise m_nFilling around it, since
// clearing and restoring the text would otherwise count as an edit.
void CPersPage1::FillNameList()
{
  QComboBox* names = Combo(IDC_PERS1_NAME);
  const QString typed = names->currentText();
  names->clear();
  for (const PersonListEntry& person : ListCirclePersons(m_circle)) {
    names->addItem(person.name, person.recNo);
    names->setItemData(names->count() - 1, person.fileNr, Qt::UserRole + 1);
  }
  // The first entry added to an empty combo becomes the current one. Index -1 undoes that, and as
  // it also empties the box, the text is put back afterwards.
  names->setCurrentIndex(-1);
  names->setEditText(typed);
}

void CPersPage1::FillCombos()
{
  for (const CodeCombo& spec : kCodeCombos)
    FillCodeCombo(*Combo(spec.id), spec);
}

// Loads nothing itself: the record number travels in value[0] to the sheet, and the boxes change
// when OnPersonLoaded is called.
void CPersPage1::RequestLoad(int recNo)
{
  NotifyRecord record;
  record.value[0] = recNo;
  SendNotify(this, NM_PERS_LOAD, record);
}

void CPersPage1::OnSetActive()
{
  CPersPage::OnSetActive();
  // The reader is open while this page is active and closed in OnKillActive, so its digits do not
  // reach the card number from another page.
  if (!m_reader.IsOpen())
    m_reader.Open(CUsbRfidReader::ConfiguredPort());
  ShowRecord();
}

bool CPersPage1::OnKillActive()
{
  // Ending the search first brings the record back into the boxes; StoreToSheet then reads the
  // person's data and not the search terms.
  if (m_bSearchMode)
    SetSearchMode(false);
  m_reader.Close();
  return StoreToSheet();
}

// Fills the boxes from the sheet's record, with m_nFilling raised so that OK is not enabled by it.
void CPersPage1::ShowRecord()
{
  const PersonRecord& r = m_sheet.Record();
  ++m_nFilling;
  // A status that is not listed gives the end position 3 and shows the first entry; 14 gives 2,
  // "Administrator".
  const int status = int(std::find(std::begin(kTermStatus), std::end(kTermStatus), r.termStatus) - std::begin(kTermStatus));
  Combo(IDC_PERS1_TERMSTATUS)->setCurrentIndex(status < 3 ? status : 0);
  Edit(IDC_PERS1_PASSWORD)->setText(r.password);
  QComboBox* names = Combo(IDC_PERS1_NAME);
  const int nameIndex = names->findData(r.recNo);
  // A new person has a negative record number and selects nothing. The name is set after the
  // index, because changing the index replaces the text; a person missing from the list thus still
  // shows a name.
  names->setCurrentIndex(r.recNo >= 0 ? nameIndex : -1);
  names->setEditText(r.name);
  Edit(IDC_PERS1_FILENR)->setText(r.fileNr);
  Edit(IDC_PERS1_PERSNR)->setText(r.persNr);
  Edit(IDC_PERS1_CARDNR)->setText(r.cardNr);
  Edit(IDC_PERS1_CARDNR3)->setText(r.cardNr3);
  Edit(IDC_PERS1_ACCESSCARD)->setText(r.accessCard);
  Check(IDC_PERS1_INACTIVE)->setChecked(r.inactive);
  if (r.startCyc.trimmed().isEmpty())
    m_editStart.clear();
  else
    m_editStart.SetDate(r.startCyc);
  Check(IDC_PERS1_JOBBOOKINGS)->setChecked(r.jobBookings);
  Check(IDC_PERS1_MASTERRIGHT)->setChecked(r.masterRight);
  Edit(IDC_PERS1_PARTTIME)->setText(r.partTime);
  Edit(IDC_PERS1_EMAIL)->setText(r.email);
  // A department or cost centre without a row shows "<keine>", the other
  // lists their first entry; an unknown time group shows none, so that
  // storing keeps its code.
  const std::pair<int, int> codes[] = {
    {IDC_PERS1_TIMEGROUP, r.timeGroup},     {IDC_PERS1_DEPARTMENT, r.department},
    {IDC_PERS1_COST, r.costCentre},         {IDC_PERS1_COMPANY, r.companyArea},
    {IDC_PERS1_TERMGROUP, r.termGroup},     {IDC_PERS1_CLIENT, LeadingInt(r.passClient)},
    {IDC_PERS1_MSGGROUP, LeadingInt(r.passMsgGroup)},
  };
  // Client and message group are kept as text in the record and were turned into numbers above.
  // With cost centre 7 at index 3 the result is 3; if no row has 7, the search gives -1 and index
  // 0 is shown, but for the time group -1 stays.
  for (const auto& [id, code] : codes) {
    QComboBox* combo = Combo(id);
    const bool hasFirst = id != IDC_PERS1_TIMEGROUP;
    const int index = IndexOfCode(*combo, code, hasFirst);
    combo->setCurrentIndex(index >= 0 ? index : (hasFirst ? 0 : -1));
  }
  --m_nFilling;
  m_bShown = true;
}

// Both checks run before the first assignment, so a refused entry leaves the record as it was. In
// search mode it reports success without storing, because the boxes then hold search terms.
bool CPersPage1::StoreToSheet()
{
  if (m_bSearchMode)
    return true;
  PersonRecord& r = m_sheet.Record();
  // The user number is what the terminals send: digits only.
  if (const QString user = Edit(IDC_PERS1_CARDNR)->text().trimmed(); !user.isEmpty() && !IsAllDigits(user)) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    Edit(IDC_PERS1_CARDNR)->setFocus();
    return false;
  }
  // An empty start passes here; the save asks for one.
  if (RefuseUnreadableDate(m_editStart, true))
    return false;
  r.fileNr = Edit(IDC_PERS1_FILENR)->text().trimmed();
  r.name = Combo(IDC_PERS1_NAME)->currentText();
  r.persNr = Edit(IDC_PERS1_PERSNR)->text();
  r.password = Edit(IDC_PERS1_PASSWORD)->text();
  r.partTime = Edit(IDC_PERS1_PARTTIME)->text();
  r.accessCard = Edit(IDC_PERS1_ACCESSCARD)->text();
  r.cardNr3 = Edit(IDC_PERS1_CARDNR3)->text();
  r.email = Edit(IDC_PERS1_EMAIL)->text();
  r.inactive = Check(IDC_PERS1_INACTIVE)->isChecked();
  r.jobBookings = Check(IDC_PERS1_JOBBOOKINGS)->isChecked();
  // With nothing selected the index is -1; the lower bound keeps the array access valid and stores
  // status 0.
  r.termStatus = kTermStatus[std::max(0, Combo(IDC_PERS1_TERMSTATUS)->currentIndex())];
  QString cardNr = Edit(IDC_PERS1_CARDNR)->text();
  // Leading zeros are dropped: "00042" is stored as "42", and "000" becomes empty.
  while (cardNr.startsWith(QLatin1Char('0')))
    cardNr.remove(0, 1);
  r.cardNr = cardNr;
  r.masterRight = Check(IDC_PERS1_MASTERRIGHT)->isChecked();
  r.startCyc = m_editStart.GetDate();
  // -1 leaves the record's time group untouched, so a code the combo could not show survives the
  // save.
  if (const int timeGroup = SelectedCode(*Combo(IDC_PERS1_TIMEGROUP)); timeGroup >= 0)
    r.timeGroup = timeGroup;
  // For these combos no selection is stored as 0, the same as their first entry.
  r.companyArea = std::max(0, SelectedCode(*Combo(IDC_PERS1_COMPANY)));
  r.department = std::max(0, SelectedCode(*Combo(IDC_PERS1_DEPARTMENT)));
  r.costCentre = std::max(0, SelectedCode(*Combo(IDC_PERS1_COST)));
  r.termGroup = std::max(0, SelectedCode(*Combo(IDC_PERS1_TERMGROUP)));
  r.passClient = QString::number(std::max(0, SelectedCode(*Combo(IDC_PERS1_CLIENT))));
  r.passMsgGroup = QString::number(std::max(0, SelectedCode(*Combo(IDC_PERS1_MSGGROUP))));
  return true;
}

// Enables OK for a real edit. Changes made by the program, search terms and input by a user whose
// access level is not 0 are left out.
void CPersPage1::OnModified()
{
  if (m_nFilling > 0 || m_bSearchMode || m_sheet.AccessLevel() != 0)
    return;
  m_bModified = true;
  m_sheet.EnableOK(true);
  if (g_bServiceAccount)
    Edit(IDC_PERS1_FILENR)->setEnabled(true);
}

void CPersPage1::OnPersonLoaded()
{
  CPersPage::OnPersonLoaded();
  // Has to be cleared before the search ends, because SetSearchMode sets OK from this flag and
  // would otherwise leave it enabled for the newly loaded person.
  m_bModified = false;
  if (m_bSearchMode)
    SetSearchMode(false);
  ShowRecord();
}

// The base call marks the page as not shown, and the boxes are emptied directly instead of being
// filled from the record.
void CPersPage1::OnNewPerson()
{
  CPersPage::OnNewPerson();
  m_bModified = false;
  ClearFields();
}

void CPersPage1::ClearFields()
{
  ++m_nFilling;
  for (int id : {IDC_PERS1_STARTCYC, IDC_PERS1_CARDNR, IDC_PERS1_CARDNR3, IDC_PERS1_ACCESSCARD, IDC_PERS1_PASSWORD,
                 IDC_PERS1_PERSNR, IDC_PERS1_EMAIL})
    Edit(id)->clear();
  Combo(IDC_PERS1_NAME)->setCurrentIndex(-1);
  Combo(IDC_PERS1_NAME)->setEditText(QString());
  for (int id : {IDC_PERS1_DEPARTMENT, IDC_PERS1_COMPANY, IDC_PERS1_TIMEGROUP, IDC_PERS1_COST})
    Combo(id)->setCurrentIndex(-1);
  Combo(IDC_PERS1_TERMSTATUS)->setCurrentIndex(0);
  for (int id : {IDC_PERS1_INACTIVE, IDC_PERS1_MASTERRIGHT, IDC_PERS1_JOBBOOKINGS})
    Check(id)->setChecked(false);
  --m_nFilling;
  // These two values have no box on this page, so they are emptied in the record itself.
  // OnCopyPerson puts them back for a copy.
  m_sheet.Record().free4.clear();
  m_sheet.Record().free5.clear();
}

void CPersPage1::OnAfterSave()
{
  m_bModified = false;
  Edit(IDC_PERS1_FILENR)->setEnabled(false);
  const PersonRecord& r = m_sheet.Record();
  QComboBox* names = Combo(IDC_PERS1_NAME);
  const int index = names->findData(r.recNo);
  // The list is read again only when the saved person is missing from it or its name or file
  // number has changed; other saves leave it alone. The person is then selected by record number,
  // as positions may have shifted.
  if (index < 0 || names->itemText(index) != r.name || names->itemData(index, Qt::UserRole + 1).toString() != r.fileNr) {
    ++m_nFilling;
    FillNameList();
    names->setCurrentIndex(names->findData(r.recNo));
    --m_nFilling;
  }
}

void CPersPage1::OnNameChosen()
{
  const QVariant recNo = Combo(IDC_PERS1_NAME)->currentData();
  // Without a current entry the data is invalid, and no load is requested.
  if (recNo.isValid())
    RequestLoad(recNo.toInt());
}

void CPersPage1::OnNeighbour(bool next)
{
  // The place is taken from the loaded person, so a file number edited in the box does not move
  // it. A negative result means there is no neighbour, and the shown person stays.
  const int recNo = NeighbourPerson(m_circle, m_sheet.Loaded().fileNr, next);
  if (recNo >= 0)
    RequestLoad(recNo);
}

// What was typed goes into the record first, so leaving the search shows
// it again.
void CPersPage1::OnSearch()
{
  // Entering the search stores first and is given up if an entry is refused. Leaving it skips the
  // store, since the first condition already holds.
  if (m_bSearchMode || StoreToSheet())
    SetSearchMode(!m_bSearchMode);
}

// Switches the boxes between the person and the search terms. Off, it redraws the record, which
// holds what OnSearch stored on the way in.
void CPersPage1::SetSearchMode(bool on)
{
  m_bSearchMode = on;
  for (int id : {IDC_PERS1_SEND, IDC_PERS1_PREVIOUS, IDC_PERS1_NEXT, IDC_PERS1_TERMSTATUS, IDC_PERS1_STARTCYC,
                 IDC_PERS1_PASSWORD, IDC_PERS1_COPY, IDC_PERS1_COST, IDC_PERS1_DEPARTMENT, IDC_PERS1_CLIENT,
                 IDC_PERS1_COMPANY, IDC_PERS1_TIMEGROUP, IDC_PERS1_TERMGROUP, IDC_PERS1_MSGGROUP})
    GetDlgItem(id)->setEnabled(!on);
  if (on) {
    ++m_nFilling;
    // Together with the name these include the boxes RunSearch reads, so the search starts without
    // terms from the shown person. The password is emptied too, though it is no search term.
    for (int id : {IDC_PERS1_PERSNR, IDC_PERS1_PASSWORD, IDC_PERS1_ACCESSCARD, IDC_PERS1_CARDNR3, IDC_PERS1_CARDNR})
      Edit(id)->clear();
    Combo(IDC_PERS1_NAME)->setCurrentIndex(-1);
    Combo(IDC_PERS1_NAME)->setEditText(QString());
    --m_nFilling;
  } else {
    ShowRecord();
  }
  // Searching writes nothing, so every user may run it with OK.
  m_sheet.EnableOK(on || m_bModified);
}

void CPersPage1::OnSheetOK()
{
  if (m_bSearchMode)
    RunSearch();
  else
    m_sheet.SaveRecord();
}

// Without a hit the page stays in search mode with its terms, ready for another try. A single hit
// is loaded at once, and several are offered in a picker.
void CPersPage1::RunSearch()
{
  PersonSearch search;
  search.name = Combo(IDC_PERS1_NAME)->currentText().trimmed();
  search.cardNr = Edit(IDC_PERS1_CARDNR)->text().trimmed();
  search.accessCard = Edit(IDC_PERS1_ACCESSCARD)->text().trimmed();
  search.cardNr3 = Edit(IDC_PERS1_CARDNR3)->text().trimmed();
  search.persNr = Edit(IDC_PERS1_PERSNR)->text().trimmed();
  const std::vector<PersonListEntry> hits = SearchPersons(m_circle, search);
  if (hits.empty())
    return;
  int chosen = 0;
  if (hits.size() > 1) {
    QStringList records;
    for (const PersonListEntry& hit : hits)
      records << QString::number(hit.recNo);
    CDayProgSelectDlg picker(this);
    picker.m_strTable = QStringLiteral("PersStam");
    picker.m_strIndex = QStringLiteral("TName");
    picker.m_strColumn = QStringLiteral("Name");
    // The picker gets a pointer to this local list, which therefore has to live until DoModal has
    // returned.
    picker.m_pRecords = &records;
    picker.m_point = QPoint(0, 0);
    // The chosen code counts from 1 along the list of hits. With three hits, 2 leads to hits[1],
    // while 0 and 4 lie outside the range and end the search step without a load.
    if (picker.DoModal() != IDOK || picker.m_nChosenCode < 1 || picker.m_nChosenCode > int(hits.size()))
      return;
    chosen = picker.m_nChosenCode - 1;
  }
  // Search mode ends before the request, so that the boxes hold a record and not search terms when
  // the sheet handles the load.
  SetSearchMode(false);
  RequestLoad(hits[chosen].recNo);
}

// Ends a running search, has the sheet begin a new person and then enters the next file number in
// both the record and the box.
void CPersPage1::OnSheetAdd()
{
  if (m_sheet.AccessLevel() != 0)
    return;
  if (m_bSearchMode)
    SetSearchMode(false);
  const QString fileNr = QString::number(NextFileNr());
  NotifyRecord request;
  SendNotify(this, NM_PERS_NEW, request);
  // Set after the notice, because beginning a new person would otherwise come on top of the
  // number.
  m_sheet.Record().fileNr = fileNr;
  ++m_nFilling;
  Edit(IDC_PERS1_FILENR)->setText(fileNr);
  --m_nFilling;
  Edit(IDC_PERS1_FILENR)->setEnabled(g_bServiceAccount);
  Combo(IDC_PERS1_NAME)->setFocus();
}

// Begins a new person with the start date, four of the code combos, the master right and two
// record values of the shown one. All of it is gathered before OnSheetAdd, which leads to the
// boxes being emptied; name, password and card numbers are not carried over.
void CPersPage1::OnCopyPerson()
{
  if (m_sheet.AccessLevel() != 0)
    return;
  // The start date itself: its two-digit text would read a copied 1985 as 2085.
  const QString startText = m_editStart.text();
  const QString start = m_editStart.GetDate();
  const int combos[] = {IDC_PERS1_DEPARTMENT, IDC_PERS1_COMPANY, IDC_PERS1_TIMEGROUP, IDC_PERS1_COST};
  int selected[4];
  // Positions are enough here, since the combos are not filled again between reading and restoring
  // them.
  for (int i = 0; i < 4; ++i)
    selected[i] = Combo(combos[i])->currentIndex();
  // A copy and not a reference: the sheet's record changes when the new person is begun.
  const PersonRecord copied = m_sheet.Record();
  OnSheetAdd();
  ++m_nFilling;
  // An empty date means the box was empty or not readable as a date; its text is then put back as
  // typed.
  if (start.isEmpty())
    m_editStart.setText(startText);
  else
    m_editStart.SetDate(start);
  for (int i = 0; i < 4; ++i)
    Combo(combos[i])->setCurrentIndex(selected[i]);
  Check(IDC_PERS1_MASTERRIGHT)->setChecked(copied.masterRight);
  --m_nFilling;
  // Comes after OnSheetAdd, because ClearFields empties both values.
  m_sheet.Record().free4 = copied.free4;
  m_sheet.Record().free5 = copied.free5;
}

void CPersPage1::OnSheetDelete()
{
  if (m_sheet.AccessLevel() != 0)
    return;
  if (ShowMessage(QStringLiteral("Soll die Person wirklich gelöscht werden ?"), MB_YESNO | MB_ICONQUESTION,
                  QStringLiteral("Sicherheit"))
      != IDYES)
    return;
  // A person not yet saved has no row to delete, so just the sheet is told. Otherwise the loaded
  // record is passed, not the edited one, and a failed delete returns early with the person still
  // shown.
  if (!m_sheet.IsNewPerson()) {
    DbError error;
    if (!DeletePerson(m_sheet.Loaded(), &error)) {
      TellStoreFailure(error, QString::fromUtf8("Die Person konnte nicht gelöscht werden."));
      return;
    }
  }
  m_sheet.PersonDeleted();
  // The list is read again before the next load, so that the deleted person cannot be chosen as
  // its first entry. When nobody is left, no load is requested.
  ++m_nFilling;
  FillNameList();
  --m_nFilling;
  QComboBox* names = Combo(IDC_PERS1_NAME);
  if (names->count() > 0)
    RequestLoad(names->itemData(0).toInt());
}

// The editor of the combo's table; a changed table fills the combo again,
// its first entry and the selection kept.
void CPersPage1::OnEditor(int buttonId)
{
  // The search finds a row because BuildControls maps this handler just for button ids taken from
  // the same table.
  const CodeCombo* spec = std::find_if(std::begin(kCodeCombos), std::end(kCodeCombos),
                                       [buttonId](const CodeCombo& combo) { return combo.editorButton == buttonId; });
  // The typed values go into the record before the editor opens; a refused entry keeps it closed.
  if (!StoreToSheet())
    return;
  const QString table = QString::fromLatin1(spec->table);
  // Comparing the change count before and after the editor avoids filling the combo again when
  // nothing was written.
  const quint64 before = theDatabase.ChangeCount(table);
  ShellRegistry().RunModal(QString::fromLatin1(spec->editor), this);
  if (theDatabase.ChangeCount(table) == before)
    return;
  QComboBox* combo = Combo(spec->id);
  // Read before the refill, which clears the combo. The code is kept and not the index, since the
  // list is sorted by name: a new name ahead of it can move code 5 from index 2 to 3. If the code
  // was deleted, nothing is selected.
  const int code = SelectedCode(*combo);
  ++m_nFilling;
  FillCodeCombo(*combo, *spec);
  combo->setCurrentIndex(code >= 0 ? IndexOfCode(*combo, code, false) : -1);
  --m_nFilling;
}

// A reader's burst replaces the card number.
void CPersPage1::OnReaderDigits(const QString& digits)
{
  // m_nFilling is not raised, so the digits count as an edit just like typed ones. In search mode
  // they serve as the card number to look for.
  Edit(IDC_PERS1_ACCESSCARD)->setText(digits);
}
