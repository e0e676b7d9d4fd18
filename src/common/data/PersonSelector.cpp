/*
 * Keeps one process-wide pointer to the registered selector, without owning it, and answers with
 * an empty list while none is set.
 */
#include "common/data/PersonSelector.h"

#include <algorithm>

namespace {
IPersonSelector* g_pPersonSelector = nullptr;
}

IPersonSelector* ThePersonSelector() { return g_pPersonSelector; }

void SetThePersonSelector(IPersonSelector* selector) { g_pPersonSelector = selector; }

std::vector<PersonEntry> SelectorPersons()
{
  return g_pPersonSelector ? g_pPersonSelector->PersonEntries() : std::vector<PersonEntry>{};
}

bool HoldsPerson(const std::vector<PersonEntry>& persons, const QString& fileNr)
{
  // Both sides are compared trimmed, and a blank number never matches, even against a blank entry.
  const QString key = fileNr.trimmed();
  return !key.isEmpty()
         && std::any_of(persons.begin(), persons.end(), [&](const PersonEntry& p) { return p.fileNr.trimmed() == key; });
}
