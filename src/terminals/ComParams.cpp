/*
 * Moves a port's line settings between the caller's struct and the port's table row, with a table
 * object of its own in each call.
 */
#include "terminals/ComParams.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

namespace {
const QString kTable = QStringLiteral("ComParam");

int IntField(CDbTable& table, const char* column) { return LeadingInt(table.GetField(QString::fromLatin1(column))); }
} // namespace

bool ReadComParam(const QString& port, ComParamRow& row)
{
  // Reset before the open, so that a failure leaves no settings of an earlier port in the caller's
  // row.
  row = ComParamRow();
  row.port = port;
  CDbTable table;
  if (!table.Open(kTable) || !table.Seek(port))
    return false;
  row.baudRate = IntField(table, "BaudRate");
  row.dataBits = IntField(table, "DataBits");
  row.parity = IntField(table, "Parity");
  row.stopBits = IntField(table, "StopBits");
  return true;
}

bool SaveComParam(const ComParamRow& row)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable))
    return false;
  const FieldValues values{{QStringLiteral("Port"), row.port},
                           {QStringLiteral("BaudRate"), row.baudRate},
                           {QStringLiteral("DataBits"), row.dataBits},
                           {QStringLiteral("Parity"), row.parity},
                           {QStringLiteral("StopBits"), row.stopBits}};
  // Seek picks the write: a port already stored has its row updated, so saving it twice adds no
  // second row.
  return table.Seek(row.port) ? table.UpdateRow(values) : table.AppendRow(values);
}

QStringList ComParamPorts()
{
  QStringList ports;
  CDbTable table;
  // A failed query gives an empty list, which the caller cannot tell from a table without rows.
  if (!table.Query(QStringLiteral("SELECT port FROM comparam ORDER BY rec_num"), true))
    return ports;
  for (bool row = table.First(); row; row = table.Next())
    ports << table.GetFieldValue(0).trimmed();
  return ports;
}
