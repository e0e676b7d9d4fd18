#pragma once
// What the logged-in user may do at a menu point. Each password group holds
// one rights digit per menu point: the digit modulo 3 is the access level,
// the digit divided by 3 the person circle. Every decision tests the level.

#include <QString>
#include <optional>

class CDbTable;

enum AccessLevel : int {
  kFullAccess = 0,
  kReadOnly = 1,
  kNoAccess = 2,
};

inline int AccessLevelOf(int digit) { return digit % 3; }

// What the user is told where a right is missing.
extern const char* const kNoRightText;

// The digit of the current user's group (g_nUserGroup) for the menu point;
// only the first six characters of the key count. The database is read
// afresh on every call.
int GetAccessRight(const QString& key);
// The access level of GetAccessRight.
int GetAccessLevel(const QString& key);
// The position of the menu point's digit in the rights strings (access.pos
// read as atoi reads it); nothing when the menu point has no access row.
std::optional<int> AccessPosition(const QString& key);
int LookupAccessRight(const QString& key, CDbTable& passgrp);
// The digit of one group. A menu point without an access row reads 0; a
// group without a Passgrp row has no access (level 2), with a journal line.
int ReadAccessDigit(const QString& key, CDbTable& passgrp, int group);
