#pragma once
// The pair of lists in which a dialog chooses terminals by name: the
// available ones and the chosen ones, moved one by one or all at once.

class QListWidget;

// Empties both lists and fills the available one with every terminal's
// name (TermDef, in the order of TGueltig, whatever its filter would say).
void FillTerminalNames(QListWidget& available, QListWidget& chosen);
// Moves the current entry; the first entry left becomes current.
void MoveCurrentTerminal(QListWidget& from, QListWidget& to);
void MoveAllTerminals(QListWidget& from, QListWidget& to);
