/*
 * Shows one holiday group at a time and writes it back whole. A row change in the group list
 * reaches OnNotify, which has LoadSelectedGroup rebuild the grid; edits there only switch the
 * apply button on, and OnApply sends the rows to SaveHolidayGroup. The grid's cells are the record
 * being edited, except for the type, whose number is kept in m_typeNumbers beside the cell that
 * shows it. Code that refills or reselects the list raises m_bFilling first, so that the row
 * change does not load over the grid.
 */
#include "rules/HolidayDlg.h"

#include "calc/HolidayRows.h"
#include "common/data/AccessRights.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "common/gui/MasterDataDlg.h"
#include "common/gui/RefusedStore.h"
#include "platform/MessageBox.h"
#include "rules/RuleDialogOpening.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTemplate = 1061;
constexpr int kRowHeight = 16;
const QString kRightKey = QStringLiteral("MPG007");
// The side headings of the standard holidays (colour value 16440540).
const QColor kStandardShade(220, 220, 250);

struct ColumnDef {
  const char* caption;
  int width;
};
constexpr ColumnDef kColumns[kHolidayColumns] = {
  {"Feiertag", 175}, {"Datum", 55}, {"Gültig", 40}, {"1/2", 40}, {"Typ", 40}};

// Today's date starts with the four digits of its year.
QString TodaysYear() { return GetToday().left(4); }
} // namespace

CHolidayDlg::CHolidayDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Feiertage"));
  BuildControls();
  // The grid's EN_CHANGE offers the apply button while a cell is still being typed in; the end of
  // an edit arrives separately through OnNotify.
  MapCommand(IDC_HD_APPLY, BN_CLICKED, [this] { OnApply(); });
  MapCommand(IDC_HD_GRID, EN_CHANGE, [this] { OfferApply(); });
  MapCommand(IDC_HD_ADD, BN_CLICKED, [this] { OnNew(); });
  MapCommand(IDC_HD_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_HD_CLOSE, BN_CLICKED, [this] { EndDialog(IDCANCEL); });
  MapCommand(IDC_HD_HELP, BN_CLICKED, [] { CMasterDataDlg::OnHelpButton(); });
}

// The leading :: picks the free function; without it the method would call itself without end.
QString CHolidayDlg::RepentanceDay(int year) { return ::RepentanceDay(year); }

