#pragma once
// A file written whole into a folder that must lie within allowed folders,
// also while someone swaps links into its path. The folder is opened once,
// and where it lies is checked on the open folder itself (its identity and
// that of the folders above it), never by its path again. The file is made
// beside its name in that folder and renamed over the name there: a rename
// replaces a link in the name's place and never follows it.

#include <QByteArray>
#include <QString>
#include <QStringList>

class CConfinedSaveFile {
public:
  enum OpenResult { kOpened, kNoFolder, kOutsideFolders, kLinkInPlace, kNotCreated };

  // path: the folder, "/" and the file's name.
  explicit CConfinedSaveFile(const QString& path);
  // An unfinished file is removed; the old one stays.
  ~CConfinedSaveFile();
  CConfinedSaveFile(const CConfinedSaveFile&) = delete;
  CConfinedSaveFile& operator=(const CConfinedSaveFile&) = delete;

  // Opens the folder, whose path may lead through links, and takes it only
  // when it is one of the allowed folders or lies below one, each compared
  // where its links lead. A link in the file's place, or a file there that
  // may not be written, is refused. The new file gets the old one's
  // permissions.
  OpenResult Open(const QStringList& allowedFolders);
  bool Write(const QByteArray& bytes);
  // Synced to disk and renamed over the file's name; false leaves the old file.
  bool Commit();
  void Cancel();

private:
  QByteArray m_folderPath;
  QByteArray m_name;
  QByteArray m_temp; // the unfinished file's name in the folder
  int m_folder = -1;
  int m_file = -1;
};
