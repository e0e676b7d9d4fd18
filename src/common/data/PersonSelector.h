#pragma once
// What the selection dialogs of the common layer use of the main window's
// person selector: the persons the user may see, in the selector's order,
// the current one, and whether the user's scope is one filter group. The
// main frame is the selector while it lives; without one the list is empty.

#include <QString>
#include <vector>

class QWidget;

struct PersonEntry {
  QString fileNr;
  QString name;
};

class IPersonSelector {
public:
  virtual ~IPersonSelector() = default;

  virtual std::vector<PersonEntry> PersonEntries() const = 0;
  // The current entry (-1: none).
  virtual int CurrentPersonIndex() const = 0;
  // The user's rights group limits the persons to one filter group (Limit 1).
  virtual bool IsScopeGroupLimited() const = 0;
  // The main window, for dialogs placed against its client area; none in tests without one.
  virtual QWidget* MainWindow() const { return nullptr; }
};

IPersonSelector* ThePersonSelector();
void SetThePersonSelector(IPersonSelector* selector);

// The selector's entries; empty without a selector.
std::vector<PersonEntry> SelectorPersons();
bool HoldsPerson(const std::vector<PersonEntry>& persons, const QString& fileNr);
