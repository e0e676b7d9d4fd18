/*
 * Runs a dialog that edits the records of one table, with a list beside a form for the current
 * record. MasterDataSetup holds what differs between tables, and calls such as OnInitForm,
 * CheckRecord and CollectValues sit at fixed points of the common paths. Choosing a row reads its
 * record into the form; OK collects the form, checks it, writes it and updates the list row.
 * m_bFilling is set while code fills controls, so that this neither reloads the form nor counts as
 * an edit. m_bNewRecord and m_nLoadedRecNo tell the next save which record is meant.
 */
#include "common/gui/MasterDataDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/ColumnFit.h"
#include "common/data/LangText.h"
#include "common/format/StoredColor.h"
#include "common/gui/ColorButton.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/NumberEdit.h"
#include "common/gui/RefusedStore.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The kind of record a list row shows, in a table of several kinds.
constexpr int kTypeRole = Qt::UserRole + 1;

// Restores a flag when a scope ends.
class FlagScope {
public:
  // The old value is saved before the flag is set, so scopes can nest: FillList sets the flag and
  // calls ShowListRow, whose scope restores true, and only the outermost one restores false.
  explicit FlagScope(bool& flag)
      : m_flag(flag)
      , m_before(flag)
  {
    flag = true;
  }
  ~FlagScope() { m_flag = m_before; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& m_flag;
  bool m_before;
};

QString CodeText(const QString& text) { return CMaskEdit::StripPlaceholders(text).trimmed(); }

} // namespace

