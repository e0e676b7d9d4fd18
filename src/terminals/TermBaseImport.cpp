// Booking files another system writes, and goes on appending to. Each line
// is stored once. A run takes the file under its name by renaming it (one
// atomic step that never replaces a file: a second importer finds no file,
// or a newer one), so that lines added meanwhile go into a new file under
// the old name, and a writer that replaces the file replaces it under the
// name. Every taken file has a row in importedtake, claimed before the
// rename (its key claims the renamed name, also for importers on other
// machines), which tells how much of the file was stored. A run reads the
// renamed files whose row is under its name's key and says nothing was
// stored yet (a run that ended after its take, however long ago), or whose
// size or time changed since (a writer that kept its handle), and stores
// what was appended to the stored part, where the row still holds what was
// read; a renamed file changed otherwise is not stored again. A file whose
// last line has no line end yet is left to its writer. Where the folder
// may not be changed, the file is read where it lies.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/data/TableColumns.h"
#include "platform/FileRename.h"
#include "platform/FolderFiles.h"
#include "terminals/BookingFile.h"
#include "terminals/BookingFolder.h"
#include "terminals/ImportTables.h"
#include "terminals/StoredLines.h"
#include "terminals/TermClock.h"
#include "terminals/TermShell.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The row of a taken file.
struct CFileTake {
  QString key;
  QString fileName; // in the name's folder
  qint64 size = -1; // bytes stored from the file, -1 before its first store
  QString checksum;
  qint64 seen = 0; // the modification time (ms) the last read saw
  qint64 changed = 0; // the inode change time (ms) the last read saw
};

// What a read of a file saw of it: its times (ms).
struct CFileSeen {
  qint64 modified = 0;
  qint64 changed = 0;
};

namespace {
// The counter of a renamed name goes on with more digits past 999.
constexpr int kMaxRenameCounter = 999999;
// How long a file whose last line has no line end must stand still before
// that line counts as whole: its writer may not have finished it yet.
constexpr qint64 kSettleSeconds = 60;
// The renamed files without a row that the first look of a name reads: those
// an older release renamed in the last days, which it would have read.
constexpr int kLookBackDays = 7;
// How far a file server's clock may lag: a file changed this long before the
// name's last look is looked at again.
constexpr qint64 kClockMarginMs = 24 * 3600 * 1000;
// The width of the older marks' name column: a longer name would be cut.
constexpr qsizetype kMaxNameLength = 500;
// How often a store begins again when another importer stored from the same
// name meanwhile.
constexpr int kStoreAttempts = 3;
// How many of a name's latest takes a new file under the name is compared
// with (a writer that saves the old lines and new ones), and how many of
// the largest smaller marks of an older release (a file it renamed and a
// writer appended to since, read at the name's first look).
constexpr int kLatestTakes = 8;
constexpr int kLatestMarks = 64;
// Keys asked for in one statement.
constexpr int kKeysAStatement = 500;
constexpr int kDuplicateKey = 1062;

// The day-result table's columns a correction never writes: the row's key
// (person, day, correction flag) and "all" (stored as "sall"), which makes a
// day's row a month's. The record number and an invisible key are no
// catalog columns.
const QStringList kCorrectionKeys{QStringLiteral("cardnr"), QStringLiteral("datum"), QStringLiteral("correction"),
                                  QStringLiteral("sall")};

qint64 ValueAt(const std::vector<std::optional<QString>>& row, size_t column)
{
  return row[column].value_or(QString()).toLongLong();
}

bool IsLatin1(const QString& text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The size of the longest start of bytes that a row (size, checksum) describes; -1 when none does.
qint64 LongestStart(const Snapshot& rows, const QByteArray& bytes)
{
  qint64 longest = -1;
  for (const auto& row : rows.rows) {
    const qint64 size = ValueAt(row, 0);
    if (size > longest && row[1] == Checksum(bytes.left(size)))
      longest = size;
  }
  return longest;
}

// The part of bytes that a mark of an older release describes; -1 none. The
// name is compared byte for byte: the column's collation takes case and
// accents as one.
std::optional<qint64> MarkedPart(const QString& name, const QByteArray& bytes, const QString& whole)
{
  const QString sameName = QStringLiteral("`FileName` = ? AND BINARY `FileName` = BINARY CONVERT(? USING latin1)");
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM importedfile WHERE ") + sameName
                             + QStringLiteral(" AND `Size` = ? AND `Checksum` = ?"),
                         {name, name, bytes.size(), whole}, rows)
      || rows.rows.empty())
    return std::nullopt;
  if (ValueAt(rows.rows[0], 0) > 0)
    return bytes.size();
  if (!theDatabase.Query(QStringLiteral("SELECT `Size`, `Checksum` FROM importedfile WHERE ") + sameName
                             + QStringLiteral(" AND `Size` < ? ORDER BY `Size` DESC LIMIT ")
                             + QString::number(kLatestMarks),
                         {name, name, bytes.size()}, rows))
    return std::nullopt;
  return LongestStart(rows, bytes);
}

// What of a new file's content was stored from its name before.
struct CStoredPart {
  qint64 size = -1;      // the bytes of its start stored before (all where nothing of it is new); -1 none
  bool onlyStored = false; // it is a start of a take's lines, or each of its lines was stored
  // It starts with stored lines (size bytes) and goes on otherwise: its lines not stored.
  QList<qsizetype> departs;
};

// All of it when a take of the name stored the same; a start of a take's
// lines or lines all stored by takes that begin as it does: nothing new;
// else the stored part of one of the name's latest takes or a mark of an
// older release; where it goes on with none of those but departs from a
// take that begins as it does, the lines none of them stored. Nothing when
// it does not read. Each is found by index or among the name's takes.
std::optional<CStoredPart> StoredPart(const CBookingFileName& name, const QString& ownKey, const QByteArray& bytes,
                                      bool byFirstLines)
{
  const QString whole = Checksum(bytes);
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM importedtake WHERE `NameKey` = ? AND `Size` = ? AND "
                                        "`Checksum` = ? AND `PathKey` <> ?"),
                         {name.key, bytes.size(), whole, ownKey}, rows)
      || rows.rows.empty())
    return std::nullopt;
  if (ValueAt(rows.rows[0], 0) > 0)
    return CStoredPart{bytes.size(), false, {}};
  const QList<QByteArray> lines = LinesOf(bytes);
  const QList<CLineSums> sums = SumsOfLines(lines);
  const std::optional<bool> onlyStored = HoldsOnlyStoredLines(name, ownKey, lines, sums, byFirstLines);
  if (!onlyStored)
    return std::nullopt;
  if (*onlyStored)
    return CStoredPart{bytes.size(), true, {}};
  if (!theDatabase.Query(QStringLiteral("SELECT `Size`, `Checksum` FROM (SELECT `Size`, `Checksum` FROM importedtake "
                                        "WHERE `NameKey` = ? AND `PathKey` <> ? ORDER BY `Taken` DESC LIMIT ")
                             + QString::number(kLatestTakes)
                             + QStringLiteral(") AS latest WHERE `Size` > 0 AND `Size` < ?"),
                         {name.key, ownKey, bytes.size()}, rows))
    return std::nullopt;
  qint64 stored = LongestStart(rows, bytes);
  if (IsLatin1(name.given)) {
    const std::optional<qint64> marked = MarkedPart(name.given, bytes, whole);
    if (!marked)
      return std::nullopt;
    stored = std::max(stored, *marked);
  }
  if (stored >= 0)
    return CStoredPart{stored, false, {}};
  const std::optional<CTakenLines> taken = DepartureFromTakes(name, ownKey, lines, sums, byFirstLines);
  if (!taken)
    return std::nullopt;
  if (taken->holdsOnlyStored)
    return CStoredPart{bytes.size(), true, {}};
  return CStoredPart{taken->unstored.isEmpty() ? -1 : SizeOfLines(lines, taken->shared), false, taken->unstored};
}

