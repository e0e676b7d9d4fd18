/*
 * Reads the key texts through an index of McDef and writes them back in one transaction, in which
 * each key's rows are updated, appended, deleted or left alone.
 */
#include "terminals/FunctionKeyTexts.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

FunctionKeyRows ReadFunctionKeyTexts()
{
  FunctionKeyRows rows;
  CDbTable mcDef;
  // A table or index that does not open gives the same result as one without texts.
  if (!mcDef.Open(QStringLiteral("McDef")) || !mcDef.SetIndex(QStringLiteral("TMcCode")))
    return rows;
  for (int key = 1; key <= kFunctionKeyCount; ++key)
    if (mcDef.SeekInt(key))
      rows[key - 1] = mcDef.GetField(QStringLiteral("Name")).trimmed();
  return rows;
}

bool StoreFunctionKeyTexts(const std::array<QString, kFunctionKeyCount>& texts,
                           const std::array<bool, kFunctionKeyCount>& keepEmpty)
{
  CDbTable mcDef;
  // Creating a table commits, so this comes before the transaction opens.
  if (!OpenOrCreateTable(mcDef, QStringLiteral("McDef")))
    return false;
  CDbTransaction transaction;
  if (!transaction.IsOpen())
    return false;
  for (int key = 1; key <= kFunctionKeyCount; ++key) {
    const QString& text = texts[key - 1];
    Snapshot existing;
    // FOR UPDATE locks the rows found until the transaction ends, so the choice below rests on
    // what is still there.
    if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM McDef WHERE `Code` = ? FOR UPDATE"), {key}, existing))
      return false;
    // Stays true where nothing is to be done: an empty text without a row, or with one that
    // keepEmpty holds.
    bool stored = true;
    if (!text.isEmpty() && !existing.rows.empty())
      stored = theDatabase.Execute(QStringLiteral("UPDATE McDef SET `Name` = ? WHERE `Code` = ?"), {text, key});
    else if (!text.isEmpty())
      stored = mcDef.AppendRow({{QStringLiteral("Code"), key}, {QStringLiteral("Name"), text}});
    else if (!existing.rows.empty() && !keepEmpty[key - 1])
      stored = theDatabase.Execute(QStringLiteral("DELETE FROM McDef WHERE `Code` = ?"), {key});
    if (!stored)
      return false;
  }
  return transaction.Commit();
}
