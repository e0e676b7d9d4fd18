#include "terminals/BookingFolder.h"

#include "common/data/Database.h"
#include "platform/FolderFiles.h"
#include "terminals/BookingFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString Checksum(const QByteArray& bytes)
{
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString KeyOf(const QString& path) { return Checksum(path.toUtf8()); }

QString FileKey(const QString& folder, const QString& path)
{
  return KeyOf(QDir(folder).filePath(QFileInfo(path).fileName()));
}

QString FileKey(const CBookingFileName& name, const QString& path) { return FileKey(name.folder, path); }

namespace {
const QString kFolderMarkerPrefix = QStringLiteral("marker:"); // no path begins so
constexpr qsizetype kFolderIdLength = 32;
// The latest renamed files whose rows a folder without a marker asks for, in
// one statement (a folder may hold hundreds of thousands).
constexpr qsizetype kFilesAStatement = 500;

// What the folder's marker gives: its id in lower case (upper and lower
// case hex are one id), or what the marker is where it gives none; both
// empty where the folder has no marker.
struct CFolderId {
  QString id;
  QString fault;
  QString spelt; // the id as the marker spells it, where that is not in lower case
};

CFolderId FaultOf(const QString& fault) { return {{}, fault, {}}; }

CFolderId CannotRead(int error)
{
  return FaultOf(QStringLiteral("kann nicht gelesen werden (") + qt_error_string(error) + QLatin1Char(')'));
}

// A marker is a regular file, or a link to one; it is opened without
// waiting and read only once it is found regular: a named pipe would hold
// the run, and with it the time tasks, until it is killed.
CFolderId ReadFolderId(const QString& folder)
{
  const int marker = ::open(QFile::encodeName(QDir(folder).filePath(kFolderMarker)).constData(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (marker < 0 && errno == ENOENT)
    return {};
  if (marker < 0)
    return CannotRead(errno);
  struct stat status {};
  const bool regular = ::fstat(marker, &status) == 0 && S_ISREG(status.st_mode);
  char text[kFolderIdLength * 2];
  const ssize_t size = regular ? ::read(marker, text, sizeof text) : 0;
  const int error = errno;
  ::close(marker);
  if (!regular)
    return FaultOf(QStringLiteral("ist keine gewöhnliche Datei"));
  if (size < 0)
    return CannotRead(error);
  const QByteArray id = QByteArray(text, size).trimmed();
  if (id.size() != kFolderIdLength || !std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(uchar(c)); }))
    return FaultOf(size == 0 ? QStringLiteral("ist leer") : QStringLiteral("enthält keine Kennung"));
  const QString spelt = QString::fromLatin1(id);
  return {spelt.toLower(), {}, spelt == spelt.toLower() ? QString() : spelt};
}

// The folder's marker with id, made where there is none (two importers at
// once make one: the second reads the first one's); empty where none can be
// made (a folder that may not be changed keeps its path). The id is written
// whole under a name of its own and then given the marker's name by a link
// or a rename that refuses a marker already there, so that no importer ever
// reads a marker half written.
CFolderId MakeFolderId(const QString& folder, const QString& id)
{
  const QByteArray marker = QFile::encodeName(QDir(folder).filePath(kFolderMarker));
  const QByteArray draft = marker + '.' + QUuid::createUuid().toByteArray(QUuid::Id128);
  const int file = ::open(draft.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file < 0)
    return {};
  // Every importer's account reads it, whatever the umask of its maker (a
  // file system without modes refuses this and lets everyone read anyway).
  ::fchmod(file, 0644);
  const QByteArray line = id.toLatin1() + '\n';
  const bool written = ::write(file, line.constData(), size_t(line.size())) == line.size();
  ::close(file);
  int published = -1;
  if (written) {
    published = ::link(draft.constData(), marker.constData());
    if (published != 0 && errno != EEXIST)
      published = ::renameat2(AT_FDCWD, draft.constData(), AT_FDCWD, marker.constData(), RENAME_NOREPLACE);
  }
  const int error = errno;
  ::unlink(draft.constData());
  if (published == 0)
    return {id, {}, {}};
  if (!written || error != EEXIST)
    return {};
  // The marker another importer made meanwhile, or whatever else lies
  // there; a fault where it is gone again.
  const CFolderId found = ReadFolderId(folder);
  return found.id.isEmpty() && found.fault.isEmpty() ? CannotRead(ENOENT) : found;
}

// A row of one of the folder's renamed files that the file still starts
// with: the key of the name it is stored under, and the folder id that
// name's row records where it records one.
struct CStoredUnder {
  QString nameKey;
  QString folderId;
};

// A take of the name with a stored part: its file's name and that part.
struct CStoredTake {
  QString fileName;
  qint64 size = 0;
  QString checksum;
};

// The latest renamed files of the name in its folder, the latest first: as
// many as one statement asks for.
QStringList LatestRenamedFiles(const QString& folder, const QString& fileName)
{
  const CImportedFileNames names(fileName);
  CFolderListing listing = FolderFiles(folder, {[&](std::string_view entry) { return names.DayOf(entry).has_value(); },
                                                [](const CFolderFile&) { return true; }});
  const auto latest = listing.files.begin() + std::min<qsizetype>(qsizetype(listing.files.size()), kFilesAStatement);
  std::partial_sort(listing.files.begin(), latest, listing.files.end(),
                    [&](const CFolderFile& a, const CFolderFile& b) { return names.DayOf(a.name) > names.DayOf(b.name); });
  QStringList files;
  for (auto file = listing.files.begin(); file != latest; ++file)
    files << QFile::decodeName(file->name.c_str());
  return files;
}

bool StartsWith(const QString& path, qint64 size, const QString& checksum)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray start = file.read(size);
  return start.size() == size && Checksum(start) == checksum;
}

// Keys whose rows record no folder id (of older releases, or of a folder
// keyed by its path) that are the name's: every file their rows name is the
// name's own file or one of its renamed files. A key of another file of the
// folder whose renamed names look alike names one that is not. Nothing when
// the rows do not read (error says why).
std::optional<QSet<QString>> UnrecordedKeysOfName(const QSet<QString>& keys, const QString& fileName, DbError& error)
{
  QSet<QString> own = keys;
  if (keys.isEmpty())
    return own;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT DISTINCT `NameKey`, `FileName` FROM importedtake WHERE `NameKey` IN (")
                             + QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                         SqlParams(keys.begin(), keys.end()), rows, &error))
    return std::nullopt;
  const CImportedFileNames names(fileName);
  for (const auto& row : rows.rows) {
    const QString file = row[1].value_or(QString());
    if (file != fileName && !names.DayOf(QFile::encodeName(file).toStdString()))
      own.remove(row[0].value_or(QString()));
  }
  return own;
}

