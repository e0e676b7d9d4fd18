#pragma once
// The personnel sheet as the main frame runs it. The personnel subsystem
// registers the runner: it builds the sheet with its six pages, which takes
// its first person from the person selector, runs it modally and returns
// the number of the person it showed last. Until then the command does
// nothing.

#include <QString>
#include <functional>

class QWidget;

using PersonnelSheetRunner = std::function<QString(QWidget* parent)>;

// Empty to remove.
void RegisterPersonnelSheet(PersonnelSheetRunner runner);
// False when no sheet is registered; lastPerson receives the number of the
// person the sheet showed last (empty for none).
bool RunPersonnelSheet(QWidget* parent, QString& lastPerson);
