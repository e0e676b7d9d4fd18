#include "platform/FolderFiles.h"

#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {
// Entries are handed on in chunks of this many. A folder that ends within
// its first chunk is looked at by the listing thread alone; in a larger one
// the looks (each a lookup in the file system, slower on a share) are
// shared by as many threads as the machine has, up to kMostThreads, which
// start on the first chunks while the rest is still being listed.
constexpr size_t kChunkEntries = 4096;
constexpr unsigned kMostThreads = 16;

// Names as listed, each ended by a zero.
using Chunk = std::string;

// The chunks listed and not yet looked at.
class CChunkQueue {
public:
  void Push(Chunk chunk)
  {
    {
      std::lock_guard lock(m_mutex);
      m_chunks.push_back(std::move(chunk));
    }
    m_ready.notify_one();
  }

  // No more chunks come.
  void Close()
  {
    {
      std::lock_guard lock(m_mutex);
      m_closed = true;
    }
    m_ready.notify_all();
  }

  // Waits for a chunk; none once the queue is closed and empty.
  std::optional<Chunk> Pop()
  {
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return m_closed || !m_chunks.empty(); });
    if (m_chunks.empty())
      return std::nullopt;
    Chunk chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    return chunk;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Chunk> m_chunks;
  bool m_closed = false;
};

void LookAt(int folder, const Chunk& chunk, const CFolderLook& look, std::vector<CFolderFile>& kept)
{
  for (size_t at = 0; at < chunk.size();) {
    const std::string_view name(chunk.c_str() + at);
    at += name.size() + 1;
    struct stat status {};
    if (!look.wanted(name) || ::fstatat(folder, name.data(), &status, 0) != 0 || !S_ISREG(status.st_mode))
      continue;
    CFolderFile file{std::string(name), status.st_size,
                     status.st_mtim.tv_sec * 1000 + status.st_mtim.tv_nsec / 1000000};
    if (look.kept(file))
      kept.push_back(std::move(file));
  }
}

void LookAtQueued(int folder, CChunkQueue& queue, const CFolderLook& look, std::vector<CFolderFile>& kept)
{
  while (const std::optional<Chunk> chunk = queue.Pop())
    LookAt(folder, *chunk, look, kept);
}

// The next chunk of the listing; empty at its end.
Chunk ListChunk(DIR* dir)
{
  Chunk chunk;
  for (size_t entries = 0; entries < kChunkEntries; ++entries) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr)
      break;
    chunk.append(entry->d_name).push_back('\0');
  }
  return chunk;
}

std::vector<CFolderFile> LookAtAll(DIR* dir, const CFolderLook& look)
{
  const int folder = ::dirfd(dir);
  std::vector<CFolderFile> kept;
  Chunk first = ListChunk(dir);
  Chunk next = ListChunk(dir);
  if (next.empty()) {
    LookAt(folder, first, look, kept);
    return kept;
  }
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  std::vector<std::vector<CFolderFile>> keptBy(threads);
  CChunkQueue queue;
  queue.Push(std::move(first));
  {
    std::vector<std::jthread> helpers; // joined when they go
    for (unsigned t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back(LookAtQueued, folder, std::ref(queue), std::cref(look), std::ref(keptBy[t]));
      } catch (const std::system_error&) { // no thread to be had: the others do its share
        break;
      }
    }
    for (; !next.empty(); next = ListChunk(dir))
      queue.Push(std::move(next));
    queue.Close();
    LookAtQueued(folder, queue, look, keptBy[0]);
  }
  for (std::vector<CFolderFile>& files : keptBy)
    kept.insert(kept.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  return kept;
}
} // namespace

std::vector<CFolderFile> FolderFiles(const QString& folder, const CFolderLook& look)
{
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr)
    return {};
  std::vector<CFolderFile> files = LookAtAll(dir, look);
  ::closedir(dir);
  return files;
}
