/*
 * Edits the terminals of table TermDef on top of the master-data base class. Setup() describes the
 * table, list and texts to the base; the constructor then builds the controls and declares them by
 * id. Name, physical number and valid flag are bound to their columns by declaration, while
 * LoadRecord and CollectValues carry the remaining columns by hand and have to stay mirror images
 * of each other. The driver type is one stored number but two lists on screen. Because the series
 * decides what the interface list holds, code that sets the series calls FillInterfaceCombo before
 * it picks an interface.
 */
#include "terminalwindows/TermDefDlg.h"

#include "common/data/MasterDataStore.h"
#include "platform/MessageBox.h"
#include "terminals/ComParams.h"
#include "terminals/TermTypes.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 132;
// The prefix is the only mark in column Telephon that tells a network address from a telephone
// number.
const QString kIpPrefix = QStringLiteral("IP=");
// Counts the prefix too: an address has 20 - 3 = 17 characters left, a telephone number all 20.
constexpr int kTelephonWidth = 20;
constexpr int kHighestCode = 99;  // Code has two digits

// The row in this list is the series number that RowsOfTermType and TermTypeOfRows work with, so
// the order has to agree with the kSeries constants; texts may change, positions may not.
const char* const kSeries[kSeriesCount] = {
  "GS/GT BDE 50", "GS/GT BDE 15",   "GS/GT T&A",       "Net92 - Trax",   "AM5000",       "AMX",
  "CPT-Serie",    "Software-Terminal", "RECO-Serie",  "Zebex-Serie",    "DataFox-Timeboy", "DataFox AE III",
  "DataFox MA IV", "Hundure",       "KVR xx vendaro",  "KVR200/KVR300/KVP-Serie", "AC-Controller"};
// Records of the CPT series store the position in this list, not the text: "Com 1" is stored as 3.
// Reordering or inserting entries would give existing records another interface; new ones belong
// at the end.
const char* const kCptInterfaces[] = {"Bitbus 1", "Bitbus 2", "Bitbus 3", "Com 1",     "Com 2",
                                      "System 6", "System 7", "System 8", "System 9",  "System 10",
                                      "System 11", "System 12", "System 13", "System 14", "System 15"};
const QString kNone = QStringLiteral("<keine>");

MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table.table = QStringLiteral("TermDef");
  setup.table.codeTag = QStringLiteral("TCode");
  setup.rightKey = QStringLiteral("MPM002");
  setup.title = QStringLiteral("Terminaldefinition");
  setup.codeId = IDC_TD_CODE;
  setup.nameId = IDC_TD_NAME;
  setup.nameHeading = QStringLiteral("Terminal");
  setup.codeWidth = 30;
  setup.nameWidth = 170;
  setup.proposeNextCode = true;
  setup.keepRowOnNewCode = true;
  setup.listByName = true;
  setup.listId = IDC_TD_LIST;
  setup.addId = IDC_TD_ADD;
  setup.deleteId = IDC_TD_DELETE;
  setup.invalidCodeMessage = QStringLiteral("Bitte eine logische Terminalnummer von 1 bis 99 eingeben.");
  setup.existingCodeMessage = QStringLiteral("Diese logische Terminalnummer hat bereits ein anderes Terminal.\n"
                                             "Bitte eine andere wählen.");
  return setup;
}

// The rows of a table of numbered names, in name order, after "<keine>" (-1).
void FillNamed(QComboBox& combo, const QString& table)
{
  combo.clear();
  // Has to be the first row, because SelectCode falls back to row 0.
  combo.addItem(kNone, -1);
  MasterTableDef def;
  // Only the table name is set; the code column keeps the default of MasterTableDef.
  def.table = table;
  CMasterDataStore store(def);
  std::vector<MasterListRow> rows = store.List();
  SortByName(rows);
  for (const MasterListRow& row : rows)
    combo.addItem(row.name.trimmed(), row.code);
}

// The entry of the stored code, else "<keine>".
void SelectCode(QComboBox& combo, const QString& stored)
{
  bool number = false;
  const int code = stored.trimmed().toInt(&number);
  // The number flag keeps unreadable text from being looked up as code 0. A code that is no longer
  // in the table gives -1, and the next line turns that into row 0.
  const int index = number ? combo.findData(code) : -1;
  combo.setCurrentIndex(index > 0 ? index : 0);
}

