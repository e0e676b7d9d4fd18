// Holds a process at its first rename into a folder, so that a test can
// order two importers there. Loaded with LD_PRELOAD; when a new name lies in
// $QV_HOLD_RENAME_IN, it says "held" on stdout before the rename and goes on
// after a line on stdin.
// With $QV_FAIL_LISTING_OF (a folder) and $QV_FAIL_LISTING (opendir or
// readdir), the listing of that folder fails there with EIO, as a share's
// listing can.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {
bool held = false;

void HoldAt(const char* target)
{
  const char* folder = std::getenv("QV_HOLD_RENAME_IN");
  if (held || folder == nullptr || std::strncmp(target, folder, std::strlen(folder)) != 0)
    return;
  held = true;
  if (::write(STDOUT_FILENO, "held\n", 5) != 5)
    return;
  for (char c = 0; ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) {
  }
}

template <typename Function>
Function Next(const char* name)
{
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
} // namespace

namespace {
// The listing of the folder that fails at readdir.
void* failingListing = nullptr;

bool FailsListing(const char* folder, const char* at)
{
  const char* failing = std::getenv("QV_FAIL_LISTING_OF");
  const char* where = std::getenv("QV_FAIL_LISTING");
  return failing != nullptr && where != nullptr && std::strcmp(failing, folder) == 0 && std::strcmp(where, at) == 0;
}

void* ReadEntry(const char* name, void* dir)
{
  if (dir != nullptr && dir == failingListing) {
    errno = EIO;
    return nullptr;
  }
  return Next<void* (*)(void*)>(name)(dir);
}
} // namespace

// Declared without <dirent.h>, whose names depend on the file offset bits.
extern "C" void* opendir(const char* folder)
{
  if (FailsListing(folder, "opendir")) {
    errno = EIO;
    return nullptr;
  }
  static const auto next = Next<void* (*)(const char*)>("opendir");
  void* dir = next(folder);
  if (FailsListing(folder, "readdir"))
    failingListing = dir;
  return dir;
}

extern "C" void* readdir(void* dir) { return ReadEntry("readdir", dir); }

extern "C" void* readdir64(void* dir) { return ReadEntry("readdir64", dir); }

extern "C" int renameat2(int oldFolder, const char* from, int newFolder, const char* to, unsigned int flags) noexcept
{
  HoldAt(to);
  static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return next(oldFolder, from, newFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
  HoldAt(to);
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept
{
  HoldAt(to);
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  return next(from, to);
}
