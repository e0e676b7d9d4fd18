/*
 * Edits the eight function key texts, stores them and has the type-16 driver send them to one
 * terminal. OnInitDialog reads the rows into m_rows and the edits; OnSend asks about emptied keys,
 * stores all texts, rereads m_rows and then sends to the marked terminal. The store comes before
 * the look at the list, so the texts are kept even when no terminal is marked.
 */
#include "terminalwindows/MCTermDef.h"

#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "drivers/TermZkDlg.h"
#include "platform/MessageBox.h"
#include "terminals/TermShell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1093;
const QString kRightKey = QStringLiteral("MPM001");
constexpr int kNameWidth = 30; // McDef.Name
} // namespace

CMCTermDef::CMCTermDef(QWidget* parent) : CAppDialog(kTemplate, parent)
{
  BuildControls();
  MapCommand(IDC_MCT_SEND, BN_CLICKED, [this] { OnSend(); });
}

void CMCTermDef::BuildControls()
{
  setWindowTitle(QStringLiteral("Funktionstastenbelegung"));
  auto* layout = new QVBoxLayout(this);
  auto* keys = new QGridLayout;
  // F1 to F4 on the left, F5 to F8 on the right.
  for (int i = 0; i < kFunctionKeyCount; ++i) {
    // Key i goes to row i % 4: F6 (i = 5) has its label in row 1, column 2, and its edit in column
    // 3.
    const int column = i < 4 ? 0 : 2;
    m_edits[i].setMaxLength(kNameWidth);
    keys->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1)), i % 4, column);
    // The ids run on from the first key, so F8 gets 1027, the last one free before IDC_MCT_SEND.
    keys->addWidget(AddControl(IDC_MCT_KEY1 + i, &m_edits[i]), i % 4, column + 1);
  }
  layout->addLayout(keys);
  layout->addWidget(AddControl(IDC_MCT_TERMINALS, &m_list));
  auto* buttons = new QHBoxLayout;
  m_btnSend.setText(QStringLiteral("Senden"));
  m_btnSend.setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDC_MCT_SEND, &m_btnSend));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CMCTermDef::OnInitDialog()
{
  m_rows = ReadFunctionKeyTexts();
  // A code without a row looks the same as a row with an empty name; only m_rows keeps the two
  // apart.
  for (int i = 0; i < kFunctionKeyCount; ++i)
    m_edits[i].setText(m_rows[i].value_or(QString()));
  if (QString caption = QStringLiteral("ID000500"); CLangText().Lookup(caption))
    setWindowTitle(caption);
  FillTerminals();
  m_btnSend.EnableButton(AccessLevelOf(TermAccessRight(kRightKey)) == kFullAccess);
  EnableVisualStyle(false);
}

void CMCTermDef::FillTerminals()
{
  m_list.SetColCount(2);
  m_list.verticalHeader()->hide();
  m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list.setSelectionMode(QAbstractItemView::SingleSelection);
  m_list.setShowGrid(true);
  // Row -1 addresses the heading, and the column comes first in these calls.
  m_list.SetCellText(0, -1, QStringLiteral("#"));
  m_list.SetCellText(1, -1, QStringLiteral("Terminal"));
  m_list.setColumnWidth(0, 20);
  m_list.setColumnWidth(1, 150);
  CDbTable terminals;
  // Without the table the list keeps its headings only, and no terminal can be marked.
  if (!terminals.Open(QStringLiteral("TermDef")))
    return;
  int row = 0;
  for (bool found = terminals.First(); found; found = terminals.Next(), ++row) {
    m_list.SetCellText(0, row, terminals.GetField(QStringLiteral("Code")).trimmed());
    m_list.SetCellText(1, row, terminals.GetField(QStringLiteral("Name")).trimmed());
    m_list.item(row, 0)->setData(Qt::UserRole, row);
  }
  // Turned on after the filling, so that no row moves between the setting of its two cells.
  m_list.EnableSortOnHeading(true);
  m_list.clearSelection();
}

QString CMCTermDef::MarkedTerminal() const
{
  const QModelIndexList marked = m_list.selectionModel()->selectedRows();
  // Read from the row as it is displayed, so sorting does not matter; column 0 holds the code.
  return marked.isEmpty() ? QString() : m_list.GetCellText(0, marked.first().row());
}

std::array<bool, kFunctionKeyCount> CMCTermDef::AskDeletions(const std::array<QString, kFunctionKeyCount>& texts) const
{
  // An entry becomes true only for an emptied key that had a row, and any answer but yes keeps
  // that row. A key that never had a row may stay empty without a question.
  std::array<bool, kFunctionKeyCount> keep{};
  for (int i = 0; i < kFunctionKeyCount; ++i)
    if (texts[i].isEmpty() && m_rows[i])
      keep[i] = ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                            QStringLiteral("Löschen"))
                != IDYES;
  return keep;
}

void CMCTermDef::OnSend()
{
  // Asked again at the send, because the state of the button dates from the opening of the dialog.
  if (AccessLevelOf(TermAccessRight(kRightKey)) != kFullAccess)
    return;
  std::array<QString, kFunctionKeyCount> texts;
  // A text of blanks is trimmed to an empty one and so counts as a deletion.
  for (int i = 0; i < kFunctionKeyCount; ++i)
    texts[i] = m_edits[i].text().trimmed();
  // AskDeletions compares with m_rows, so the rows are read again after a store; otherwise a key
  // just deleted would be asked about at the next send.
  if (StoreFunctionKeyTexts(texts, AskDeletions(texts)))
    m_rows = ReadFunctionKeyTexts();
  else
    ShowMessage(QStringLiteral("Die Funktionstasten konnten nicht gespeichert werden."), MB_ICONSTOP,
                QStringLiteral("Fehler"));
  const QString terminal = MarkedTerminal();
  if (terminal.isEmpty()) {
    ShowMessage(QStringLiteral("Bitte ein Terminal auswählen, für das die Funktionstasten gesetzt werden sollen"));
    return;
  }
  CTermZkDlg driver;
  if (driver.SendFunctionCodes(terminal))
    ShowMessage(QStringLiteral("Funktionstasten wurden neu beschrieben!"));
  else
    ShowMessage(QStringLiteral("Fehler bei der Datenübertragung!!!"), MB_ICONSTOP, QStringLiteral("Fehler"));
}