// The rows of found that are the name's: under its key of the folder id
// their row records, else under its path's key or a key whose rows name
// only its files. Another file of the folder keeps its rows, however alike
// their renamed names look. Nothing when they do not read (error says why).
std::optional<std::vector<CStoredUnder>> RowsOfName(std::vector<CStoredUnder> found, const QString& path,
                                                    DbError& error)
{
  QSet<QString> unrecorded;
  for (const CStoredUnder& row : found)
    if (row.folderId.isEmpty() && row.nameKey != KeyOf(path))
      unrecorded.insert(row.nameKey);
  const std::optional<QSet<QString>> ownUnrecorded = UnrecordedKeysOfName(unrecorded, QFileInfo(path).fileName(), error);
  if (!ownUnrecorded)
    return std::nullopt;
  std::erase_if(found, [&](const CStoredUnder& row) {
    if (!row.folderId.isEmpty())
      return row.nameKey != FileKey(kFolderMarkerPrefix + row.folderId, path);
    return row.nameKey != KeyOf(path) && !ownUnrecorded->contains(row.nameKey);
  });
  return found;
}

// The rows stored of the latest renamed files of the name in the folder,
// found by the files' names and the stored part each still starts with,
// under any key that is the name's, the latest file's first. A folder
// whose latest renamed files have none has none that a run would read
// again. Nothing when they do not read (error says why).
std::optional<std::vector<CStoredUnder>> RowsOfRenamedFiles(const QString& folder, const QString& path,
                                                            DbError& error)
{
  const QString fileName = QFileInfo(path).fileName();
  const QStringList files = LatestRenamedFiles(folder, fileName);
  std::vector<CStoredUnder> found;
  if (files.isEmpty())
    return found;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT t.`FileName`, t.`Size`, t.`Checksum`, t.`NameKey`, n.`FolderId` "
                                        "FROM importedtake AS t LEFT JOIN importedname AS n ON n.`NameKey` = t.`NameKey` "
                                        "WHERE t.`Size` > 0 AND t.`FileName` IN (")
                             + QStringList(files.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                         SqlParams(files.begin(), files.end()), rows, &error))
    return std::nullopt;
  QHash<QString, qsizetype> order;
  for (qsizetype at = 0; at < files.size(); ++at)
    order.insert(files[at], at);
  std::sort(rows.rows.begin(), rows.rows.end(), [&](const auto& a, const auto& b) {
    return order.value(a[0].value_or(QString())) < order.value(b[0].value_or(QString()));
  });
  for (const auto& row : rows.rows)
    if (StartsWith(QDir(folder).filePath(row[0].value_or(QString())), row[1].value_or(QString()).toLongLong(),
                   row[2].value_or(QString())))
      found.push_back({row[3].value_or(QString()), row[4].value_or(QString())});
  return RowsOfName(std::move(found), path, error);
}

