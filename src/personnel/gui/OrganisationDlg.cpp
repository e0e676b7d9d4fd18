/*
 * Builds the input form that the organisation tables share and adds their checks and list look to
 * the master-data base. A derived dialog passes its setup and look to the constructor, then calls
 * BuildDefinition, which creates the boxes, declares the fields and puts the form into the frame.
 * The init overrides then adjust title and list, and CheckRecord turns back a record without a
 * name.
 */
#include "personnel/gui/OrganisationDlg.h"

#include "common/data/LangText.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
const QString kError = QStringLiteral("Fehler");

class RightAlignedDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    // The base call fills the option from the model, alignment included, so the change has to come
    // after it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
};
} // namespace

MasterDataSetup OrganisationSetup(const QString& table, const QString& rightKey, const QString& caption)
{
  MasterDataSetup setup;
  setup.table.table = table;
  setup.rightKey = rightKey;
  setup.title = caption;
  setup.codeId = IDC_ORG_CODE;
  setup.nameId = IDC_ORG_NAME;
  setup.refuseExistingCode = false;
  setup.invalidCodeMessage = QStringLiteral("Fehlerhafte Eingabe");
  setup.codeMessageIcon = MB_ICONINFORMATION;
  setup.codeMessageTitle = kError;
  return setup;
}

// The base gets a copy of setup, which is why its right key and title can still be read here.
COrganisationDlg::COrganisationDlg(int templateId, MasterDataSetup setup, OrganisationLook look, QWidget* parent)
    : CMasterDataDlg(templateId, setup, parent)
    , m_look(look)
    , m_strRightKey(setup.rightKey)
{
  setWindowTitle(setup.title);
}

QGridLayout* COrganisationDlg::BuildDefinition(QLineEdit* code, const QString& nameLabel, const QString& shortLabel)
{
  auto* form = new QWidget;
  auto* outer = new QVBoxLayout(form);
  auto* group = AddControl(IDC_ORG_DEFINITION, new QGroupBox(QStringLiteral("Definition")));
  outer->addWidget(group);
  outer->addStretch();
  auto* grid = new QGridLayout(group);
  AddRow(grid, IDC_ORG_CODE_LABEL, QStringLiteral("Nr. :"), IDC_ORG_CODE, code);
  AddRow(grid, IDC_ORG_NAME_LABEL, nameLabel, IDC_ORG_NAME, new QLineEdit);
  std::vector<MasterField> fields{{IDC_ORG_NAME, "Name", FieldKind::Text}};
  if (!shortLabel.isEmpty()) {
    AddRow(grid, IDC_ORG_SHORT_LABEL, shortLabel, IDC_ORG_SHORT, new QLineEdit);
    fields.push_back({IDC_ORG_SHORT, "Shortname", FieldKind::Text});
    CountAsChange(IDC_ORG_SHORT, EN_CHANGE);
  }
  DeclareFields(std::move(fields));
  BuildFrame(form);
  CountAsChange(IDC_ORG_CODE, EN_CHANGE);
  CountAsChange(IDC_ORG_NAME, EN_CHANGE);
  return grid;
}

// The row goes below the last one. A new QGridLayout already counts one row, so the number lands
// in row 1, the name in row 2, and row 0 stays empty without taking height.
void COrganisationDlg::AddRow(QGridLayout* grid, int labelId, const QString& label, int id, QWidget* field)
{
  const int row = grid->rowCount();
  grid->addWidget(AddControl(labelId, new QLabel(label)), row, 0);
  grid->addWidget(AddControl(id, field), row, 1);
}

void COrganisationDlg::RefuseInput(int id)
{
  ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, kError);
  if (QWidget* field = GetDlgItem(id))
    field->setFocus();
}

void COrganisationDlg::MoveListToFirstRow()
{
  if (List().rowCount() > 0)
    List().setCurrentCell(0, 0);
}

void COrganisationDlg::OnInitDialog()
{
  CMasterDataDlg::OnInitDialog();
  QString title = m_strRightKey;
  // The key goes into Lookup in the same variable that is then used as the title; when the lookup
  // fails, the title set before stays.
  if (m_look.titleWithoutBlank && CLangText().Lookup(title))
    setWindowTitle(title);
}

void COrganisationDlg::OnInitForm()
{
  List().verticalHeader()->setDefaultSectionSize(m_look.rowHeight);
  // The view does not take ownership of a delegate; the list as its parent deletes it.
  if (m_look.numbersRight)
    List().setItemDelegateForColumn(0, new RightAlignedDelegate(&List()));
}

// A name of blanks counts as empty.
bool COrganisationDlg::CheckRecord()
{
  if (!GetDlgItemText(IDC_ORG_NAME).trimmed().isEmpty())
    return true;
  ShowMessage(QStringLiteral("Bitte einen Bezeichner eingeben."), MB_OK | MB_ICONINFORMATION, kError);
  GetDlgItem(IDC_ORG_NAME)->setFocus();
  return false;
}
