/*
 * Gives the master-data base the form and the record of a shift plan through its overridden hooks.
 * The drop lists hold nothing but names; their indexes point into m_plans, which FillDayPlanLists
 * fills in the same order, and that link turns a choice into a day-plan code and back. Loading
 * goes from the row through ReadShiftRecord to the controls, saving from the controls through
 * FormRecord and ShiftValues to the column values.
 */
#include "rules/ShiftPlanDlg.h"

#include "common/data/AccessRights.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "rules/DayProgRecord.h"

#include <QGridLayout>
#include <QLabel>

namespace {
constexpr int kTemplate = 217;

MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table = ShiftTable();
  setup.rightKey = QStringLiteral("MPG002");
  setup.title = QStringLiteral("Schichtplan");
  setup.codeId = IDC_SP_CODE;
  setup.nameId = IDC_SP_NAME;
  setup.listId = IDC_SP_LIST;
  setup.addId = IDC_SP_ADD;
  setup.deleteId = IDC_SP_DELETE;
  setup.nameWidth = 185;
  setup.refuseExistingCode = false;  // a known number updates its plan
  setup.proposeNextCode = true;
  setup.headingClicks = true;
  setup.helpButton = true;
  setup.addLeavesOk = AddLeavesOk::Disabled;
  setup.invalidCodeMessage = QStringLiteral("Fehlerhafte Eingabe");
  setup.codeMessageIcon = MB_ICONINFORMATION;
  setup.codeMessageTitle = QStringLiteral("Fehler");
  return setup;
}
} // namespace

// Id 1134 belongs to the code field, so the labels jump over it: row 0 has 1133, row 1 has 1135
// and row 9 has 1143.
int ShiftRowLabelId(int k) { return k == 0 ? 1133 : 1134 + k; }

CShiftPlanDlg::CShiftPlanDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  BuildFrame(BuildForm());
  DeclareForm();
}

QWidget* CShiftPlanDlg::BuildForm()
{
  // A label with id 0 is not registered as a control, so no language text can be declared for it;
  // "Bis" is built this way.
  const auto label = [this](int id, const char* text) {
    auto* control = new QLabel(QString::fromUtf8(text));
    return id ? AddControl(id, control) : control;
  };
  auto* form = new QWidget;
  auto* grid = new QGridLayout(form);
  grid->addWidget(label(IDC_SP_LABEL_CODE, "Nr. :"), 0, 0);
  grid->addWidget(AddControl(IDC_SP_CODE, &m_editCode), 0, 1);
  grid->addWidget(label(IDC_SP_LABEL_NAME, "Name :"), 1, 0);
  grid->addWidget(AddControl(IDC_SP_NAME, &m_editName), 1, 1, 1, 2);
  grid->addWidget(label(IDC_SP_LABEL_STD_DAY_PLAN, "Standardtagesplan :"), 2, 0);
  grid->addWidget(AddControl(IDC_SP_STD_DAY_PLAN, &m_stdDayPlan), 2, 1, 1, 2);
  grid->addWidget(label(0, "Bis"), 3, 0);
  // The shift rows start below the four heading rows: row 0 stands in grid row 4, row 9 in 13. The
  // copy button follows in 14, and row 15 takes the spare height.
  for (int k = 0; k < kShiftRows; ++k) {
    grid->addWidget(AddControl(IDC_SP_TIME + k, &m_times[k]), 4 + k, 0);
    grid->addWidget(label(ShiftRowLabelId(k), "Tagesplan"), 4 + k, 1);
    grid->addWidget(AddControl(IDC_SP_DAY_PLAN + k, &m_dayPlans[k]), 4 + k, 2);
  }
  m_btnCopy.setText(QStringLiteral("\nKopieren"));
  grid->addWidget(AddControl(IDC_SP_COPY, &m_btnCopy), 4 + kShiftRows, 0);
  grid->setRowStretch(5 + kShiftRows, 1);
  return form;
}

void CShiftPlanDlg::DeclareForm()
{
  std::vector<MasterLabel> labels = {
    {IDC_SP_LABEL_CODE, "ID000122", false},
    {IDC_SP_LABEL_NAME, "ID000091", true},
    {IDC_SP_LABEL_STD_DAY_PLAN, "ID000196", true},
  };
  // The control ids of the ten rows run on from their base ids, so one loop declares the labels
  // and makes an edit of a time or day plan count as a change.
  for (int k = 0; k < kShiftRows; ++k) {
    labels.push_back({ShiftRowLabelId(k), "ID000197", true});
    CountAsChange(IDC_SP_TIME + k, EN_CHANGE);
    CountAsChange(IDC_SP_DAY_PLAN + k, CBN_SELCHANGE);
  }
  DeclareLabels(std::move(labels));
  for (const int id : {IDC_SP_CODE, IDC_SP_NAME})
    CountAsChange(id, EN_CHANGE);
  CountAsChange(IDC_SP_STD_DAY_PLAN, CBN_SELCHANGE);
  MapCommand(IDC_SP_COPY, BN_CLICKED, [this] { CopyAsNew(); });
}

