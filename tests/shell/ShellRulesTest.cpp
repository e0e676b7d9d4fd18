// Rules of the shell that need neither a database nor a window.
#include "common/data/Globals.h"
#include "shell/Commands.h"
#include "shell/MonthLayout.h"
#include "shell/RunModes.h"

#include <set>

// ReadRunSwitches puts its result into four globals, which are compared after every case. A switch
// counts wherever its text occurs inside an argument, so "x/TIMETASKy" works, and /COMMCLIENT and
// /TTSERVICE each turn on the background mode as well.
TEST(RunModesTest, SwitchesCountAnywhereAndOnlyInCapitals)
{
  const struct {
    QStringList arguments;
    bool background, commClient, service, debug;
  } cases[] = {
    {{}, false, false, false, false},
    {{"/TIMETASK"}, true, false, false, false},
    {{"/COMMCLIENT"}, true, true, false, false},
    {{"/TTSERVICE"}, true, false, true, false},
    {{"/DEBUG"}, false, false, false, true},
    {{"x/TIMETASKy", "/DEBUG"}, true, false, false, true},
    {{"/COMMCLIENT/TTSERVICE"}, true, true, true, false},
    {{"/timetask", "/Debug"}, false, false, false, false},
  };
  for (const auto& c : cases) {
    // Each call must also clear what the case before it had set, or the later cases would see old
    // switches.
    ReadRunSwitches(c.arguments);
    const std::string name = c.arguments.join(' ').toStdString();
    EXPECT_EQ(g_bBackgroundMode, c.background) << name;
    EXPECT_EQ(g_bCommClient, c.commClient) << name;
    EXPECT_EQ(g_bServiceMode, c.service) << name;
    EXPECT_EQ(g_bTerminalDebug, c.debug) << name;
  }
  // Clears the globals for the tests that follow in the same process.
  ReadRunSwitches({});
}

TEST(MonthLayoutTest, ReadsEveryPartAndWritesTheSameText)
{
  MonthLayout layout;
  layout.workDayColour = 255;
  layout.freeDayColour = 4294967295u;  // automatic
  layout.holidayColour = 65280;
  layout.shortNames = 1;
  layout.look3d = 0;
  layout.styleColour = 12345678;
  layout.customColour = 1;
  layout.styleIndex = 2;
  const QString text = layout.Format();
  // The fields have fixed widths and no separators: colours take ten characters, padded on the
  // left, and the other values one digit each. 4294967295 fills its ten completely, so it touches
  // the 255 before it.
  EXPECT_EQ(text, "       2554294967295     6528010  1234567812");
  const MonthLayout read = MonthLayout::Parse(text);
  EXPECT_EQ(read.Format(), text);
  EXPECT_EQ(read.freeDayColour, 4294967295u);
  EXPECT_EQ(read.styleIndex, 2);
}

TEST(MonthLayoutTest, MissingCharactersReadAsZero)
{
  // The text ends after the first ten characters, so every later field is missing.
  const MonthLayout layout = MonthLayout::Parse(QStringLiteral("       255"));
  EXPECT_EQ(layout.workDayColour, 255u);
  EXPECT_EQ(layout.styleColour, 0u);
  EXPECT_EQ(layout.customColour, 0);
  EXPECT_EQ(layout.styleIndex, 0);
}

TEST(MonthLayoutTest, StyleDigitsSwapSilverAndAqua)
{
  // Positions 2 and 3 change places; digits from 4 up have no scheme and give -1.
  const int expected[] = {0, 1, 3, 2, -1, -1, -1, -1, -1, -1};
  for (int index = 0; index < 10; ++index)
    EXPECT_EQ(SchemeOfStyleIndex(index), expected[index]) << index;
}

TEST(CommandsTest, RulesTestTheLevelOfTheDigit)
{
  // In these cases the level is the remainder of the digit divided by 3: 0 and 3 pass both rules,
  // 1 and 4 pass NotNone only, and 2, 5 and 8 pass neither.
  const struct {
    int digit;
    bool notNone, fullOnly;
  } cases[] = {
    {0, true, true}, {1, true, false}, {2, false, false}, {3, true, true},
    {4, true, false}, {5, false, false}, {8, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RightAllows(RightRule::NotNone, c.digit), c.notNone) << c.digit;
    EXPECT_EQ(RightAllows(RightRule::FullOnly, c.digit), c.fullOnly) << c.digit;
  }
}

TEST(CommandsTest, EveryMenuItemHasOneCommandUnderAKnownTopMenu)
{
  std::set<int> ids;
  std::set<QString> tops;
  for (const char* top : TopMenus())
    tops.insert(QString::fromUtf8(top));
  for (const MenuEntry& entry : MenuEntries()) {
    // insert reports false in second when the id was there before.
    EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
    // The top menu is the part of the path before the first '|'.
    EXPECT_TRUE(tops.count(QString::fromUtf8(entry.path).section('|', 0, 0))) << entry.path;
  }
  // The fixed counts make an added or dropped entry show up here; change them together with the
  // menu tables.
  EXPECT_EQ(TopMenus().size(), 9u);
  EXPECT_EQ(ids.size(), 83u);
}
