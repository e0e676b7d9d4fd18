/*
 * Cuts the fixed-width member text of a group's rows into one flat list; a failed query gives an
 * empty list, and duplicates stay.
 */
#include "common/data/GroupMembers.h"

#include "common/data/DbTable.h"
#include "common/format/TextUtil.h"

QStringList ReadGroupMembers(int code)
{
  QStringList fileNumbers;
  CDbTable groups;
  if (!groups.Query(QString::asprintf("select members from groupdef where code=%d", code), true))
    return fileNumbers;
  for (bool row = !groups.NotFound(); row; row = groups.Next()) {
    // Nine characters per member; blanks, zeros and other text name nobody.
    const QString members = groups.GetField(QStringLiteral("members"));
    // Eighteen characters give two members; a shorter last piece is still read.
    for (qsizetype i = 0; i < members.size(); i += 9) {
      const int member = LeadingInt(QStringView(members).mid(i, 9));
      if (member != 0)
        fileNumbers << QString::number(member);
    }
  }
  return fileNumbers;
}
