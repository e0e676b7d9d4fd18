// Booking files another system writes, and goes on appending to. Each line
// is stored once. A run first takes the file under its name by renaming it
// (one atomic step: a second importer finds no file, or a newer one), so
// that lines added meanwhile go into a new file under the old name, and a
// writer that replaces the file replaces it under the name. Then it stores
// what the renamed files of the last days hold beyond the part stored from
// them before (the longest start that a mark of the file's name describes):
// the file just taken, and those into which a writer that kept its handle
// wrote since, or whose run ended before the store. A file whose last line
// has no line end yet is left to its writer.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/data/TableColumns.h"
#include "terminals/BookingFile.h"
#include "terminals/TermClock.h"
#include "terminals/TermShell.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace {
constexpr int kMaxRenameCounter = 999;
// How long a file whose last line has no line end must stand still before
// that line counts as whole: its writer may not have finished it yet.
constexpr qint64 kSettleSeconds = 60;
// How many days after its rename a renamed file is looked at again: a writer
// that kept it open may still add to it. Older files are not read, so that
// a folder of years of renamed files costs little.
constexpr int kLookBackDays = 7;
// The width of the name column: a longer name would be cut and never match.
constexpr qsizetype kMaxNameLength = 500;
// How often a store begins again when another importer stored from the same
// name meanwhile.
constexpr int kStoreAttempts = 3;

// The columns a correction never writes: the row's key and its flag.
const QStringList kCorrectionKeys{QStringLiteral("cardnr"), QStringLiteral("datum"), QStringLiteral("correction")};

struct CFileMark {
  QString name; // absolute path
  qint64 size = 0;
  QString checksum; // SHA-256, hex
};

// The marks are found by the file's name (tables of an older release get
// that index here). Every store from a name counts up its row in
// importedfilelock: two importers of the name, also on two nodes of a
// cluster, meet at that written row.
bool EnsureFileMarkTables()
{
  Snapshot index;
  return theDatabase.Execute(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS importedfile (`FileName` VARCHAR(500) NOT NULL, `Size` BIGINT NOT NULL, "
             "`Checksum` CHAR(64) NOT NULL, PRIMARY KEY (`Checksum`, `Size`, `FileName`), "
             "INDEX `ByName` (`FileName`, `Size`))"))
         && theDatabase.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS importedfilelock (`FileName` VARCHAR(500) "
                                               "NOT NULL PRIMARY KEY, `Runs` BIGINT NOT NULL)"))
         && theDatabase.Query(QStringLiteral("SHOW INDEX FROM importedfile WHERE Key_name = 'ByName'"), index)
         && (!index.rows.empty()
             || theDatabase.Execute(
                 QStringLiteral("ALTER TABLE importedfile ADD INDEX IF NOT EXISTS `ByName` (`FileName`, `Size`)")));
}

QString Checksum(const QByteArray& bytes)
{
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The size of the longest start of the content stored from this name
// before: a mark of the name with that start's size and checksum; -1 when
// there is none, nothing when the marks do not read. Content stored whole,
// what most looks find, is one look-up.
std::optional<qint64> StoredPart(const QString& name, const QByteArray& bytes)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM importedfile WHERE `FileName` = ? AND `Size` = ? "
                                        "AND `Checksum` = ?"),
                         {name, bytes.size(), Checksum(bytes)}, rows)
      || rows.rows.empty())
    return std::nullopt;
  if (rows.rows[0][0].value_or(QString()).toInt() > 0)
    return bytes.size();
  if (!theDatabase.Query(QStringLiteral("SELECT `Size`, `Checksum` FROM importedfile WHERE `FileName` = ? AND "
                                        "`Size` < ? ORDER BY `Size` DESC"),
                         {name, bytes.size()}, rows))
    return std::nullopt;
  for (const auto& row : rows.rows) {
    const qint64 size = row[0].value_or(QString()).toLongLong();
    if (row[1] == Checksum(bytes.left(size)))
      return size;
  }
  return -1;
}

