/*
 * Checks the conversions behind the function codes without dialog or database: stored function
 * number to list position and back, and five account fields to a fixed-width text and back.
 * Writing and reading are not exact inverses, since an empty field is written as 0 and then read
 * as "0".
 */
#include "rules/FunctionCode.h"

#include <gtest/gtest.h>

TEST(FunctionCodeTest, FunctionValueAndListPositionDifferBothWays)
{
  // Pairs of function and position: 0 and 1 stay, 4 and 2 change places, and so do 5 and 3.
  const int pairs[][2] = {{0, 0}, {1, 1}, {4, 2}, {5, 3}, {2, 4}, {3, 5}};
  for (const auto& [function, position] : pairs) {
    EXPECT_EQ(FunctionToPosition(function), position) << function;
    EXPECT_EQ(PositionToFunction(position), function) << position;
  }
}

TEST(FunctionCodeTest, AccountListsAreFiveCharacterParts)
{
  // Time accounts 3 and 7 with a maximum of 8:00: 23 characters.
  EXPECT_EQ(WriteAccountList({"3", "7", "", "", "480"}, true), QStringLiteral("3    7    0    0    480"));
  // A negative maximum also stays unpadded, giving 22 characters.
  EXPECT_EQ(WriteAccountList({"", "", "", "", "-1"}, true), QStringLiteral("0    0    0    0    -1"));
  EXPECT_EQ(WriteAccountList({"12", "", "999", "", "40"}, false), QStringLiteral("12   0    999  0    40   "));
  EXPECT_EQ(WriteAccountList({}, false), QStringLiteral("0    ").repeated(5));
}

TEST(FunctionCodeTest, ShortListsReadWithTheMissingPartsEmpty)
{
  // Parts start at characters 0, 5, 10, 15 and 20. One that starts past the end is empty, not "0".
  const struct {
    const char* text;
    bool time;
    AccountParts parts;
  } cases[] = {
    {"3    7    0    0    480", true, {"3", "7", "0", "0", "480"}},
    {"3    7", true, {"3", "7", "", "", ""}},
    {"3    7    0    0    ", true, {"3", "7", "0", "0", ""}},  // 20 characters: no maximum
    {"3    7    0    0    1200", true, {"3", "7", "0", "0", "1200"}},  // read beyond five characters
    {"1    2    3    4    5    ", false, {"1", "2", "3", "4", "5"}},
    {"", false, {"", "", "", "", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadAccountList(QString::fromLatin1(c.text), c.time), c.parts) << c.text;
}
