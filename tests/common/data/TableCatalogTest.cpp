/*
 * Checks which index list GetTableIndexes picks for a table name, what some entries hold, and how
 * the names of month, year and archive tables are put together. The lists end at an entry with a
 * null tag; a name without a list gives a null pointer.
 */
#include "common/data/TableCatalog.h"

namespace {
QString FirstTag(const QString& name)
{
  const IndexDef* list = GetTableIndexes(name);
  return list ? QString::fromLatin1(list[0].tag) : QStringLiteral("<none>");
}

int TagCount(const IndexDef* list)
{
  int n = 0;
  while (list && list[n].tag)
    ++n;
  return n;
}
} // namespace

TEST(TableCatalog, LookupsByPrefixExactAndContainsInTheirOrder)
{
  // Case matters here: PersStam has a list, persstam has none. An archive name is not handled
  // alike for all tables: ar_Absent gives the same first tag as Absent, but ar_bk200801 finds
  // nothing.
  const struct {
    const char* name;
    const char* firstTag;
  } cases[] = {
    {"ct200801", "TCardDateD"},  {"fc200801", "TCardDateD"},   {"bk200801", "TPersDateTime"},
    {"jb200801", "TPersDateTime"}, {"DP200801", "TCode"},     {"CountCorr", "TCardDateD"},
    {"PersStam", "TFileEnable"}, {"persstam", "<none>"},       {"C:\\data\\PersStam", "<none>"},
    {"Absent", "TPersid"},       {"ar_Absent", "TPersid"},      {"chmsg2008", "TSearch"},
    {"access", "TId"},           {"ACDayPro", "TCode"},         {"ACGroups", "TCode"},
    {"ac200801", "TPersDateTime"}, {"Badbooks", "TPersDateTime"}, {"cj200801", "TCardDateD"},
    {"cd200801", "<none>"},      {"EC200801", "<none>"},        {"ar_bk200801", "<none>"},
    {"DpChange", "TSearch"},     {"Passgrp", "TGroup"},         {"GeneralOptions", "TSearch"},
    {"chexcnt", "TCardDateD"},   {"BookCorr", "TPersDate"},     {"ProjectsLimit", "TPersid"},
    {"Projects", "TCode"},       {"Holiday", "THoliday"},       {"tempAMX", "TSearch"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstTag(QString::fromLatin1(c.name)), QString::fromLatin1(c.firstTag)) << c.name;
}

TEST(TableCatalog, TablesOfOneKindShareTheirList)
{
  // These compare addresses, so equal means the very same list and not one with like contents.
  EXPECT_EQ(GetTableIndexes("ct200801"), GetTableIndexes("cj200801"));
  EXPECT_EQ(GetTableIndexes("ct200801"), GetTableIndexes("CountCorr"));
  EXPECT_EQ(GetTableIndexes("ct200801"), GetTableIndexes("xchexcnt"));
  EXPECT_EQ(GetTableIndexes("Badbooks"), GetTableIndexes("ac200801"));
  EXPECT_EQ(TagCount(GetTableIndexes("fc200801")), 1);
  EXPECT_EQ(TagCount(GetTableIndexes("CPChange")), 2);
  EXPECT_EQ(TagCount(GetTableIndexes("Absent")), 1);
  EXPECT_EQ(TagCount(GetTableIndexes("PersStam")), 9);
  EXPECT_EQ(GetTableIndexes("TCardDesc"), nullptr);
}

TEST(TableCatalog, DescendingAndHolidayFlags)
{
  // Entries are reached by position, so their order in the list is checked along with their
  // contents.
  const IndexDef* bookings = GetTableIndexes("bk200801");
  EXPECT_STREQ(bookings[1].tag, "TPersDaTiD");
  EXPECT_EQ(bookings[1].flags, 655360);
  const IndexDef* holidays = GetTableIndexes("Holiday");
  EXPECT_EQ(holidays[2].flags, 25);
  EXPECT_STREQ(holidays[0].filter, ".NOT.DELETED()");
  EXPECT_EQ(GetTableIndexes("ct200801")[3].filter, nullptr);
}

TEST(TableCatalog, PeriodTableNames)
{
  // A month table takes the first six digits of the date and a year table the first four.
  EXPECT_EQ(MonthTableName("bk", "20080115"), "bk200801");
  EXPECT_EQ(YearTableName("chmsg", "20080115"), "chmsg2008");
  EXPECT_EQ(ArchiveTableName("bk200801"), "ar_bk200801");
}
