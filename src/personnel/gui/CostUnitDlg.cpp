/*
 * Fits the common cost form to cost units: it names the table and the texts, sets the list widths,
 * and asks for a numeric flag that starts unchecked. Records are written through SaveCostUnit.
 */
#include "personnel/gui/CostUnitDlg.h"

#include "personnel/OrganisationValues.h"

#include <QLineEdit>

namespace {
constexpr int kTemplate = 1422;
// 0xFFFFFF, that is 255 in all three colour bytes.
constexpr int kWhite = 16777215;

MasterDataSetup Setup()
{
  MasterDataSetup setup = OrganisationSetup(QStringLiteral("Projects"), QStringLiteral("MPG017"), QStringLiteral("Kostenträger"));
  setup.codeWidth = 30;
  setup.nameWidth = 300;
  setup.nameHeading = QStringLiteral("Name");
  return setup;
}
} // namespace

CCostUnitDlg::CCostUnitDlg(QWidget* parent)
    : CCostRecordDlg(kTemplate, Setup(), {IDC_COST_DEFAULT_PROJECT, "Standardprojekt", true, false, kWhite}, new QLineEdit,
                     parent)
{
  DeclareLabels({
    {IDC_ORG_DEFINITION, "ID000090", false}, {IDC_ORG_CODE_LABEL, "ID000122", true},
    {IDC_ORG_NAME_LABEL, "ID000091", true},  {IDC_ORG_SHORT_LABEL, "ID000184", true},
    {IDC_COST_FACTOR_LABEL, "ID000231", true},
  });
}

SaveResult CCostUnitDlg::WriteRecord(int code, const FieldValues& values, int recNo)
{
  // The flag is passed on its own although the values already hold it as 1 or 0 from
  // CollectValues.
  return SaveCostUnit(Store(), code, values, FlagChecked(), recNo);
}
