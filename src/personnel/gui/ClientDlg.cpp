/*
 * Configures the shared organisation dialog for the FltGrp table: Setup supplies table, column
 * widths and add behaviour, and the constructor builds the fields before it declares their labels.
 */
#include "personnel/gui/ClientDlg.h"

#include <QLineEdit>

namespace {
constexpr int kTemplate = 1080;

MasterDataSetup Setup()
{
  MasterDataSetup setup = OrganisationSetup(QStringLiteral("FltGrp"), QStringLiteral("MPG016"), QStringLiteral("Filtergruppe"));
  setup.codeWidth = 30;
  setup.nameWidth = 140;
  setup.nameHeading = QStringLiteral("Name");
  setup.addLeavesOk = AddLeavesOk::Unchanged;
  setup.addFocusesCode = false;
  return setup;
}
} // namespace

CClientDlg::CClientDlg(QWidget* parent)
    : COrganisationDlg(kTemplate, Setup(), {18, false, true}, parent)
{
  BuildDefinition(new QLineEdit, QStringLiteral("Name :"), QStringLiteral("Kurzbez.:"));
  DeclareLabels({
    {IDC_ORG_DEFINITION, "ID000090", false}, {IDC_ORG_CODE_LABEL, "ID000122", false},
    {IDC_ORG_NAME_LABEL, "ID000244", true},  {IDC_ORG_SHORT_LABEL, "ID000184", true},
  });
}

// Clearing the record moves the list to its first row instead of emptying the fields here.
void CClientDlg::ClearRecord() { MoveListToFirstRow(); }