// The id the name's rows were stored under, where their row records one;
// empty where none does.
QString FolderIdOf(const std::vector<CStoredUnder>& found)
{
  for (const CStoredUnder& row : found)
    if (!row.folderId.isEmpty())
      return row.folderId;
  return {};
}

// The id of a folder without a marker: the one under which the rows of its
// renamed files are stored, else a new one where a file is there to take or
// those rows are stored under no id it could take; its marker is made with
// it. Where no marker can be made (a folder that may not be changed), a
// found id keys the folder all the same, a new one does not.
CFolderId IdFromRows(const QString& folder, const std::vector<CStoredUnder>& found, bool fileToTake)
{
  const QString stored = FolderIdOf(found);
  if (stored.isEmpty() && !fileToTake && found.empty())
    return {};
  const CFolderId made = MakeFolderId(
      folder, stored.isEmpty() ? QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)) : stored);
  if (!made.id.isEmpty() || !made.fault.isEmpty())
    return made;
  return {stored, {}, {}};
}

// The key of the row of importedname that records that the name of key
// took its files' rows back, where the table lacks the column to record it
// in the name's row (an account without ALTER may still insert rows). No
// name's key, made of a path or a folder's id, is made of it, so no
// importer reads the row as a name's.
QString TakenBackKey(const QString& nameKey) { return KeyOf(QStringLiteral("rows taken back:") + nameKey); }

// Whether each key has rows, what the first key's row records as its
// folder id (nothing where it has no row) and whether the name took its
// files' rows back, and the first key's latest stored take (nothing where
// it has none).
struct CKeysWithRows {
  std::optional<QString> recordedId;
  bool ownRows = false;
  std::vector<bool> withRows;
  std::optional<CStoredTake> latest;
};

// Nothing when they do not read (error says why).
std::optional<CKeysWithRows> KeysWithRows(const QStringList& keys, bool ownRowsColumn, DbError& error)
{
  SqlParams params{keys.first(), TakenBackKey(keys.first())};
  QString ownRows = QStringLiteral("EXISTS(SELECT 1 FROM importedname WHERE `NameKey` = ?");
  if (ownRowsColumn) {
    ownRows += QStringLiteral(" OR `NameKey` = ? AND `OwnRows` = 1");
    params << keys.first();
  }
  QString sql = QStringLiteral("SELECT (SELECT `FolderId` FROM importedname WHERE `NameKey` = ?), ") + ownRows
                + QStringLiteral("), l.`FileName`, l.`Size`, l.`Checksum`");
  for (const QString& key : keys) {
    sql += QStringLiteral(", EXISTS(SELECT 1 FROM importedname WHERE `NameKey` = ?) "
                          "OR EXISTS(SELECT 1 FROM importedtake WHERE `NameKey` = ?)");
    params << key << key;
  }
  sql += QStringLiteral(" FROM (SELECT 1) AS one LEFT JOIN (SELECT `FileName`, `Size`, `Checksum` FROM importedtake "
                        "WHERE `NameKey` = ? AND `Size` > 0 ORDER BY `Taken` DESC LIMIT 1) AS l ON TRUE");
  params << keys.first();
  Snapshot rows;
  if (!theDatabase.Query(sql, params, rows, &error) || rows.rows.empty())
    return std::nullopt;
  const auto& row = rows.rows[0];
  CKeysWithRows found{row[0], row[1].value_or(QString()).toInt() != 0, {}, {}};
  if (row[2])
    found.latest = CStoredTake{*row[2], row[3].value_or(QString()).toLongLong(), row[4].value_or(QString())};
  for (qsizetype i = 0; i < keys.size(); ++i)
    found.withRows.push_back(row[size_t(i) + 5].value_or(QString()).toInt() != 0);
  return found;
}

