#pragma once
// What the selection dialogs share: the names of a master table in a combo
// box that sorts them, and the code of a name chosen there.

#include <QString>

class QComboBox;

// Inserts the text at its place in the combo's sorted order (case ignored).
void AddSortedItem(QComboBox& combo, const QString& text);
// Every row's Name, in the table's default order, into the combo; false
// when the table does not open.
bool FillNameCombo(QComboBox& combo, const QString& table);
// The Code of the table's row with that name (index TName); empty when the
// table does not open or no row has the name.
QString CodeOfName(const QString& table, const QString& name);
