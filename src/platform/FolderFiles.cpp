#include "platform/FolderFiles.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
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

// The first failure of a listing or a look, from any thread.
using Failure = std::atomic<int>;

void Fail(Failure& failure, int error)
{
  int none = 0;
  failure.compare_exchange_strong(none, error);
}

qint64 Milliseconds(const timespec& time) { return time.tv_sec * 1000 + time.tv_nsec / 1000000; }

void LookAt(int folder, const Chunk& chunk, const CFolderLook& look, std::vector<CFolderFile>& kept,
            Failure& failure)
{
  for (size_t at = 0; at < chunk.size();) {
    const std::string_view name(chunk.c_str() + at);
    at += name.size() + 1;
    if (!look.wanted(name))
      continue;
    struct stat status {};
    if (::fstatat(folder, name.data(), &status, 0) != 0) {
      if (errno != ENOENT) // not one removed since the listing
        Fail(failure, errno);
      continue;
    }
    if (!S_ISREG(status.st_mode))
      continue;
    CFolderFile file{std::string(name), status.st_size, Milliseconds(status.st_mtim), Milliseconds(status.st_ctim),
                     status.st_dev, status.st_ino};
    if (look.kept(file))
      kept.push_back(std::move(file));
  }
}

void LookAtQueued(int folder, CChunkQueue& queue, const CFolderLook& look, std::vector<CFolderFile>& kept,
                  Failure& failure)
{
  while (const std::optional<Chunk> chunk = queue.Pop())
    LookAt(folder, *chunk, look, kept, failure);
}

// The next chunk of the listing; empty at its end, or where it failed.
Chunk ListChunk(DIR* dir, Failure& failure)
{
  Chunk chunk;
  for (size_t entries = 0; entries < kChunkEntries; ++entries) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0)
        Fail(failure, errno);
      break;
    }
    chunk.append(entry->d_name).push_back('\0');
  }
  return chunk;
}

std::vector<CFolderFile> LookAtAll(DIR* dir, const CFolderLook& look, Failure& failure)
{
  const int folder = ::dirfd(dir);
  std::vector<CFolderFile> kept;
  Chunk first = ListChunk(dir, failure);
  Chunk next = ListChunk(dir, failure);
  if (next.empty()) {
    LookAt(folder, first, look, kept, failure);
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
        helpers.emplace_back(LookAtQueued, folder, std::ref(queue), std::cref(look), std::ref(keptBy[t]),
                             std::ref(failure));
      } catch (const std::system_error&) { // no thread to be had: the others do its share
        break;
      }
    }
    for (; !next.empty(); next = ListChunk(dir, failure))
      queue.Push(std::move(next));
    queue.Close();
    LookAtQueued(folder, queue, look, keptBy[0], failure);
  }
  for (std::vector<CFolderFile>& files : keptBy)
    kept.insert(kept.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  return kept;
}
} // namespace

CFolderListing FolderFiles(const QString& folder, const CFolderLook& look)
{
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr)
    return {{}, errno};
  Failure failure{0};
  std::vector<CFolderFile> files = LookAtAll(dir, look, failure);
  ::closedir(dir);
  return {std::move(files), failure.load()};
}
