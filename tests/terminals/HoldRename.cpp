// Holds a process at its first rename into a folder, so that a test can
// order two importers there. Loaded with LD_PRELOAD; when a new name lies in
// $QV_HOLD_RENAME_IN, it says "held" on stdout before the rename and goes on
// after a line on stdin. With $QV_HOLD_AFTER_TAKE_OF it holds so right after
// the first rename or link that took the file of that path off its name.
// It also plays file systems: $QV_RENAME_WITHOUT_FLAGS makes a renameat2
// with flags fail with EINVAL (an NFS client), $QV_LINK_ERRNO makes every
// link fail with that errno. $QV_HOLD_BEFORE_UNLINK_IN holds it once more,
// before its first unlink of a name in that folder. $QV_HOLD_AFTER_LINK_IN
// holds it right after its first link to a name in that folder, also one
// that failed.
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
bool heldAtUnlink = false;

void Hold()
{
  if (::write(STDOUT_FILENO, "held\n", 5) != 5)
    return;
  for (char c = 0; ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) {
  }
}

// A name in folder (an environment variable's value), but for the folder's
// marker, whose making is no part of a take.
bool InFolder(const char* name, const char* folder)
{
  return folder != nullptr && std::strncmp(name, folder, std::strlen(folder)) == 0
         && std::strstr(name, "/.quorvalis-folder") == nullptr;
}

void HoldAt(const char* target)
{
  if (!held && InFolder(target, std::getenv("QV_HOLD_RENAME_IN"))) {
    held = true;
    Hold();
  }
}

// The result of a rename or link of from, after which the take is held.
int HoldAfterTake(int result, const char* from)
{
  const char* taken = std::getenv("QV_HOLD_AFTER_TAKE_OF");
  if (!held && result == 0 && taken != nullptr && std::strcmp(from, taken) == 0) {
    held = true;
    Hold();
  }
  return result;
}

// The result of a link to target; its errno kept across the hold.
int HoldAfterLink(int result, const char* target)
{
  const int error = errno;
  if (!held && InFolder(target, std::getenv("QV_HOLD_AFTER_LINK_IN"))) {
    held = true;
    Hold();
  }
  errno = error;
  return result;
}

int Refused(int error)
{
  errno = error;
  return -1;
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
  if (flags != 0 && std::getenv("QV_RENAME_WITHOUT_FLAGS") != nullptr)
    return Refused(EINVAL);
  HoldAt(to);
  static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return HoldAfterTake(next(oldFolder, from, newFolder, to, flags), from);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
  HoldAt(to);
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  return HoldAfterTake(next(from, to), from);
}

extern "C" int link(const char* from, const char* to) noexcept
{
  if (const char* error = std::getenv("QV_LINK_ERRNO"))
    return HoldAfterLink(Refused(std::atoi(error)), to);
  HoldAt(to);
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  return HoldAfterLink(HoldAfterTake(next(from, to), from), to);
}

extern "C" int unlink(const char* name) noexcept
{
  if (!heldAtUnlink && InFolder(name, std::getenv("QV_HOLD_BEFORE_UNLINK_IN"))) {
    heldAtUnlink = true;
    Hold();
  }
  static const auto next = Next<int (*)(const char*)>("unlink");
  return next(name);
}
