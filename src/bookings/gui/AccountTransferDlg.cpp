/*
 * Moves minutes between two time accounts of one person and day by storing a negative and a
 * positive correction together. LoadAccounts() reads the lines into m_lines, fills the grid in
 * that order and both selection boxes sorted by name, with the m_lines index as item data. OnOK()
 * turns the two choices back into lines through ChosenLine(), stores them and loads again, so the
 * boxes and m_lines must always be filled together.
 */
#include "bookings/gui/AccountTransferDlg.h"

#include "bookings/CountCorrStore.h"
#include "common/data/AccessRights.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTemplate = 176;
const QString kRightKey = QStringLiteral("MPK003");
} // namespace

CAccountTransferDlg::CAccountTransferDlg(QWidget* parent)
    : CAccountDayDlg(kTemplate, parent)
{
  // Without a main window the day stays empty.
  if (IMainFrame* frame = TheMainFrame())
    m_strDate = frame->CurrentDay();
  BuildControls();
}

void CAccountTransferDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Kontenumbuchung"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Von:"), AddControl(IDC_ACCTRANS_FROM, &m_from));
  form->addRow(QStringLiteral("Nach:"), AddControl(IDC_ACCTRANS_TO, &m_to));
  form->addRow(QStringLiteral("Wert:"), AddControl(IDC_ACCTRANS_AMOUNT, &m_amount));
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildDayRow(QStringLiteral("Tag")));
  layout->addWidget(AddControl(IDC_ACC_LIST, &m_list), 1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  SetUpList(125, "ID000244");
  resize(400, 440);
}

void CAccountTransferDlg::OnInitDialog()
{
  ShowDate();
  TranslateItem(IDC_ACC_DAY_GROUP, QStringLiteral("ID000271"));
  LoadAccounts();
  // Others only look.
  if (GetAccessLevel(kRightKey) != kFullAccess)
    m_btnOk.EnableButton(false);
}

// Both lists carry the list row of each entry, so accounts of one name stay apart.
void CAccountTransferDlg::LoadAccounts()
{
  if (!TakePerson())
    return;
  // Time accounts only, since the amount field delivers minutes.
  m_lines = ReadCorrectionLines(m_strPerson, m_strDate, AccountKind::Time);
  ShowLines(m_lines);
  // Indexes are sorted instead of the lines, because the grid shows m_lines in its own order. With
  // the names "B", "A" the order becomes 1, 0, and the entry "A" carries 1. The stable sort keeps
  // accounts of equal name in list order.
  std::vector<int> order(m_lines.size());
  for (int i = 0; i < static_cast<int>(order.size()); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return m_lines[a].name.compare(m_lines[b].name, Qt::CaseInsensitive) < 0; });
  for (QComboBox* list : {&m_from, &m_to}) {
    list->clear();
    for (const int line : order)
      list->addItem(m_lines[line].name, line);
    // Both boxes start on the first entry, so from and to are equal until the user picks another
    // account.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
  }
}

// Gives -1 for an empty box or an index outside m_lines, which callers must test before indexing.
int CAccountTransferDlg::ChosenLine(const QComboBox& list) const
{
  const int line = list.currentIndex() < 0 ? -1 : list.currentData().toInt();
  return line >= 0 && line < static_cast<int>(m_lines.size()) ? line : -1;
}

void CAccountTransferDlg::OnOK()
{
  if (GetAccessLevel(kRightKey) != kFullAccess || m_strPerson.isEmpty())
    return;
  const int from = ChosenLine(m_from);
  const int to = ChosenLine(m_to);
  // With one account on both sides, -30 and +30 would cancel out, so nothing is written.
  if (from < 0 || to < 0 || from == to)
    return;
  // A negative result stands for input that cannot be used. Zero passes this test.
  const int minutes = m_amount.GetMinutes();
  if (minutes < 0) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    m_amount.setFocus();
    return;
  }
  // Both halves in one write: a transfer is never stored half.
  const BookingResult result = CCountCorrStore().Store(
      m_strPerson, m_strDate, {{m_lines[from].column, -minutes}, {m_lines[to].column, minutes}},
      CorrectionMode::Add);
  ReportAndRefresh(result);
  // Reading again shows the stored corrections and also puts both boxes back to their first entry.
  LoadAccounts();
}

// Answers every notice as handled without acting on it, so a double click in the list starts no
// entry here; the list is refilled by OnOK() and by a change of day.
int CAccountTransferDlg::OnNotify(int, NotifyRecord&) { return 1; }