// Whether the rows of the folder's renamed files are another folder's
// than the marker's id names: none of them is stored under the name's key,
// and some under the name's key of another id.
bool StoredForAnotherId(const std::vector<CStoredUnder>& found, const QString& nameKey)
{
  return std::none_of(found.begin(), found.end(), [&](const CStoredUnder& row) { return row.nameKey == nameKey; })
         && std::any_of(found.begin(), found.end(), [](const CStoredUnder& row) { return !row.folderId.isEmpty(); });
}

// What the journal line of a marker that gives no id asks the user to do.
QString MarkerMend()
{
  return QStringLiteral("Löschen Sie sie: der nächste Lauf findet die Kennung des Ordners an den gespeicherten "
                        "Zeilen seiner umbenannten Dateien wieder und legt die Datei neu an, für jeden Einleser "
                        "lesbar.");
}

// The rows made under an earlier key of the name go over to its key, in one
// transaction. A file with rows under both keys keeps the one that stored
// more; the name's look counts from the earlier of the two looks, and files
// changed since the earlier of their change marks are looked at (a mark of
// 0 was never set). False when they do not go over (error says why).
bool CarryRows(const CBookingFileName& name, const QString& earlierKey, DbError& error)
{
  // The key FileKey makes, of the file name in the row.
  const auto keyOf = [](const char* row) {
    return QStringLiteral("CONVERT(SHA2(CONVERT(CONCAT(?, '/', %1.`FileName`) USING utf8mb4), 256) USING ascii)")
        .arg(QLatin1String(row));
  };
  return RunInTransaction([&] {
    Snapshot carried;
    if (!theDatabase.Query(
            QStringLiteral("SELECT `LastLook`, `ChangeMark` FROM importedname WHERE `NameKey` = ? FOR UPDATE"),
            {earlierKey}, carried, &error))
      return false;
    const auto markOf = [&](size_t column) {
      return carried.rows.empty() ? 0 : carried.rows[0][column].value_or(QString()).toLongLong();
    };
    return theDatabase.Execute(QStringLiteral("UPDATE IGNORE importedtake AS t SET `NameKey` = ?, `PathKey` = ")
                                   + keyOf("t") + QStringLiteral(" WHERE `NameKey` = ?"),
                               {name.key, name.folder, earlierKey}, &error)
           && theDatabase.Execute(QStringLiteral("UPDATE importedtake AS t JOIN importedtake AS o ON t.`PathKey` = ")
                                      + keyOf("o")
                                      + QStringLiteral(" SET t.`Size` = o.`Size`, t.`Checksum` = o.`Checksum`, "
                                                       "t.`Seen` = o.`Seen`, t.`LineSums` = o.`LineSums` "
                                                       "WHERE o.`NameKey` = ? AND o.`Size` > t.`Size`"),
                                  {name.folder, earlierKey}, &error)
           && theDatabase.Execute(QStringLiteral("DELETE FROM importedtake WHERE `NameKey` = ?"), {earlierKey}, &error)
           && theDatabase.Execute(QStringLiteral("INSERT INTO importedname (`NameKey`, `Runs`, `LastLook`, `ChangeMark`) "
                                                 "VALUES (?, 1, ?, ?) ON DUPLICATE KEY UPDATE `Runs` = `Runs` + 1, "
                                                 "`LastLook` = LEAST(`LastLook`, VALUES(`LastLook`)), "
                                                 "`ChangeMark` = IF(`ChangeMark` = 0 OR VALUES(`ChangeMark`) = 0, "
                                                 "GREATEST(`ChangeMark`, VALUES(`ChangeMark`)), "
                                                 "LEAST(`ChangeMark`, VALUES(`ChangeMark`)))"),
                                  {name.key, markOf(0), markOf(1)}, &error)
           && theDatabase.Execute(QStringLiteral("DELETE FROM importedname WHERE `NameKey` = ?"), {earlierKey}, &error);
  });
}

