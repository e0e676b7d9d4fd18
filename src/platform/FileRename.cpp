#include "platform/FileRename.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
RenameOutcome Outcome(int error)
{
  switch (error) {
  case EEXIST:
    return {RenameResult::Exists, error};
  case EACCES:
  case EPERM:
  case EROFS:
    return {RenameResult::NotAllowed, error};
  case ENOENT:
    return {RenameResult::Gone, error};
  default:
    return {RenameResult::Failed, error};
  }
}

// Errors of a file system (or mount) that keeps no second link of a file.
bool HasNoLinks(int error)
{
  return error == EOPNOTSUPP || error == ENOSYS || error == EXDEV || error == EMLINK || error == EPERM;
}

bool IsSame(const struct stat& one, const struct stat& other)
{
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool SameFile(const char* one, const char* other)
{
  struct stat first {};
  struct stat second {};
  return ::lstat(one, &first) == 0 && ::lstat(other, &second) == 0 && IsSame(first, second);
}

RenameOutcome Unlinked(const char* privateName)
{
  if (::unlink(privateName) != 0 && errno != ENOENT)
    return {RenameResult::Failed, errno};
  return {RenameResult::Renamed, 0};
}

// A file system without a rename that refuses a taken name.
RenameOutcome LinkOrRename(const char* privateName, const char* to)
{
  // A second link there already is another importer finishing this take.
  if (::link(privateName, to) == 0 || (errno == EEXIST && SameFile(privateName, to)))
    return Unlinked(privateName);
  if (!HasNoLinks(errno))
    return Outcome(errno);
  // A file there may be this one, placed by another importer finishing this
  // take since: it is looked at before the private name, which is gone once
  // that importer renamed the file there, or is a second link of it where
  // the file system refused the link to this importer alone (EPERM).
  struct stat there {};
  if (::lstat(to, &there) == 0) {
    struct stat held {};
    if (::lstat(privateName, &held) != 0)
      return Outcome(errno);
    return IsSame(there, held) ? Unlinked(privateName) : RenameOutcome{RenameResult::Exists, EEXIST};
  }
  if (::rename(privateName, to) != 0)
    return Outcome(errno);
  return {RenameResult::Renamed, 0};
}
} // namespace

RenameOutcome RenameToPrivateName(const QString& from, const QString& privateName)
{
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(privateName).constData()) != 0)
    return Outcome(errno);
  return {RenameResult::Renamed, 0};
}

RenameOutcome RenameNoReplace(const QString& privateName, const QString& to)
{
  const QByteArray source = QFile::encodeName(privateName);
  const QByteArray target = QFile::encodeName(to);
  // rename(2) of two links of one file leaves both.
  if (SameFile(source.constData(), target.constData()))
    return Unlinked(source.constData());
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
    return {RenameResult::Renamed, 0};
  if (errno != EINVAL && errno != ENOSYS)
    return Outcome(errno);
  return LinkOrRename(source.constData(), target.constData());
}
