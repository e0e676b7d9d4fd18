#pragma once
// The members of a filter group (GroupDef): the file numbers kept in the
// column Members, nine characters each, of every row with the group's code,
// in stored order.

#include <QStringList>

QStringList ReadGroupMembers(int code);