// True for an empty text as well, so door and port may be left blank. Only 0 to 9 count: a sign, a
// blank or a digit of another script is refused.
bool IsDigits(const QString& text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
} // namespace

// BuildForm registers the controls under their ids; DeclareForm refers to those ids and therefore
// comes second.
CTermDefDlg::CTermDefDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  BuildFrame(BuildForm());
  DeclareForm();
}

// Hands the new label back so that it can go straight into a layout, whose group box then becomes
// its Qt parent and deletes it.
QLabel* CTermDefDlg::Label(int id, const QString& text) { return AddControl(id, new QLabel(text)); }

QWidget* CTermDefDlg::BuildForm()
{
  auto* form = new QWidget;
  auto* layout = new QVBoxLayout(form);
  m_groupTerminal.setTitle(QStringLiteral("Terminal"));
  // The layout is installed on the group box itself, so each widget added to the grid becomes a
  // child of that box.
  auto* grid = new QGridLayout(AddControl(IDC_TD_GROUP_TERMINAL, &m_groupTerminal));
  grid->addWidget(Label(IDC_TD_LABEL_CODE, QStringLiteral("log.Term.-Nr.")), 0, 0);
  grid->addWidget(AddControl(IDC_TD_CODE, &m_editCode), 0, 1);
  grid->addWidget(Label(IDC_TD_LABEL_NAME, QStringLiteral("Name")), 0, 2);
  grid->addWidget(AddControl(IDC_TD_NAME, &m_editName), 0, 3);
  grid->addWidget(Label(IDC_TD_LABEL_TERMNR, QStringLiteral("phys.Term.-Nr.")), 1, 0);
  grid->addWidget(AddControl(IDC_TD_TERMNR, &m_editTermNr), 1, 1);
  grid->addWidget(Label(IDC_TD_LABEL_DOOR, QStringLiteral("Tür")), 1, 2);
  grid->addWidget(AddControl(IDC_TD_DOOR, &m_editDoor), 1, 3);
  grid->addWidget(Label(IDC_TD_LABEL_SERIES, QStringLiteral("Terminalserie")), 2, 0);
  grid->addWidget(AddControl(IDC_TD_SERIES, &m_comboSeries), 2, 1);
  grid->addWidget(Label(IDC_TD_LABEL_TYPE, QStringLiteral("Terminaltyp")), 2, 2);
  grid->addWidget(AddControl(IDC_TD_TYPE, &m_comboType), 2, 3);
  grid->addWidget(Label(IDC_TD_LABEL_USERID, QStringLiteral("User-ID:")), 3, 0);
  grid->addWidget(AddControl(IDC_TD_USERID, &m_comboUserId), 3, 1);
  grid->addWidget(Label(IDC_TD_LABEL_CARDNR, QStringLiteral("Kartennr.:")), 3, 2);
  grid->addWidget(AddControl(IDC_TD_CARDNR, &m_comboCardNr), 3, 3);
  grid->addWidget(Label(IDC_TD_LABEL_MC, QStringLiteral("Auto-Fkt.-Code")), 4, 0);
  grid->addWidget(AddControl(IDC_TD_MC, &m_comboMc), 4, 1);
  grid->addWidget(Label(IDC_TD_LABEL_COST, QStringLiteral("Kostenstelle")), 4, 2);
  grid->addWidget(AddControl(IDC_TD_COST, &m_comboCost), 4, 3);
  m_checkValid.setText(QStringLiteral("Gültig"));
  m_checkAccess.setText(QStringLiteral("Zutritt"));
  grid->addWidget(AddControl(IDC_TD_VALID, &m_checkValid), 5, 1);
  grid->addWidget(AddControl(IDC_TD_ACCESS, &m_checkAccess), 5, 3);
  layout->addWidget(&m_groupTerminal);
  layout->addWidget(BuildConnection());
  layout->addStretch();
  return form;
}

