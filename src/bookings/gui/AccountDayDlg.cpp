#include "bookings/gui/AccountDayDlg.h"

#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

// Return in the last row has no next cell to move to: the list goes to the
// first row, where the window sends every ended entry, as from any other row.
void CCorrectionGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
  const int row = currentRow();
  const int col = currentColumn();
  CGridBase::closeEditor(editor, hint);
  if (hint == QAbstractItemDelegate::SubmitModelCache && row == rowCount() - 1 && currentRow() == row
      && currentColumn() == col)
    setCurrentCell(0, kColName);
}

CAccountDayDlg::CAccountDayDlg(int templateId, QWidget* parent)
    : CAppDialog(templateId, parent)
{
  m_date.m_nLength = 8;
  MapCommand(IDC_ACC_PREV_DAY, BN_CLICKED, [this] { OnPrevDay(); });
  MapCommand(IDC_ACC_NEXT_DAY, BN_CLICKED, [this] { OnNextDay(); });
  MapCommand(IDC_ACC_DATE, EN_KILLFOCUS, [this] { OnDateChanged(); });
  connect(qApp, &QApplication::focusChanged, this, [this](const QWidget* from) {
    if (m_bDayUnchecked && from && from == GetDlgItem(IDCANCEL))
      OnDateChanged();
  });
}

QLayout* CAccountDayDlg::BuildDayRow(const QString& dayLabel)
{
  auto* row = new QHBoxLayout;
  m_btnPrevDay.setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  m_btnPrevDay.setToolTip(QStringLiteral("Vortag"));
  m_btnNextDay.setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  m_btnNextDay.setToolTip(QStringLiteral("Folgetag"));
  row->addWidget(AddControl(IDC_ACC_PREV_DAY, &m_btnPrevDay));
  row->addWidget(AddControl(IDC_ACC_DATE, &m_date));
  row->addWidget(AddControl(IDC_ACC_NEXT_DAY, &m_btnNextDay));
  auto* group = AddControl(IDC_ACC_DAY_GROUP, new QGroupBox(dayLabel));
  group->setLayout(row);
  auto* outer = new QHBoxLayout;
  outer->addWidget(group);
  outer->addStretch();
  return outer;
}

void CAccountDayDlg::SetUpList(int nameWidth, const char* nameKey)
{
  const struct {
    const char* key;
    const char* text;
    int width;
  } columns[] = {{"ID000086", "Konto", 55}, {nameKey, "Bezeichner", nameWidth}, {"ID000037", "Summe", 55},
                 {"ID000088", "Korrektur", 55}};
  m_list.SetColCount(4);
  m_list.verticalHeader()->hide();
  m_list.verticalHeader()->setDefaultSectionSize(16);
  m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.setSelectionMode(QAbstractItemView::SingleSelection);
  int width = 0;
  for (int col = 0; col < 4; ++col) {
    m_list.SetCellText(col, -1, LangTextOr(columns[col].key, QString::fromUtf8(columns[col].text)));
    m_list.SetLayoutColumnWidth(col, columns[col].width);
    width += m_list.columnWidth(col);
  }
  m_list.setMinimumWidth(width + 24);
}

void CAccountDayDlg::ShowDate() { m_date.SetDate(m_strDate); }

bool CAccountDayDlg::TakePerson()
{
  IMainFrame* frame = TheMainFrame();
  if (!frame)
    return false;
  QString title = windowTitle();
  const qsizetype dash = title.indexOf(QStringLiteral(" - "));
  if (dash >= 0)
    title.truncate(dash);
  setWindowTitle(title + QStringLiteral(" - ") + frame->CurrentPersonName());
  // By the selector's number, never by the name: two persons may share one.
  const QString number = frame->CurrentPersonNumber();
  Snapshot person;
  if (!IsPlainInteger(number)
      || !theDatabase.Query(QStringLiteral("SELECT FileNr FROM persstam WHERE FileNr=?"), {number}, person)
      || person.rows.empty())
    return false;
  m_strPerson = person.rows.front()[0].value_or(QString()).trimmed();
  return true;
}

void CAccountDayDlg::ShowLines(const std::vector<CorrectionLine>& lines)
{
  m_list.setRowCount(0);
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const CorrectionLine& line = lines[row];
    m_list.SetCellText(kColAccount, row, line.account);
    m_list.SetCellText(kColName, row, line.name);
    m_list.SetCellText(kColSum, row, line.sum);
    m_list.SetCellText(kColCorrection, row, line.correction);
  }
  if (!lines.empty())
    m_list.setCurrentCell(0, kColAccount);
  m_list.RedrawAll();
}

void CAccountDayDlg::ReportAndRefresh(const BookingResult& result)
{
  if (const QString failure = BookingOutcomeMessage(result.outcome); !failure.isEmpty())
    ShowMessage(failure, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  else if (result.outcome != BookingOutcome::Refused && !result.recalculated)
    ShowMessage(QString::fromUtf8(kRecalculationFailedText), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  if (IMainFrame* frame = TheMainFrame())
    frame->RefreshViews();
}

void CAccountDayDlg::OnPrevDay()
{
  m_date.DecrementDay();
  TakeDateOfField();
}

void CAccountDayDlg::OnNextDay()
{
  m_date.IncrementDay();
  TakeDateOfField();
}

void CAccountDayDlg::TakeDateOfField()
{
  const QString date = m_date.GetDate();
  if (date.isEmpty())
    return;
  m_strDate = date;
  OnDayChanged();
}

// Leaving the field for another control or Enter in it loads its day. A
// text that is no day of the years the field takes is refused with a
// message and keeps the focus there: the list goes on showing the day it
// showed. Going to another window is not leaving the field; the focus comes
// back to it with the window. "Beenden" closes the window as its title
// bar's X does, whatever the field holds (a box at its click would keep it
// from being pressed): the field left for it is checked only when the
// focus goes on from it to another control.
void CAccountDayDlg::OnDateChanged()
{
  const QWidget* to = QApplication::focusWidget();
  if (!to || to->window() != this)
    return;
  m_bDayUnchecked = to == GetDlgItem(IDCANCEL);
  if (to != &m_date && !m_bDayUnchecked)
    LoadDateOfField();
}

void CAccountDayDlg::LoadDateOfField()
{
  if (!RefuseUnreadableDate(m_date, false))
    TakeDateOfField();
}

void CAccountDayDlg::keyPressEvent(QKeyEvent* event)
{
  if (m_date.hasFocus() && IsEnterPress(*event)) {
    LoadDateOfField();
    return;
  }
  CAppDialog::keyPressEvent(event);
}