// How many stores from the name were committed; nothing when it does not read.
std::optional<qint64> StoreRuns(const QString& name)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Runs` FROM importedfilelock WHERE `FileName` = ?"), {name}, rows))
    return std::nullopt;
  return rows.rows.empty() ? 0 : rows.rows[0][0].value_or(QString()).toLongLong();
}

// Counts up the name's row inside the store's transaction; false when
// another store from the name committed since runs were read (or the row
// does not read). A second importer waits here for the first one's commit.
bool TakeStoreRun(const QString& name, qint64 runs)
{
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO importedfilelock (`FileName`, `Runs`) VALUES (?, 1) "
                                          "ON DUPLICATE KEY UPDATE `Runs` = `Runs` + 1"),
                           {name}))
    return false;
  return StoreRuns(name) == runs + 1;
}

bool WriteMark(const CFileMark& mark)
{
  return theDatabase.Execute(QStringLiteral("INSERT INTO importedfile (`Checksum`, `Size`, `FileName`) VALUES (?, ?, ?)"),
                             {mark.checksum, mark.size, mark.name});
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

// What the file holds up to its last line end; all of it once it stood still.
QByteArray WholeLines(QFile& file)
{
  QByteArray bytes = file.readAll();
  if (!bytes.endsWith('\n') && !HasStoodStill(file))
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
  return bytes;
}

// The renamed files of the name renamed within the last days (or as many
// days ahead, by a clock that is ahead), in the order they were renamed. The
// day must be one: a file of another name ending in digits is not taken.
QStringList RecentRenamedFiles(const QString& name, const QDate& today)
{
  const QDir folder = QFileInfo(name).absoluteDir();
  std::vector<std::pair<std::pair<QString, int>, QString>> found;
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
    const QString path = folder.absoluteFilePath(entry);
    const auto day = ImportedFileDay(name, path);
    if (!day)
      continue;
    const QDate date = QDate::fromString(QStringLiteral("20") + day->first, QStringLiteral("yyyyMMdd"));
    if (date.isValid() && std::abs(date.daysTo(today)) <= kLookBackDays)
      found.emplace_back(*day, path);
  }
  std::sort(found.begin(), found.end());
  QStringList paths;
  for (const auto& file : found)
    paths << file.second;
  return paths;
}

struct CFilePerson {
  QString fileNr;
  bool inJob = false;
};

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

struct CFileBooking {
  CBookingFileLine line;
  std::optional<CFilePerson> person; // none: the booking goes to Badbooks
};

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

// The corrections of a line into the person's day-result row, whose columns
// take only names the table has (the last value of a name holds). The table
// keeps one row per person and day: a second correction line updates it.
bool StoreCorrections(const CBookingFileLine& line, const QString& person)
{
  const QString table = QStringLiteral("ct") + line.date.left(6);
  QStringList known;
  if (!theDatabase.DescribeTable(table, &known))
    return false;
  std::map<QString, int> values;
  for (const auto& [name, value] : line.corrections) {
    const QString column = CDbTable::MapColumnName(name);
    if (known.contains(column) && !kCorrectionKeys.contains(column))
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
} // namespace

int CTermBase::ImportBookingFile(const QString& source)
{
  if (source.left(4) == QLatin1String("SQL:"))
    return ImportCheckInOut(source.mid(4));
  const QString name = QFileInfo(source).absoluteFilePath();
  if (name.size() > kMaxNameLength) {
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + source
             + QStringLiteral(" wird nicht eingelesen: ihr Pfad ist länger als ") + QString::number(kMaxNameLength)
             + QStringLiteral(" Zeichen\r\n"));
    return 0;
  }
  if (!EnsureFileMarkTables())
    return 0;
  const QString taken = TakeBookingFile(name);
  bool stored = false;
  bool takenStored = false;
  for (const QString& renamed : RecentRenamedFiles(name, Clock().Now().date())) {
    const FileStore store = StoreRenamedFile(renamed, name);
    stored = stored || store == FileStore::Stored;
    if (renamed == taken)
      takenStored = store != FileStore::Failed;
  }
  if (stored) {
    QString lastPerson;
    RunQueuedRecalc(lastPerson, 0);
    TermStartProjectTimeProgram();
  }
  return takenStored ? 1 : 0;
}

QString CTermBase::TakeBookingFile(const QString& name)
{
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly) || !IsFinished(file))
    return {};
  return RenameImportedFile(name);
}

CTermBase::FileStore CTermBase::StoreRenamedFile(const QString& path, const QString& name)
{
  for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
    // Counted before the read: a store from the name committed after it is
    // noticed, and one committed before it holds less than the read.
    const std::optional<qint64> runs = StoreRuns(name);
    QFile file(path);
    const FileStore store = runs && file.open(QIODevice::ReadOnly) ? StoreBookingFile(WholeLines(file), name, *runs)
                                                                   : FileStore::Failed;
    if (store == FileStore::Failed)
      WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path
               + QStringLiteral(" konnte nicht gespeichert werden\r\n"));
    if (store != FileStore::Changed)
      return store;
  }
  WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path
           + QStringLiteral(": andere Einleser speicherten zugleich; sie wird beim nächsten Lauf eingelesen\r\n"));
  return FileStore::Failed;
}

CTermBase::FileStore CTermBase::StoreBookingFile(const QByteArray& bytes, const QString& fileName, qint64 runs)
{
  const std::optional<qint64> stored = StoredPart(fileName, bytes);
  if (!stored)
    return FileStore::Failed;
  if (*stored == bytes.size() || bytes.isEmpty())
    return FileStore::StoredBefore;
  const qint64 newFrom = std::max<qint64>(*stored, 0);
  const CBookingFile file = ParseBookingFile(bytes.mid(newFrom));
  for (const QString& line : file.skipped)
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + fileName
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
  const CFileMark mark{fileName, bytes.size(), Checksum(bytes)};
  bool changed = false;
  const bool committed = RunInTransaction([&] {
    // Another importer that stored from the name since runs were counted
    // counted up the row: what was read is given up and read again.
    changed = !TakeStoreRun(fileName, runs);
    if (changed || !WriteMark(mark))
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
    return FileStore::Stored;
  return changed ? FileStore::Changed : FileStore::Failed;
}

QString CTermBase::RenameImportedFile(const QString& path)
{
  for (int counter = 1; counter <= kMaxRenameCounter; ++counter) {
    const QString target = ImportedFileName(path, Clock().Now().date(), counter);
    if (QFileInfo::exists(target))
      continue;
    if (QFile::rename(path, target))
      return target;
    break;
  }
  // Another importer that took the file meanwhile needs no journal line.
  if (QFileInfo::exists(path))
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path
             + QStringLiteral(" konnte nicht umbenannt werden\r\n"));
  return {};
}
