// Imports one booking file in a process of its own, as a second terminal
// service on another machine would.
//   qv_booking_import_child CONNECTION FILE [--hold] [--read-only-folder] [--mounted-at=FOLDER]
//                           [--not-owner] [--without-read-override] [--account=ID] [--host-name=NAME]
// Exits with the import's result: 1 stored (or found stored) and renamed, 0 not.
// With --hold it stops at the import's first journal line, says "held" on
// stdout and goes on after a line on stdin: a test orders two importers so.
// With --read-only-folder the file's folder is read-only for this process
// (a share exported read-only); it exits with 5 where that cannot be made.
// With --mounted-at=FOLDER the file's folder is mounted at FOLDER (an empty
// folder) for this process alone, as another machine mounts a share at
// another path, and the file is imported from there.
// With --not-owner root imports without its rights over files of other
// accounts (CAP_FOWNER, CAP_DAC_OVERRIDE), as an importer of its own account
// does a file its writer's account owns.
// With --without-read-override root's right to read any file is given up.
// With --account=ID the import runs as that user and group id (no account
// of that id need exist) under umask 077, as a service of another account
// that keeps its files to itself; it exits with 5 where that cannot be made.
// With --host-name=NAME the process has a host name of its own, as a
// machine of that name (a clone or a container of one); it exits with 5
// where that cannot be made.
#include "common/data/Database.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "terminals/TermBase.h"
#include "terminals/TermCommLink.h"

#include "WithoutCapabilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <grp.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class CHoldingLink : public ITermCommLink {
public:
  void AddStatusLines(const QString& /*text*/) override
  {
    if (m_held)
      return;
    m_held = true;
    std::puts("held");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
  }
  void TickBusyIcon(int /*state*/) override {}
  bool IsCancelled() const override { return false; }
  bool IsConnected() const override { return false; }
  void SetConnected(bool /*connected*/) override {}
  void Pump() override {}

private:
  bool m_held = false;
};

// Mounts of this process alone from here on.
bool OwnMounts() { return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0; }

// A mount of the folder onto itself, read-only, seen by this process alone.
bool MountReadOnly(const QString& file)
{
  const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
  return OwnMounts() && ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0
         && ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The file's folder mounted at another folder, seen by this process alone.
bool MountAt(const QString& file, const QString& at)
{
  const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
  return OwnMounts() && ::mount(folder.constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND, nullptr) == 0;
}
// A host name of this process alone.
bool NameHost(const QString& name)
{
  const QByteArray host = name.toUtf8();
  return ::unshare(CLONE_NEWUTS) == 0 && ::sethostname(host.constData(), size_t(host.size())) == 0;
}

// This process as the user and group id, after the connection was opened:
// the private server admits only its owner.
bool AsAccount(const QString& id)
{
  bool isNumber = false;
  const uid_t account = id.toUInt(&isNumber);
  ::umask(077);
  return isNumber && ::setgroups(0, nullptr) == 0 && ::setresgid(account, account, account) == 0
         && ::setresuid(account, account, account) == 0;
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  KeepCNumericLocale();
  SetUnattended(true);
  const QStringList args = app.arguments();
  const QStringList options = args.mid(3);
  const QString mountedAt = QStringLiteral("--mounted-at=");
  const QString account = QStringLiteral("--account=");
  const QString hostName = QStringLiteral("--host-name=");
  if (args.size() < 3
      || !std::all_of(options.begin(), options.end(), [&](const QString& option) {
           return option == QLatin1String("--hold") || option == QLatin1String("--read-only-folder")
                  || option == QLatin1String("--not-owner") || option == QLatin1String("--without-read-override")
                  || option.startsWith(mountedAt) || option.startsWith(account) || option.startsWith(hostName);
         }))
    return 2;
  if (options.contains(QLatin1String("--read-only-folder")) && !MountReadOnly(args[2]))
    return 5;
  for (const QString& option : options.filter(hostName))
    if (!NameHost(option.mid(hostName.size())))
      return 5;
  QString file = args[2];
  for (const QString& option : options.filter(mountedAt)) {
    const QString at = option.mid(mountedAt.size());
    if (!MountAt(file, at))
      return 5;
    file = QDir(at).filePath(QFileInfo(file).fileName());
  }
  std::optional<WithoutCapabilities> notRoot;
  if (options.contains(QLatin1String("--without-read-override"))
      && !notRoot.emplace(std::initializer_list<int>{CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}).Reduced())
    return 5;
  if (!theDatabase.Open(args[1]))
    return 3;
  for (const QString& option : options.filter(account))
    if (!AsAccount(option.mid(account.size())))
      return 5;
  CTermBase term;
  CHoldingLink link;
  if (options.contains(QLatin1String("--hold")))
    term.CommDlg = &link;
  // Given up once connected: the import runs without them.
  std::optional<WithoutCapabilities> notOwner;
  if (options.contains(QLatin1String("--not-owner")))
    notOwner.emplace(std::initializer_list<int>{CAP_FOWNER, CAP_DAC_OVERRIDE});
  return term.ImportBookingFile(file);
}