void CShiftPlanDlg::OnInitForm()
{
  m_editCode.m_nLength = 3;
  // The limit is the width of the Name column, so a longer name cannot be typed in.
  m_editName.setMaxLength(Store().TextWidth(QStringLiteral("Name")));
  FillDayPlanLists();
}

// Every list holds the names of all day plans in name order.
void CShiftPlanDlg::FillDayPlanLists()
{
  CMasterDataStore dayPlans(DayProgTable());
  CDbTable table;
  // The table is opened first, and a day-plan table that cannot be opened leaves the lists empty.
  // The sort must come before the names are copied, because the list indexes and m_plans have to
  // agree.
  m_plans = table.Open(dayPlans.Def().table) ? dayPlans.List() : std::vector<MasterListRow>();
  SortByName(m_plans);
  QStringList names;
  for (const MasterListRow& plan : m_plans)
    names << CutTrailingBlanks(plan.name);
  m_stdDayPlan.addItems(names);
  for (QComboBox& list : m_dayPlans)
    list.addItems(names);
}

void CShiftPlanDlg::SelectDayPlan(QComboBox& list, int code)
{
  // The search is skipped for code 0, and index 0 stands when no plan matches. Without day plans
  // the list gets -1, which is no selection.
  int index = 0;
  for (int i = 0; code > 0 && i < static_cast<int>(m_plans.size()); ++i)
    if (m_plans[i].code == code) {
      index = i;
      break;
    }
  list.setCurrentIndex(m_plans.empty() ? -1 : index);
}

int CShiftPlanDlg::ChosenDayPlan(const QComboBox& list) const
{
  // The index is checked against m_plans, so an empty list or one without a selection gives 0, the
  // code for no day plan.
  const int index = list.currentIndex();
  return index >= 0 && index < static_cast<int>(m_plans.size()) ? m_plans[index].code : 0;
}

CShiftRecord CShiftPlanDlg::FormRecord() const
{
  CShiftRecord record;
  // The mask's placeholders are removed before the number is read, so a code with fewer than three
  // digits is still understood.
  record.code = LeadingInt(CMaskEdit::StripPlaceholders(m_editCode.text()).trimmed());
  record.name = m_editName.text();
  for (int k = 0; k < kShiftRows; ++k) {
    record.toTimes[k] = m_times[k].GetMinutes();
    record.tp[k] = ChosenDayPlan(m_dayPlans[k]);
  }
  record.stdTp = ChosenDayPlan(m_stdDayPlan);
  return record;
}

void CShiftPlanDlg::ClearRecord()
{
  m_editName.clear();
  SelectDayPlan(m_stdDayPlan, 0);
  for (int k = 0; k < kShiftRows; ++k) {
    SelectDayPlan(m_dayPlans[k], 0);
    m_times[k].SetMinutes(0);
  }
}

// A time stored as "no time" shows as an empty field.
void CShiftPlanDlg::LoadRecord(const MasterRecord& row)
{
  const CShiftRecord record = ReadShiftRecord(row);
  m_editName.setText(record.name);
  // The empty field has to be set apart here, because 0 minutes is a real time, midnight, and
  // shows as such.
  for (int k = 0; k < kShiftRows; ++k) {
    if (record.toTimes[k] == kNoShiftTime)
      m_times[k].clear();
    else
      m_times[k].SetMinutes(record.toTimes[k]);
    SelectDayPlan(m_dayPlans[k], record.tp[k]);
  }
  SelectDayPlan(m_stdDayPlan, record.stdTp);
}

// A time field left with "_" (or beyond 23:59) is refused, not stored as -1.
bool CShiftPlanDlg::CheckRecord()
{
  if (RefuseBlankName(m_editName))
    return false;
  for (CTimeEdit& time : m_times) {
    // The check stops at the first bad time and puts the focus there, so the user corrects one
    // field after another.
    if (time.GetMinutes() < 0) {
      ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
      time.setFocus();
      return false;
    }
  }
  return true;
}

void CShiftPlanDlg::CollectValues(FieldValues& values)
{
  // Appends to the values already collected and leaves those in place.
  const FieldValues record = ShiftValues(FormRecord());
  values.insert(values.end(), record.begin(), record.end());
}

SaveResult CShiftPlanDlg::WriteRecord(int code, const FieldValues& values, int recNo)
{
  // The table is prepared before the base writes, because the ten day-plan fields need 40
  // characters in tp. When that fails the save is refused and the base is not called.
  return PrepareShiftTable() ? CMasterDataDlg::WriteRecord(code, values, recNo) : kSaveRefused;
}

bool CShiftPlanDlg::CanDelete(int code)
{
  if (!ShiftPlanInUse(code))
    return true;
  ShowMessage(QStringLiteral("Dieser Schichtplan wird noch verwendet. Eine Löschung ist daher nicht möglich."));
  return false;
}

