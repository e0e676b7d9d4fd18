/*
 * Shows the account values of one person and day and writes back a correction typed into the list.
 * LoadAccounts() reads the lines for the current person, day and account kind into m_lines and
 * fills the grid, so grid row and m_lines index must stay the same. From there OnNotify() drives
 * the work: a double click reaches StartEntry(), a finished edit reaches StoreEntry(), which
 * parses, stores and reads that row again. m_bNotices is off while code fills cells, so that
 * filling is not taken for typing.
 */
#include "bookings/gui/AccountEditDlg.h"

#include "bookings/CountCorrStore.h"
#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "personnel/gui/ChangeCommentDlg.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 207;
const QString kRightKey = QStringLiteral("MPK003");
} // namespace

CAccountEditDlg::CAccountEditDlg(QWidget* parent)
    : CAccountDayDlg(kTemplate, parent)
{
  setModal(false);
  BuildControls();
  MapCommand(IDC_ACCEDIT_TIME, BN_CLICKED, [this] { OnModeChanged(); });
  MapCommand(IDC_ACCEDIT_COUNT, BN_CLICKED, [this] { OnModeChanged(); });
  MapCommand(IDC_ACCEDIT_COMMENT, BN_CLICKED, [this] { OnComment(); });
}

void CAccountEditDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Konteneditierung "));
  m_radioTime.setText(QStringLiteral("Zeitspeicher"));
  m_radioCount.setText(QStringLiteral("Zählspeicher"));
  m_radioTime.setChecked(true);
  auto* radios = new QButtonGroup(this);
  radios->addButton(&m_radioTime);
  radios->addButton(&m_radioCount);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(AddControl(IDC_ACCEDIT_TIME, &m_radioTime));
  kindRow->addWidget(AddControl(IDC_ACCEDIT_COUNT, &m_radioCount));
  auto* kindGroup = AddControl(IDC_ACCEDIT_KIND_GROUP, new QGroupBox(QStringLiteral("Kontentyp")));
  kindGroup->setLayout(kindRow);

  m_btnComment.setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  m_btnComment.setToolTip(QStringLiteral("Bemerkung"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  m_list.m_nEditableColumn = kColCorrection;

  auto* top = new QHBoxLayout;
  top->addLayout(BuildDayRow(QStringLiteral("Tag")));
  top->addWidget(kindGroup);
  top->addWidget(AddControl(IDC_ACCEDIT_COMMENT, &m_btnComment));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(AddControl(IDC_ACC_LIST, &m_list), 1);
  layout->addLayout(buttons);
  SetUpList(175, "ID000057");
  resize(420, 420);
}

// The day has to be in m_strDate before the list is first filled, because LoadAccounts() takes it
// from there and not from the day field.
void CAccountEditDlg::CreateModeless(const QString& date)
{
  m_strDate = date;
  show();
}

void CAccountEditDlg::OnInitDialog()
{
  // List notices stay off until the first fill is done. The rollback in LoadAccounts() puts back
  // the value it found, here false, so the flag is set to true explicitly at the end.
  m_bNotices = false;
  ShowDate();
  TranslateLabels();
  LoadAccounts();
  m_bNotices = true;
}

void CAccountEditDlg::TranslateLabels()
{
  TranslateItem(IDC_ACCEDIT_TIME, QStringLiteral("MPG013"));
  TranslateItem(IDC_ACCEDIT_COUNT, QStringLiteral("MPG014"));
  TranslateItem(IDC_ACC_DAY_GROUP, QStringLiteral("ID000007"));
  TranslateItem(IDC_ACCEDIT_KIND_GROUP, QStringLiteral("ID000089"));
  // Lookup() works in place: the string goes in as the key and comes back as the text. If it finds
  // nothing, the German title set in BuildControls() stays.
  QString title = kRightKey;
  if (CLangText().Lookup(title))
    setWindowTitle(title + QLatin1Char(' '));
}

bool CAccountEditDlg::FullAccess() const { return GetAccessLevel(kRightKey) == kFullAccess; }

void CAccountEditDlg::LoadAccounts(int row)
{
  // Restores the former state on every way out, including the early returns below, so a reload
  // from OnNotify() leaves notices on and the one from OnInitDialog() leaves them off.
  QScopedValueRollback<bool> off(m_bNotices, false);
  if (!TakePerson())
    return;
  const std::vector<CorrectionLine> lines = ReadCorrectionLines(m_strPerson, m_strDate, m_kind);
  // A single row is refreshed only if the new reading has as many lines as the old one. With 12
  // lines before and 13 now, row 5 could belong to another account, so the whole list is filled
  // again.
  if (row < 0 || row >= static_cast<int>(lines.size()) || lines.size() != m_lines.size()) {
    m_lines = lines;
    ShowLines(m_lines);
    return;
  }
  // Account and name keep their cells; just the two figures a correction can change are rewritten,
  // and m_lines follows so that ReopenEntry() later restores the right text.
  m_lines[row] = lines[row];
  m_list.SetCellText(kColSum, row, lines[row].sum);
  m_list.SetCellText(kColCorrection, row, lines[row].correction);
  m_list.RedrawAll();
}

void CAccountEditDlg::OnModeChanged()
{
  const AccountKind kind = m_radioCount.isChecked() ? AccountKind::Count : AccountKind::Time;
  // A click on the button that is already chosen reads nothing again.
  if (kind == m_kind)
    return;
  m_kind = kind;
  LoadAccounts();
}

void CAccountEditDlg::OnComment()
{
  if (m_strPerson.isEmpty())
    return;
  CChangeCommentDlg dialog(this);
  dialog.SetPerson(m_strPerson);
  dialog.SetDate(m_strDate);
  dialog.DoModal();
}

int CAccountEditDlg::OnNotify(int code, NotifyRecord& record)
{
  // Handled before the m_bNotices test, as this notice does not come from the list and must get
  // through whatever the list is doing.
  if (code == NM_REFRESH_BOOKINGS) {
    LoadAccounts();
    return 1;
  }
  if (record.idFrom != IDC_ACC_LIST)
    return CAccountDayDlg::OnNotify(code, record);
  if (!m_bNotices)
    return 1;
  // The notice counts columns from 1 and rows from 0: value[0] = 4 means column 3, which is
  // kColCorrection, while value[1] is used as the row unchanged.
  if (code == NM_GRID_DCLICKED)
    StartEntry();
  else if (code == NM_GRID_CELLEDITED && record.value[0] - 1 == kColCorrection)
    StoreEntry(record.value[1]);
  else if (code == NM_GRID_EDITMOVING)
    m_list.RedirectEdit(kColName, 0);
  return 1;
}

void CAccountEditDlg::StartEntry()
{
  if (!FullAccess() || m_list.currentColumn() != kColCorrection || m_list.currentRow() < 0)
    return;
  // The cell is emptied before the editor opens, so that typing starts afresh instead of adding to
  // the old figure. The old text is still in m_lines.
  m_list.SetCellText(kColCorrection, m_list.currentRow(), QString());
  m_list.StartEdit();
}

// The correction belongs to the day whose figures the list shows, never to
// a day typed into "Tag" and not loaded yet.
void CAccountEditDlg::StoreEntry(int row)
{
  if (row < 0 || row >= static_cast<int>(m_lines.size()) || m_strPerson.isEmpty() || !FullAccess())
    return;
  // The account kind decides how the text is read, so it must be the kind m_lines was loaded with;
  // OnModeChanged() changes both together.
  const std::optional<int> value = ParseCorrection(m_list.GetCellText(kColCorrection, row), m_kind);
  if (!value) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    ReopenEntry(row);
    return;
  }
  const BookingResult result =
      CCountCorrStore().Store(m_strPerson, m_strDate, {{m_lines[row].column, *value}}, CorrectionMode::Replace);
  ReportAndRefresh(result);
  // The row is read back whether or not the write succeeded, so the cell ends up with what is
  // stored and not with what was typed.
  LoadAccounts(row);
}

// The cell shows the stored correction again and opens once the list has
// finished moving to the next cell, which would otherwise report it again.
void CAccountEditDlg::ReopenEntry(int row)
{
  {
    QScopedValueRollback<bool> off(m_bNotices, false);
    m_list.SetCellText(kColCorrection, row, m_lines[row].correction);
  }
  // The window is the timer's context object, so the call is dropped if the window is destroyed
  // first. The list may have been refilled with fewer rows by then, hence the row test inside.
  QTimer::singleShot(0, this, [this, row] {
    if (row >= m_list.rowCount())
      return;
    m_list.setCurrentCell(row, kColCorrection);
    m_list.StartEdit();
  });
}

// Closing, not losing the focus, ends the window's open state: the next
// command then opens a new window instead of raising a hidden one.
void CAccountEditDlg::OnCancel()
{
  CAccountDayDlg::OnCancel();
  NotifyRecord record;
  SendNotify(this, kAccountEditClosedCode, record);
}
