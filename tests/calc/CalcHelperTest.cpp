/*
 * Checks CCalcHelper against small tables that each test fills for itself with AppendRow. The
 * lookups cover function codes, group members and month names, and each is tried with a match and
 * with a value that finds nothing. What a miss leaves behind matters as much as a hit, because
 * callers get blanks, 0 or their own variables back unchanged. The date conversions and the
 * password digest need no rows.
 */
#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "common/data/LangText.h"
#include "common/data/PasswordDigest.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QTime>

class CalcHelperTest : public DbTest {};

TEST_F(CalcHelperTest, FunctionCodeLookups)
{
  CCalcHelper helper;
  EXPECT_EQ(helper.GetFunctionCodeShort(1), "  "); // no McDef table
  EXPECT_EQ(helper.GetFunctionCodeCtrl1(1), 0);

  // The helper has already answered once without the table, so these rows also show that the
  // earlier miss isn't kept. A one-letter Short is padded on the left to two characters, and the
  // unknown code 9 gives two blanks.
  AppendRow("McDef", {{"Code", "1"}, {"Short", "K"}, {"Ctrl1", "1"}});
  AppendRow("McDef", {{"Code", "2"}, {"Short", "UR"}, {"Ctrl1", "0"}});
  EXPECT_EQ(helper.GetFunctionCodeShort(1), " K");
  EXPECT_EQ(helper.GetFunctionCodeShort(2), "UR");
  EXPECT_EQ(helper.GetFunctionCodeShort(9), "  ");
  EXPECT_EQ(helper.GetFunctionCodeCtrl1(1), 1);
  EXPECT_EQ(helper.GetFunctionCodeCtrl1(2), 0);
  EXPECT_EQ(helper.GetFunctionCodeCtrl1(9), 0);
}

TEST_F(CalcHelperTest, GroupMembersInStoredOrderOrByNameWithoutDisabledPersons)
{
  // Members is cut into fields of nine characters, filled with zeros or blanks: "000000012", "
  // 34", "000000056". The second row of code 3 continues the list with 78.
  AppendRow("GroupDef", {{"Code", "3"}, {"Members", "000000012       34000000056"}});
  AppendRow("GroupDef", {{"Code", "3"}, {"Members", "000000078"}});
  AppendRow("GroupDef", {{"Code", "4"}, {"Members", "        0"}});
  for (const auto& [fileNr, name, disabled] : {std::tuple{"12", "Zander", "F"}, {"34", "Adler", "T"},
                                               {"56", "Meier", "F"}, {"78", "Bauer", "F"}})
    AppendRow("PersStam", {{"FileNr", fileNr}, {"Name", name}, {"Disabled", disabled}});

  QStringList fileNumbers;
  // Without a name list the stored order stays and the disabled person 34 is included.
  EXPECT_EQ(CCalcHelper::GetGroupMembers(3, fileNumbers, nullptr), 1);
  EXPECT_EQ(fileNumbers, QStringList({"12", "34", "56", "78"}));

  fileNumbers.clear();
  QStringList names;
  // Asking for names changes the result: the numbers are sorted by name, and Adler (34) drops out
  // as disabled.
  CCalcHelper::GetGroupMembers(3, fileNumbers, &names);
  EXPECT_EQ(fileNumbers, QStringList({"78", "56", "12"}));
  EXPECT_EQ(names, QStringList({"Bauer", "Meier", "Zander"}));

  fileNumbers = QStringList{"1"};
  names = QStringList{"Erster"};
  EXPECT_EQ(CCalcHelper::GetGroupMembers(4, fileNumbers, &names), 1); // nobody: both lists stay
  EXPECT_EQ(fileNumbers, QStringList{"1"});
  EXPECT_EQ(names, QStringList{"Erster"});
}

TEST_F(CalcHelperTest, DatesAsLocalTimesAndMonthNames)
{
  EXPECT_EQ(CCalcHelper::DateTextToTime("20240301", true), QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::LocalTime));
  EXPECT_EQ(CCalcHelper::DateTextToTime("20240301", false), QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime));
  // The trip to a time and back must keep the date, here on the last day of a year.
  EXPECT_EQ(CCalcHelper::TimeToDateText(CCalcHelper::DateTextToTime("20241231", false)), "20241231");

  QString name = "unchanged";
  CCalcHelper::GetMonthNameByNumber(13, nullptr, name);
  EXPECT_EQ(name, "unchanged");
  CCalcHelper::GetMonthNameByNumber(3, nullptr, name);
  EXPECT_EQ(name, "März");
  // A stored text replaces the built-in month name. April has no row and falls back to the
  // built-in one.
  AppendRow("StaticID", {{"ID", "ID000019"}, {"Text", "Lenzmonat"}});
  CLangText texts;
  CCalcHelper::GetMonthNameByNumber(3, &texts, name);
  EXPECT_EQ(name, "Lenzmonat");
  CCalcHelper::GetMonthNameByNumber(4, &texts, name);
  EXPECT_EQ(name, "April");
}

TEST_F(CalcHelperTest, PasswordDigestIsTheOneOfTheLogIn)
{
  // Quotes and a backslash must enter the digest as typed, or a password containing them would not
  // match at the log-in.
  const QString digest = CCalcHelper::QueryPasswordHash("Geheim'\"\\");
  EXPECT_EQ(digest, HashPassword("Geheim'\"\\"));
  EXPECT_EQ(digest.size(), 41);
  EXPECT_NE(CCalcHelper::QueryPasswordHash("Geheim"), CCalcHelper::QueryPasswordHash("geheim"));
}