void CHolidayDlg::BuildControls()
{
  auto* fields = new QHBoxLayout;
  m_labelCode.setText(QStringLiteral("Nr. :"));
  m_labelName.setText(QStringLiteral("Name :"));
  fields->addWidget(AddControl(IDC_HD_LABEL_CODE, &m_labelCode));
  fields->addWidget(AddControl(IDC_HD_CODE, &m_editCode));
  fields->addWidget(AddControl(IDC_HD_LABEL_NAME, &m_labelName));
  fields->addWidget(AddControl(IDC_HD_NAME, &m_editName), 1);
  auto* group = new QVBoxLayout;
  group->addLayout(fields);
  group->addWidget(AddControl(IDC_HD_GRID, &m_grid), 1);

  auto* top = new QHBoxLayout;
  top->addWidget(AddControl(IDC_HD_LIST, &m_list));
  top->addLayout(group, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(EditorButtonRow({&m_btnAdd, IDC_HD_ADD}, {&m_btnDelete, IDC_HD_DELETE}, {&m_btnApply, IDC_HD_APPLY},
                                    {&m_btnClose, IDC_HD_CLOSE}, QStringLiteral("&Beenden"), {&m_btnHelp, IDC_HD_HELP}));
}

// --- opening ---

void CHolidayDlg::OnInitDialog()
{
  // Without access nothing below is set up, so the grid gets no rows and no group is read.
  m_nAccessLevel = OpenWithAccessLevel(*this, kRightKey);
  if (m_nAccessLevel == kNoAccess)
    return;
  m_editCode.m_nLength = 3;
  m_editName.setMaxLength(30);
  SetUpGroupList();
  SetUpHolidayGrid();
  GiveCommonSize({&m_btnAdd, &m_btnDelete, &m_btnApply, &m_btnClose});
  FillGroupList();
  {
    // The selection is made silently because LoadSelectedGroup follows at the end. That call also
    // serves an empty list, where no row change would come.
    const QScopedValueRollback filling(m_bFilling, true);
    if (m_list.rowCount() > 0)
      m_list.setCurrentCell(0, 0);
  }
  m_btnApply.EnableButton(false);
  m_btnAdd.EnableButton(FullAccess());
  m_btnDelete.EnableButton(FullAccess());
  LoadSelectedGroup();
}

void CHolidayDlg::SetUpGroupList()
{
  m_list.SetColCount(2);
  m_list.verticalHeader()->hide();
  m_list.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.SetCellText(0, -1, QStringLiteral("Nr."));
  m_list.SetCellText(1, -1, QStringLiteral("Bezeichner"));
  m_list.setColumnWidth(0, 40);
  m_list.setColumnWidth(1, 175);
  m_list.setFixedWidth(40 + 175 + 20);
}

void CHolidayDlg::SetUpHolidayGrid()
{
  m_grid.SetColCount(kHolidayColumns);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_grid.setRowCount(kGridRows);
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  // Starts with the row headings, both frame edges and 20 pixels to spare; the loop adds the
  // columns, 175 + 55 + 40 + 40 + 40 = 350.
  int width = m_grid.verticalHeader()->sizeHint().width() + 2 * m_grid.frameWidth() + 20;
  for (int col = 0; col < kHolidayColumns; ++col) {
    m_grid.SetCellText(col, -1, QString::fromUtf8(kColumns[col].caption));
    m_grid.setColumnWidth(col, kColumns[col].width);
    width += kColumns[col].width;
  }
  for (int row = 0; row < kGridRows; ++row) {
    // The text comes before the shading: Qt has no header item to colour until one has been set.
    m_grid.SetCellText(-1, row, QString::number(row + 1));
    if (row < kStandardHolidays)
      m_grid.verticalHeaderItem(row)->setBackground(kStandardShade);
    // Day and month with both dots, the same six characters that FillHolidayGrid cuts from a full
    // date.
    m_grid.SetCellMask(kColHolidayDate, row, QStringLiteral("99.99."));
    for (int col = kColInForce; col <= kColType; ++col) {
      // Written although empty, because item() in the next step returns null for a cell that has
      // no item yet.
      m_grid.SetCellText(col, row, QString());
      m_grid.item(row, col)->setTextAlignment(Qt::AlignCenter);
    }
    m_grid.SetCellType(kColInForce, row, CGridBase::CELLTYPE_CHECKBOX);
    m_grid.SetCellType(kColHalfDay, row, CGridBase::CELLTYPE_CHECKBOX);
    m_grid.SetCellType(kColType, row, CGridBase::CELLTYPE_SPIN);
  }
  m_grid.setMinimumWidth(width);
  // High enough for the heading and the 18 standard rows, 18 * 16 = 288 pixels; the group's own
  // rows are reached by scrolling.
  m_grid.setMinimumHeight(m_grid.horizontalHeader()->sizeHint().height() + kStandardHolidays * kRowHeight);
}

void CHolidayDlg::FillGroupList()
{
  // Emptying the list changes its current row, which must not load a group. The guard restores the
  // former value, so callers that select a row afterwards need a guard of their own.
  const QScopedValueRollback filling(m_bFilling, true);
  m_list.setRowCount(0);
  const std::vector<MasterListRow> groups = HolidayGroupList();
  for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
    m_list.SetCellText(0, row, QString::number(groups[row].code));
    m_list.SetCellText(1, row, groups[row].name);
  }
}

// --- the holiday grid ---

void CHolidayDlg::FillHolidayGrid(HolidayList list)
{
  int row = 0;
  // Stops at the end of the list or of the grid, whichever comes first; nodes past the thirtieth
  // are not shown.
  for (const HolidayNode* node = list.get(); node && row < kGridRows; node = node->next.get(), ++row) {
    m_grid.SetCellText(kColHolidayName, row, node->text);
    // Keeps day, month and both dots, "24.12." for Christmas Eve; the year is left out because a
    // group's dates are stored without regard to it.
    m_grid.SetCellText(kColHolidayDate, row, DateToDisplay(node->date).left(6));
    m_grid.SetCellText(kColInForce, row, QString::number(node->enabled));
    m_grid.SetCellText(kColHalfDay, row, QString::number(node->halfDay));
    m_grid.SetCellText(kColType, row, QString::number(node->type));
    // Types count from 1 in the list and from 0 here: type 3 is kept as 2, and SaveHolidayGroup
    // adds the 1 again.
    m_typeNumbers[row] = node->type - 1;
  }
  // Goes on from the row where the list ended, so nothing of the group shown before remains. A
  // date typed into such a row later is saved as type 1, since its type number is 0.
  for (; row < kGridRows; ++row) {
    for (int col = 0; col < kHolidayColumns; ++col)
      m_grid.SetCellText(col, row, QString());
    m_typeNumbers[row] = 0;
  }
  FreeHolidayList(list);
}

