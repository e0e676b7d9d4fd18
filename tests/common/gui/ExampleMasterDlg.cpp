/*
 * Sets up an editor for cost centres by describing it to its base class: Setup names the table,
 * ids and messages, and the constructor builds the form and declares its fields. The base then
 * calls back into OnInitForm, CheckRecord and CanDelete, where the last two return false to refuse
 * after telling the user why.
 */
#include "ExampleMasterDlg.h"

#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QLabel>

namespace {
// A free function, because its result goes to the base constructor, which runs before the members
// of the dialog exist.
MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table = {QStringLiteral("Cost"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Color")};
  setup.rightKey = QStringLiteral("MPX100");
  setup.title = QStringLiteral("Kostenstellen");
  setup.codeId = IDC_EXMASTER_CODE;
  setup.nameId = IDC_EXMASTER_NAME;
  setup.colorId = IDC_EXMASTER_COLOR;
  setup.proposeNextCode = true;
  setup.headingClicks = true;
  setup.invalidCodeMessage = QStringLiteral("Die Nummer ist ungültig.");
  setup.existingCodeMessage = QStringLiteral("Die Nummer gibt es bereits.");
  return setup;
}
} // namespace

CExampleMasterDlg::CExampleMasterDlg(QWidget* parent)
    : CMasterDataDlg(1998, Setup(), parent)
{
  auto* form = new QWidget;
  auto* layout = new QFormLayout(form);
  layout->addRow(QStringLiteral("Nr.:"), AddControl(IDC_EXMASTER_CODE, &m_editCode));
  layout->addRow(QStringLiteral("Kurzname:"), AddControl(IDC_EXMASTER_SHORT, &m_editShort));
  layout->addRow(AddControl(IDC_EXMASTER_LABEL_NAME, new QLabel(QStringLiteral("Name:"))),
                 AddControl(IDC_EXMASTER_NAME, &m_editName));
  m_checkProductive.setText(QStringLiteral("produktiv"));
  layout->addRow(AddControl(IDC_EXMASTER_PRODUCTIVE, &m_checkProductive));
  m_btnColor.setText(QStringLiteral("&Farbe"));
  layout->addRow(AddControl(IDC_EXMASTER_COLOR, &m_btnColor));
  // The form is handed over complete, and the declarations that follow use the ids registered
  // while it was built.
  BuildFrame(form);
  DeclareFields({
    {IDC_EXMASTER_SHORT, "Shortname", FieldKind::Text},
    {IDC_EXMASTER_NAME, "Name", FieldKind::Text},
    {IDC_EXMASTER_PRODUCTIVE, "PRODUKTIV", FieldKind::Check},
    {IDC_EXMASTER_COLOR, "Color", FieldKind::Color},
  });
  DeclareLabels({{IDC_EXMASTER_LABEL_NAME, "ID000091", true}});
  // Text fields report a change as EN_CHANGE, the check box and the colour button as BN_CLICKED.
  // The code field is in neither loop.
  for (const int id : {IDC_EXMASTER_SHORT, IDC_EXMASTER_NAME})
    CountAsChange(id, EN_CHANGE);
  for (const int id : {IDC_EXMASTER_PRODUCTIVE, IDC_EXMASTER_COLOR})
    CountAsChange(id, BN_CLICKED);
}

void CExampleMasterDlg::OnInitForm() { m_editCode.m_nLength = 7; }

bool CExampleMasterDlg::CheckRecord()
{
  // Trimmed, so a name of blanks counts as missing; the focus then goes to the field to be filled.
  if (!m_editName.text().trimmed().isEmpty())
    return true;
  ShowMessage(QStringLiteral("Bitte einen Namen eingeben."), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  m_editName.setFocus();
  return false;
}

bool CExampleMasterDlg::CanDelete(int code)
{
  if (code != kExampleCodeInUse)
    return true;
  ShowMessage(QStringLiteral("Die Nummer wird noch verwendet."), MB_OK | MB_ICONSTOP);
  return false;
}