// Whether a take's private name (PrivateNameOf: a dot, the first 32
// characters of its name's file name, a dot, a number, ".take") is one of a
// take of the name of that file name.
bool IsTakeOf(const QString& privateName, const QString& fileName)
{
  return privateName.startsWith(QLatin1Char('.') + fileName.left(32) + QLatin1Char('.'));
}

// Whether the row of a file of the name's folder (the file's name, when it
// was taken, its take's private name) is one of the name's: of its own file
// or of one of its renamed files. Where the renamed name reads as one of
// another name of the folder too (term103010151.txt of term10.txt as one of
// term1.txt of 1 January 2003, term00032612181.txt of term0003.txt as one of
// term.txt of 26 March 2000), the take decides: its private name where that
// begins with only one of the two names, else the day it was taken, which
// the renamed name holds in the reading of the take's own name: the reading
// whose day lies nearer it. A tie leaves the row where it is.
bool IsFileOfName(const QString& nameFile, const QString& fileName, qint64 taken, const QString& privateName)
{
  if (fileName == nameFile)
    return true;
  const std::string encoded = QFile::encodeName(fileName).toStdString();
  const auto own = CImportedFileNames(nameFile).DayOf(encoded);
  if (!own)
    return false;
  const bool takenByName = IsTakeOf(privateName, nameFile);
  const QDate takenOn = QDateTime::fromMSecsSinceEpoch(taken).date();
  const auto distance = [&](std::string_view day) { return std::abs(RenamedDay(day).daysTo(takenOn)); };
  const QString extension = fileName.right(4);
  const size_t extensionSize = size_t(QFile::encodeName(extension).size());
  // The renamed name's digits, a day and a counter, are 7 to 12.
  for (size_t digits = 7; digits <= 12 && digits + extensionSize <= encoded.size(); ++digits) {
    const size_t start = encoded.size() - extensionSize - digits;
    if (own->first.data() == encoded.data() + start)
      continue;
    const QString other = QFile::decodeName(QByteArray::fromStdString(encoded.substr(0, start))) + extension;
    const auto day = CImportedFileNames(other).DayOf(encoded);
    if (!day)
      continue;
    if (takenByName != IsTakeOf(privateName, other)) {
      if (!takenByName)
        return false;
    } else if (distance(own->first) >= distance(day->first)) {
      return false;
    }
  }
  return true;
}

// A row of one of the name's files under the key of another name of its
// folder.
struct CRowElsewhere {
  QString pathKey;
  QString nameKey;
};

// The rows of the name's files (IsFileOfName) under the keys of the other
// names of its folder, in the order of their keys, read without locking
// any: of the rows of those names, only those of its own file's name and of
// names that begin as its renamed names do (its start and a digit) are
// read. Nothing when they do not read (error says why).
std::optional<QList<CRowElsewhere>> RowsElsewhere(const CBookingFileName& name, DbError& error)
{
  const QString fileName = QFileInfo(name.path).fileName();
  const QString start = QFile::decodeName(QByteArray::fromStdString(CImportedFileNames(fileName).Start()));
  // Its renamed names, its start and a digit, sort from start + '0' up to
  // start + ':', the character after '9'.
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `PathKey`, `NameKey`, `FileName`, `Taken`, `PrivateName` FROM "
                                        "importedtake WHERE `NameKey` IN (SELECT `NameKey` FROM importedname WHERE "
                                        "`FolderId` = ? AND `NameKey` <> ?) AND (`FileName` = ? OR `FileName` >= ? "
                                        "AND `FileName` < ?)"),
                         {name.folder.mid(kFolderMarkerPrefix.size()), name.key, fileName, start + QLatin1Char('0'),
                          start + QLatin1Char(':')},
                         rows, &error))
    return std::nullopt;
  QList<CRowElsewhere> found;
  for (const auto& row : rows.rows)
    if (IsFileOfName(fileName, row[2].value_or(QString()), row[3].value_or(QString()).toLongLong(),
                     row[4].value_or(QString())))
      found.append({row[0].value_or(QString()), row[1].value_or(QString())});
  std::sort(found.begin(), found.end(),
            [](const CRowElsewhere& a, const CRowElsewhere& b) { return a.pathKey < b.pathKey; });
  return found;
}

