// Appends whole rows to a table until it is killed: every column but rec_num
// gets the same text, so a reader can tell a whole row from a torn one.
//   qv_append_rows_child CONNECTION TABLE
#include "common/data/DbTable.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 3)
    return 2;
  CDatabase database;
  QStringList columns;
  if (!database.Open(QString::fromLocal8Bit(argv[1])) || !database.DescribeTable(QString::fromLocal8Bit(argv[2]), &columns))
    return 1;
  columns.removeAll(QStringLiteral("rec_num"));
  CDbTable table(&database);
  table.Open(QString::fromLocal8Bit(argv[2]));
  for (int n = 0;; ++n) {
    const QString text = QStringLiteral("row %1 ").arg(n).leftJustified(200, QLatin1Char('x'));
    FieldValues values;
    for (const QString& column : columns)
      values.emplace_back(column, text);
    if (!table.AppendRow(values))
      return 1;
  }
}