QWidget* CTermDefDlg::BuildConnection()
{
  m_groupConnection.setTitle(QStringLiteral("Verbindung"));
  auto* grid = new QGridLayout(AddControl(IDC_TD_GROUP_CONNECTION, &m_groupConnection));
  grid->addWidget(Label(IDC_TD_LABEL_INTERFACE, QStringLiteral("Schnittstelle")), 0, 0);
  grid->addWidget(AddControl(IDC_TD_INTERFACE, &m_comboInterface), 0, 1, 1, 3);
  m_radioTel.setText(QStringLiteral("Tel."));
  m_radioIp.setText(QStringLiteral("IP"));
  // Both radio buttons get the same parent and are therefore exclusive in Qt: checking one clears
  // the other. The rest of the code relies on this and reads only m_radioIp.
  grid->addWidget(AddControl(IDC_TD_TEL, &m_radioTel), 1, 0);
  grid->addWidget(AddControl(IDC_TD_IP, &m_radioIp), 1, 1);
  grid->addWidget(AddControl(IDC_TD_TELEPHON, &m_editTelephon), 2, 0, 1, 4);
  grid->addWidget(Label(IDC_TD_LABEL_PORT, QStringLiteral("Portnr.")), 3, 0);
  grid->addWidget(AddControl(IDC_TD_PORT, &m_editPort), 3, 1);
  return &m_groupConnection;
}

void CTermDefDlg::DeclareForm()
{
  // Columns listed here are not repeated in LoadRecord or CollectValues. The code is missing
  // because Setup() names its control.
  DeclareFields({
    {IDC_TD_NAME, "Name", FieldKind::Text},
    {IDC_TD_TERMNR, "TermNr", FieldKind::Text},
    {IDC_TD_VALID, "gueltig", FieldKind::Check},
  });
  DeclareLabels({
    {IDC_TD_GROUP_TERMINAL, "ID000095", false}, {IDC_TD_GROUP_CONNECTION, "ID000090", false},
    {IDC_TD_LABEL_CODE, "ID000107", true},      {IDC_TD_LABEL_NAME, "ID000091", true},
    {IDC_TD_LABEL_TERMNR, "ID000108", true},    {IDC_TD_LABEL_INTERFACE, "ID000109", true},
    {IDC_TD_LABEL_SERIES, "ID000110", true},    {IDC_TD_TEL, "ID000111", true},
    {IDC_TD_VALID, "ID000096", true},
  });
  // The three loops and the series line below cover each editable control, grouped by the
  // notification it sends. A new input control needs an entry here too.
  for (const int id : {IDC_TD_CODE, IDC_TD_NAME, IDC_TD_TERMNR, IDC_TD_DOOR, IDC_TD_TELEPHON, IDC_TD_PORT})
    CountAsChange(id, EN_CHANGE);
  for (const int id : {IDC_TD_TEL, IDC_TD_IP, IDC_TD_VALID, IDC_TD_ACCESS})
    CountAsChange(id, BN_CLICKED);
  for (const int id : {IDC_TD_TYPE, IDC_TD_USERID, IDC_TD_CARDNR, IDC_TD_INTERFACE, IDC_TD_MC, IDC_TD_COST})
    CountAsChange(id, CBN_SELCHANGE);
  // The series stands apart because a change by the user must also rebuild the interface list.
  CountAsChange(IDC_TD_SERIES, CBN_SELCHANGE, [this] { FillInterfaceCombo(); });
}

void CTermDefDlg::OnInitForm()
{
  m_editCode.m_nLength = 2;
  m_editDoor.m_nLength = 1;
  m_editTelephon.setMaxLength(kTelephonWidth);
  m_editPort.setMaxLength(5);
  m_comboSeries.clear();
  for (const char* series : kSeries)
    m_comboSeries.addItem(QString::fromUtf8(series));
  m_comboType.clear();
  m_comboType.addItems({QStringLiteral("QVA 8xx"), QStringLiteral("QVA 2000")});
  // The row number is what gets stored, so "Karte 3" is kept as 2 in userid or cardnr.
  for (QComboBox* cards : {&m_comboUserId, &m_comboCardNr}) {
    cards->clear();
    for (int i = 1; i <= 4; ++i)
      cards->addItem(QStringLiteral("Karte %1").arg(i));
  }
  FillNamed(m_comboMc, QStringLiteral("McDef"));
  FillNamed(m_comboCost, QStringLiteral("Cost"));
  m_comboSeries.setCurrentIndex(0);
  m_radioIp.setChecked(true);
  FillInterfaceCombo();
}

