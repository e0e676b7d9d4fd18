#pragma once
// The files of a folder with their sizes and times, from one listing and
// one look at each file (a folder may hold hundreds of thousands).

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CFolderFile {
  std::string name; // as the file system holds it
  qint64 size = 0;
  qint64 modified = 0; // ms since the epoch
  qint64 changed = 0;  // the inode's change time (ms), which no writer can set back
  quint64 device = 0;  // with inode, the file's identity under any of its names
  quint64 inode = 0;
};

// Which entries are looked at, by their names, and which of the regular
// files looked at (links to them too) are kept. A large folder is looked at
// by a few threads while it is still being listed: both may be called from
// several threads at once.
struct CFolderLook {
  std::function<bool(std::string_view name)> wanted;
  std::function<bool(const CFolderFile& file)> kept;
};

struct CFolderListing {
  std::vector<CFolderFile> files; // the kept ones, in no particular order
  int error = 0; // the errno of a listing or a look that failed: files may lack some
};

CFolderListing FolderFiles(const QString& folder, const CFolderLook& look);