bool RefuseBlankName(QLineEdit& name)
{
  if (!name.text().trimmed().isEmpty())
    return false;
  ShowMessage(QStringLiteral("Bitte einen Bezeichner eingeben."), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
  name.setFocus();
  return true;
}

// The table is taken from m_setup, as setup has already been moved from; m_setup must therefore be
// declared before m_store.
CMasterDataDlg::CMasterDataDlg(int templateId, MasterDataSetup setup, QWidget* parent)
    : CAppDialog(templateId, parent)
    , m_setup(std::move(setup))
    , m_store(m_setup.table)
{
  MapCommand(m_setup.addId, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(m_setup.deleteId, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_MASTER_HELP, BN_CLICKED, [] { OnHelpButton(); });
}

void CMasterDataDlg::BuildFrame(QWidget* form)
{
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(AddControl(m_setup.listId, &m_list));
  top->addWidget(form, 1);
  layout->addLayout(top);
  layout->addLayout(EditorButtonRow({&m_btnAdd, m_setup.addId}, {&m_btnDelete, m_setup.deleteId}, {&m_btnOk, IDOK},
                                    {&m_btnCancel, IDCANCEL}, m_setup.cancelText, {&m_btnHelp, IDC_MASTER_HELP}));
  m_btnHelp.setVisible(m_setup.helpButton);
}

// The change is marked before the handler runs, so whatever the handler does to the OK button
// stands. An empty handler is allowed and only marks.
void CMasterDataDlg::CountAsChange(int id, int code, std::function<void()> handler)
{
  MapCommand(id, code, [this, handler = std::move(handler)] {
    MarkChanged();
    if (handler)
      handler();
  });
}

void CMasterDataDlg::OnHelpButton() { ShowHelpFile(QStringLiteral("Hlp/Quorvalis.chm")); }

// --- opening ---

void CMasterDataDlg::OnInitDialog()
{
  // Without access the dialog ends before the store is opened or anything is filled. m_bOpened
  // stays false until the last line, so nothing done on the way counts as a change.
  m_bOpened = false;
  m_nAccessLevel = GetAccessLevel(m_setup.rightKey);
  if (m_nAccessLevel == kNoAccess) {
    EndDialog(IDCANCEL);
    return;
  }
  FlagScope filling(m_bFilling);
  m_store.Open();
  ApplyTexts();
  m_list.SetColCount(m_setup.colorId ? 3 : 2);
  m_list.verticalHeader()->hide();
  m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.setSelectionMode(QAbstractItemView::SingleSelection);
  m_list.SetCellText(0, -1, m_setup.codeHeading);
  m_list.SetCellText(NameColumn(), -1, m_setup.nameHeading);
  m_list.setColumnWidth(0, m_setup.codeWidth);
  if (m_setup.colorId)
    m_list.setColumnWidth(1, 10);
  m_list.setColumnWidth(NameColumn(), m_setup.nameWidth);
  m_list.setFixedWidth(m_setup.codeWidth + (m_setup.colorId ? 10 : 0) + m_setup.nameWidth + 20);
  ArrangeButtons();
  OnInitForm();
  FillList();
  SelectRow(0);
  // The flag silences the grid's row notice during SelectRow, so the first record has to be loaded
  // explicitly.
  LoadCurrentRow();
  const bool full = m_nAccessLevel == kFullAccess;
  m_btnAdd.EnableButton(full);
  m_btnDelete.EnableButton(full);
  m_btnOk.EnableButton(false);
  m_bOpened = true;
}

void CMasterDataDlg::ApplyTexts()
{
  QString title = m_setup.rightKey;
  setWindowTitle(CLangText().Lookup(title) ? title + QLatin1Char(' ') : m_setup.title);
  for (const MasterLabel& label : m_labels)
    TranslateItem(label.id, QString::fromLatin1(label.key), label.colon ? QStringLiteral(":") : QString());
}

// A text field takes at most what its column holds, so the server never cuts it.
void CMasterDataDlg::ArrangeButtons()
{
  GiveCommonSize({&m_btnAdd, &m_btnDelete, &m_btnOk, &m_btnCancel});
}

// --- the list ---

void CMasterDataDlg::FillList()
{
  FlagScope filling(m_bFilling);
  m_list.setRowCount(0);
  std::vector<MasterListRow> rows = m_store.List();
  if (m_setup.listByName)
    SortByName(rows);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    ShowListRow(row, rows[row]);
}

void CMasterDataDlg::ShowListRow(int row, const MasterListRow& values)
{
  FlagScope filling(m_bFilling);
  // The text is set first because a new row has no cell yet, and item() would give null for it.
  m_list.SetCellText(0, row, QString::number(values.code));
  m_list.item(row, 0)->setData(kTypeRole, values.type);
  m_list.SetCellText(NameColumn(), row, values.name);
  if (!m_setup.colorId)
    return;
  m_list.SetCellText(1, row, QString());
  QTableWidgetItem* cell = m_list.item(row, 1);
  const QColor color = ColorFromStored(values.color);
  // The stored number is kept beside the brush because SortListByName rebuilds its rows from the
  // cells.
  cell->setData(Qt::UserRole, values.color);
  cell->setBackground(color.isValid() ? QBrush(color) : QBrush());
}

void CMasterDataDlg::SelectRow(int row)
{
  // Only moves the selection: with m_bFilling set the grid's notice is ignored and the form keeps
  // its content. A row outside the list, such as 0 in an empty one, changes nothing.
  FlagScope filling(m_bFilling);
  if (row >= 0 && row < m_list.rowCount())
    m_list.setCurrentCell(row, 0);
}

int CMasterDataDlg::RowOfCode(int code, const QString& type) const
{
  for (int row = 0; row < m_list.rowCount(); ++row)
    if (m_list.GetCellText(0, row).toInt() == code && RowType(row) == type)
      return row;
  return -1;
}

QString CMasterDataDlg::RowType(int row) const
{
  const QTableWidgetItem* cell = m_list.item(row, 0);
  return cell ? cell->data(kTypeRole).toString() : QString();
}

void CMasterDataDlg::SortListByName()
{
  // All rows are copied first because writing them back in the new order overwrites cells that are
  // still needed. The colour is -1 where the list has no colour column.
  std::vector<MasterListRow> rows;
  for (int row = 0; row < m_list.rowCount(); ++row)
    rows.push_back({m_list.GetCellText(0, row).toInt(), m_list.GetCellText(NameColumn(), row),
                    m_setup.colorId ? m_list.item(row, 1)->data(Qt::UserRole).toInt() : -1, RowType(row)});
  SortByName(rows);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    ShowListRow(row, rows[row]);
}

int CMasterDataDlg::SortedRowOfCode(int code)
{
  SortListByName();
  return RowOfCode(code, FormType());
}

int CMasterDataDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != m_setup.listId)
    return CAppDialog::OnNotify(code, record);
  // Moving to another row replaces the form at once, unsaved edits included, since LoadCurrentRow
  // does not ask.
  if (code == NM_GRID_ROWCHANGED && !m_bFilling) {
    LoadCurrentRow();
    return 1;
  }
  if (code == NM_GRID_HEADINGCLICKED && m_setup.headingClicks) {
    // Heading numbers count from 1: value 1 is the code column 0, which reads the list again from
    // the store, while the name column sorts the rows already shown. A click on the colour heading
    // only goes back to the first row.
    const int column = record.value[0] - 1;
    if (column == 0)
      FillList();
    else if (column == NameColumn() && m_list.rowCount() > 1)
      SortListByName();
    SelectRow(0);
    LoadCurrentRow();
    return 1;
  }
  return CAppDialog::OnNotify(code, record);
}