void CTermDefDlg::OnInitDialog()
{
  CMasterDataDlg::OnInitDialog();
  // With no terminal in the list there is nothing to edit; ClearRecord unlocks the fields again
  // when a new one is started.
  if (List().rowCount() == 0)
    EnableDefinition(false);
}

void CTermDefDlg::EnableDefinition(bool enable)
{
  // The list type is spelled out because the pointers have different classes, from which the
  // compiler could not deduce a common one.
  for (QWidget* field : std::initializer_list<QWidget*>{&m_comboInterface, &m_editName, &m_checkValid, &m_editTermNr,
                                                        &m_comboSeries, &m_editTelephon})
    field->setEnabled(enable);
}

// Rebuilding drops the former choice and selects the first entry, so a caller that wants a certain
// interface has to select it afterwards.
void CTermDefDlg::FillInterfaceCombo()
{
  const int series = m_comboSeries.currentIndex();
  m_comboInterface.clear();
  const bool hundure = series == kSeriesHundure;
  // Hiding the list does not reset it: CollectValues passes its row to TermTypeOfRows whatever the
  // series is.
  m_comboType.setVisible(hundure);
  GetDlgItem(IDC_TD_LABEL_TYPE)->setVisible(hundure);
  if (series == kSeriesCpt) {
    for (const char* name : kCptInterfaces)
      m_comboInterface.addItem(QString::fromLatin1(name));
  } else {
    m_comboInterface.addItems(ComParamPorts());
  }
  // ComParamPorts may return no port; then nothing is selected and the interface text is empty.
  m_comboInterface.setCurrentIndex(m_comboInterface.count() > 0 ? 0 : -1);
}

void CTermDefDlg::ClearRecord()
{
  EnableDefinition(true);
  // The first terminal of an empty table gets number 1; the base proposes
  // the highest number + 1 otherwise.
  m_editCode.SetText(QStringLiteral("1"));
  m_editDoor.Clear();
  m_editTelephon.clear();
  m_editPort.clear();
  m_checkValid.setChecked(true);
  m_radioIp.setChecked(true);
  m_checkAccess.setChecked(false);
  for (QComboBox* combo : {&m_comboSeries, &m_comboType, &m_comboUserId, &m_comboCardNr, &m_comboMc, &m_comboCost})
    combo->setCurrentIndex(0);
  // The series was just set back to its first row, so the interface list has to follow.
  FillInterfaceCombo();
  List().clearSelection();
}

void CTermDefDlg::LoadRecord(const MasterRecord& record)
{
  const QString telephon = record.Field(QStringLiteral("Telephon")).trimmed();
  // "IP=gate7" selects IP and shows "gate7"; "0123" selects the telephone and is shown unchanged.
  // The comparison is case-sensitive, and an empty column counts as a telephone number.
  const bool ip = telephon.startsWith(kIpPrefix);
  (ip ? m_radioIp : m_radioTel).setChecked(true);
  m_editTelephon.setText(ip ? telephon.mid(kIpPrefix.size()) : telephon);
  // Clamped to the four existing rows: a stored 7 shows "Karte 4", and the next save writes 3.
  m_comboUserId.setCurrentIndex(qBound(0, record.FieldInt(QStringLiteral("userid")), 3));
  m_comboCardNr.setCurrentIndex(qBound(0, record.FieldInt(QStringLiteral("cardnr")), 3));
  m_editDoor.SetText(record.Field(QStringLiteral("door")).trimmed());
  m_editPort.setText(record.Field(QStringLiteral("port")).trimmed());
  const TermTypeRows rows = RowsOfTermType(record.FieldInt(QStringLiteral("TermType")));
  m_comboSeries.setCurrentIndex(rows.series);
  m_comboType.setCurrentIndex(rows.type);
  // Belongs between setting the series and looking up the interface: the lookup needs the list of
  // the new series, and a later refill would discard the choice.
  FillInterfaceCombo();
  const QString interface = record.Field(QStringLiteral("Interface")).trimmed();
  // For CPT the column holds a row, so "4" means "Com 2"; for other series it holds the port's
  // name. A row or name not in the list leaves the first entry selected.
  const int index = rows.series == kSeriesCpt ? interface.toInt() : m_comboInterface.findText(interface);
  if (index >= 0 && index < m_comboInterface.count())
    m_comboInterface.setCurrentIndex(index);
  m_checkAccess.setChecked(record.Field(QStringLiteral("Access")).trimmed() == u"1");
  SelectCode(m_comboMc, record.Field(QStringLiteral("Mc")));
  SelectCode(m_comboCost, record.Field(QStringLiteral("Cost")));
}

