/*
 * Edits the account definitions in Cntnames in one of three modes: time accounts, count accounts,
 * or flex accounts, which cover two types in one list. The mode picks a row of kModes, and Setup
 * turns it into the configuration that the base class CMasterDataDlg works from. Name and short
 * name are declared to the base as plain fields, while rate, carry level and type pass through
 * LoadRecord, CheckRecord and CollectValues here. The type written follows from the mode, except
 * in the flex mode, where the radio buttons decide.
 */
#include "rules/AccountDefDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTemplate = 130;
constexpr int kRateWidth = 5;  // Cntnames Factor

// The mode number is the index into the table below, so its rows have to stay in the order of the
// modes.
struct ModeText {
  const char* type;
  const char* rightKey;
  const char* title;
  int maximum;
  int closedCode;  // the modeless modes' notice to the main window
};
// The flex mode asks the time accounts' right: it edits definitions as well.
const ModeText kModes[] = {
  {"T", "MPG013", "Zeitkontendefinition", 50, 10004},
  {"F", "MPG014", "Zählkontendefinition", 40, 10003},
  {"", "MPG013", "Flexkontendefinition", 999, 0},
};

// A mode outside the known range gets the first row, the time accounts, so the index cannot leave
// the table.
const ModeText& ModeOf(int mode) { return kModes[mode >= kTimeAccounts && mode <= kFlexAccounts ? mode : 0]; }

MasterDataSetup Setup(int mode)
{
  const ModeText& text = ModeOf(mode);
  MasterDataSetup setup;
  setup.table.table = QStringLiteral("Cntnames");
  setup.table.typeColumn = QStringLiteral("TYPE");
  // The flex mode lists two types together, which is why its own type text in kModes is empty and
  // not used here.
  setup.table.types = mode == kFlexAccounts ? QStringList{QStringLiteral("V"), QStringLiteral("E")}
                                            : QStringList{QString::fromLatin1(text.type)};
  setup.table.tableOrder = true;
  setup.rightKey = QString::fromLatin1(text.rightKey);
  setup.title = QString::fromUtf8(text.title);
  setup.codeId = IDC_ACCDEF_CODE;
  setup.nameId = IDC_ACCDEF_NAME;
  setup.headingClicks = true;
  setup.refuseExistingCode = false;
  setup.listId = IDC_ACCDEF_LIST;
  setup.addId = IDC_ACCDEF_ADD;
  setup.deleteId = IDC_ACCDEF_DELETE;
  setup.invalidCodeMessage = QStringLiteral("Fehlerhafte Eingabe");
  setup.invalidCodeTitle = QStringLiteral("Fehler");
  setup.codeMessageIcon = MB_ICONINFORMATION;
  return setup;
}

// A rate the calculation reads as a whole number: empty, or an optional
// sign and digits, in the column's five places.
bool IsValidRate(const QString& rate)
{
  static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
  const QString text = rate.trimmed();
  // The sign takes one of the five places: "-1200" passes, "+12345" has six characters and is
  // refused.
  return text.size() <= kRateWidth && (text.isEmpty() || whole.match(text).hasMatch());
}

void RefuseInput(QWidget& field)
{
  ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  field.setFocus();
}
} // namespace

CAccountDefDlg::CAccountDefDlg(int mode, QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(mode), parent)
    , m_nMode(mode)
{
  // BuildForm reads m_nMode and places member controls, which exist only once the base constructor
  // has finished. The form is therefore built here and not passed to the base along with the
  // setup.
  BuildFrame(BuildForm());
  DeclareFields({{IDC_ACCDEF_NAME, "Name", FieldKind::Text}, {IDC_ACCDEF_SHORT, "Shortname", FieldKind::Text}});
  DeclareLabels({{IDC_ACCDEF_GROUP, "ID000090", false},
                 {IDC_ACCDEF_LABEL_CODE, "ID000122", false},
                 {IDC_ACCDEF_LABEL_NAME, "ID000091", true}});
  // A control added to the form needs an entry in this list or below it if input in it is to count
  // as a change.
  for (const int id : {IDC_ACCDEF_NAME, IDC_ACCDEF_CODE, IDC_ACCDEF_SHORT, IDC_ACCDEF_RATE})
    CountAsChange(id, EN_CHANGE);
  CountAsChange(IDC_ACCDEF_TIME, BN_CLICKED);
  CountAsChange(IDC_ACCDEF_COUNT, BN_CLICKED);
  CountAsChange(IDC_ACCDEF_CARRY, CBN_SELCHANGE);
}