// --- the form ---

void CMasterDataDlg::LoadCurrentRow()
{
  const int row = m_list.currentRow();
  MasterRecord record;
  // With no current row or a failed read, the form, m_nLoadedRecNo and the OK button stay as they
  // were.
  if (row < 0 || !m_store.Read(m_list.GetCellText(0, row).toInt(), record, RowType(row)))
    return;
  LoadFields(record);
  m_nLoadedRecNo = record.recNo;
  m_bNewRecord = false;
  m_btnOk.EnableButton(false);
}

void CMasterDataDlg::LoadFields(const MasterRecord& record)
{
  FlagScope filling(m_bFilling);
  SetDlgItemText(m_setup.codeId, record.Field(m_setup.table.codeColumn).trimmed());
  for (const MasterField& field : m_fields) {
    const QString value = record.Field(QString::fromLatin1(field.column));
    QWidget* control = GetDlgItem(field.id);
    // The casts below are unchecked, so the kind of a MasterField must match the class of the
    // control behind its id.
    switch (field.kind) {
    case FieldKind::Text: SetDlgItemText(field.id, value.trimmed()); break;
    case FieldKind::Mask: static_cast<CMaskEdit*>(control)->SetText(value.trimmed()); break;
    case FieldKind::Number: static_cast<CNumberEdit*>(control)->SetNumberText(value.trimmed()); break;
    case FieldKind::Check: static_cast<QCheckBox*>(control)->setChecked(value.trimmed() == u"T"); break;
    case FieldKind::Color: static_cast<CColorButton*>(control)->SetColor(StoredColorFromText(value)); break;
    }
  }
  LoadRecord(record);
}

void CMasterDataDlg::ClearFields()
{
  FlagScope filling(m_bFilling);
  SetDlgItemText(m_setup.codeId, QString());
  for (const MasterField& field : m_fields) {
    QWidget* control = GetDlgItem(field.id);
    if (auto* check = qobject_cast<QCheckBox*>(control))
      check->setChecked(false);
    else if (auto* color = qobject_cast<CColorButton*>(control))
      color->SetColor(kAutomaticColor);
    else
      SetDlgItemText(field.id, QString());
  }
  ClearRecord();
}

// Text that is no number gives 0, which RefuseCode treats as invalid; "7__" gives 7.
int CMasterDataDlg::FormCode() const { return CodeText(GetDlgItemText(m_setup.codeId)).toInt(); }

int CMasterDataDlg::FormColor() const
{
  const auto* button = qobject_cast<const CColorButton*>(GetDlgItem(m_setup.colorId));
  return button ? button->GetColor() : kAutomaticColor;
}

