#pragma once
// The persons the current user may choose in the main window's selector,
// by the person scope (Limit) of the user's rights group: 0 all persons not
// disabled, 1 the members of one filter group, 2 the user's own person.
// Each entry keeps its person number: two persons of one name stay apart.

#include "common/data/PersonSelector.h"

#include <QString>
#include <QStringList>
#include <vector>

// The scope of the user's group, as the last listing found it.
struct PersonScope {
  bool groupLimited = false;   // Limit 1
  QString limitGroup;          // the filter group's code (Passgrp.Department)
  QString ownPersonFilter;     // the user's own person number; emptied by Limit 0
};

// Lists the persons of the group's scope, ordered by name, and updates the
// scope from the group's Passgrp row (a missing row changes nothing). With
// applyLimitGroup false, a Limit-1 group lists all persons not disabled.
std::vector<PersonEntry> ListPersons(int group, PersonScope& scope, bool applyLimitGroup = true);

// The members of a filter group that are not disabled, ordered by name;
// returns 1.
int ResolveGroupMembers(int code, QStringList& fileNumbers, QStringList& names);