void CHolidayDlg::LoadSelectedGroup()
{
  // Without a current row the number stays empty, and the grid gets the same list that OnNew
  // shows.
  const int row = m_list.currentRow();
  const QString code = row >= 0 ? m_list.GetCellText(0, row) : QString();
  FillHolidayGrid(BuildHolidayList(TodaysYear().toInt(), code, kDialogHolidayList));
  m_btnApply.EnableButton(false);
  m_editCode.SetText(code);
  // The number of a listed group is locked; OnNew is what opens the field.
  m_editCode.setEnabled(false);
  m_editName.setText(row >= 0 ? m_list.GetCellText(1, row) : QString());
}

// Returns an entry for each of the thirty rows, blank ones included. The position carries meaning:
// FindBadHolidayDate answers with it as the grid row, and SaveHolidayGroup tells standard from own
// holidays by it.
std::vector<HolidayEntry> CHolidayDlg::GridEntries() const
{
  std::vector<HolidayEntry> entries;
  for (int row = 0; row < kGridRows; ++row) {
    const QString date = m_grid.GetCellText(kColHolidayDate, row);
    // An untouched date cell may still hold its mask; it becomes an empty date, which marks the
    // row as not to be stored. An empty tick box is not "1" and so counts as not in force.
    entries.push_back({m_grid.GetCellText(kColHolidayName, row), IsBlankDateText(date) ? QString() : date,
                       m_grid.GetCellText(kColInForce, row) == QLatin1String("1"),
                       LeadingInt(m_grid.GetCellText(kColHalfDay, row)), m_typeNumbers[row]});
  }
  return entries;
}

bool CHolidayDlg::ValidateDates()
{
  const int bad = FindBadHolidayDate(GridEntries());
  if (bad < 0)
    return true;
  ShowMessage(QStringLiteral("Falsche Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Error"));
  m_grid.setCurrentCell(bad, kColHolidayDate);
  m_grid.setFocus();
  return false;
}

void CHolidayDlg::StepType(int row, int step)
{
  // The type number runs in a ring from 0 to 5, shown as 1 to 6: a step up from 5 gives 6 and
  // wraps to 0, so the cell goes from "6" to "1"; a step down from 0 gives 5.
  int number = m_typeNumbers[row] + step;
  if (number > 5)
    number = 0;
  else if (number < 0)
    number = 5;
  m_typeNumbers[row] = number;
  m_grid.SetCellText(kColType, row, QString::number(number + 1));
}

// --- the buttons ---