QWidget* CAccountDefDlg::BuildForm()
{
  auto* grid = new QGridLayout;
  const auto addRow = [&](int row, int labelId, const QString& label, QWidget* field, int fieldId) {
    // Label id 0 marks a label that is only displayed. It is not registered as a control, so
    // DeclareLabels has no id to name it by.
    grid->addWidget(labelId ? AddControl(labelId, new QLabel(label)) : new QLabel(label), row, 0);
    grid->addWidget(AddControl(fieldId, field), row, 1);
  };
  addRow(0, IDC_ACCDEF_LABEL_CODE, QStringLiteral("Nr. :"), &m_editCode, IDC_ACCDEF_CODE);
  addRow(1, IDC_ACCDEF_LABEL_NAME, QStringLiteral("Name :"), &m_editName, IDC_ACCDEF_NAME);
  addRow(2, 0, QStringLiteral("Leistungsart :"), &m_editShort, IDC_ACCDEF_SHORT);
  addRow(3, 0, QStringLiteral("Verrechnungssatz :"), &m_editRate, IDC_ACCDEF_RATE);
  addRow(4, 0, QStringLiteral("Kontentyp :"), &m_comboCarry, IDC_ACCDEF_CARRY);
  // The position in this list is the stored CNTTYPE, from 0 for "Tageskonto" to 4 for
  // "Saldenkonto". Another order would give existing rows another meaning, so a new level belongs
  // at the end.
  m_comboCarry.addItems({QStringLiteral("Tageskonto"), QStringLiteral("Wochenkonto"), QStringLiteral("Monatskonto"),
                         QStringLiteral("Jahreskonto"), QStringLiteral("Saldenkonto")});
  m_radioTime.setText(QStringLiteral("Zeitkonto"));
  m_radioCount.setText(QStringLiteral("Zählkonto"));
  // One button is on from the start, so FormType has an answer in the flex mode even before a
  // record is loaded.
  m_radioTime.setChecked(true);
  auto* radios = new QButtonGroup(this);
  radios->addButton(&m_radioTime);
  radios->addButton(&m_radioCount);
  grid->addWidget(AddControl(IDC_ACCDEF_TIME, &m_radioTime), 5, 0);
  grid->addWidget(AddControl(IDC_ACCDEF_COUNT, &m_radioCount), 5, 1);
  // The buttons exist in the other modes too, but hidden, and FormType does not ask them there.
  m_radioTime.setVisible(m_nMode == kFlexAccounts);
  m_radioCount.setVisible(m_nMode == kFlexAccounts);
  grid->setRowStretch(6, 1);
  auto* group = AddControl(IDC_ACCDEF_GROUP, new QGroupBox(QStringLiteral("Definition")));
  group->setLayout(grid);
  auto* form = new QWidget;
  (new QVBoxLayout(form))->addWidget(group);
  return form;
}

void CAccountDefDlg::CreateModeless()
{
  // Unlike a modal run, show returns at once, so the caller gets no result from here; OnCancel
  // reports the closing with a notice.
  setModal(false);
  show();
}

void CAccountDefDlg::OnInitForm()
{
  // The flex mode borrows the time accounts' right, not their title.
  if (m_nMode == kFlexAccounts)
    setWindowTitle(QString::fromUtf8(ModeOf(m_nMode).title));
  m_editCode.m_nWidth = 3;
  // The highest number depends on the mode: 50, 40 or 999, the last of which fills the three
  // places set above.
  m_editCode.m_nMaximum = ModeOf(m_nMode).maximum;
  m_editName.setMaxLength(32);
  m_editShort.setMaxLength(10);
}

// Rate and carry level stay for the next account.
void CAccountDefDlg::ClearRecord() { List().setCurrentCell(-1, -1); }

void CAccountDefDlg::LoadRecord(const MasterRecord& record)
{
  m_editRate.setText(record.Field(QStringLiteral("Factor")).trimmed());
  // A level outside the list is moved to the nearest entry, 7 to 4 and -1 to 0. Saving then writes
  // the entry shown, not the value read.
  m_comboCarry.setCurrentIndex(std::clamp(record.FieldInt(QStringLiteral("CNTTYPE")), 0, m_comboCarry.count() - 1));
  const QString type = record.Field(QStringLiteral("TYPE")).trimmed();
  // Other types, such as "T" and "F" of the fixed modes, leave the buttons as they are.
  if (type == u"E")
    m_radioCount.setChecked(true);
  else if (type == u"V")
    m_radioTime.setChecked(true);
}

// The calculation reads the rate as a whole number: "1,5" would count as 1.
bool CAccountDefDlg::CheckRecord()
{
  if (IsValidRate(m_editRate.text()))
    return true;
  RefuseInput(m_editRate);
  return false;
}

void CAccountDefDlg::CollectValues(FieldValues& values)
{
  values.emplace_back(QStringLiteral("Factor"), m_editRate.text().trimmed());
  // Without a selection the index is -1, which is written as 0, the first level.
  values.emplace_back(QStringLiteral("CNTTYPE"), std::max(m_comboCarry.currentIndex(), 0));
  values.emplace_back(QStringLiteral("TYPE"), FormType());
}

QString CAccountDefDlg::FormType() const
{
  if (m_nMode != kFlexAccounts)
    return QString::fromLatin1(ModeOf(m_nMode).type);
  // A flex account becomes "E" only with the count button on, otherwise "V"; LoadRecord reads the
  // two letters back the same way.
  return m_radioCount.isChecked() ? QStringLiteral("E") : QStringLiteral("V");
}

// "Nr." does not sort, it only goes back to the first row.
int CAccountDefDlg::OnNotify(int code, NotifyRecord& record)
{
  // The notice counts columns from 1, so the value 1 is the heading "Nr.". Clicks on the other
  // headings go on to the base class.
  if (code == NM_GRID_HEADINGCLICKED && record.idFrom == IDC_ACCDEF_LIST && record.value[0] - 1 == 0) {
    if (List().rowCount() > 0)
      List().setCurrentCell(0, 0);
    // Called directly, because setting the current cell reports no change when the first cell is
    // already current; the form would then keep what was typed.
    LoadCurrentRow();
    return 1;
  }
  return CMasterDataDlg::OnNotify(code, record);
}

// Closing, not losing the focus, ends the window's open state.
void CAccountDefDlg::OnCancel()
{
  CMasterDataDlg::OnCancel();
  // The flex mode has the code 0 and sends nothing; the other two report their closing with 10004
  // or 10003, after the base has handled the cancel.
  if (const int code = ModeOf(m_nMode).closedCode) {
    NotifyRecord record;
    SendNotify(this, code, record);
  }
}
