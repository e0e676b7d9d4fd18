// The widget-free rules of the terminal set-up: the driver type of the
// series and type rows and back, and the reading of a group's member list.

#include "terminals/TermGroupMembers.h"
#include "terminals/TermTypes.h"

#include <gtest/gtest.h>

TEST(TermTypesTest, SeriesAndTypeRowsGiveTheDriverTypeAndBack)
{
  const struct {
    int series, type, termType;
  } cases[] = {
    {0, 0, 0},   {5, 0, 5},   {6, 0, 6},   {12, 0, 12}, {13, 0, 13},
    {13, 1, 14}, {14, 0, 15}, {15, 0, 16}, {16, 0, 17},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TermTypeOfRows(c.series, c.type), c.termType) << c.series << "/" << c.type;
    const TermTypeRows rows = RowsOfTermType(c.termType);
    EXPECT_EQ(rows.series, c.series) << c.termType;
    EXPECT_EQ(rows.type, c.type) << c.termType;
  }
  // The type row counts only for "Hundure".
  EXPECT_EQ(TermTypeOfRows(4, 1), 4);
  for (const int outside : {-1, 18, 99})
    EXPECT_EQ(RowsOfTermType(outside).series, 0) << outside;
}

TEST(TermGroupMembersTest, AListIsReadUpToTheFirstMatchOrZero)
{
  const struct {
    const char* members;
    int code;
    bool member;
  } cases[] = {
    {"3\t12\t", 3, true},
    {"3\t12\t", 12, true},
    {"3\t12\t", 1, false},
    {"3\t0\t12\t", 3, true},
    {"3\t0\t12\t", 12, false},   // the scan stops at the 0
    {"3\t\t12\t", 12, false},    // an empty element is 0
    {"", 1, false},
    {" 7\t", 7, true},           // leading blanks skipped, as atoi does
    {"7x\t", 7, true},           // reading stops at the first non-digit
    {"x7\t5\t", 5, false},       // a non-numeric element is 0
    {"12", 12, true},            // the last element needs no TAB
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsGroupMember(QString::fromLatin1(c.members), c.code), c.member) << c.members << " " << c.code;
}

TEST(TermGroupMembersTest, BuiltListsReadBack)
{
  EXPECT_EQ(BuildMemberList({3, 12}), QStringLiteral("3\t12\t"));
  EXPECT_EQ(BuildMemberList({}), QString());
  const QString list = BuildMemberList({12, 3, 45});
  for (const int code : {12, 3, 45})
    EXPECT_TRUE(IsGroupMember(list, code)) << code;
  EXPECT_FALSE(IsGroupMember(list, 4));
}
