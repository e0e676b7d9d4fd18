/*
 * Writes codes with a TAB after each and searches such a list: codes 3 and 7 are read back as 3, 7
 * and an empty last element, whose value 0 ends the search.
 */
#include "terminals/TermGroupMembers.h"

#include "common/format/TextUtil.h"

bool IsGroupMember(const QString& members, int code)
{
  for (const QStringView element : QStringView(members).split(QLatin1Char('\t'))) {
    const int value = LeadingInt(element);
    if (value == code)
      return true;
    if (value == 0)
      return false;
  }
  return false;
}

QString BuildMemberList(const std::vector<int>& codes)
{
  QString list;
  for (const int code : codes)
    list += QString::number(code) + QLatin1Char('\t');
  return list;
}