void CHolidayDlg::OnApply()
{
  if (!FullAccess() || !ValidateDates())
    return;
  // The field's mask characters are removed before the number is read. An empty field reads as 0,
  // which is no group number, so nothing is saved.
  const int code = LeadingInt(CMaskEdit::StripPlaceholders(m_editCode.text()).trimmed());
  if (code == 0)
    return;
  DbError error;
  if (!SaveHolidayGroup(code, m_editName.text(), GridEntries(), &error)) {
    // TellRefusedStore reports the refusals it knows; for others the database's own message is
    // shown. Either way the method ends here with the grid and the apply button as they were, so
    // the user can try again.
    if (!TellRefusedStore(error, QStringLiteral("Die Feiertagsgruppe konnte nicht gespeichert werden.")))
      ShowMessage(error.message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  // Read again because the group may be new or renamed. Its row is then found by number, and
  // silently, as the grid already shows what was saved.
  FillGroupList();
  {
    const QScopedValueRollback filling(m_bFilling, true);
    for (int row = 0; row < m_list.rowCount(); ++row)
      if (m_list.GetCellText(0, row).toInt() == code)
        m_list.setCurrentCell(row, 0);
  }
  m_btnApply.EnableButton(false);
  m_editCode.setEnabled(false);
}

void CHolidayDlg::OfferApply()
{
  if (FullAccess())
    m_btnApply.EnableButton(true);
}

void CHolidayDlg::OnNew()
{
  if (!FullAccess())
    return;
  // The empty number asks for the list of no stored group. The group list keeps its selection
  // meanwhile, so OnDelete can return to that group when no number was entered.
  FillHolidayGrid(BuildHolidayList(TodaysYear().toInt(), QString(), kDialogHolidayList));
  m_btnApply.EnableButton(true);
  m_editCode.setEnabled(true);
  m_editCode.SetText(QString());
  m_editName.clear();
  m_editCode.setFocus();
}

void CHolidayDlg::OnDelete()
{
  if (!FullAccess())
    return;
  m_btnApply.EnableButton(false);
  m_editCode.setEnabled(false);
  // The number comes from the field and not from the selected row, since a new group has no row
  // yet.
  const int code = LeadingInt(CMaskEdit::StripPlaceholders(m_editCode.text()).trimmed());
  // No number (a new group not stored): nothing to delete, "<keine>" of the time groups is 0.
  if (code == 0) {
    LoadSelectedGroup();
    return;
  }
  // A time group without its holidays would calculate every holiday as a workday.
  if (const int timeGroup = TimeGroupUsingHolidayGroup(code)) {
    ShowMessage(QStringLiteral("Die Feiertagsgruppe %1 ist der Zeitgruppe %2 zugeordnet und kann nicht gelöscht werden.")
                    .arg(code)
                    .arg(timeGroup),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Löschen"));
    return;
  }
  DbError error;
  if (!DeleteHolidayGroup(code, &error)) {
    if (!TellRefusedStore(error, QStringLiteral("Die Feiertagsgruppe konnte nicht gelöscht werden.")))
      ShowMessage(error.message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  // Remembered before the refill, which empties the list and with it the current row.
  const int row = m_list.currentRow();
  FillGroupList();
  {
    const QScopedValueRollback filling(m_bFilling, true);
    // Selects the row that moved up into the gap: after deleting row 3 of 0 to 3, the limit is 2
    // and the new last row is taken. A missing selection, -1, becomes 0. An empty list must be
    // left out, as clamp needs an upper bound not below the lower one.
    if (m_list.rowCount() > 0)
      m_list.setCurrentCell(std::clamp(row, 0, m_list.rowCount() - 1), 0);
  }
  // Needed because the selection above was silent; for an emptied list it clears the number and
  // the name.
  LoadSelectedGroup();
}

// --- the grids' notices ---

int CHolidayDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom == IDC_HD_LIST) {
    if (code == NM_GRID_ROWCHANGED && !m_bFilling)
      LoadSelectedGroup();
    return 1;
  }
  if (record.idFrom != IDC_HD_GRID)
    return 1;
  // Notices count columns with the row heading as 0, so one is taken off; rows already match the
  // grid's index.
  const int col = record.value[0] - 1;
  const int row = record.value[1];
  switch (code) {
  case NM_GRID_CELLEDITED: OfferApply(); break;
  case NM_GRID_DCLICKED:
    // Names can be edited in each row, dates only from index 18, the nineteenth row, on: the dates
    // of the standard holidays are computed.
    if (FullAccess() && (col == kColHolidayName || (col == kColHolidayDate && row >= kStandardHolidays))) {
      m_grid.setCurrentCell(row, col);
      m_grid.StartEdit();
    }
    break;
  case NM_GRID_CELLTYPE:
    if (!FullAccess()) {
      // The grid ticked the box already: a read-only user changes nothing.
      if (record.value[7] == CGridBase::CELLTYPE_CHECKBOX)
        m_grid.SetCellText(col, row, m_grid.GetCellText(col, row) == QLatin1String("1") ? QStringLiteral("0")
                                                                                         : QStringLiteral("1"));
      break;
    }
    // Anything but a step up counts as a step down. A tick box needs no work here because the grid
    // has already changed it.
    if (col == kColType)
      StepType(row, record.value[4] == CGridBase::CTM_SPIN_UP ? 1 : -1);
    m_btnApply.EnableButton(true);
    break;
  default:
    break;
  }
  return 1;
}
