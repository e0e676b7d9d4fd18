#include "terminals/ImportTables.h"

#include "common/data/CalcQueue.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "terminals/BookingFolder.h"
#include "terminals/StoredLines.h"

#include <QSet>
#include <QStringList>
#include <cstring>
#include <iterator>

namespace {
// The name in its folder that a take moves the file to first: the next
// run gives a file found under it its renamed name.
const QString kPrivateNameColumn =
    QStringLiteral("`PrivateName` VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT ''");
// A taken file's inode change time (ms) that its last read saw.
const QString kChangedColumn = QStringLiteral("`Changed` BIGINT NOT NULL DEFAULT 0");
// The greatest inode change time (ms, by the file server's clock) of the
// renamed files a whole look saw; 0 before such a look.
const QString kChangeMarkColumn = QStringLiteral("`ChangeMark` BIGINT NOT NULL DEFAULT 0");
// The inode number and the mark `Edited` (importedtake) that the last
// release keeps: a copy's file, on another volume or in a row that release
// filled, can have the number, so neither is read; the last release's
// importers beside this one still read and write them.
const QString kInodeColumn = QStringLiteral("`Inode` BIGINT NOT NULL DEFAULT 0");
// Per stored line of a taken file a short checksum, after the size of the
// stored part they describe ("size:" and 8 hex digits per line): they tell
// at which line a file that no longer starts with its stored part departs
// from it. Empty in rows of older releases; a row the last release stored
// into since keeps those of a smaller size, which tell nothing.
const QString kLineSumsColumn = QStringLiteral("`LineSums` LONGTEXT CHARACTER SET ascii NOT NULL DEFAULT ''");
// The line sums of a take's first lines, by which a new file finds the
// takes that begin as it does: the server makes them from `LineSums`, for
// the rows of older releases and of their importers beside this one too;
// empty where the line sums do not describe the stored part.
const QString kFirstLinesColumn = QStringLiteral(
    "`FirstLines` CHAR(%1) CHARACTER SET ascii AS (IF(`Size` > 0 AND `LineSums` LIKE CONCAT(`Size`, ':%'), "
    "SUBSTRING(`LineSums`, LOCATE(':', `LineSums`) + 1, %1), '')) STORED")
                                          .arg(kFirstLines * kLineSumLength);
const QString kFirstLinesIndex = QStringLiteral("`ByFirstLines` (`NameKey`, `FirstLines`)");
// 1 once the name's run took the rows of its files back from the other
// names' keys of its folder, where a release before the last stored the
// rows of names whose renamed names look alike under one name's key; 0
// before (also a new name's first run looks). Where the column cannot be
// added, a row of its own records it (BookingFolder.cpp, TakenBackKey).
const QString kOwnRowsColumn = QStringLiteral("`OwnRows` TINYINT NOT NULL DEFAULT 0");

// How the import uses a column later releases added to the tables of
// older databases: one it reads, without which a run imports nothing; one
// that saves a run work, which it goes without where it cannot be added
// (an account without ALTER imports into the release before's tables); one
// it never reads (the last release's), which is added only with another.
enum class CColumnUse { Needed, Wanted, Unread };

struct CLaterColumn {
  const char* table;
  const char* name;
  const QString& definition;
  CColumnUse use = CColumnUse::Needed;
  const QString* index = nullptr; // added with it
};
const CLaterColumn kLaterColumns[] = {
  {"importedtake", "PrivateName", kPrivateNameColumn},
  {"importedtake", "Changed", kChangedColumn},
  {"importedtake", "Inode", kInodeColumn, CColumnUse::Unread},
  {"importedtake", "LineSums", kLineSumsColumn},
  {"importedtake", "FirstLines", kFirstLinesColumn, CColumnUse::Wanted, &kFirstLinesIndex},
  {"importedname", "ChangeMark", kChangeMarkColumn},
  {"importedname", "OwnRows", kOwnRowsColumn, CColumnUse::Wanted},
  {"importedname", "FolderId", kFolderIdColumn},
};
const char* const kImportTables[] = {"importedtake", "importedname", "importedfile"};

bool RunOn(const char* table, const QString& sql, CTableFailure& failure)
{
  failure.table = QLatin1String(table);
  return theDatabase.Execute(sql, &failure.error);
}

// What the catalog holds of the import's tables: the tables, per later
// column whether it is there, and the index of the older marks by name.
struct CTablesFound {
  QSet<QString> tables;
  std::vector<bool> columns;
  bool index = false;
};

// One read on each run rather than a CREATE per table, which the server
// refuses an account that may write the tables but not create any, even
// where the table is there.
std::optional<CTablesFound> FindFileMarkTables(CTableFailure& failure)
{
  const QString count = QStringLiteral("(SELECT COUNT(*) FROM information_schema.%1 WHERE TABLE_SCHEMA = DATABASE() AND "
                                       "TABLE_NAME = '%2'%3)");
  QStringList counts;
  for (const char* table : kImportTables)
    counts << count.arg(QStringLiteral("TABLES"), QLatin1String(table), QString());
  for (const CLaterColumn& column : kLaterColumns)
    counts << count.arg(QStringLiteral("COLUMNS"), QLatin1String(column.table),
                        QStringLiteral(" AND COLUMN_NAME = '%1'").arg(QLatin1String(column.name)));
  counts << count.arg(QStringLiteral("STATISTICS"), QStringLiteral("importedfile"),
                      QStringLiteral(" AND INDEX_NAME = 'ByName' AND SEQ_IN_INDEX = 1"));
  Snapshot found;
  failure.table = QStringLiteral("information_schema");
  if (!theDatabase.Query(QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")), found, &failure.error)
      || found.rows.empty())
    return std::nullopt;
  const auto there = [&](size_t at) { return found.rows[0][at].value_or(QString()).toLongLong() > 0; };
  CTablesFound tables;
  size_t at = 0;
  for (const char* table : kImportTables)
    if (there(at++))
      tables.tables.insert(QLatin1String(table));
  for (size_t column = 0; column < std::size(kLaterColumns); ++column)
    tables.columns.push_back(there(at++));
  tables.index = there(at);
  return tables;
}

bool HasLaterColumn(const CTablesFound& found, const char* name)
{
  for (size_t column = 0; column < std::size(kLaterColumns); ++column)
    if (std::strcmp(kLaterColumns[column].name, name) == 0)
      return found.columns[column];
  return false;
}

// A statement that gives a table of an older database what it lacks, and
// what it lacks, for the journal line where it fails; empty where the
// import goes without it.
struct CAlteration {
  const char* table;
  QString sql;
  QString lacking;
};

// For the tables there, the statements that add what they lack: one per
// table, which rebuilds it once, and none where all they lack is a column
// the import never reads. Such a column is added with another, for the
// last release's importers beside this one.
std::vector<CAlteration> Alterations(const CTablesFound& found)
{
  std::vector<CAlteration> alterations;
  for (const char* table : {"importedtake", "importedname"}) {
    QStringList added;
    QStringList needed;
    bool read = false;
    for (size_t column = 0; column < std::size(kLaterColumns); ++column)
      if (std::strcmp(kLaterColumns[column].table, table) == 0 && !found.columns[column]) {
        added << QStringLiteral("ADD COLUMN IF NOT EXISTS ") + kLaterColumns[column].definition;
        if (kLaterColumns[column].index)
          added << QStringLiteral("ADD INDEX IF NOT EXISTS ") + *kLaterColumns[column].index;
        read = read || kLaterColumns[column].use != CColumnUse::Unread;
        if (kLaterColumns[column].use == CColumnUse::Needed)
          needed << QLatin1String(kLaterColumns[column].name);
      }
    if (found.tables.contains(QLatin1String(table)) && read)
      alterations.push_back({table, QStringLiteral("ALTER TABLE %1 ").arg(QLatin1String(table))
                                        + added.join(QStringLiteral(", ")),
                             needed.isEmpty() ? QString()
                                              : QStringLiteral("der Tabelle %1 %2 %3")
                                                    .arg(QLatin1String(table),
                                                         needed.size() == 1 ? QStringLiteral("fehlt die Spalte")
                                                                            : QStringLiteral("fehlen die Spalten"),
                                                         needed.join(QStringLiteral(", ")))});
  }
  if (found.tables.contains(QStringLiteral("importedfile")) && !found.index)
    alterations.push_back({"importedfile",
                           QStringLiteral("ALTER TABLE importedfile ADD INDEX IF NOT EXISTS `ByName` (`FileName`, `Size`)"),
                           QStringLiteral("der Tabelle importedfile fehlt der Index ByName")});
  return alterations;
}

// Runs the alterations outside any transaction; where some that add what
// the import needs fail, the failure names what their tables still lack,
// with the first server message. altered tells which of them ran.
bool AlterTables(const std::vector<CAlteration>& alterations, CTableFailure& failure, QSet<QString>& altered)
{
  QStringList lacking;
  CTableFailure first;
  for (const CAlteration& alteration : alterations) {
    CTableFailure failed;
    if (RunOn(alteration.table, alteration.sql, failed)) {
      altered.insert(QLatin1String(alteration.table));
      continue;
    }
    if (alteration.lacking.isEmpty())
      continue;
    if (lacking.isEmpty())
      first = failed;
    lacking << alteration.lacking;
  }
  if (lacking.isEmpty())
    return true;
  failure = first;
  failure.lacking = lacking.join(QStringLiteral(" und "));
  return false;
}

} // namespace

// importedtake: a row per taken file (a renamed one, or one read where it
// lies), with the size, checksum and line checksums of what was stored from
// it (-1 and empty before its first store; those of its first lines
// indexed with the name), the modification time its last read saw, the
// name its take moved it to first, and the inode change time its last read
// saw.
// importedname: per name the stores committed (two importers of the name,
// also on two nodes of a cluster, meet at that written row) and the start
// of its last look that read every changed file whole, with the greatest
// change time of the renamed files that look saw, the folder id its key is
// made of, and whether it took its files' rows back from other names (or a
// row of its own, under a key no name has, where the column is missing).
// importedfile: the marks of older releases, found by the file's name
// (tables of an older release get that index here); a store still writes
// them for names its column can spell.
// Made, or given what they miss, only where something is missing.
bool EnsureFileMarkTables(CTableFailure& failure, CWantedColumns& wanted)
{
  const std::optional<CTablesFound> found = FindFileMarkTables(failure);
  if (!found)
    return false;
  const auto made = [&](const char* table, const QString& sql) {
    return found->tables.contains(QLatin1String(table)) || RunOn(table, sql, failure);
  };
  QSet<QString> altered;
  const bool ensured = made("importedtake", QStringLiteral(
             "CREATE TABLE IF NOT EXISTS importedtake (`PathKey` CHAR(64) CHARACTER SET ascii NOT NULL PRIMARY KEY, "
             "`NameKey` CHAR(64) CHARACTER SET ascii NOT NULL, "
             "`FileName` VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL, `Taken` BIGINT NOT NULL, `Size` BIGINT NOT NULL, "
             "`Checksum` CHAR(64) CHARACTER SET ascii NOT NULL, `Seen` BIGINT NOT NULL, `Edited` TINYINT NOT NULL, ")
             + kPrivateNameColumn + QStringLiteral(", ") + kChangedColumn + QStringLiteral(", ") + kInodeColumn
             + QStringLiteral(", ") + kLineSumsColumn + QStringLiteral(", ") + kFirstLinesColumn
             + QStringLiteral(", INDEX `ByTaken` (`NameKey`, `Taken`), INDEX `BySize` (`NameKey`, `Size`, `Checksum`), "
             "INDEX `BySeen` (`NameKey`, `Seen`), INDEX ") + kFirstLinesIndex + QStringLiteral(")"))
         && made("importedname", QStringLiteral(
             "CREATE TABLE IF NOT EXISTS importedname (`NameKey` CHAR(64) CHARACTER SET ascii NOT NULL PRIMARY KEY, "
             "`Runs` BIGINT NOT NULL, `LastLook` BIGINT NOT NULL, ") + kChangeMarkColumn + QStringLiteral(", ")
             + kFolderIdColumn + QStringLiteral(", ") + kOwnRowsColumn + QStringLiteral(")"))
         && made("importedfile", QStringLiteral(
             "CREATE TABLE IF NOT EXISTS importedfile (`FileName` VARCHAR(500) NOT NULL, `Size` BIGINT NOT NULL, "
             "`Checksum` CHAR(64) NOT NULL, PRIMARY KEY (`Checksum`, `Size`, `FileName`), "
             "INDEX `ByName` (`FileName`, `Size`))"))
         && AlterTables(Alterations(*found), failure, altered);
  const auto has = [&](const char* table, const char* column) {
    return HasLaterColumn(*found, column) || !found->tables.contains(QLatin1String(table))
           || altered.contains(QLatin1String(table));
  };
  wanted = {has("importedtake", "FirstLines"), has("importedname", "OwnRows")};
  return ensured;
}

namespace {
QStringList TablesOf(const CFileBooking& booking)
{
  if (!booking.person)
    return {QStringLiteral("Badbooks")};
  const QString month = booking.line.date.left(6);
  QStringList tables{QStringLiteral("bk") + month};
  if (booking.person->inJob)
    tables << QStringLiteral("jb") + month << QStringLiteral("CalcBDE");
  if (booking.line.HasCorrection())
    tables << QStringLiteral("ct") + month;
  return tables;
}
} // namespace

// Creating a table commits: every table is there before the transaction.
bool CreateTables(const std::vector<CFileBooking>& bookings)
{
  QSet<QString> tables;
  for (const CFileBooking& booking : bookings)
    for (const QString& table : TablesOf(booking))
      tables.insert(table);
  for (const QString& name : tables) {
    CDbTable table;
    if (!OpenOrCreateTable(table, name))
      return false;
  }
  return EnsureCalcQueue();
}
