#pragma once
// Access rights: each password group (table Passgrp) holds one digit per
// menu point in its fields Field1 to Field5; table access gives the digit's
// position for a menu-point key such as "MPK004". A digit d is
// 3 x person circle + access level; every decision tests the level, d mod 3.

#include <QString>

class CDbTable;

enum AccessLevel : int {
  ACCESS_FULL = 0,
  ACCESS_READ = 1,
  ACCESS_NONE = 2,
};

inline int AccessLevelOf(int digit) { return digit % 3; }

// The digit of a group for a key (only its first six characters count). A
// key without an access row reads 0. A group without a Passgrp row has no
// access (digit 2); the journal says so once per group.
int ReadAccessDigit(const QString& key, CDbTable& passgrp, int group);
// The digit of the current user's group (g_nUserGroup); the service account
// has full access without tables.
int LookupAccessRight(const QString& key, CDbTable& passgrp);
// The same with a Passgrp table of its own; nothing is cached.
int GetAccessRight(const QString& key);
