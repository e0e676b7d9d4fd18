/*
 * Configures the shared cost record dialog for the Cost table, with a masked edit as code field
 * and a productive check box.
 */
#include "personnel/gui/CostCentreDlg.h"

#include "common/gui/MaskEdit.h"

namespace {
constexpr int kTemplate = 1065;
// Equals 192 * 65536 + 192 * 256 + 192, so all three colour parts are 192 and their byte order
// does not matter.
constexpr int kLightGrey = 12632256;

MasterDataSetup Setup()
{
  MasterDataSetup setup = OrganisationSetup(QStringLiteral("Cost"), QStringLiteral("MPG010"), QStringLiteral("Kostenstelle"));
  setup.codeWidth = 30;
  setup.nameWidth = 140;
  setup.nameHeading = QStringLiteral("Name");
  return setup;
}

// Creates the field on the heap and sets its length to 7 before the base constructor receives it.
CMaskEdit* CodeField()
{
  auto* code = new CMaskEdit;
  code->m_nLength = 7;
  return code;
}
} // namespace

CCostCentreDlg::CCostCentreDlg(QWidget* parent)
    : CCostRecordDlg(kTemplate, Setup(), {IDC_COST_PRODUCTIVE, "Produktiv", false, true, kLightGrey}, CodeField(), parent)
{
  DeclareLabels({
    {IDC_ORG_DEFINITION, "ID000090", false}, {IDC_ORG_CODE_LABEL, "ID000122", true},
    {IDC_ORG_NAME_LABEL, "ID000091", true},  {IDC_ORG_SHORT_LABEL, "ID000184", true},
    {IDC_COST_FACTOR_LABEL, "ID000231", true}, {IDC_COST_PRODUCTIVE, "ID000232", true},
  });
}