struct CNameRow {
  qint64 runs = 0;
  qint64 lastLook = 0; // 0: the name was never looked at whole
  qint64 changeMark = 0; // 0: no whole look marked it since the table has it, so the look does not go by it
};

// The present by the server's clock (ms), which the importers share: a look
// is never marked later, and a mark in the future (an importer's clock that
// ran ahead) counts as the present.
const QString kServerNow = QStringLiteral("CAST(UNIX_TIMESTAMP(NOW(3)) * 1000 AS SIGNED)");

// Nothing when it does not read.
std::optional<CNameRow> ReadNameRow(const QString& nameKey, DbError* error = nullptr)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Runs`, LEAST(`LastLook`, ") + kServerNow
                             + QStringLiteral("), `ChangeMark` FROM importedname WHERE `NameKey` = ?"),
                         {nameKey}, rows, error))
    return std::nullopt;
  if (rows.rows.empty())
    return CNameRow{};
  return CNameRow{ValueAt(rows.rows[0], 0), ValueAt(rows.rows[0], 1), ValueAt(rows.rows[0], 2)};
}

// Counts up the name's row inside the store's transaction; false when
// another store from the name committed since runs were read (or the row
// does not read). A second importer waits here for the first one's commit.
bool TakeStoreRun(const QString& nameKey, qint64 runs)
{
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO importedname (`NameKey`, `Runs`, `LastLook`) VALUES (?, 1, 0) "
                                          "ON DUPLICATE KEY UPDATE `Runs` = `Runs` + 1"),
                           {nameKey}))
    return false;
  const std::optional<CNameRow> row = ReadNameRow(nameKey);
  return row && row->runs == runs + 1;
}

// The count of the name's stores that an importer of the last release keeps
// (its row in importedfilelock, a table only that release makes); -1 where
// it keeps none (no table, or a name latin1 cannot spell), nothing when it
// does not read.
std::optional<qint64> ReadOldRuns(const QString& given)
{
  if (!IsLatin1(given))
    return -1;
  Snapshot rows;
  DbError error;
  if (!theDatabase.Query(QStringLiteral("SELECT `Runs` FROM importedfilelock WHERE `FileName` = ?"), {given}, rows,
                         &error))
    return error.IsMissingTable() ? std::optional<qint64>(-1) : std::nullopt;
  return rows.rows.empty() ? 0 : ValueAt(rows.rows[0], 0);
}

// Counts up that count as well inside the store's transaction, as the last
// release does, so that stores of both releases from the name meet; false
// when one committed since oldRuns was read.
bool TakeOldStoreRun(const QString& given, qint64 oldRuns)
{
  if (oldRuns < 0)
    return true;
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO importedfilelock (`FileName`, `Runs`) VALUES (?, 1) "
                                          "ON DUPLICATE KEY UPDATE `Runs` = `Runs` + 1"),
                           {given}))
    return false;
  return ReadOldRuns(given) == oldRuns + 1;
}

bool MarkLook(const QString& nameKey, qint64 start, qint64 changeMark)
{
  return theDatabase.Execute(QStringLiteral("INSERT INTO importedname (`NameKey`, `Runs`, `LastLook`, `ChangeMark`) "
                                            "VALUES (?, 0, LEAST(?, ")
                                 + kServerNow + QStringLiteral("), ?) ON DUPLICATE KEY UPDATE `LastLook` = GREATEST(LEAST(`LastLook`, ")
                                 + kServerNow + QStringLiteral("), VALUES(`LastLook`)), "
                                                               "`ChangeMark` = GREATEST(`ChangeMark`, VALUES(`ChangeMark`))"),
                             {nameKey, start, changeMark});
}

const QString kTakeColumns =
    QStringLiteral("SELECT `PathKey`, `FileName`, `Size`, `Checksum`, `Seen`, `Changed` FROM importedtake ");

bool QueryTakes(const QString& where, const SqlParams& params, std::map<QString, CFileTake>& takes,
                DbError* error = nullptr)
{
  Snapshot rows;
  if (!theDatabase.Query(kTakeColumns + where, params, rows, error))
    return false;
  for (const auto& row : rows.rows) {
    const QString key = row[0].value_or(QString());
    takes[key] = {key, row[1].value_or(QString()), ValueAt(row, 2), row[3].value_or(QString()), ValueAt(row, 4),
                  ValueAt(row, 5)};
  }
  return true;
}

enum class Claim { Claimed, Taken, Failed };

// The row of a file about to be taken; its key claims the renamed name.
// privateName: where the take moves the file first (none for a file read
// in place or one renamed before). A conflict with another writer (a
// cluster's certification) begins again as a store does; refusal: the
// server's message of a claim it refused for another reason. `Edited` is
// the last release's, which has no default.
Claim ClaimTake(const CBookingFileName& name, const QString& path, const QString& privateName, QString& refusal)
{
  DbError error;
  for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
    if (theDatabase.Execute(QStringLiteral("INSERT INTO importedtake (`PathKey`, `NameKey`, `FileName`, `Taken`, "
                                           "`Size`, `Checksum`, `Seen`, `Edited`, `PrivateName`) "
                                           "VALUES (?, ?, ?, ?, -1, '', 0, 0, ?)"),
                            {FileKey(name, path), name.key, QFileInfo(path).fileName(), QDateTime::currentMSecsSinceEpoch(),
                             privateName},
                            &error))
      return Claim::Claimed;
    if (error.nativeCode == kDuplicateKey)
      return Claim::Taken;
    if (!error.IsConflict())
      break;
  }
  refusal = error.message;
  return Claim::Failed;
}

// Whether the row of a take is still the name's and holds the stored part
// that was read (take), locked until the store's transaction ends: an
// importer that stored from the file since, of this name or another,
// changed it. False too when it does not read.
bool HoldsStoredPart(const QString& nameKey, const CFileTake& take)
{
  Snapshot rows;
  return theDatabase.Query(QStringLiteral("SELECT 1 FROM importedtake WHERE `PathKey` = ? AND `NameKey` = ? AND "
                                          "`Size` = ? AND `Checksum` = ? FOR UPDATE"),
                           {take.key, nameKey, take.size, take.checksum}, rows)
         && !rows.rows.empty();
}

// The row of a file with the part lines stored from it.
bool WriteTake(const CFileTake& take, const QByteArray& lines)
{
  return theDatabase.Execute(
      QStringLiteral("UPDATE importedtake SET `Size` = ?, `Checksum` = ?, `Seen` = ?, `Changed` = ?, `LineSums` = ? "
                     "WHERE `PathKey` = ?"),
      {take.size, take.checksum, take.seen, take.changed, LineSumsOf(lines), take.key});
}

bool WriteMark(const QString& name, const QByteArray& bytes)
{
  return theDatabase.Execute(
      QStringLiteral("INSERT IGNORE INTO importedfile (`Checksum`, `Size`, `FileName`) VALUES (?, ?, ?)"),
      {Checksum(bytes), bytes.size(), name});
}

bool HasStoodStill(const QFile& file)
{
  return file.fileTime(QFileDevice::FileModificationTime).secsTo(QDateTime::currentDateTimeUtc()) >= kSettleSeconds;
}

// The file ends with a line end (or is empty), or stood still long enough.
bool IsFinished(QFile& file)
{
  const qint64 size = file.size();
  return size == 0 || (file.seek(size - 1) && file.read(1) == "\n") || HasStoodStill(file);
}

// What bytes hold up to their last line end; all of them once the file stood still.
QByteArray WholeLines(const QByteArray& bytes, const QFile& file)
{
  if (bytes.endsWith('\n') || HasStoodStill(file))
    return bytes;
  return bytes.left(bytes.lastIndexOf('\n') + 1);
}

struct CRenamedFile {
  QString path;
  QString fileName;
  QDate day;
  int counter = 0;
  qint64 size = 0;
  qint64 modified = 0; // ms since the epoch
  qint64 changed = 0;  // the inode's change time
  bool mayHaveChanged = false; // read when its row says so
};

// The rows a run's look at the name's renamed files starts from: the name's
// row, and the rows of its files with nothing stored yet and of those seen
// since the name's last look.
struct CLookRows {
  CNameRow nameRow;
  qint64 since = 0; // files changed since are looked at: the last look less the clock margin
  std::map<QString, CFileTake> takes;
  std::set<std::string, std::less<>> unstored; // file names as the file system holds them
};

// Nothing when they do not read (failure says why).
std::optional<CLookRows> ReadLookRows(const CBookingFileName& name, CTableFailure& failure)
{
  failure.table = QStringLiteral("importedname");
  const std::optional<CNameRow> nameRow = ReadNameRow(name.key, &failure.error);
  if (!nameRow)
    return std::nullopt;
  failure.table = QStringLiteral("importedtake");
  CLookRows rows{*nameRow, nameRow->lastLook - kClockMarginMs, {}, {}};
  if (!QueryTakes(QStringLiteral("WHERE `NameKey` = ? AND `Size` < 0 UNION ALL ") + kTakeColumns
                      + QStringLiteral("WHERE `NameKey` = ? AND `Size` >= 0 AND `Seen` >= ?"),
                  {name.key, name.key, rows.since}, rows.takes, &failure.error))
    return std::nullopt;
  for (const auto& [key, take] : rows.takes)
    if (take.size < 0)
      rows.unstored.insert(QFile::encodeName(take.fileName).toStdString());
  return rows;
}

// A renamed file the look reads when its row says so: one changed since
// the name's last look, or one whose row says nothing was stored yet. A
// writer can set the modification time back, never the change time: a
// file changed at or after the change mark (the file server's clock, so
// without margin) is looked at too.
bool MayHaveChanged(const CLookRows& rows, const CFolderFile& file)
{
  const qint64 changeMark = rows.nameRow.changeMark;
  return file.modified >= rows.since || (changeMark > 0 && file.changed >= changeMark)
         || rows.unstored.contains(file.name);
}

// A renamed file of the name in its folder; none for any other file.
std::optional<CRenamedFile> RenamedFile(const QString& folder, const CImportedFileNames& names,
                                        const CFolderFile& file)
{
  const auto day = names.DayOf(file.name);
  if (!day)
    return std::nullopt;
  const QString fileName = QFile::decodeName(file.name.c_str());
  return CRenamedFile{folder + QLatin1Char('/') + fileName, fileName, RenamedDay(day->first), day->second, file.size,
                      file.modified, file.changed};
}

// Whether the rows know of a renamed file of the name (not of its own file,
// read where it lies); true when they do not read.
bool KnowsRenamedFiles(const CBookingFileName& name)
{
  Snapshot rows;
  return !theDatabase.Query(QStringLiteral("SELECT EXISTS(SELECT 1 FROM importedtake WHERE `NameKey` = ? AND "
                                           "`FileName` <> ?)"),
                            {name.key, QFileInfo(name.path).fileName()}, rows)
         || rows.rows.empty() || ValueAt(rows.rows[0], 0) != 0;
}

struct CRenamedListing {
  std::vector<CRenamedFile> files;
  int error = 0;     // the errno of a listing that failed
  bool whole = true; // the listing saw the folder: it did not fail, and it found the renamed files the rows know of
  qint64 changeMark = 0; // the greatest change time of the renamed files it saw
};

// The renamed files of the name that the look may read (none without rows)
// and those renamed today, whose counters the next one follows, in the
// order they were renamed, from one listing of the folder: every renamed
// file is looked at, only those are kept. The day must be one: a file of
// another name ending in digits is not taken. A listing that finds none of
// the renamed files the rows know of (a share not mounted, an empty mount
// point) is not whole either.
CRenamedListing ListRenamedFiles(const CBookingFileName& name, const std::optional<CLookRows>& rows,
                                 const QDate& today)
{
  const QFileInfo info(name.path);
  const QString folder = info.path();
  const CImportedFileNames names(info.fileName());
  const std::string todayDigits = today.toString(QStringLiteral("yyMMdd")).toStdString();
  const auto mayHaveChanged = [&](const CFolderFile& file) { return rows && MayHaveChanged(*rows, file); };
  // Set by the look's threads; only read once set, so that they do not contend.
  std::atomic<bool> sawRenamed{false};
  std::atomic<qint64> changeMark{0};
  const CFolderListing listing = FolderFiles(folder, {[&](std::string_view entry) {
                                                        if (!names.DayOf(entry))
                                                          return false;
                                                        if (!sawRenamed.load(std::memory_order_relaxed))
                                                          sawRenamed.store(true, std::memory_order_relaxed);
                                                        return true;
                                                      },
                                                      [&](const CFolderFile& file) {
                                                        qint64 mark = changeMark.load(std::memory_order_relaxed);
                                                        while (file.changed > mark
                                                               && !changeMark.compare_exchange_weak(
                                                                   mark, file.changed, std::memory_order_relaxed)) {
                                                        }
                                                        return mayHaveChanged(file)
                                                               || names.DayOf(file.name)->first == todayDigits;
                                                      }});
  CRenamedListing renamed;
  renamed.error = listing.error;
  renamed.whole = listing.error == 0 && (sawRenamed || !KnowsRenamedFiles(name));
  renamed.changeMark = changeMark;
  renamed.files.reserve(listing.files.size());
  for (const CFolderFile& file : listing.files)
    if (auto found = RenamedFile(folder, names, file)) {
      found->mayHaveChanged = mayHaveChanged(file);
      renamed.files.push_back(std::move(*found));
    }
  std::sort(renamed.files.begin(), renamed.files.end(), [](const CRenamedFile& a, const CRenamedFile& b) {
    return std::pair(a.day, a.counter) < std::pair(b.day, b.counter);
  });
  return renamed;
}

int NextCounter(const std::vector<CRenamedFile>& files, const QDate& today)
{
  int counter = 0;
  for (const CRenamedFile& file : files)
    if (file.day == today)
      counter = std::max(counter, file.counter);
  return counter + 1;
}

// The renamed files of the name to read, in the order they were renamed:
// of those that may have changed, the ones whose row says nothing was
// stored yet, and those whose size or times differ from what their row saw.
// Rows beyond those the look started from are fetched by key; only those
// files' keys are made. A file is the name's where its row is under the
// name's key: a renamed file of another name that reads as one of the name's
// (term103010151.txt of term10.txt as one of term1.txt) is not read. A file
// without a row is not read, but at the name's first look one renamed in the
// last days (by an older release, which would have read it) that the name
// claims; refusal: the server's message where it refused such a file's claim
// (the file is not read). Nothing when the rows do not read.
std::optional<QStringList> FilesToRead(const CBookingFileName& name, CLookRows rows,
                                       const std::vector<CRenamedFile>& files, const QDate& today, QString& refusal)
{
  std::map<QString, CFileTake>& takes = rows.takes;
  std::vector<std::pair<const CRenamedFile*, QString>> looked; // with its key
  SqlParams changed;
  for (const CRenamedFile& file : files) {
    if (!file.mayHaveChanged)
      continue;
    looked.emplace_back(&file, FileKey(name, file.path));
    if (!takes.count(looked.back().second))
      changed << looked.back().second;
  }
  for (qsizetype i = 0; i < changed.size(); i += kKeysAStatement) {
    const SqlParams keys = changed.mid(i, kKeysAStatement);
    if (!QueryTakes(QStringLiteral("WHERE `NameKey` = ? AND `PathKey` IN (")
                        + QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                    SqlParams{name.key} + keys, takes))
      return std::nullopt;
  }
  QStringList paths;
  for (const auto& [file, key] : looked) {
    const auto found = takes.find(key);
    if (found == takes.end()) {
      if (rows.nameRow.lastLook == 0 && std::abs(file->day.daysTo(today)) <= kLookBackDays
          && ClaimTake(name, file->path, {}, refusal) == Claim::Claimed)
        paths << file->path;
      continue;
    }
    const CFileTake& take = found->second;
    if (take.size < 0 || take.size != file->size || take.seen != file->modified || take.changed != file->changed)
      paths << file->path;
  }
  return paths;
}

// Whether a failure is to be journalled: a failure that comes back on every
// run is said once while the program runs, and again once it went and came back.
bool FirstOfFailure(const QString& what, bool failing)
{
  static std::mutex mutex;
  static QSet<QString> lasting;
  const std::lock_guard lock(mutex);
  if (!failing) {
    lasting.remove(what);
    return false;
  }
  if (lasting.contains(what))
    return false;
  lasting.insert(what);
  return true;
}

// A file's modification time (ms); otherwise when it is gone.
qint64 ModifiedAt(const QString& path, qint64 otherwise)
{
  const QFileInfo info(path);
  return info.exists() ? info.lastModified().toMSecsSinceEpoch() : otherwise;
}

std::optional<CFilePerson> QueryPerson(const QString& sql, const QString& value)
{
  Snapshot rows;
  if (!theDatabase.Query(sql, {value}, rows) || rows.rows.empty() || !rows.rows[0][0])
    return std::nullopt;
  const std::optional<QString>& inJob = rows.rows[0][1];
  return CFilePerson{rows.rows[0][0]->trimmed(), inJob && inJob->startsWith(QLatin1Char('T'))};
}

// The person of a line's number: by personnel number, else a number that is
// the FileNr of a person; none for any other number.
std::optional<CFilePerson> FindPerson(const QString& number)
{
  if (auto person = QueryPerson(QStringLiteral("SELECT filenr, injob FROM persstam WHERE persnr = ?"), number))
    return person;
  if (!IsPlainInteger(number))
    return std::nullopt;
  return QueryPerson(QStringLiteral("SELECT filenr, injob FROM persstam WHERE filenr = ?"), number);
}

// The corrections of a line into the person's day-result row: only the
// day's accounts and values, the catalog's columns of the table but its keys
// that the table has; any other name is left out (the last value of a name
// holds). The table keeps one row per person and day: a second correction
// line updates it.
bool StoreCorrections(const CBookingFileLine& line, const QString& person)
{
  const QString table = QStringLiteral("ct") + line.date.left(6);
  const FieldDef* field = GetTableFields(table);
  QStringList present;
  if (!field || !theDatabase.DescribeTable(table, &present))
    return false;
  QSet<QString> writable;
  for (; field->name; ++field) {
    const QString column = CDbTable::MapColumnName(QString::fromLatin1(field->name));
    if (present.contains(column) && !kCorrectionKeys.contains(column))
      writable.insert(column);
  }
  std::map<QString, int> values;
  for (const auto& [name, value] : line.corrections) {
    const QString column = CDbTable::MapColumnName(name);
    if (writable.contains(column))
      values[column] = value;
  }
  QStringList columns{QStringLiteral("`cardnr`"), QStringLiteral("`datum`")};
  SqlParams params{person, line.date};
  QStringList updates;
  for (const auto& [column, value] : values) {
    columns << QLatin1Char('`') + column + QLatin1Char('`');
    params << value;
  }
  columns << QStringLiteral("`correction`");
  params << QStringLiteral("T");
  for (qsizetype i = 2; i < columns.size(); ++i)
    updates << columns[i] + QStringLiteral(" = VALUES(") + columns[i] + QLatin1Char(')');
  return theDatabase.Execute(QStringLiteral("INSERT INTO ") + table + QLatin1String(" (") + columns.join(QLatin1Char(','))
                                 + QStringLiteral(") VALUES (")
                                 + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                 + QStringLiteral(") ON DUPLICATE KEY UPDATE ") + updates.join(QLatin1Char(',')),
                             params);
}

// The rows of a file, gathered per table in the file's order, and the days
// its persons need marked: written in a few statements.
struct CFileRows {
  std::map<QString, std::vector<FieldValues>> tables;
  CalcDays jobDays;
  CalcDays queueDays;
};

// The booking of a known person with its job booking, its day queued (each
// person's day once); the number as it came into Badbooks for anyone else,
// unqueued.
void GatherFileBooking(const CFileBooking& booking, CFileRows& rows)
{
  const CBookingFileLine& line = booking.line;
  const QString month = line.date.left(6);
  FieldValues row{{QStringLiteral("PersId"), booking.person ? booking.person->fileNr : line.number},
                  {QStringLiteral("Date"), line.date},
                  {QStringLiteral("Time"), line.minutes},
                  {QStringLiteral("Mc"), line.functionCode}};
  if (!booking.person) {
    rows.tables[QStringLiteral("Badbooks")].push_back(row);
    return;
  }
  rows.tables[QStringLiteral("bk") + month].push_back(row);
  if (booking.person->inJob) {
    row.emplace_back(QStringLiteral("JobStr"), line.jobStr);
    rows.tables[QStringLiteral("jb") + month].push_back(row);
    rows.jobDays.emplace_back(booking.person->fileNr, line.date);
  }
  rows.queueDays.emplace_back(booking.person->fileNr, line.date);
}

bool StoreFileRows(const CFileRows& rows)
{
  for (const auto& [name, tableRows] : rows.tables) {
    CDbTable table;
    if (!table.Open(name) || !table.AppendRows(tableRows))
      return false;
  }
  return EnterJobDays(rows.jobDays) && EnterCalcQueue(rows.queueDays);
}

QString ReasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The checksums of the lines a row keeps of its stored part; none where it
// keeps none for it (rows of older releases). False when it does not read.
bool ReadStoredSums(const CFileTake& take, std::optional<QList<QByteArray>>& sums)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `LineSums` FROM importedtake WHERE `PathKey` = ?"), {take.key}, rows))
    return false;
  sums = rows.rows.empty() ? std::nullopt : StoredSums(rows.rows[0][0].value_or(QString()), take.size);
  return true;
}

// What a journal line asks of lines a file holds that were not stored.
QString UnstoredLinesText(const QList<qsizetype>& numbers, const QString& name)
{
  const QString toRead = QStringLiteral(" eingelesen, wenn Sie nur diese in die Buchungsdatei ") + name
                         + QStringLiteral(" schreiben");
  if (numbers.size() == 1)
    return QStringLiteral("ihre Zeile ") + LineNumbers(numbers) + QStringLiteral(" wurde nicht gespeichert und wird")
           + toRead;
  return QStringLiteral("ihre Zeilen ") + LineNumbers(numbers) + QStringLiteral(" wurden nicht gespeichert und werden")
         + toRead;
}

// What a journal line says of a new file whose first count lines are one
// booking that the name stored before: a copy's, or the booking again.
QString RepeatedBookingText(const QString& path, qsizetype count)
{
  const bool one = count == 1;
  return QStringLiteral("Buchungsdatei ") + path + (one ? QStringLiteral(": ihre Zeile ") : QStringLiteral(": ihre Zeilen "))
         + LineNumbers(FirstLineNumbers(count))
         + (one ? QStringLiteral(" wurde unter diesem Namen schon gespeichert und wird")
                : QStringLiteral(" wurden unter diesem Namen schon gespeichert und werden"))
         + QStringLiteral(" nicht noch einmal gespeichert (eine Kopie, eine Sicherung oder eine Datei, die ihr Schreiber "
                          "ganz neu speichert); ")
         + (one ? QStringLiteral("war sie eine weitere Buchung") : QStringLiteral("waren sie weitere Buchungen"))
         + QStringLiteral(" derselben Minute (eine Karte noch einmal gebucht), geben Sie diese von Hand ein");
}

// A hidden name in the name's folder for one take: no writer writes it, no
// importer takes it for a booking file or a renamed one.
QString PrivateNameOf(const QString& path)
{
  return QLatin1Char('.') + QFileInfo(path).fileName().left(32) + QLatin1Char('.')
         + QString::number(QRandomGenerator::system()->generate64() >> 16, 16) + QStringLiteral(".take");
}

QString InFolderOf(const QString& path, const QString& fileName)
{
  return QFileInfo(path).path() + QLatin1Char('/') + fileName;
}

// The row that claimed a renamed name for a file that did not go there.
void DropClaim(const CBookingFileName& name, const QString& path)
{
  theDatabase.Execute(QStringLiteral("DELETE FROM importedtake WHERE `PathKey` = ?"), {FileKey(name, path)});
}

// A renamed name of the name, with a row of the name, under which the file
// held under a private name lies too (the writers' name that a take of the
// last release linked there and ended before its unlink); empty where there
// is none. The folder is looked through only for a file of several names.
QString KnownRenamedName(const CBookingFileName& name, const QString& held)
{
  struct stat status {};
  if (::lstat(QFile::encodeName(held).constData(), &status) != 0 || status.st_nlink < 2)
    return {};
  const QFileInfo info(name.path);
  const CImportedFileNames names(info.fileName());
  const CFolderListing listing =
      FolderFiles(info.path(), {[&](std::string_view entry) { return names.DayOf(entry).has_value(); },
                                [&](const CFolderFile& file) {
                                  return file.device == status.st_dev && file.inode == status.st_ino;
                                }});
  for (const CFolderFile& file : listing.files) {
    const QString path = InFolderOf(name.path, QFile::decodeName(file.name.c_str()));
    std::map<QString, CFileTake> takes;
    if (QueryTakes(QStringLiteral("WHERE `PathKey` = ? AND `NameKey` = ?"), {FileKey(name, path), name.key}, takes)
        && !takes.empty())
      return path;
  }
  return {};
}

// The next name of target's day that the file under privateName claims;
// empty when there is none or the server refused the claim (refusal).
QString ClaimNextName(const CBookingFileName& name, const QString& target, const QString& privateName,
                      QString& refusal)
{
  const std::string fileName = QFile::encodeName(QFileInfo(target).fileName()).toStdString();
  const auto day = CImportedFileNames(QFileInfo(name.path).fileName()).DayOf(fileName);
  if (!day)
    return {};
  for (int counter = day->second + 1; counter <= kMaxRenameCounter; ++counter) {
    const QString next = ImportedFileName(name.path, RenamedDay(day->first), counter);
    const Claim claim = ClaimTake(name, next, privateName, refusal);
    if (claim != Claim::Taken)
      return claim == Claim::Claimed ? next : QString();
  }
  return {};
}

QString RefusedClaimText(const QString& path, const QString& refusal)
{
  return QStringLiteral("Buchungsdatei ") + path
         + QStringLiteral(": der Server nahm ihre Übernahme nicht an, nichts wurde eingelesen: ") + refusal;
}
} // namespace

int CTermBase::ImportBookingFile(const QString& source)
{
  if (source.left(4) == QLatin1String("SQL:"))
    return ImportCheckInOut(source.mid(4));
  const QString given = QFileInfo(source).absoluteFilePath();
  if (given.size() > kMaxNameLength) {
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + source
             + QStringLiteral(" wird nicht eingelesen: ihr Pfad ist länger als ") + QString::number(kMaxNameLength)
             + QStringLiteral(" Zeichen\r\n"));
    return 0;
  }
  CTableFailure failure;
  if (!EnsureFileMarkTables(failure, m_wanted))
    return JournalTableFailure(given, failure);
  // The rows of the folder's renamed files and of the name.
  failure.table = QStringLiteral("importedtake");
  const std::optional<CBookingFileName> named = BookingFileName(given, m_wanted.ownRows, failure.error);
  if (!named)
    return JournalTableFailure(given, failure);
  const CBookingFileName& name = *named;
  // A marker that gives no id: neither the folder's path nor an id is the
  // key of its rows, so nothing of the folder is taken or read.
  if (FirstOfFailure(QStringLiteral("marker ") + name.path, !name.markerFault.isEmpty()))
    WriteLog(JournalStamp() + QStringLiteral("Aus dem Ordner der Buchungsdatei ") + name.path
             + QStringLiteral(" wird nichts eingelesen: seine Datei ") + kFolderMarker + QLatin1Char(' ')
             + name.markerFault + QStringLiteral("\r\n"));
  if (!name.markerFault.isEmpty())
    return 0;
  if (!CarryEarlierRows(name, m_wanted.ownRows, failure.error))
    return JournalTableFailure(given, failure);
  // A file changed after this moment is looked at by the next run.
  const qint64 lookStart = QDateTime::currentMSecsSinceEpoch();
  const QDate today = Clock().Now().date();
  std::optional<CLookRows> rows = ReadLookRows(name, failure);
  if (!rows)
    JournalTableFailure(name.path, failure);
  if (rows && !rows->unstored.empty())
    FinishTakes(name);
  CRenamedListing listing = ListRenamedFiles(name, rows, today);
  if (FirstOfFailure(QStringLiteral("list ") + name.path, listing.error != 0))
    WriteLog(JournalStamp() + QStringLiteral("Der Ordner der Buchungsdatei ") + name.path
             + QStringLiteral(" konnte nicht ganz gelesen werden (") + qt_error_string(listing.error)
             + QStringLiteral("); seine umbenannten Dateien werden beim nächsten Lauf wieder angesehen\r\n"));
  std::vector<CRenamedFile>& files = listing.files;
  bool inPlace = false;
  QString refusal; // of a claim the server refused: the look is not marked
  const QString taken = TakeBookingFile(name, NextCounter(files, today), inPlace, refusal);
  if (!taken.isEmpty()) {
    const QFileInfo info(taken);
    const QFileInfo nameInfo(name.path);
    const auto listed =
        std::find_if(files.begin(), files.end(), [&](const CRenamedFile& file) { return file.path == taken; });
    if (listed != files.end())
      listed->mayHaveChanged = true; // a renamed name the file had before its take
    else if (auto file = RenamedFile(nameInfo.path(), CImportedFileNames(nameInfo.fileName()),
                                {QFile::encodeName(info.fileName()).toStdString(), info.size(),
                                 info.lastModified().toMSecsSinceEpoch(),
                                 info.metadataChangeTime().toMSecsSinceEpoch()})) {
      file->mayHaveChanged = true; // nothing of it is stored yet
      files.push_back(std::move(*file));
    }
  }
  const std::optional<QStringList> toRead =
      rows ? FilesToRead(name, std::move(*rows), files, today, refusal) : std::nullopt;
  if (!refusal.isEmpty())
    JournalOnce(RefusedClaimText(name.path, refusal));
  bool stored = false;
  bool takenStored = false;
  bool whole = toRead.has_value() && listing.whole;
  // A file that failed keeps its row and is read again: the look is marked
  // no later than its modification, so that the next look sees it again.
  qint64 markedUpTo = lookStart;
  for (const QString& path : toRead.value_or(QStringList())) {
    const FileStore store = StoreTakenFile(name, path, false, whole);
    stored = stored || store == FileStore::Stored;
    if (path == taken)
      takenStored = store != FileStore::Failed;
    if (store == FileStore::Failed)
      markedUpTo = std::min(markedUpTo, ModifiedAt(path, markedUpTo));
  }
  if (inPlace) {
    const FileStore store = StoreTakenFile(name, name.path, true, whole);
    stored = stored || store == FileStore::Stored;
    takenStored = store != FileStore::Failed;
  }
  if (whole && refusal.isEmpty())
    MarkLook(name.key, markedUpTo, listing.changeMark);
  if (stored) {
    QString lastPerson;
    RunQueuedRecalc(lastPerson, 0);
    TermStartProjectTimeProgram();
  }
  return takenStored ? 1 : 0;
}

QString CTermBase::TakeBookingFile(const CBookingFileName& name, int counter, bool& inPlace, QString& refusal)
{
  QFile file(name.path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (file.exists())
      JournalOnce(QStringLiteral("Buchungsdatei ") + name.path
                  + QStringLiteral(" kann nicht geöffnet werden und wird nicht eingelesen: ")
                  + file.errorString());
    return {};
  }
  if (file.size() == 0 || !IsFinished(file))
    return {};
  const QDate today = Clock().Now().date();
  const QString privateName = PrivateNameOf(name.path);
  for (; counter <= kMaxRenameCounter; ++counter) {
    const QString target = ImportedFileName(name.path, today, counter);
    const Claim claim = ClaimTake(name, target, privateName, refusal);
    if (claim == Claim::Taken)
      continue;
    if (claim == Claim::Failed)
      return {};
    // The name its writers write is never unlinked: what lies under it now
    // moves off it in one step.
    const RenameOutcome moved = RenameToPrivateName(name.path, InFolderOf(name.path, privateName));
    if (moved.result == RenameResult::Renamed)
      return PlaceTakenFile(name, target, privateName);
    // Not taken: the row goes, and with it the claim of the name.
    DropClaim(name, target);
    inPlace = moved.result == RenameResult::NotAllowed;
    if (moved.result != RenameResult::Gone && !inPlace)
      JournalOnce(QStringLiteral("Buchungsdatei ") + name.path
                  + QStringLiteral(" konnte nicht umbenannt werden; nichts wurde eingelesen: ")
                  + ReasonOf(moved.error));
    return {}; // Gone: another importer took it
  }
  WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + name.path
           + QStringLiteral(" konnte nicht umbenannt werden; nichts wurde eingelesen\r\n"));
  return {};
}

QString CTermBase::PlaceTakenFile(const CBookingFileName& name, QString target, const QString& privateName)
{
  const QString held = InFolderOf(name.path, privateName);
  // A file that already is a renamed file with a row goes on under that
  // name and row: its private name, a second link of it, only goes, and
  // the claim with it.
  const QString known = KnownRenamedName(name, held);
  if (!known.isEmpty() && known != target && RenameNoReplace(held, known).result == RenameResult::Renamed) {
    DropClaim(name, target);
    return known;
  }
  RenameOutcome placed;
  while ((placed = RenameNoReplace(held, target)).result == RenameResult::Exists) {
    // A file that no importer of this release claimed lies there: the
    // claim moves to the next free name of its day, its new row first.
    QString refusal;
    const QString next = ClaimNextName(name, target, privateName, refusal);
    if (!refusal.isEmpty())
      JournalOnce(RefusedClaimText(name.path, refusal));
    if (next.isEmpty())
      return {};
    DropClaim(name, target);
    target = next;
  }
  if (placed.result == RenameResult::Renamed)
    return target;
  // Another importer finished this take meanwhile.
  if (placed.result == RenameResult::Gone)
    return QFileInfo::exists(target) ? target : QString();
  JournalOnce(QStringLiteral("Buchungsdatei ") + held + QStringLiteral(" konnte nicht in ") + target
              + QStringLiteral(" umbenannt werden; ein späterer Lauf versucht es wieder: ")
              + ReasonOf(placed.error));
  return {};
}

void CTermBase::FinishTakes(const CBookingFileName& name)
{
  Snapshot rows;
  // A table of an older database without private names has none to finish.
  if (!theDatabase.Query(QStringLiteral("SELECT `FileName`, `PrivateName` FROM importedtake WHERE `NameKey` = ? AND "
                                        "`Size` < 0 AND `PrivateName` <> ''"),
                         {name.key}, rows))
    return;
  for (const auto& row : rows.rows) {
    const QString privateName = row[1].value_or(QString());
    if (QFileInfo(InFolderOf(name.path, privateName)).exists())
      PlaceTakenFile(name, InFolderOf(name.path, row[0].value_or(QString())), privateName);
  }
}

void CTermBase::JournalOnce(const QString& text)
{
  if (FirstOfFailure(text, true))
    WriteLog(JournalStamp() + text + QStringLiteral("\r\n"));
}

int CTermBase::JournalTableFailure(const QString& path, const CTableFailure& failure)
{
  const QString what =
      failure.lacking.isEmpty()
          ? QStringLiteral("eine Anweisung auf die Tabelle ") + failure.table
                + QStringLiteral(" schlug fehl, nichts wurde eingelesen")
          : failure.lacking
                + QStringLiteral(", nichts wurde eingelesen; ein Konto mit dem Recht ALTER muss den Import einmal "
                                 "ausführen");
  JournalOnce(QStringLiteral("Buchungsdatei ") + path + QStringLiteral(": ") + what + QStringLiteral(": ")
              + failure.error.message);
  return 0;
}

void CTermBase::LeaveChangedFile(const CBookingFileName& name, const QString& path,
                                 const std::optional<CStoredLines>& compared, qsizetype lines)
{
  const QString notStored = QStringLiteral("sie wird nicht gespeichert, bis sie wieder mit diesen beginnt; ");
  QString what = notStored + QStringLiteral("noch nicht gespeicherte Zeilen werden eingelesen, wenn Sie nur diese in "
                                            "die Buchungsdatei ")
                 + name.path + QStringLiteral(" schreiben");
  if (compared && compared->same == lines)
    what = QStringLiteral("sie endet vor deren Zeile ") + QString::number(compared->same + 1)
           + QStringLiteral(" und hält keine andere Zeile: es geht nichts verloren");
  else if (compared && compared->unstored.isEmpty())
    what = QStringLiteral("sie hält keine Zeile, die nicht gespeichert wurde: es geht nichts verloren");
  else if (compared)
    what = notStored + UnstoredLinesText(compared->unstored, name.path);
  JournalOnce(QStringLiteral("Buchungsdatei ") + path
              + QStringLiteral(" beginnt nicht mit den Zeilen, die unter diesem Namen gespeichert wurden (eine Kopie, "
                               "eine ältere Sicherung oder eine geänderte Datei): ")
              + what);
}

CTermBase::FileStore CTermBase::StoreTakenFile(const CBookingFileName& name, const QString& path, bool inPlace,
                                               bool& whole)
{
  const QString key = FileKey(name, path);
  QString refusal;
  if (inPlace && ClaimTake(name, path, {}, refusal) == Claim::Failed) {
    JournalOnce(RefusedClaimText(path, refusal));
    whole = false;
    return FileStore::Failed;
  }
  for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
    // Counted before the read: a store from the name committed after it is
    // noticed, and one committed before it holds less than the read.
    const std::optional<CNameRow> nameRow = ReadNameRow(name.key);
    const std::optional<qint64> oldRuns = ReadOldRuns(name.given);
    std::map<QString, CFileTake> takes;
    const bool rowsRead = nameRow && oldRuns
                          && QueryTakes(QStringLiteral("WHERE `PathKey` = ? AND `NameKey` = ?"), {key, name.key}, takes);
    // Its row went over to the name whose file it is since it was looked at:
    // that name's run reads it.
    if (rowsRead && !takes.count(key))
      return FileStore::StoredBefore;
    QFile file(path);
    FileStore store = FileStore::Failed;
    if (rowsRead && file.open(QIODevice::ReadOnly)) {
      // Before the read: a change during it makes the next run read again.
      const CFileSeen seen{file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
                           file.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()};
      const QByteArray bytes = file.readAll();
      const QByteArray lines = WholeLines(bytes, file);
      whole = whole && lines.size() == bytes.size();
      store = StoreBookingFile(name, path, takes[key], bytes, lines, seen, nameRow->runs, *oldRuns, inPlace);
    }
    if (FirstOfFailure(QStringLiteral("store ") + path, store == FileStore::Failed))
      WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path
               + QStringLiteral(" konnte nicht gespeichert werden; sie wird bei jedem Lauf wieder versucht\r\n"));
    if (store == FileStore::Stored && inPlace)
      WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path
               + QStringLiteral(": ihr Ordner lässt kein Umbenennen zu; sie wurde an ihrem Ort eingelesen\r\n"));
    if (store != FileStore::Changed)
      return store;
  }
  WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path
           + QStringLiteral(": andere Einleser speicherten zugleich; sie wird beim nächsten Lauf eingelesen\r\n"));
  whole = false;
  return FileStore::Failed;
}

CTermBase::FileStore CTermBase::StoreBookingFile(const CBookingFileName& name, const QString& path, CFileTake take,
                                                 const QByteArray& bytes, const QByteArray& lines, CFileSeen seen,
                                                 qint64 runs, qint64 oldRuns, bool inPlace)
{
  // A renamed file that goes on with its stored part is its row's file,
  // whatever its inode or the marks of older releases in its row (saved by
  // replacing, restored from a backup, a file system that numbers anew),
  // also where it holds those lines with other line ends. So is a file read
  // in place that holds a start of them, or begins with stored lines that
  // hold a booking (a backup of it restored); one that shares no such start
  // with them is one its writer began anew.
  bool continues = take.size >= 0 && take.size <= bytes.size() && Checksum(bytes.left(take.size)) == take.checksum;
  qint64 storedEnd = take.size; // in this file
  if (take.size >= 0 && !continues) {
    std::optional<QList<QByteArray>> sums;
    if (!ReadStoredSums(take, sums))
      return FileStore::Failed;
    const QList<QByteArray> fileLines = LinesOf(lines);
    const std::optional<CStoredLines> compared =
        sums ? std::optional(CompareLines(SumsOfLines(fileLines), *sums)) : std::nullopt;
    continues = compared && compared->same == sums->size();
    const bool rowsFile = !inPlace || (compared && (compared->same == fileLines.size()
                                                    || HoldsABooking(fileLines, compared->same)));
    if (!continues && rowsFile) {
      LeaveChangedFile(name, path, compared, fileLines.size());
      // Read in place, it is the file a refusal's named lines are written
      // into: a stored start that is one booking is said as for a new file.
      if (inPlace && compared && !compared->unstored.isEmpty())
        if (const qsizetype repeated =
                RepeatedBookingLines(fileLines, SizeOfLines(fileLines, compared->same), compared->unstored))
          JournalOnce(RepeatedBookingText(path, repeated));
      return FileStore::StoredBefore;
    }
    if (continues)
      storedEnd = SizeOfLines(fileLines, sums->size());
  }
  // Its last line is still being written.
  if (continues && storedEnd > lines.size())
    return FileStore::StoredBefore;
  qint64 newFrom = storedEnd;
  if (!continues) {
    const std::optional<CStoredPart> stored = StoredPart(name, take.key, lines, m_wanted.firstLines);
    if (!stored)
      return FileStore::Failed;
    if (!stored->departs.isEmpty()) {
      JournalOnce(QStringLiteral("Buchungsdatei ") + path
                  + QStringLiteral(" beginnt mit Zeilen, die unter diesem Namen gespeichert wurden, und geht dann "
                                   "anders weiter (eine geänderte Kopie oder Sicherung): sie wird nicht gespeichert; ")
                  + UnstoredLinesText(stored->departs, name.path));
      // A stored start that is one booking is said as below: a refusal's
      // named lines written into the booking file begin so where the repeat
      // of a stored booking came first among them.
      if (const qsizetype repeated = RepeatedBookingLines(LinesOf(lines), stored->size, stored->departs))
        JournalOnce(RepeatedBookingText(path, repeated));
      return FileStore::StoredBefore;
    }
    // A start that a take stored whole and that is one booking may be a
    // copy's or the booking swiped again: the lines cannot tell, so it is
    // not stored, but said.
    const qsizetype repeated = stored->onlyStored ? 0 : RepeatedBookingLines(LinesOf(lines), stored->size);
    if (repeated > 0)
      JournalOnce(RepeatedBookingText(path, repeated));
    else if (stored->onlyStored || stored->size == lines.size())
      JournalOnce(QStringLiteral("Buchungsdatei ") + path
                  + QStringLiteral(" hält nur Zeilen, die unter diesem Namen schon gespeichert wurden (eine Kopie "
                                   "oder eine ältere Sicherung): nichts wird gespeichert, es geht nichts verloren"));
    newFrom = std::max<qint64>(stored->size, 0);
  } else if (storedEnd < lines.size() && IsLatin1(name.given)) {
    // An importer of the last release may have stored what was appended: its mark says so.
    const std::optional<qint64> marked = MarkedPart(name.given, lines, Checksum(lines));
    if (!marked)
      return FileStore::Failed;
    newFrom = std::max(newFrom, *marked);
  }
  if (newFrom == lines.size() && take.size == lines.size() && take.seen == seen.modified
      && take.changed == seen.changed)
    return FileStore::StoredBefore;
  const CBookingFile file = ParseBookingFile(lines.mid(newFrom));
  for (const QString& line : file.skipped)
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + name.given
             + QStringLiteral(": Zeile ohne lesbare Buchung übersprungen: ") + line + QStringLiteral("\r\n"));
  std::vector<CFileBooking> bookings;
  QHash<QString, std::optional<CFilePerson>> persons;
  for (const CBookingFileLine& line : file.lines) {
    if (!persons.contains(line.number))
      persons.insert(line.number, FindPerson(line.number));
    bookings.push_back({line, persons.value(line.number)});
  }
  if (!CreateTables(bookings))
    return FileStore::Failed;
  const CFileTake asRead = take;
  take.size = lines.size();
  take.checksum = Checksum(lines);
  take.seen = seen.modified;
  take.changed = seen.changed;
  const bool storesNew = newFrom < lines.size();
  bool changed = false;
  const bool committed = RunInTransaction([&] {
    // Another importer that stored from the name since runs were counted
    // counted up the row, or one that stored from the file, of any name,
    // changed the file's row: what was read is given up and read again.
    changed = !TakeStoreRun(name.key, runs) || !TakeOldStoreRun(name.given, oldRuns)
              || !HoldsStoredPart(name.key, asRead);
    if (changed || !WriteTake(take, lines) || (storesNew && IsLatin1(name.given) && !WriteMark(name.given, lines)))
      return false;
    CFileRows rows;
    for (const CFileBooking& booking : bookings) {
      GatherFileBooking(booking, rows);
      if (booking.person && booking.line.HasCorrection() && !StoreCorrections(booking.line, booking.person->fileNr))
        return false;
    }
    QueuedRecalc = QueuedRecalc || !rows.queueDays.empty();
    return StoreFileRows(rows);
  });
  if (committed)
    return storesNew ? FileStore::Stored : FileStore::StoredBefore;
  return changed ? FileStore::Changed : FileStore::Failed;
}
