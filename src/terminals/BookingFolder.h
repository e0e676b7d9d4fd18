#pragma once
// A booking file's name and its folder's identity: the keys of the rows
// of a folder's files are made of its marker's id where it has one, so that
// one folder under two paths, also mount paths on two machines, is one name.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct DbError;

// A booking file's name: its folder where its links lead, and its folder's
// identity, so that one folder under two paths, also mount paths on two
// machines, is one name.
struct CBookingFileName {
  QString path;
  QString given;   // the absolute path as given: the name of the marks of older releases
  QString folder;  // the folder's identity: its marker's id where it has one, else its path
  QString key;     // of the folder's identity and the file's name
  // The keys of rows to go over to the name's key: of the path (before the
  // folder had its marker), of the marker's id as it spells it where that
  // is not in lower case (the last release keyed the name by the id so), and
  // any other key that rows of the folder's renamed files are stored under
  // (an id made anew for a removed marker, another one a marker gives now).
  QStringList earlierKeys;
  // What the folder's marker is and how to mend it, where it gives no id;
  // empty where it gives one or there is none.
  QString markerFault;
  // The folder's id, where the name's row does not record it yet.
  QString unrecordedId;
  // importedname does not record yet that the name took its files' rows
  // back from the keys of other names of the folder (a release before the
  // last stored the rows of names whose renamed names look alike under one
  // name's key).
  bool rowsElsewhere = false;
};

// The SHA-256 of bytes in hex: the checksum of a stored part, and the keys.
QString Checksum(const QByteArray& bytes);
// Paths are keyed by their bytes: any name, and case and accents count.
QString KeyOf(const QString& path);
// The key of the row of a file in a folder: of the folder's identity and
// the file's name. For a folder without a marker it is the key of the
// file's path.
QString FileKey(const QString& folder, const QString& path);
// The key of the row of a file in the name's folder (the name's own file too).
QString FileKey(const CBookingFileName& name, const QString& path);

// The hidden file that gives a folder of booking files one identity on every
// machine, however it is mounted there: a random id, made by the first
// importer about to take a file from the folder. No name's renamed name
// looks like it (those end in digits and an extension).
inline const QString kFolderMarker = QStringLiteral(".quorvalis-folder");

// importedname's column of the folder id that a name's key is made of, as
// the folder's marker gave it: a folder whose marker is gone takes it back
// from the rows of its renamed files. Empty for a name keyed by its path.
inline const QString kFolderIdColumn =
    QStringLiteral("`FolderId` CHAR(32) CHARACTER SET ascii NOT NULL DEFAULT ''");

// A folder without a marker takes the id under which the rows of its
// renamed files are stored and gets its marker with it; it gets a new one
// only once a file is there to take, or where those rows are stored under
// no id it can take, never while neither is: an empty mount point gets none.
// Nothing when the rows do not read (error says why).
// ownRowsColumn: importedname has the column that records in a name's row
// that the name took its files' rows back; where it lacks it (an account
// without ALTER), a row of its own records it.
std::optional<CBookingFileName> BookingFileName(const QString& given, bool ownRowsColumn, DbError& error);
// The rows of the name's earlier keys go over to its key, and so do, once,
// those of its files under other names' keys; its row records the folder's
// id. False when they do not go over (error says why).
bool CarryEarlierRows(const CBookingFileName& name, bool ownRowsColumn, DbError& error);
