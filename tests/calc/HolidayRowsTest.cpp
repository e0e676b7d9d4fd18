// The one reader of a holiday group's rows, as the dialog and the engine
// read it: the same positions and dates, the differences by option.

#include "PlanWriter.h"
#include "calc/CalcHelper.h"
#include "calc/HolidayRows.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"

namespace {
// The table is dropped before each test, so row positions depend only on what that test has
// written; rows left over under the same code would push the own holidays to later positions.
class HolidayRowsTest : public DbTest {
protected:
  void SetUp() override { Exec("DROP TABLE IF EXISTS holiday"); }
  // The override goes back to empty after every test, even one that set none; otherwise 1 June
  // 2024 would stay today's date for whatever runs next.
  void TearDown() override { SetClockOverride({}); }

  // The pointers are borrowed from the list, so the list has to outlive the vector. An empty list
  // gives an empty vector.
  static std::vector<const HolidayNode*> Nodes(const HolidayList& list)
  {
    std::vector<const HolidayNode*> nodes;
    for (const HolidayNode* node = list.get(); node; node = node->next.get())
      nodes.push_back(node);
    return nodes;
  }
  static QStringList Dates(const HolidayList& list)
  {
    QStringList dates;
    for (const HolidayNode* node : Nodes(list))
      dates << node->date;
    return dates;
  }
};
} // namespace

TEST_F(HolidayRowsTest, BothReadersGiveTheSameStandardDaysInEveryYear)
{
  std::vector<HolidayRow> rows = StandardHolidayRows();
  rows[3] = {"F", 4, "1", ""}; // Good Friday not in force
  WriteHolidayGroup(5, rows);
  const struct {
    int year;
    const char* goodFriday;
    const char* roseMonday;
    const char* ascension;
    const char* corpusChristi;
    const char* repentance;
  } years[] = {
    {2023, "20230407", "20230220", "20230518", "20230608", "20231122"},
    {2024, "20240329", "20240212", "20240509", "20240530", "20241120"},
    {2038, "20380423", "20380308", "20380603", "20380624", "20381117"},
  };
  for (const auto& y : years) {
    // The dialog's list has one node per row, in force or not, so an index is the row number less
    // one: row 4, Good Friday, is nodes[3].
    const HolidayList shown = BuildHolidayList(y.year, QStringLiteral("5"), kDialogHolidayList);
    const std::vector<const HolidayNode*> nodes = Nodes(shown);
    ASSERT_EQ(nodes.size(), 18u) << y.year;
    EXPECT_EQ(nodes[3]->date, y.goodFriday);
    EXPECT_EQ(nodes[2]->date, y.roseMonday);
    EXPECT_EQ(nodes[7]->date, y.ascension);
    EXPECT_EQ(nodes[10]->date, y.corpusChristi);
    EXPECT_EQ(nodes[15]->date, y.repentance);
    EXPECT_EQ(nodes[3]->enabled, 0);
    EXPECT_EQ(nodes[3]->type, 4);
    EXPECT_EQ(nodes[3]->halfDay, 1);
    EXPECT_EQ(nodes[3]->text, QStringLiteral("Feiertag 4"));
    // The engine leaves out what is not in force and reads no names.
    QStringList inForce = Dates(shown);
    // Taking out position 3 turns the dialog's 18 dates into the 17 the engine must give, in the
    // same order; for 2024 the date that goes is 20240329.
    inForce.removeAt(3);
    const HolidayList engine = CCalcHelper::BuildHolidays(y.year, QStringLiteral("5"));
    EXPECT_EQ(Dates(engine), inForce) << y.year;
    EXPECT_EQ(engine->text, QString());
  }
}

