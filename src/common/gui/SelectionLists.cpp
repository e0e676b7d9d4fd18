/*
 * Fills combo boxes with names from a table and finds the code that belongs to a name.
 */
#include "common/gui/SelectionLists.h"

#include "common/data/DbTable.h"

#include <QComboBox>

void AddSortedItem(QComboBox& combo, const QString& text)
{
  int index = 0;
  // Equal texts are passed over, so a duplicate goes in after the ones already there, whatever
  // their case.
  while (index < combo.count() && combo.itemText(index).compare(text, Qt::CaseInsensitive) <= 0)
    ++index;
  combo.insertItem(index, text);
}

bool FillNameCombo(QComboBox& combo, const QString& table)
{
  CDbTable rows;
  if (!rows.Open(table))
    return false;
  for (bool row = rows.First(); row; row = rows.Next())
    AddSortedItem(combo, rows.GetField(QStringLiteral("Name")));
  return true;
}

QString CodeOfName(const QString& table, const QString& name)
{
  CDbTable rows;
  // The index is chosen before Seek looks for the name; a failure at any step gives an empty code.
  if (!rows.Open(table) || !rows.SetIndex(QStringLiteral("TName")) || !rows.Seek(name))
    return {};
  return rows.GetField(QStringLiteral("Code")).trimmed();
}