// Locks the rows found and moves those still under the key they were found
// under to the name's key, in the transaction open; all tells whether each
// went over or is the name's already (one another name's run carried to
// its own key meanwhile is not, nor one no longer found under its path's
// key: a carry may have given it another). False when they do not go over
// (error says why).
bool MoveRowsBack(const CBookingFileName& name, const QList<CRowElsewhere>& found, bool& all, DbError& error)
{
  for (qsizetype at = 0; at < found.size(); at += kFilesAStatement) {
    const QList<CRowElsewhere> part = found.mid(at, kFilesAStatement);
    SqlParams keys;
    for (const CRowElsewhere& row : part)
      keys << row.pathKey;
    Snapshot locked;
    if (!theDatabase.Query(QStringLiteral("SELECT `PathKey`, `NameKey` FROM importedtake WHERE `PathKey` IN (")
                               + QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(','))
                               + QStringLiteral(") FOR UPDATE"),
                           keys, locked, &error))
      return false;
    QHash<QString, QString> keyNow;
    for (const auto& row : locked.rows)
      keyNow.insert(row[0].value_or(QString()), row[1].value_or(QString()));
    QStringList moved;
    for (const CRowElsewhere& row : part) {
      const QString now = keyNow.value(row.pathKey);
      if (now == row.nameKey)
        moved << row.pathKey;
      else if (now != name.key)
        all = false;
    }
    if (!moved.isEmpty()
        && !theDatabase.Execute(QStringLiteral("UPDATE importedtake SET `NameKey` = ? WHERE `PathKey` IN (")
                                    + QStringList(moved.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                    + QLatin1Char(')'),
                                SqlParams{name.key} + SqlParams(moved.begin(), moved.end()), &error))
      return false;
  }
  return true;
}

// Records that the name took its files' rows back: in its row where the
// table has the column, else in a row of its own (TakenBackKey).
bool RecordTakenBack(const CBookingFileName& name, bool ownRowsColumn, DbError& error)
{
  if (ownRowsColumn)
    return theDatabase.Execute(QStringLiteral("INSERT INTO importedname (`NameKey`, `Runs`, `LastLook`, `OwnRows`) "
                                              "VALUES (?, 0, 0, 1) ON DUPLICATE KEY UPDATE `OwnRows` = 1"),
                               {name.key}, &error);
  return theDatabase.Execute(QStringLiteral("INSERT IGNORE INTO importedname (`NameKey`, `Runs`, `LastLook`) "
                                            "VALUES (?, 0, 0)"),
                             {TakenBackKey(name.key)}, &error);
}

// The rows of the name's files under the keys of the other names of its
// folder go over to its key, once: found without a lock, then locked and
// moved in one transaction that records it. A release before the last
// carried the rows of names whose renamed names look alike (term1.txt and
// term10.txt) to one of their keys, where the other name's checks of a new
// file did not see them. No other row is locked, so the folder's other
// importers wait for nothing. Where a row went to yet another key
// meanwhile, nothing is recorded and the next run looks again. The name's
// marks stay: the looks of those releases read its files under whatever key
// their rows were. False when they do not go over (error says why).
bool TakeBackRows(const CBookingFileName& name, bool ownRowsColumn, DbError& error)
{
  const std::optional<QList<CRowElsewhere>> found = RowsElsewhere(name, error);
  if (!found)
    return false;
  if (found->empty())
    return RecordTakenBack(name, ownRowsColumn, error);
  return RunInTransaction([&] {
    bool all = true;
    return MoveRowsBack(name, *found, all, error) && (!all || RecordTakenBack(name, ownRowsColumn, error));
  });
}
} // namespace