TEST_F(HolidayRowsTest, OwnHolidaysAsStoredForTheDialogAndDatedAndSortedForTheEngine)
{
  std::vector<HolidayRow> rows = StandardHolidayRows();
  rows.push_back({"T", 2, "1", "1224"});
  rows.push_back({"F", 3, "0", "0704"});
  rows.push_back({"1", 5, "0", "0102"}); // in force for the engine, not for the dialog
  WriteHolidayGroup(8, rows);

  // The group number has a leading blank here and none for the engine below; both must find group
  // 8.
  const HolidayList shown = BuildHolidayList(2024, QStringLiteral(" 8"), kDialogHolidayList);
  const std::vector<const HolidayNode*> nodes = Nodes(shown);
  ASSERT_EQ(nodes.size(), 21u);
  // The stored year stays for the dialog: WriteHolidayGroup puts 2000 in front of 1224, and the
  // engine's list moves it to 20241224.
  EXPECT_EQ(nodes[18]->date, QStringLiteral("20001224"));
  EXPECT_EQ(nodes[18]->text, QStringLiteral("Feiertag 19"));
  EXPECT_EQ(nodes[18]->type, 2);
  EXPECT_EQ(nodes[18]->halfDay, 1);
  EXPECT_EQ(nodes[19]->date, QStringLiteral("20000704"));
  EXPECT_EQ(nodes[19]->enabled, 0);
  EXPECT_EQ(nodes[20]->enabled, 0);

  const QStringList engine = Dates(CCalcHelper::BuildHolidays(2024, QStringLiteral("8")));
  EXPECT_EQ(engine.mid(0, 3), (QStringList{"20240101", "20240102", "20240106"}));
  // This row is stored behind the 18 standard ones, so its place next to 25 December shows that
  // the engine sorts it in by date.
  EXPECT_EQ(engine.indexOf("20241224"), engine.indexOf("20241225") - 1);
  EXPECT_FALSE(engine.contains("20240704"));
}

TEST_F(HolidayRowsTest, ShortAndMissingGroups)
{
  WriteHolidayGroup(1, std::vector<HolidayRow>(5));
  const HolidayList shortList = BuildHolidayList(2024, "1", kDialogHolidayList);
  const std::vector<const HolidayNode*> shortGroup = Nodes(shortList);
  ASSERT_EQ(shortGroup.size(), 18u);
  EXPECT_EQ(shortGroup[4]->enabled, 1);
  // Five rows are stored, yet the list still has 18 nodes; positions 5 to 17 are blank and
  // switched off, so the fixed positions hold.
  for (size_t k = 5; k < 18; ++k) {
    EXPECT_EQ(shortGroup[k]->text, QString()) << k;
    EXPECT_EQ(shortGroup[k]->enabled, 0) << k;
    EXPECT_EQ(shortGroup[k]->type, 0) << k;
    EXPECT_EQ(shortGroup[k]->halfDay, 0) << k;
  }
  // A group without rows (or no number at all): the standard holidays,
  // all in force, type 1, for a new group; nothing for the engine.
  for (const char* group : {"3", "", "abc"}) {
    const HolidayList defaults = BuildHolidayList(2024, QString::fromLatin1(group), kDialogHolidayList);
    const std::vector<const HolidayNode*> nodes = Nodes(defaults);
    ASSERT_EQ(nodes.size(), 18u) << group;
    for (const HolidayNode* node : nodes) {
      EXPECT_EQ(node->enabled, 1);
      EXPECT_EQ(node->type, 1);
      EXPECT_EQ(node->text, QString());
    }
    EXPECT_EQ(CCalcHelper::BuildHolidays(2024, QString::fromLatin1(group)), nullptr) << group;
  }
}

TEST_F(HolidayRowsTest, FindHolidayThisYearMovesTheDateIntoTodaysYear)
{
  std::vector<HolidayRow> rows = StandardHolidayRows();
  rows[3].type = 3;
  WriteHolidayGroup(5, rows);
  // The clock sets the year to 2024: 19990329 is looked up as 20240329, and 20300328 as 20240328,
  // the day before Good Friday.
  SetClockOverride([] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); });
  const HolidayList list = BuildHolidayList(2024, "5", kDialogHolidayList);
  const struct {
    const char* date;
    int found;
    int type;
  } cases[] = {
    {"19990329", 1, 3}, // Good Friday 2024, asked with another year
    {"20240329", 1, 3},
    {"20300328", 2, -1}, // the day before it
    {"20241119", 2, -1}, // before Repentance Day
    {"20240702", 0, -1},
  };
  for (const auto& c : cases) {
    // No row here has type -1, so the value shows that type is written for the holiday itself and
    // left alone for the day before it.
    int type = -1;
    EXPECT_EQ(FindHolidayThisYear(list.get(), c.date, &type), c.found) << c.date;
    EXPECT_EQ(type, c.type) << c.date;
  }
  EXPECT_EQ(FindHolidayThisYear(nullptr, "20240329"), 0);
}