FieldValues CMasterDataDlg::FieldValuesOfForm() const
{
  FieldValues values;
  for (const MasterField& field : m_fields) {
    const QString column = QString::fromLatin1(field.column);
    QWidget* control = GetDlgItem(field.id);
    switch (field.kind) {
    case FieldKind::Text: values.emplace_back(column, GetDlgItemText(field.id)); break;
    case FieldKind::Mask: values.emplace_back(column, CodeText(GetDlgItemText(field.id))); break;
    // A number too big for int, such as 99999999999, becomes 0 here; RefuseUnfitValue tests the
    // text itself before anything is written.
    case FieldKind::Number: values.emplace_back(column, static_cast<CNumberEdit*>(control)->GetText().trimmed().toInt()); break;
    case FieldKind::Check:
      values.emplace_back(column, static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
      break;
    case FieldKind::Color: values.emplace_back(column, static_cast<CColorButton*>(control)->GetColor()); break;
    }
  }
  return values;
}

void CMasterDataDlg::MarkChanged()
{
  if (m_bOpened && !m_bFilling && m_nAccessLevel == kFullAccess)
    m_btnOk.EnableButton(true);
}

void CMasterDataDlg::OnGridEditing(int id)
{
  MarkChanged();
  CAppDialog::OnGridEditing(id);
}

// --- the buttons ---

void CMasterDataDlg::OnAdd()
{
  if (m_nAccessLevel != kFullAccess)
    return;
  // Nothing is written yet: the flag makes the save pass -1 as record number and, where existing
  // numbers are refused, makes RefuseCode refuse every number in use.
  m_bNewRecord = true;
  ClearFields();
  if (const int next = m_setup.proposeNextCode ? m_store.NextFreeCode() : 0; next > 0) {
    FlagScope filling(m_bFilling);
    SetDlgItemText(m_setup.codeId, QString::number(next));
  }
  if (QWidget* code = GetDlgItem(m_setup.codeId); code && m_setup.addFocusesCode) {
    // The focus comes before the selection because entering a mask edit rebuilds its text: with
    // length 3, "12" becomes "12_" with the cursor at 2, and selectAll then has to mark the
    // result.
    code->setFocus();
    // Typing replaces the proposed number instead of writing into it.
    if (auto* edit = qobject_cast<QLineEdit*>(code))
      edit->selectAll();
  }
  // ClearFields and the proposed number ran under m_bFilling, so they have not enabled OK; with
  // any other setting the button is left as it is.
  if (m_setup.addLeavesOk == AddLeavesOk::Enabled)
    MarkChanged();
  else if (m_setup.addLeavesOk == AddLeavesOk::Disabled)
    m_btnOk.EnableButton(false);
}

void CMasterDataDlg::CopyAsNew()
{
  m_bNewRecord = true;
  {
    FlagScope filling(m_bFilling);
    const int next = m_store.NextFreeCode();
    SetDlgItemText(m_setup.codeId, next > 0 ? QString::number(next) : QString());
    SetDlgItemText(m_setup.nameId, QString());
  }
  if (QWidget* code = GetDlgItem(m_setup.codeId))
    code->setFocus();
  m_btnOk.EnableButton(false);
}

bool CMasterDataDlg::RefuseCode(int code)
{
  QString message;
  QString title = m_setup.codeMessageTitle;
  if (code <= 0) {
    message = m_setup.invalidCodeMessage;
    if (!m_setup.invalidCodeTitle.isEmpty())
      title = m_setup.invalidCodeTitle;
  } else if (m_setup.refuseExistingCode) {
    const int recNo = m_store.FindRecNo(code);
    // A record may keep its own number: with record 17 loaded, a code found at 17 passes and one
    // found at 21 is refused. For a new record both are refused.
    if (recNo >= 0 && (recNo != m_nLoadedRecNo || m_bNewRecord))
      message = m_setup.existingCodeMessage;
  }
  // Null is the sign for accepted, so a setup message left null lets its case through without a
  // word.
  if (message.isNull())
    return false;
  ShowMessage(message, MB_OK | m_setup.codeMessageIcon, title);
  if (QWidget* field = GetDlgItem(m_setup.codeId))
    field->setFocus();
  return true;
}

int CMasterDataDlg::SaveRecord()
{
  // Read only holds on every path, not only on the disabled button.
  const int code = FormCode();
  if (m_nAccessLevel != kFullAccess || RefuseCode(code) || !CheckRecord())
    return kSaveRefused;
  // A table that cannot be created stores nothing; the table object has said why.
  if (!m_store.Open())
    return kSaveRefused;
  FieldValues values = FieldValuesOfForm();
  CollectValues(values);
  if (RefuseUnfitValue(values))
    return kSaveRefused;
  // With keepRowOnNewCode a loaded record is named by its record number, so it can still be meant
  // after its code was changed in the form; otherwise -1 stands for no record.
  const int recNo = m_setup.keepRowOnNewCode && !m_bNewRecord ? m_nLoadedRecNo : -1;
  const SaveResult result = WriteRecord(code, values, recNo);
  if (result == kSaveRefused) {
    if (const DbError failure = m_store.LastError();
        !TellRefusedStore(failure, QStringLiteral("Der Eintrag konnte nicht gespeichert werden.")))
      ShowMessage(failure.message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return kSaveRefused;
  }
  // From here the form holds a stored record. Without the new record number, RefuseCode would find
  // the code at a second OK and take it for another record's.
  m_bNewRecord = false;
  m_nLoadedRecNo = m_store.FindRecNo(code);
  return result;
}

bool CMasterDataDlg::RefuseUnfitValue(const FieldValues& values)
{
  for (const auto& [column, value] : values) {
    const auto field = std::find_if(m_fields.begin(), m_fields.end(), [&column = column](const MasterField& f) {
      return column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0;
    });
    const bool isName = column.compare(m_store.Def().nameColumn, Qt::CaseInsensitive) == 0;
    // Only what the user typed: values an editor builds itself keep their stored form.
    if (field == m_fields.end() && !isName)
      continue;
    QWidget* control = field != m_fields.end() ? GetDlgItem(field->id) : (isName ? GetDlgItem(m_setup.nameId) : nullptr);
    // A number field's value is its text: a number past the integers reads as 0.
    const bool number = field != m_fields.end() && field->kind == FieldKind::Number;
    const QString text = number ? static_cast<CNumberEdit*>(control)->GetText() : value.toString();
    const QString refusal = ColumnRefusal(m_store.Def().table, column, text, FieldCaption(control, column));
    if (refusal.isEmpty())
      continue;
    ShowMessage(refusal, MB_OK | MB_ICONSTOP);
    if (control)
      control->setFocus();
    return true;
  }
  return false;
}

void CMasterDataDlg::OnOK()
{
  const int listRow = m_list.currentRow();
  const int result = SaveRecord();
  if (result == kSaveRefused) {
    SelectRow(listRow);
    return;
  }
  // An update shows in the row of its number: another record's row when the
  // form took that record's number.
  const int codeRow = RowOfCode(FormCode(), FormType());
  // rowCount() is one past the last row, so a new record is appended: with 4 rows it goes to row
  // 4. For an update whose number is not in the list yet, RowOfCode gives -1 and the row selected
  // before the save is overwritten.
  int row = m_list.rowCount();
  if (result == kSaveUpdated)
    row = codeRow >= 0 ? codeRow : (listRow >= 0 ? listRow : row);
  ShowListRow(row, {FormCode(), GetDlgItemText(m_setup.nameId), FormColor(), FormType()});
  // Sorting can move the row, so it is looked up again by number and type. The form is not
  // reloaded.
  SelectRow(m_setup.listByName ? SortedRowOfCode(FormCode()) : row);
  m_btnOk.EnableButton(false);
}

void CMasterDataDlg::OnDelete()
{
  if (m_nAccessLevel != kFullAccess)
    return;
  if (m_setup.confirmDelete
      && ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Löschen"))
          != IDYES)
    return;
  const int row = m_list.currentRow();
  // With deleteFormCode the number and the type come from the form, so a record can be deleted
  // without a current row.
  if (row < 0 && !m_setup.deleteFormCode)
    return;
  const int code = m_setup.deleteFormCode ? FormCode() : m_list.GetCellText(0, row).toInt();
  if (!CanDelete(code))
    return;
  if (!m_store.Delete(code, m_setup.deleteFormCode ? FormType() : RowType(row)))
    TellRefusedStore(m_store.LastError(), QStringLiteral("Der Eintrag konnte nicht gelöscht werden."));
  // The list is read again after a failed delete too, so it follows the store either way.
  FillList();
  SelectRow(0);
  LoadCurrentRow();
  m_btnOk.EnableButton(false);
}
