// An importer of the last release beside this one, in a process of its own:
// its store of a name's renamed files as it ran it (statement for statement
// the same rows), for the tests of an upgrade one workstation at a time.
//   qv_old_release_import_child CONNECTION FILE
// Each renamed file of FILE renamed within the last seven days is stored
// beyond the longest start a mark of FILE in importedfile describes, in one
// transaction that counts up FILE's row in importedfilelock (given up when
// another store counted it up since it was read), writes the file's mark and
// the bookings of known persons. Exits with the number of files it stored.
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "platform/MessageBox.h"
#include "terminals/BookingFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {
QString Checksum(const QByteArray& bytes)
{
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool EnsureTables()
{
  return theDatabase.Execute(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS importedfile (`FileName` VARCHAR(500) NOT NULL, `Size` BIGINT NOT NULL, "
             "`Checksum` CHAR(64) NOT NULL, PRIMARY KEY (`Checksum`, `Size`, `FileName`), "
             "INDEX `ByName` (`FileName`, `Size`))"))
         && theDatabase.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS importedfilelock (`FileName` VARCHAR(500) "
                                               "NOT NULL PRIMARY KEY, `Runs` BIGINT NOT NULL)"));
}

std::optional<qint64> StoreRuns(const QString& name)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Runs` FROM importedfilelock WHERE `FileName` = ?"), {name}, rows))
    return std::nullopt;
  return rows.rows.empty() ? 0 : rows.rows[0][0].value_or(QString()).toLongLong();
}

// The longest start of bytes a mark of the name describes; -1 none.
std::optional<qint64> StoredPart(const QString& name, const QByteArray& bytes)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Size`, `Checksum` FROM importedfile WHERE `FileName` = ? AND "
                                        "`Size` <= ? ORDER BY `Size` DESC"),
                         {name, bytes.size()}, rows))
    return std::nullopt;
  for (const auto& row : rows.rows) {
    const qint64 size = row[0].value_or(QString()).toLongLong();
    if (row[1] == Checksum(bytes.left(size)))
      return size;
  }
  return -1;
}

std::optional<QString> FileNrOf(const QString& number)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT filenr FROM persstam WHERE persnr = ?"), {number}, rows)
      || rows.rows.empty())
    return std::nullopt;
  return rows.rows[0][0].value_or(QString()).trimmed();
}

enum class Store { Failed, StoredBefore, Stored, Changed };

Store StoreBytes(const QString& name, const QByteArray& bytes, qint64 runs)
{
  const std::optional<qint64> stored = StoredPart(name, bytes);
  if (!stored)
    return Store::Failed;
  if (*stored == bytes.size())
    return Store::StoredBefore;
  std::map<QString, std::vector<FieldValues>> tables;
  for (const CBookingFileLine& line : ParseBookingFile(bytes.mid(std::max<qint64>(*stored, 0))).lines) {
    const std::optional<QString> fileNr = FileNrOf(line.number);
    tables[fileNr ? QStringLiteral("bk") + line.date.left(6) : QStringLiteral("Badbooks")].push_back(
        {{QStringLiteral("PersId"), fileNr.value_or(line.number)},
         {QStringLiteral("Date"), line.date},
         {QStringLiteral("Time"), line.minutes},
         {QStringLiteral("Mc"), line.functionCode}});
  }
  for (const auto& [table, rows] : tables) {
    CDbTable created;
    if (!OpenOrCreateTable(created, table))
      return Store::Failed;
  }
  bool changed = false;
  const bool committed = RunInTransaction([&] {
    changed = !theDatabase.Execute(QStringLiteral("INSERT INTO importedfilelock (`FileName`, `Runs`) VALUES (?, 1) "
                                                  "ON DUPLICATE KEY UPDATE `Runs` = `Runs` + 1"),
                                   {name})
              || StoreRuns(name) != runs + 1;
    if (changed
        || !theDatabase.Execute(
            QStringLiteral("INSERT INTO importedfile (`Checksum`, `Size`, `FileName`) VALUES (?, ?, ?)"),
            {Checksum(bytes), bytes.size(), name}))
      return false;
    for (const auto& [tableName, rows] : tables) {
      CDbTable table;
      if (!table.Open(tableName) || !table.AppendRows(rows))
        return false;
    }
    return true;
  });
  if (committed)
    return Store::Stored;
  return changed ? Store::Changed : Store::Failed;
}

Store StoreRenamedFile(const QString& path, const QString& name)
{
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<qint64> runs = StoreRuns(name);
    QFile file(path);
    if (!runs || !file.open(QIODevice::ReadOnly))
      return Store::Failed;
    const Store store = StoreBytes(name, file.readAll(), *runs);
    if (store != Store::Changed)
      return store;
  }
  return Store::Failed;
}

// The renamed files of the name renamed within the last seven days, in the order they were renamed.
QStringList RecentRenamedFiles(const QString& name)
{
  const QFileInfo info(name);
  const CImportedFileNames names(info.fileName());
  const QDate today = QDate::currentDate();
  std::vector<std::pair<std::pair<QString, int>, QString>> found;
  for (const QString& entry : info.absoluteDir().entryList(QDir::Files)) {
    const std::string bytes = QFile::encodeName(entry).toStdString();
    const auto day = names.DayOf(bytes); // a view into bytes
    if (!day)
      continue;
    const QString digits = QString::fromLatin1(day->first.data(), qsizetype(day->first.size()));
    const QDate date = QDate::fromString(QStringLiteral("20") + digits, QStringLiteral("yyyyMMdd"));
    if (date.isValid() && std::abs(date.daysTo(today)) <= 7)
      found.push_back({{digits, day->second}, info.absoluteDir().filePath(entry)});
  }
  std::sort(found.begin(), found.end());
  QStringList paths;
  for (const auto& file : found)
    paths << file.second;
  return paths;
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3)
    return 100;
  SetUnattended(true); // a failure is its result, not a message box
  if (!theDatabase.Open(args[1]) || !EnsureTables())
    return 101;
  const QString name = QFileInfo(args[2]).absoluteFilePath();
  int stored = 0;
  for (const QString& renamed : RecentRenamedFiles(name))
    stored += StoreRenamedFile(renamed, name) == Store::Stored ? 1 : 0;
  return stored;
}
