/*
 * Configures the shared organisation dialog for the CompGrp table; all behaviour of its own lies
 * in the settings that Setup hands to the base constructor.
 */
#include "personnel/gui/CompanyPartDlg.h"

#include <QLineEdit>

namespace {
constexpr int kTemplate = 1081;

// A free function, since its result is needed for the base constructor, before any member of the
// dialog exists.
MasterDataSetup Setup()
{
  MasterDataSetup setup = OrganisationSetup(QStringLiteral("CompGrp"), QStringLiteral("MPG015"), QStringLiteral("Firmenteil"));
  setup.codeWidth = 40;
  setup.nameWidth = 165;
  setup.headingClicks = true;
  setup.confirmDelete = false;
  setup.proposeNextCode = true;
  setup.addLeavesOk = AddLeavesOk::Disabled;
  return setup;
}
} // namespace

CCompanyPartDlg::CCompanyPartDlg(QWidget* parent)
    : COrganisationDlg(kTemplate, Setup(), {16, true, true}, parent)
{
  BuildDefinition(new QLineEdit, QStringLiteral("Name :"), QStringLiteral("Kurzbez.:"));
  DeclareLabels({
    {IDC_ORG_DEFINITION, "ID000090", false}, {IDC_ORG_CODE_LABEL, "ID000122", true},
    {IDC_ORG_NAME_LABEL, "ID000244", true},  {IDC_ORG_SHORT_LABEL, "ID000184", true},
  });
}