// Returns false in every case, so that a check can show its message, move the focus and fail in
// one statement.
bool CTermDefDlg::Refuse(const QString& message, QWidget* field)
{
  ShowMessage(message, MB_OK | MB_ICONSTOP);
  field->setFocus();
  return false;
}

// Stops at the first field that fails, so the user sees one message at a time. The masked edits
// may contain placeholder characters, which must be stripped before the text is converted or
// tested.
bool CTermDefDlg::CheckRecord()
{
  if (CMaskEdit::StripPlaceholders(m_editCode.GetText()).trimmed().toInt() > kHighestCode)
    return Refuse(QStringLiteral("Bitte eine logische Terminalnummer von 1 bis 99 eingeben."), &m_editCode);
  if (m_editName.text().trimmed().isEmpty())
    return Refuse(QStringLiteral("Bitte einen Namen für das Terminal eingeben."), &m_editName);
  const QString door = CMaskEdit::StripPlaceholders(m_editDoor.GetText()).trimmed();
  if (!IsDigits(door))
    return Refuse(QStringLiteral("Die Türnummer muss eine Ziffer von 0 bis 9 sein."), &m_editDoor);
  const QString port = m_editPort.text().trimmed();
  // The digit test comes first, so toInt sees no sign; five digits at most fit an int. 65535
  // passes, 65536 is refused, blank counts as 0.
  if (!IsDigits(port) || port.toInt() > 65535)
    return Refuse(QStringLiteral("Die Portnummer muss eine Zahl von 0 bis 65535 sein."), &m_editPort);
  // The edit itself accepts 20 characters, which suits a telephone number only. With the prefix,
  // 17 characters give 20 and pass; 18 give 21 and are refused.
  if (m_radioIp.isChecked() && m_editTelephon.text().size() + kIpPrefix.size() > kTelephonWidth)
    return Refuse(QStringLiteral("Die IP-Adresse darf höchstens %1 Zeichen lang sein.").arg(kTelephonWidth - kIpPrefix.size()),
                  &m_editTelephon);
  return true;
}

void CTermDefDlg::CollectValues(FieldValues& values)
{
  const int series = m_comboSeries.currentIndex();
  // A blank door becomes 0 here, whereas a blank port below stays an empty text.
  values.emplace_back(QStringLiteral("door"), CMaskEdit::StripPlaceholders(m_editDoor.GetText()).trimmed().toInt());
  values.emplace_back(QStringLiteral("port"), m_editPort.text().trimmed());
  values.emplace_back(QStringLiteral("Telephon"), (m_radioIp.isChecked() ? kIpPrefix : QString()) + m_editTelephon.text());
  values.emplace_back(QStringLiteral("userid"), QString::number(m_comboUserId.currentIndex()));
  values.emplace_back(QStringLiteral("cardnr"), QString::number(m_comboCardNr.currentIndex()));
  values.emplace_back(QStringLiteral("TermType"), TermTypeOfRows(series, m_comboType.currentIndex()));
  // Has to match the reading in LoadRecord: the row for CPT, the port's name otherwise.
  values.emplace_back(QStringLiteral("Interface"), series == kSeriesCpt ? QString::number(m_comboInterface.currentIndex())
                                                                        : m_comboInterface.currentText());
  values.emplace_back(QStringLiteral("Access"), m_checkAccess.isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // "<keine>" is written as -1, which SelectCode leads back to row 0.
  values.emplace_back(QStringLiteral("Mc"), QString::number(m_comboMc.currentData().toInt()));
  values.emplace_back(QStringLiteral("Cost"), QString::number(m_comboCost.currentData().toInt()));
}
