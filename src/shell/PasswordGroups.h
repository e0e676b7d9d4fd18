#pragma once
// The password groups (table Passgrp) as the group dialog reads and writes
// them: number, name, person scope, filter group and one rights digit per
// menu point.

#include <QString>
#include <vector>

struct RightRow {
  QString key;     // menu-point key, such as "MPK004"
  int digit = 0;   // 3 x (circle) + (level)
};

struct PasswordGroup {
  QString number;        // as typed
  QString name;
  int scope = 0;         // Limit: 0 all, 1 filter group, 2 own person
  QString filterGroup;   // the filter group's name, for scope 1
};

// The message for a group that cannot be saved ("Bezeichner eingeben!!!",
// "Fehlerhafte Sortiernummer!!!"), or empty.
QString CheckPasswordGroup(const PasswordGroup& group);

// Writes the group in one statement: -1 when the table cannot be created,
// 0 for a new row, 1 for an existing one. Every field that holds a listed
// menu point is written whole: '1' (all persons, read only) where no row
// sets a digit. Scope 1 takes the code of the named filter group; when
// there is none, and for the other scopes, Department keeps its value.
int SavePasswordGroup(const PasswordGroup& group, const std::vector<RightRow>& rights);

// Deletes the group unless users of table Password still belong to it.
enum class DeleteOutcome { Deleted, NotFound, InUse };
DeleteOutcome DeletePasswordGroup(const QString& number);

// The number a new group gets: the highest plus 1, or 1.
int NextPasswordGroupNumber();
