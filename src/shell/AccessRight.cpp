/*
 * Turns a menu-point key into a group's stored digit in two lookups: the access table gives a
 * position, and the group's Passgrp row holds the character there. GetAccessRight opens Passgrp
 * and hands it through LookupAccessRight to ReadAccessDigit, so a caller with the table already
 * open can enter lower down.
 */
#include "shell/AccessRight.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"

#include <set>

namespace {
// Position of the key's digit, or -1 when the key has no access row.
int DigitPosition(const QString& key)
{
  CDbTable access;
  if (!access.Query(QStringLiteral("select * from access where id=") + SqlLiteral(key.left(6), QLatin1Char('"')), true)
      || access.NotFound())
    return -1;
  return LeadingInt(access.GetField(QStringLiteral("pos")));
}

void JournalMissingGroup(int group)
{
  // The set lives as long as the process, so a group is journaled again only after a restart.
  static std::set<int> reported;
  if (reported.insert(group).second)
    WriteJournalLine(QStringLiteral("Rechtegruppe %1 ohne Eintrag in Passgrp: kein Zugriff.").arg(group));
}
} // namespace

int ReadAccessDigit(const QString& key, CDbTable& passgrp, int group)
{
  const int position = DigitPosition(key);
  if (position < 0)
    return 0;
  if (!passgrp.Exists() || !passgrp.SeekInt(group)) {
    JournalMissingGroup(group);
    return ACCESS_NONE;
  }
  // Five fields of one hundred characters end at position 499.
  if (position > 499)
    return 0;
  // Position 237 is index 37 of Field3. A field too short for the index, or a character that is no
  // digit, reads 0.
  const QString field = passgrp.GetField(QStringLiteral("Field%1").arg(1 + position / 100));
  const int index = position % 100;
  if (index >= field.size() || !field[index].isDigit())
    return 0;
  return field[index].digitValue();
}

int LookupAccessRight(const QString& key, CDbTable& passgrp)
{
  if (g_bServiceAccount)
    return 0;
  return ReadAccessDigit(key, passgrp, g_nUserGroup);
}

int GetAccessRight(const QString& key)
{
  CDbTable passgrp;
  passgrp.Open(QStringLiteral("Passgrp"));
  return LookupAccessRight(key, passgrp);
}
