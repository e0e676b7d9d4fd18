#pragma once
// Names of the numbered codes of a code table (McDef function codes,
// Cntnames accounts), as the lists of the repair dialogs show them.

#include <QString>
#include <QStringList>

// The names, in name order; empty without the table.
QStringList CodeNames(const QString& table);
// The name of the first row with that Code; empty when none or no table.
QString NameOfCode(const QString& table, int code);
