/*
 * Writes a file under a temporary name in an opened folder and renames it into place. Open must
 * succeed first, then come the calls of Write, then Commit; Cancel or the destructor removes what
 * was not committed. The steps after opening work relative to the folder's descriptor, so a path
 * changed meanwhile does not lead them elsewhere. An empty m_temp and an m_file of -1 mean that
 * nothing is left to clean up.
 */
#include "platform/ConfinedSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
using Identity = std::pair<dev_t, ino_t>;

Identity IdentityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// The folders where their links lead, once, by device and inode.
std::set<Identity> Identities(const QStringList& folders)
{
  std::set<Identity> identities;
  for (const QString& folder : folders) {
    struct stat status {};
    // stat follows links, so the target's identity is kept. A folder that is missing or no
    // directory is skipped and allows nothing.
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode))
      identities.insert(IdentityOf(status));
  }
  return identities;
}

// Whether the open folder or one above it is allowed, walked up by "..",
// which is never a link. O_PATH needs no right to read the folders above.
bool LiesWithin(int folder, const std::set<Identity>& allowed)
{
  // The walk closes each folder it leaves, so it works on a duplicate and the caller's descriptor
  // stays open.
  int current = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  bool within = false;
  Identity below{};
  for (bool first = true; current >= 0; first = false) {
    struct stat status {};
    if (::fstat(current, &status) != 0)
      break;
    const Identity here = IdentityOf(status);
    within = allowed.count(here) > 0;
    // With /a allowed, /a/b/c is checked as c, b, a and ends with true. The first round is exempt
    // from the root test because "below" holds no real folder yet.
    if (within || (!first && here == below)) // the root is its own parent
      break;
    below = here;
    const int parent = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(current);
    current = parent;
  }
  if (current >= 0)
    ::close(current);
  return within;
}

QByteArray RandomSuffix()
{
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray suffix(6, '\0');
  // The size less one leaves out the terminating zero, giving indexes 0 to 61.
  for (char& letter : suffix)
    letter = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
  return suffix;
}
} // namespace

CConfinedSaveFile::CConfinedSaveFile(const QString& path)
    : m_folderPath(QFile::encodeName(QFileInfo(path).absolutePath())),
      m_name(QFile::encodeName(QFileInfo(path).fileName()))
{
}

CConfinedSaveFile::~CConfinedSaveFile()
{
  Cancel();
  if (m_folder >= 0)
    ::close(m_folder);
}

CConfinedSaveFile::OpenResult CConfinedSaveFile::Open(const QStringList& allowedFolders)
{
  m_folder = ::open(m_folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (m_folder < 0)
    return kNoFolder;
  if (!LiesWithin(m_folder, Identities(allowedFolders)))
    return kOutsideFolders;
  struct stat old {};
  // Looks at the name itself without following it, so that a link shows up as a link.
  const bool exists = ::fstatat(m_folder, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISLNK(old.st_mode))
    return kLinkInPlace;
  // A rename needs rights on the folder, not on the old file, so a write-protected file would be
  // replaced without this test.
  if (exists && (!S_ISREG(old.st_mode) || ::faccessat(m_folder, m_name.constData(), W_OK, 0) != 0))
    return kNotCreated;
  // Nobody else reads the file before it has the old one's permissions.
  for (int attempt = 0; attempt < 100 && m_file < 0; ++attempt) {
    m_temp = m_name + '.' + RandomSuffix();
    // O_EXCL makes a taken name fail with EEXIST, which draws a new suffix; another error ends the
    // loop.
    m_file = ::openat(m_folder, m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0666);
    if (m_file < 0 && errno != EEXIST)
      break;
  }
  if (m_file < 0) {
    // The last name tried was not created here, so it is forgotten lest Cancel delete another's
    // file.
    m_temp.clear();
    return kNotCreated;
  }
  // An old mode of 0640 is set exactly, as fchmod ignores the umask; bits beyond 0777 are dropped.
  if (exists && ::fchmod(m_file, old.st_mode & 0777) != 0) {
    Cancel();
    return kNotCreated;
  }
  return kOpened;
}

bool CConfinedSaveFile::Write(const QByteArray& bytes)
{
  // write may take fewer bytes than offered, so the loop goes on after those already written.
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t count = ::write(m_file, bytes.constData() + written, size_t(bytes.size() - written));
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    written += count;
  }
  return true;
}

bool CConfinedSaveFile::Commit()
{
  const bool synced = ::fsync(m_file) == 0;
  const bool closed = ::close(m_file) == 0;
  // Reset even after a failed close, so that Cancel does not close the descriptor twice.
  m_file = -1;
  if (!synced || !closed || ::renameat(m_folder, m_temp.constData(), m_folder, m_name.constData()) != 0) {
    Cancel();
    return false;
  }
  // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
  // it.
  m_temp.clear();
  return true;
}

void CConfinedSaveFile::Cancel()
{
  if (m_file >= 0)
    ::close(m_file);
  m_file = -1;
  if (!m_temp.isEmpty())
    ::unlinkat(m_folder, m_temp.constData(), 0);
  m_temp.clear();
}
