#pragma once
// The compiled-in catalog of the system's tables: column lists for table
// creation and named index tags that decide ordering and seeking.

#include <QString>
#include <vector>
#include <cstdint>

struct FieldDef {
  const char* name;     // null ends a list
  char16_t type;        // 'C', 'N', 'D', 'L', 'S' or 'T'
  uint16_t width;
  int32_t decimals;
};

struct IndexDef {
  const char* tag;      // null ends a list
  const char* expression;
  const char* filter;
  int32_t flags;
};

// The tag list of a table name, compared exactly as given (case and path
// included), or nullptr when the catalog has none.
const IndexDef* GetTableIndexes(const QString& name);

// The person and date columns ("persid,date" or "cardnr,datum") of a month
// table that is read person by person (bk, DP, ct, cj, fc), of CountCorr, of
// chexcnt and of the recalculation queue CalcTA;
// empty for others.
QString PersonDateColumns(const QString& name);

// The index of a table that a calculation reads person by person without a
// date key: the person table by its file number, the absences and the
// vacation accounts by their person.
struct PersonIndex {
  const char* table; // as stored, in lower case
  const char* name;
  const char* column;
};
const std::vector<PersonIndex>& PersonIndexes();

// Names of the tables of one period, from an eight-digit date of it.
QString MonthTableName(const QString& prefix, const QString& date);  // prefix + YYYYMM
QString YearTableName(const QString& prefix, const QString& date);   // prefix + YYYY
QString ArchiveTableName(const QString& name);                       // "ar_" + name
