/*
 * Finds the rights digit of a user group at a menu point. AccessPosition turns the key into a
 * position through the access table, and ReadAccessDigit picks the character at that position from
 * the group's Passgrp row. The service account gets 0 before any table is opened.
 */
#include "common/data/AccessRights.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"

const char* const kNoRightText = "Dafür fehlt Ihnen die Berechtigung.";

int GetAccessRight(const QString& key)
{
  // The service account is refused nothing: background modes run with it.
  if (g_bServiceAccount)
    return 0;
  CDbTable passgrp;
  passgrp.Open(QStringLiteral("Passgrp"));
  return LookupAccessRight(key, passgrp);
}

int GetAccessLevel(const QString& key) { return AccessLevelOf(GetAccessRight(key)); }

// Takes the caller's Passgrp table, so several keys can be looked up without opening it for each.
int LookupAccessRight(const QString& key, CDbTable& passgrp) { return ReadAccessDigit(key, passgrp, g_nUserGroup); }

std::optional<int> AccessPosition(const QString& key)
{
  CDbTable access;
  if (!access.Query(QStringLiteral("select * from access where id=") + SqlLiteral(key.left(6), QLatin1Char('"')), true)
      || access.NotFound())
    return std::nullopt;
  return LeadingInt(access.GetField(QStringLiteral("pos")));
}

int ReadAccessDigit(const QString& key, CDbTable& passgrp, int group)
{
  const QString point = key.left(6);
  const std::optional<int> found = AccessPosition(point);
  if (!found)
    return 0;
  const int position = *found;
  if (!passgrp.Exists() || !passgrp.SeekInt(group)) {
    // Without its group row a user must not get everything.
    WriteJournalLine(QStringLiteral("Rights group %1 has no Passgrp row: no access to %2").arg(group).arg(point));
    return kNoAccess;
  }
  if (position < 0 || position > 499)
    return 0;
  // Each field covers a hundred positions counted from 0: position 237 is index 37 of Field3.
  const QString field = passgrp.GetField(QStringLiteral("Field%1").arg(1 + position / 100));
  const int index = position % 100;
  if (index >= field.size() || !field[index].isDigit())
    return 0;
  return field[index].digitValue();
}
