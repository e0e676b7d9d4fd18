/*
 * Checks the conversions between stored colour numbers, their texts and QColor. The value -1
 * stands for an invalid QColor in both directions and is also the result for text that is empty,
 * unreadable or above 0xFFFFFF, such as 16777216.
 */
#include "common/format/StoredColor.h"

#include <gtest/gtest.h>

TEST(StoredColorTest, TextsReadAsStoredValues)
{
  const struct {
    const char* text;
    int stored;
  } cases[] = {
    {"255", 255}, {"16711680", 16711680}, {" 65280 ", 65280}, {"-1", -1},
    {"4294967295", -1},  // the automatic colour as older rows hold it
    {"", -1}, {"rot", -1}, {"16777216", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StoredColorFromText(QString::fromLatin1(c.text)), c.stored) << c.text;
}

TEST(StoredColorTest, RedInTheLowByteBothWays)
{
  EXPECT_EQ(ColorFromStored(255), QColor(255, 0, 0));
  // The lowest byte, 0x20, is red, then 0x40 green and 0x80 blue.
  EXPECT_EQ(ColorFromStored(0x804020), QColor(0x20, 0x40, 0x80));
  EXPECT_EQ(StoredFromColor(QColor(1, 2, 3)), 1 + 256 * 2 + 65536 * 3);
  EXPECT_FALSE(ColorFromStored(-1).isValid());
  EXPECT_EQ(StoredFromColor(QColor()), -1);
  for (const int stored : {0, 1, 0xFFFFFF, 14483420})
    EXPECT_EQ(StoredFromColor(ColorFromStored(stored)), stored);
}
