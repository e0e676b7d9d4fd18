/*
 * Shows a person's account totals as a read-only table of three blocks side by side. ShowAccounts
 * empties the table, settles the period, takes the person from the main frame and sums the day
 * results into entries. SetEntry then places each entry by its index, filling a block from top to
 * bottom before the next one starts. That works just because the entries arrive in ascending
 * order.
 */
#include "app/AccountPane.h"

#include "common/data/DbTable.h"
#include "common/gui/Notify.h"
#include "shell/AccountTotals.h"
#include "shell/FrameAccess.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

namespace {
// Seven rows in three blocks hold at most 21 entries.
constexpr int kRowsPerBlock = 7;
constexpr int kBlocks = 3;

struct ListColumn {
  const char* title;
  int width;
  Qt::Alignment alignment;
};

// A block takes three columns: account, value and a narrow gap, which the last block does without.
// SetEntry relies on this step of three.
const ListColumn kColumns[] = {
  {"Konto", 150, Qt::AlignLeft}, {"Wert", 80, Qt::AlignRight}, {"", 20, Qt::AlignLeft},
  {"Konto", 150, Qt::AlignLeft}, {"Wert", 80, Qt::AlignRight}, {"", 20, Qt::AlignLeft},
  {"Konto", 150, Qt::AlignLeft}, {"Wert", 80, Qt::AlignRight},
};
} // namespace

CAccountPane::CAccountPane(QWidget* parent)
    : QWidget(parent)
    , m_pList(new QTableWidget(this))
{
  OnCreate();
}

void CAccountPane::OnCreate()
{
  SetControlId(m_pList, IDC_ACCOUNT_LIST);
  m_pList->setColumnCount(int(std::size(kColumns)));
  for (int column = 0; column < m_pList->columnCount(); ++column) {
    auto* heading = new QTableWidgetItem(QString::fromUtf8(kColumns[column].title));
    heading->setTextAlignment(kColumns[column].alignment | Qt::AlignVCenter);
    m_pList->setHorizontalHeaderItem(column, heading);
    m_pList->setColumnWidth(column, kColumns[column].width);
  }
  m_pList->verticalHeader()->hide();
  m_pList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  m_pList->setShowGrid(true);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The list fills the pane less one pixel on every side, inside the frame.
  auto* layout = new QHBoxLayout(this);
  // The one-pixel margin keeps the list off the frame that paintEvent draws.
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(m_pList);
}

void CAccountPane::paintEvent(QPaintEvent* /*event*/)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::Mid));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the right and
  // bottom edges would otherwise fall outside the pane.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CAccountPane::ShowAccounts(QString first, QString last)
{
  // Cleared before the checks, so an early return leaves an empty list and not the previous
  // person's totals.
  m_pList->setRowCount(0);
  // Works on this method's own copies of the two dates; the caller's strings stay as they are.
  AccountPeriod(first, last);
  const IMainFrame* frame = TheMainFrame();
  const QString person = frame ? frame->CurrentPersonNumber() : QString();
  CDbTable cntnames;
  if (!IsKnownPerson(person) || !cntnames.Open(QStringLiteral("Cntnames")))
    return;
  const std::vector<AccountEntry> entries = AccountEntries(SumDayResults(person, first, last), cntnames);
  // Entries past the 21st are not shown.
  for (int index = 0; index < int(entries.size()) && index < kBlocks * kRowsPerBlock; ++index)
    SetEntry(index, entries[index].label, entries[index].value);
}

// Block 0 adds the rows; blocks 1 and 2 fill the rows block 0 made.
void CAccountPane::SetEntry(int index, const QString& label, const QString& value)
{
  // Index 9 gives block 1, row 2 and column 3, so its value goes to column 4.
  const int block = index / kRowsPerBlock;
  const int row = index % kRowsPerBlock;
  if (block == 0)
    m_pList->insertRow(row);
  const int column = 3 * block;
  // The table takes ownership of the items.
  m_pList->setItem(row, column, new QTableWidgetItem(label));
  auto* valueItem = new QTableWidgetItem(value);
  valueItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_pList->setItem(row, column + 1, valueItem);
}
