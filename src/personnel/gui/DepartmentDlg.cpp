/*
 * Builds the department form from a table of service-kind codes and two vacation fields, and moves
 * both to and from the record. The same table drives the constructor, LoadRecord and
 * CollectValues, so control, label and column stay together. CheckRecord parses the vacation
 * fields to refuse bad input, and CollectValues parses them again to get the values to store.
 * ClearRecord empties the vacation fields and leaves the codes standing.
 */
#include "personnel/gui/DepartmentDlg.h"

#include "common/gui/DateEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/SeparatorStatic.h"
#include "personnel/OrganisationValues.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {
constexpr int kTemplate = 190;

// The service-kind codes: kept by "&Hinzufügen", so they are no plain
// fields of the base.
struct ServiceKind {
  int id;
  int labelId;
  const char* label;
  const char* column;
};
// One entry gives a code its edit, label, loading and saving: the second shows "Ist:" beside its
// edit and reads and writes the column "Ist". A new entry also needs a line in DeclareLabels if
// its label is to be declared like the others.
constexpr ServiceKind kServiceKinds[] = {
  {IDC_DEP_TARGET, 1043, "Soll:", "Soll"},          {IDC_DEP_ACTUAL, 1044, "Ist:", "Ist"},
  {IDC_DEP_BALANCE, 1173, "Saldo:", "Saldo"},       {IDC_DEP_CUT, 1174, "pos. Kapp:", "KappP"},
  {IDC_DEP_SAVETIME, 1198, "Vorholzeit:", "Savetime"},
};
constexpr int kServiceKindWidth = 6;

MasterDataSetup Setup()
{
  MasterDataSetup setup = OrganisationSetup(QStringLiteral("Deps"), QStringLiteral("MPG009"),
                                            QStringLiteral("Abteilungesdefinition"));
  setup.codeWidth = 40;
  setup.nameWidth = 180;
  setup.headingClicks = true;
  setup.helpButton = true;
  setup.deleteFormCode = true;
  return setup;
}
} // namespace

CDepartmentDlg::CDepartmentDlg(QWidget* parent)
    : COrganisationDlg(kTemplate, Setup(), {16, true, false}, parent)
{
  auto* code = new CDigitEdit;
  code->m_nLength = 3;
  QGridLayout* grid = BuildDefinition(code, QStringLiteral("Name :"));
  // The separator takes the next free row and spans label and edit column, so the rows added after
  // it form a block below it. The vacation separator does the same.
  grid->addWidget(AddControl(IDC_DEP_KINDS, new CSeparatorStatic(QStringLiteral("Leistungsart"))), grid->rowCount(), 0, 1, 2);
  for (const ServiceKind& kind : kServiceKinds) {
    auto* edit = new QLineEdit;
    edit->setMaxLength(kServiceKindWidth);
    AddRow(grid, kind.labelId, QString::fromUtf8(kind.label), kind.id, edit);
    // Has to be repeated for each code, since these edits are not among the base's plain fields.
    CountAsChange(kind.id, EN_CHANGE);
  }
  grid->addWidget(AddControl(IDC_DEP_VACATION, new CSeparatorStatic(QStringLiteral("Urlaub"))), grid->rowCount(), 0, 1, 2);
  m_pDeadline = new CDateEdit;
  m_pDeadline->m_nLength = 6;
  AddRow(grid, 1201, QStringLiteral("Urlaub nehmen bis:"), IDC_DEP_DEADLINE, m_pDeadline);
  AddRow(grid, 1199, QStringLiteral("min. Anzahl an Tagen:"), IDC_DEP_MINDAYS, new QLineEdit);
  for (const int id : {IDC_DEP_DEADLINE, IDC_DEP_MINDAYS})
    CountAsChange(id, EN_CHANGE);
  DeclareLabels({
    {IDC_ORG_DEFINITION, "ID000090", false}, {IDC_DEP_KINDS, "ID000227", false},
    {IDC_DEP_VACATION, "MPO006", false}, {IDC_ORG_CODE_LABEL, "ID000122", true}, {IDC_ORG_NAME_LABEL, "ID000091", true},
    {1043, "ID000012", true},         {1044, "ID000013", true},                {1173, "ID000036", true},
    {1174, "ID000229", true},         {1198, "ID000228", true},                {1199, "ID000230", true},
  });
}

void CDepartmentDlg::ClearRecord()
{
  m_pDeadline->clear();
  SetDlgItemText(IDC_DEP_MINDAYS, QString());
}

void CDepartmentDlg::LoadRecord(const MasterRecord& record)
{
  for (const ServiceKind& kind : kServiceKinds)
    SetDlgItemText(kind.id, record.Field(QString::fromLatin1(kind.column)).trimmed());
  m_pDeadline->SetDate(record.Field(QStringLiteral("HolidayTo")).trimmed());
  SetDlgItemText(IDC_DEP_MINDAYS, record.Field(QStringLiteral("HolidayMin")).trimmed());
}

// The base check runs first, then the deadline, then the minimum. The first refusal ends the
// check, so the user is told of one field at a time.
bool CDepartmentDlg::CheckRecord()
{
  if (!COrganisationDlg::CheckRecord())
    return false;
  // Both results are dropped at the end; here it matters only whether the texts can be read.
  QString deadline;
  QVariant minimum;
  if (!ReadDeadline(m_pDeadline->text(), deadline)) {
    RefuseInput(IDC_DEP_DEADLINE);
    return false;
  }
  if (!ReadHolidayMin(GetDlgItemText(IDC_DEP_MINDAYS), minimum)) {
    RefuseInput(IDC_DEP_MINDAYS);
    return false;
  }
  return true;
}

void CDepartmentDlg::CollectValues(FieldValues& values)
{
  for (const ServiceKind& kind : kServiceKinds)
    values.emplace_back(QString::fromLatin1(kind.column), GetDlgItemText(kind.id));
  QString deadline;
  QVariant minimum;
  // Not tested again, as CheckRecord refuses texts that these two functions cannot read.
  ReadDeadline(m_pDeadline->text(), deadline);
  ReadHolidayMin(GetDlgItemText(IDC_DEP_MINDAYS), minimum);
  values.emplace_back(QStringLiteral("HolidayTo"), deadline);
  values.emplace_back(QStringLiteral("HolidayMin"), minimum);
}
