#include "platform/FileRename.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
RenameResult ResultOf(int error)
{
  switch (error) {
  case EEXIST:
    return RenameResult::Exists;
  case EACCES:
  case EPERM:
  case EROFS:
    return RenameResult::NotAllowed;
  case ENOENT:
    return RenameResult::Gone;
  default:
    return RenameResult::Failed;
  }
}
} // namespace

RenameResult RenameNoReplace(const QString& from, const QString& to)
{
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
    return RenameResult::Renamed;
  // A file system that knows no such rename: a second link fails just as
  // well on a name that is taken.
  if (errno != EINVAL && errno != ENOSYS)
    return ResultOf(errno);
  if (::link(source.constData(), target.constData()) != 0)
    return ResultOf(errno);
  if (::unlink(source.constData()) != 0) {
    const int error = errno;
    ::unlink(target.constData());
    return ResultOf(error);
  }
  return RenameResult::Renamed;
}