std::optional<CBookingFileName> BookingFileName(const QString& given, bool ownRowsColumn, DbError& error)
{
  const QFileInfo info(given);
  const QString folder = QDir(info.absolutePath()).canonicalPath();
  const QString path = folder.isEmpty() ? given : QDir(folder).filePath(info.fileName());
  CBookingFileName name{path, given, folder.isEmpty() ? info.absolutePath() : folder, KeyOf(path), {}, {}, {}};
  if (folder.isEmpty() || info.fileName() == kFolderMarker)
    return name;
  CFolderId id = ReadFolderId(folder);
  std::optional<std::vector<CStoredUnder>> found;
  if (id.id.isEmpty() && id.fault.isEmpty()) {
    found = RowsOfRenamedFiles(folder, path, error);
    if (!found)
      return std::nullopt;
    id = IdFromRows(folder, *found, QFileInfo(path).size() > 0);
  }
  if (!id.fault.isEmpty()) {
    name.markerFault = id.fault + QStringLiteral(". ") + MarkerMend();
    return name;
  }
  if (!id.id.isEmpty()) {
    name.folder = kFolderMarkerPrefix + id.id;
    name.key = FileKey(name, path);
    // Rows made before the folder had its marker, and under the id as the
    // last release keyed it where the marker spells it in upper case.
    QStringList keys{name.key, KeyOf(path)};
    if (!id.spelt.isEmpty())
      keys << FileKey(kFolderMarkerPrefix + id.spelt, path);
    const std::optional<CKeysWithRows> rows = KeysWithRows(keys, ownRowsColumn, error);
    if (!rows)
      return std::nullopt;
    for (qsizetype i = 1; i < keys.size(); ++i)
      if (rows->withRows[size_t(i)])
        name.earlierKeys << keys[i];
    // The name's latest file not in the folder as stored (a copy, a backup,
    // or a marker copied from another folder): the folder's own files tell.
    if (rows->latest
        && !StartsWith(QDir(folder).filePath(rows->latest->fileName), rows->latest->size, rows->latest->checksum)) {
      if (!(found = RowsOfRenamedFiles(folder, path, error)))
        return std::nullopt;
      if (StoredForAnotherId(*found, name.key)) {
        name.markerFault = QStringLiteral("gibt die Kennung eines anderen Ordners: die Zeilen seiner umbenannten "
                                          "Dateien sind unter einer anderen gespeichert. ")
                           + MarkerMend();
        return name;
      }
    }
    // A key with no rows yet, of a folder whose renamed files have rows: the
    // marker was made anew, or gives another id than before.
    if (!found && !rows->withRows[0] && !(found = RowsOfRenamedFiles(folder, path, error)))
      return std::nullopt;
    if (rows->recordedId != id.id)
      name.unrecordedId = id.id;
    name.rowsElsewhere = !rows->ownRows;
  }
  for (const CStoredUnder& row : found.value_or(std::vector<CStoredUnder>()))
    if (row.nameKey != name.key && !name.earlierKeys.contains(row.nameKey))
      name.earlierKeys << row.nameKey;
  return name;
}

bool CarryEarlierRows(const CBookingFileName& name, bool ownRowsColumn, DbError& error)
{
  if (!std::all_of(name.earlierKeys.begin(), name.earlierKeys.end(),
                   [&](const QString& key) { return CarryRows(name, key, error); })
      || (name.rowsElsewhere && !TakeBackRows(name, ownRowsColumn, error)))
    return false;
  // Where this does not write, the next run records it.
  if (!name.unrecordedId.isEmpty())
    theDatabase.Execute(QStringLiteral("INSERT INTO importedname (`NameKey`, `Runs`, `LastLook`, `FolderId`) "
                                       "VALUES (?, 0, 0, ?) ON DUPLICATE KEY UPDATE `FolderId` = VALUES(`FolderId`)"),
                        {name.key, name.unrecordedId});
  return true;
}
