#include "platform/FolderFiles.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

std::vector<CFolderFile> FolderFiles(const QString& folder, const std::function<bool(const QString&)>& wanted)
{
  std::vector<CFolderFile> files;
  DIR* listing = ::opendir(QFile::encodeName(folder).constData());
  if (listing == nullptr)
    return files;
  while (const dirent* entry = ::readdir(listing)) {
    const QString name = QFile::decodeName(entry->d_name);
    struct stat status {};
    if (wanted(name) && ::fstatat(::dirfd(listing), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode))
      files.push_back({name, status.st_size, status.st_mtim.tv_sec * 1000 + status.st_mtim.tv_nsec / 1000000});
  }
  ::closedir(listing);
  return files;
}
