// Holds a process at its first rename into a folder, so that a test can
// order two importers there. Loaded with LD_PRELOAD; when a new name lies in
// $QV_HOLD_RENAME_IN, it says "held" on stdout before the rename and goes on
// after a line on stdin.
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
