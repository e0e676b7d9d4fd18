#include "platform/FolderFiles.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {
// Above this many entries a few threads share the work on them: each look
// waits on the file system, more so on a network share.
constexpr size_t kManyEntries = 2000;
constexpr unsigned kMostThreads = 4;

// A folder's entries as listed: their names' bytes, each ended by a zero.
struct CListing {
  std::string names;
  std::vector<size_t> starts;
};

using Wanted = std::function<bool(const QString&)>;

// The entries [begin, end) of the open folder: the name of each, with the
// size and time of a wanted regular file (after links); size -1 for any
// other entry or a failed look.
void LookAt(int folder, const CListing& listing, const Wanted& wanted, std::vector<CFolderFile>& files, size_t begin,
            size_t end)
{
  for (size_t i = begin; i < end; ++i) {
    const char* name = listing.names.c_str() + listing.starts[i];
    CFolderFile& file = files[i];
    file.name = QFile::decodeName(name);
    struct stat status {};
    if (wanted(file.name) && ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
      file.size = status.st_size;
      file.modified = status.st_mtim.tv_sec * 1000 + status.st_mtim.tv_nsec / 1000000;
    } else {
      file.size = -1;
    }
  }
}

std::vector<CFolderFile> LookAtAll(int folder, const CListing& listing, const Wanted& wanted)
{
  const size_t count = listing.starts.size();
  std::vector<CFolderFile> files(count);
  const unsigned threads =
      count > kManyEntries ? std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads) : 1;
  const size_t share = (count + threads - 1) / threads;
  {
    std::vector<std::jthread> helpers; // joined when they go
    for (unsigned t = 1; t < threads; ++t) {
      const size_t begin = std::min(count, t * share);
      const size_t end = std::min(count, begin + share);
      try {
        helpers.emplace_back(LookAt, folder, std::cref(listing), std::cref(wanted), std::ref(files), begin, end);
      } catch (const std::system_error&) { // no thread to be had: this one does it
        LookAt(folder, listing, wanted, files, begin, end);
      }
    }
    LookAt(folder, listing, wanted, files, 0, std::min(count, share));
  }
  std::erase_if(files, [](const CFolderFile& file) { return file.size < 0; });
  return files;
}
} // namespace

std::vector<CFolderFile> FolderFiles(const QString& folder, const Wanted& wanted)
{
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr)
    return {};
  CListing listing;
  while (const dirent* entry = ::readdir(dir)) {
    listing.starts.push_back(listing.names.size());
    listing.names.append(entry->d_name).push_back('\0');
  }
  std::vector<CFolderFile> files = LookAtAll(::dirfd(dir), listing, wanted);
  ::closedir(dir);
  return files;
}
