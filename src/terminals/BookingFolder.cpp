#include "terminals/BookingFolder.h"

#include "common/data/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cctype>
#include <cerrno>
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

// Only a file of its own is a marker, opened without waiting: a named pipe
// would hold the run, and with it the time tasks, until it is killed.
CFolderId ReadFolderId(const QString& folder)
{
  const int marker = ::open(QFile::encodeName(QDir(folder).filePath(kFolderMarker)).constData(),
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (marker < 0 && errno == ENOENT)
    return {};
  const CFolderId noFile = FaultOf(QStringLiteral("ist keine gewöhnliche Datei"));
  if (marker < 0)
    return errno == ELOOP ? noFile : CannotRead(errno);
  struct stat status {};
  const bool regular = ::fstat(marker, &status) == 0 && S_ISREG(status.st_mode);
  char text[kFolderIdLength * 2];
  const ssize_t size = regular ? ::read(marker, text, sizeof text) : 0;
  const int error = errno;
  ::close(marker);
  if (!regular)
    return noFile;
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

// importedfolder: per machine and folder path the machine reaches the
// folder by, the id its marker gave there. The keys of a folder's rows are
// made of its id, which nothing else stored names: a marker removed gets it
// back, and one that gives another id is refused.
const QString kFolderIdsTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS importedfolder (`PathKey` CHAR(64) CHARACTER SET ascii NOT NULL PRIMARY KEY, "
    "`FolderId` CHAR(32) CHARACTER SET ascii NOT NULL)");

// The key of a folder's path on this machine: another machine may hold
// another folder under the same path.
QString FolderPathKey(const QString& folder)
{
  return KeyOf(QSysInfo::machineHostName() + QLatin1Char(':') + folder);
}

// The id read in the folder before; empty where none was, nothing when it
// does not read. An older database gets the table here, outside any
// transaction, rather than by a statement on every run.
std::optional<QString> KnownFolderId(const QString& folder)
{
  const QString select = QStringLiteral("SELECT `FolderId` FROM importedfolder WHERE `PathKey` = ?");
  Snapshot rows;
  DbError error;
  const bool read = theDatabase.Query(select, {FolderPathKey(folder)}, rows, &error)
                    || (error.IsMissingTable() && theDatabase.Execute(kFolderIdsTable)
                        && theDatabase.Query(select, {FolderPathKey(folder)}, rows));
  if (!read)
    return std::nullopt;
  return rows.rows.empty() ? QString() : rows.rows[0][0].value_or(QString());
}

// The folder's id: its marker's; where it has none, the id it had, else a
// new one, and its marker is made with it once a file is there to take. A
// marker that gives another id than the folder had is refused.
CFolderId IdOfFolder(const QString& folder, const QString& known, bool fileToTake)
{
  CFolderId id = ReadFolderId(folder);
  if (id.id.isEmpty() && id.fault.isEmpty() && fileToTake) {
    const QString made = known.isEmpty() ? QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)) : known;
    id = MakeFolderId(folder, made);
  }
  if (id.id.isEmpty() && id.fault.isEmpty())
    id.id = known;
  if (!known.isEmpty() && !id.id.isEmpty() && id.id != known)
    return FaultOf(QStringLiteral("gibt die Kennung ") + id.id + QStringLiteral(", der Ordner hatte aber die Kennung ")
                   + known);
  return id;
}

// What a journal line of a marker that gives no id asks the user to do.
QString MarkerMend(const QString& known)
{
  if (!known.isEmpty())
    return QStringLiteral("Ersetzen Sie sie durch eine Datei, die jeder Einleser lesen kann und die nur die Kennung ")
           + known + QStringLiteral(" enthält.");
  return QStringLiteral("Ist sie nicht lesbar, machen Sie sie für jeden Einleser lesbar; sonst legen Sie sie aus "
                        "einer Sicherung des Ordners zurück, oder verschieben Sie, wo keine Sicherung ist, seine "
                        "umbenannten Dateien anderswohin und löschen Sie dann die Datei ")
         + kFolderMarker + QStringLiteral(": der nächste Lauf legt eine neue an.");
}
} // namespace

std::optional<CBookingFileName> BookingFileName(const QString& given)
{
  const QFileInfo info(given);
  const QString folder = QDir(info.absolutePath()).canonicalPath();
  const QString path = folder.isEmpty() ? given : QDir(folder).filePath(info.fileName());
  CBookingFileName name{path, given, folder.isEmpty() ? info.absolutePath() : folder, KeyOf(path), {KeyOf(path)}, {}};
  if (folder.isEmpty() || info.fileName() == kFolderMarker)
    return name;
  const std::optional<QString> known = KnownFolderId(folder);
  if (!known)
    return std::nullopt;
  const CFolderId id = IdOfFolder(folder, *known, QFileInfo(path).size() > 0);
  if (!id.fault.isEmpty())
    name.markerFault = id.fault + QStringLiteral(". ") + MarkerMend(*known);
  if (id.id.isEmpty())
    return name;
  // Where this does not write, a later run records it.
  if (known->isEmpty())
    theDatabase.Execute(QStringLiteral("INSERT IGNORE INTO importedfolder (`PathKey`, `FolderId`) VALUES (?, ?)"),
                        {FolderPathKey(folder), id.id});
  if (!id.spelt.isEmpty())
    name.earlierKeys << FileKey(kFolderMarkerPrefix + id.spelt, path);
  name.folder = kFolderMarkerPrefix + id.id;
  name.key = FileKey(name, path);
  return name;
}
