#pragma once
// What the server tells about the tables of the test database.

#include <QString>
#include <QStringList>

// The first column of every row of a query, as text.
QStringList QueryColumn(const QString& sql);
// The type of a column as the server shows it ("varchar(30)"); empty when
// the table has no such column.
QString ColumnType(const QString& table, const QString& column);
// The columns of a table in their order.
QStringList ColumnNames(const QString& table);
// The tables of the test database, sorted by name.
QStringList TableNames();
