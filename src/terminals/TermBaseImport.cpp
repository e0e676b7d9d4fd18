// Booking files another system writes, and goes on appending to. Each line
// is stored once: the bookings, job bookings, corrections and queue entries
// of the lines beyond the part stored before (the longest start of the file
// a mark of its name describes) commit with a mark of the whole content
// (name, size, checksum) in one transaction. A file whose whole content is
// marked (the rename never came) is only renamed. The rename comes before
// the recalculation, so that lines added meanwhile go into a new file under
// the old name. A file that grows while it is read or before the rename, or
// whose last line has no line end yet, is left for the next run: its writer
// is not done.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/data/TableColumns.h"
#include "platform/TextCodec.h"
#include "terminals/BookingFile.h"
#include "terminals/TermClock.h"
#include "terminals/TermShell.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <map>

namespace {
constexpr int kMaxRenameCounter = 999;
// How long a file whose last line has no line end must stand still before
// that line counts as whole: its writer may not have finished it yet.
constexpr qint64 kSettleSeconds = 60;
// How long a writer that opened the file just before the rename may take to
// add its line to the renamed file.
constexpr unsigned long kLateWriteMs = 250;

// The columns a correction never writes: the row's key and its flag.
const QStringList kCorrectionKeys{QStringLiteral("cardnr"), QStringLiteral("datum"), QStringLiteral("correction")};

struct CFileMark {
  QString name; // absolute path
  qint64 size = 0;
  QString checksum; // SHA-256, hex
};

bool EnsureFileMarkTable()
{
  return theDatabase.Execute(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS importedfile (`FileName` VARCHAR(500) NOT NULL, `Size` BIGINT NOT NULL, "
      "`Checksum` CHAR(64) NOT NULL, PRIMARY KEY (`Checksum`, `Size`, `FileName`))"));
}

SqlParams MarkParams(const CFileMark& mark) { return {mark.checksum, mark.size, mark.name}; }

QString Checksum(const QByteArray& bytes)
{
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The size of the longest start of the content stored from this file
// before: a mark of its name with that start's size and checksum; -1 when
// there is none, nothing when the marks do not read. A locking read makes
// another importer of the file wait for this one's commit.
std::optional<qint64> StoredPart(const QString& name, const QByteArray& bytes, bool lock)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Size`, `Checksum` FROM importedfile WHERE `FileName` = ? AND `Size` <= ? "
                                        "ORDER BY `Size` DESC")
                             + (lock ? QStringLiteral(" FOR UPDATE") : QString()),
                         {name, bytes.size()}, rows))
    return std::nullopt;
  for (const auto& row : rows.rows) {
    const qint64 size = row[0].value_or(QString()).toLongLong();
    if (row[1] == Checksum(bytes.left(size)))
      return size;
  }
  return -1;
}

// A second importer of the same file waits here and then fails on the key.
bool WriteMark(const CFileMark& mark)
{
  return theDatabase.Execute(QStringLiteral("INSERT INTO importedfile (`Checksum`, `Size`, `FileName`) VALUES (?, ?, ?)"),
                             MarkParams(mark));
}

bool IsFinished(const QFile& file, const QByteArray& bytes)
{
  if (bytes.isEmpty() || bytes.endsWith('\n'))
    return true;
  return file.fileTime(QFileDevice::FileModificationTime).secsTo(QDateTime::currentDateTimeUtc()) >= kSettleSeconds;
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
  return EnsureCalcQueue() && EnsureFileMarkTable();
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
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray bytes = file.readAll();
  // A file its writer is still adding to is left for the next run.
  if (file.size() != bytes.size()) {
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + source
             + QStringLiteral(" wurde beim Lesen noch geschrieben; sie wird beim nächsten Lauf eingelesen\r\n"));
    return 0;
  }
  if (!IsFinished(file, bytes) || !EnsureFileMarkTable())
    return 0;
  const QString name = QFileInfo(source).absoluteFilePath();
  const FileStore store = StoreBookingFile(bytes, name);
  if (store == FileStore::Failed) {
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + source
             + QStringLiteral(" konnte nicht gespeichert werden\r\n"));
    return 0;
  }
  // What was added since the read stays for the next run, which stores only
  // what follows the part stored now.
  QString target;
  if (file.size() != bytes.size())
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + source
             + QStringLiteral(" wuchs nach dem Einlesen weiter; das Neue wird beim nächsten Lauf eingelesen\r\n"));
  else
    target = RenameImportedFile(source);
  const bool storedLate = !target.isEmpty() && StoreLateLines(file, bytes, name, target);
  if (store == FileStore::Stored || storedLate) {
    QString lastPerson;
    RunQueuedRecalc(lastPerson, 0);
    TermStartProjectTimeProgram();
  }
  return target.isEmpty() ? 0 : 1;
}

// A writer that opened the file before the rename writes into the renamed
// file: what it wrote within a moment is read through the open handle.
bool CTermBase::StoreLateLines(QFile& file, const QByteArray& bytes, const QString& fileName, const QString& target)
{
  QThread::msleep(kLateWriteMs);
  const QByteArray whole = bytes + file.readAll();
  const qsizetype end = std::max(whole.lastIndexOf('\n') + 1, bytes.size());
  if (end < whole.size())
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + target
             + QStringLiteral(": nach dem Umbenennen angefügte Zeile ohne Zeilenende nicht eingelesen: ")
             + DecodeExternalText(whole.mid(end)) + QStringLiteral("\r\n"));
  if (end == bytes.size())
    return false;
  const FileStore store = StoreBookingFile(whole.left(end), fileName);
  if (store == FileStore::Failed)
    WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + target
             + QStringLiteral(": nach dem Umbenennen angefügte Zeilen konnten nicht gespeichert werden\r\n"));
  return store == FileStore::Stored;
}

CTermBase::FileStore CTermBase::StoreBookingFile(const QByteArray& bytes, const QString& fileName)
{
  const std::optional<qint64> stored = StoredPart(fileName, bytes, false);
  if (!stored)
    return FileStore::Failed;
  if (*stored == bytes.size())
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
  const bool committed = RunInTransaction([&] {
    // Another importer that stored a part of the file since has its mark
    // read here: its lines are not stored twice.
    if (StoredPart(fileName, bytes, true) != stored || !WriteMark(mark))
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
  return committed ? FileStore::Stored : FileStore::Failed;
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
  WriteLog(JournalStamp() + QStringLiteral("Buchungsdatei ") + path + QStringLiteral(" konnte nicht umbenannt werden\r\n"));
  return {};
}
