#pragma once
// The member list of a terminal group (TermGroup.Terminals1): the code of
// each member terminal followed by a TAB, in terminal-name order. The group
// dialog and the drivers read it with the one function below.

#include <QString>
#include <vector>

// The width of Terminals1: a longer list does not fit.
constexpr int kMemberListWidth = 250;

// Whether the terminal code is a member. Elements are read as C's atoi
// reads them (an empty one is 0); the scan stops at the first match or at
// the first element of value 0, where a well-formed list ends.
bool IsGroupMember(const QString& members, int code);
// The list of the codes, each followed by a TAB.
QString BuildMemberList(const std::vector<int>& codes);
