/*
 * Shifts entries between two list widgets: a move takes the item object itself out of one list and
 * hands it to the other, so the entry is never copied or left in both.
 */
#include "terminalwindows/TerminalPickLists.h"

#include "common/data/DbTable.h"

#include <QListWidget>

void FillTerminalNames(QListWidget& available, QListWidget& chosen)
{
  available.clear();
  chosen.clear();
  CDbTable terminals;
  if (terminals.Open(QStringLiteral("TermDef")) && terminals.SetIndex(QStringLiteral("TGueltig")))
    for (bool more = terminals.First(); more; more = terminals.Next())
      available.addItem(terminals.GetField(QStringLiteral("Name")).trimmed());
}

void MoveCurrentTerminal(QListWidget& from, QListWidget& to)
{
  QListWidgetItem* item = from.currentItem();
  if (!item)
    return;
  to.addItem(from.takeItem(from.row(item)));
  from.setCurrentRow(0);
}

void MoveAllTerminals(QListWidget& from, QListWidget& to)
{
  // Taking row 0 moves the rest up.
  while (from.count() > 0)
    to.addItem(from.takeItem(0));
}
