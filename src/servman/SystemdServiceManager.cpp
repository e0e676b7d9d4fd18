#include "servman/SystemdServiceManager.h"

#include "drivers/ServiceManagerIni.h"
#include "platform/Folders.h"
#include "platform/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
// Long enough for a process that takes its time to stop.
constexpr int kSystemctlTimeoutMs = 180000;
// systemd's longest unit name, with the terminating NUL.
constexpr qsizetype kUnitNameMax = 256;

QString TargetName(const QString& service) { return service + QStringLiteral(".target"); }

QString ProcessUnitName(const QString& service, int process)
{
  return service + QStringLiteral("-process%1.service").arg(process);
}

// A value systemd reads as one word: quoted, with its specifiers ('%')
// and, on a command line, its variables ('$') taken literally.
QString Quoted(QString value, bool commandLine)
{
  value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('"'), QLatin1String("\\\""))
      .replace(QLatin1Char('%'), QLatin1String("%%"));
  if (commandLine)
    value.replace(QLatin1Char('$'), QLatin1String("$$"));
  return QLatin1Char('"') + value + QLatin1Char('"');
}

// The mount units of the absolute folders among these and of every folder
// above them, as systemd's RequiresMountsFor= finds them; it takes no
// relative ones.
QString MountsLines(const QStringList& folders)
{
  QStringList units;
  for (const QString& folder : folders)
    if (folder.startsWith(QLatin1Char('/')))
      for (QString path = QDir::cleanPath(folder);; path = QFileInfo(path).path()) {
        const QString unit = CSystemdServiceManager::MountUnitName(path);
        if (!unit.isEmpty() && !units.contains(unit))
          units << unit;
        if (path == QLatin1String("/"))
          break;
      }
  if (units.isEmpty())
    return QString();
  const QString names = units.join(QLatin1Char(' '));
  return QStringLiteral("Wants=%1\nAfter=%1\n").arg(names);
}

void PrintError(const QString& message) { std::fprintf(stderr, "qvservman: %s\n", qPrintable(message)); }

bool IsCommand(const QStringList& arguments, const char* command, const QString& operandPattern = QString())
{
  if (arguments.value(0) != QLatin1String(command))
    return false;
  if (operandPattern.isEmpty())
    return arguments.size() == 1;
  return arguments.size() == 2 && QRegularExpression(operandPattern).match(arguments[1]).hasMatch();
}
} // namespace

CSystemdServiceManager::CSystemdServiceManager()
{
  const auto profile = ApplicationProfile();
  m_bSystemUnits = profile->value(QStringLiteral("ServiceManager/SystemUnits"), false).toBool();
  const QString defaultFolder =
      m_bSystemUnits ? QStringLiteral("/etc/systemd/system")
                     : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
  m_unitFolder = profile->value(QStringLiteral("ServiceManager/UnitFolder"), defaultFolder).toString();
  m_strServiceUser = profile->value(QStringLiteral("ServiceManager/User")).toString().trimmed();
  m_systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
}

int CSystemdServiceManager::Run(const QStringList& arguments)
{
  // A service name becomes a unit name: letters, digits, '-' and '_' only.
  const QString name = QStringLiteral("^[A-Za-z0-9_-]+$");
  if (!IsCommand(arguments, "-i") && !IsCommand(arguments, "-u") && !IsCommand(arguments, "-r", name)
      && !IsCommand(arguments, "-k", name) && !IsCommand(arguments, "-b", QStringLiteral("^[0-9]$"))) {
    PrintError(QStringLiteral("Aufruf: qvservman -i | -u | -r DIENST | -k DIENST | -b PROZESS (0 bis 9)"));
    return 2;
  }
  if (m_systemctl.isEmpty())
    return Fail(QStringLiteral("systemctl wurde nicht gefunden: ohne systemd kann der Service nicht verwaltet werden."));
  if (!SystemdReachable())
    return 1;
  const QString command = arguments[0];
  if (command == QLatin1String("-i"))
    return Install();
  if (command == QLatin1String("-u"))
    return Uninstall();
  if (command == QLatin1String("-b"))
    return Systemctl({QStringLiteral("restart"), ProcessUnitName(ServiceName(), arguments[1].toInt())}) ? 0 : 1;
  const QString verb = command == QLatin1String("-r") ? QStringLiteral("start") : QStringLiteral("stop");
  return Systemctl({verb, TargetName(arguments[1])}) ? 0 : 1;
}

QString CSystemdServiceManager::ProcessUnit(const QString& service, int process, const QString& commandLine,
                                            const QString& workingDir, const ServiceAccount& account)
{
  QStringList words;
  for (const QString& word : QProcess::splitCommand(commandLine))
    words << Quoted(word, true);
  const bool systemUnit = !account.user.isEmpty();
  QString text = QStringLiteral("[Unit]\nDescription=Quorvalis %1, Prozess %2\nPartOf=%3\n")
                     .arg(service)
                     .arg(process)
                     .arg(TargetName(service));
  // Started at boot, a process would otherwise come up before the share that
  // holds Quorvalis.ini and before the database server's network. The shares
  // of its folders are mounted before it also where remote-fs.target does not
  // cover them (an automount, a mount unit of its own), but only wanted: a
  // share that is late or unmounted must not keep the unit from starting or
  // stop it; the process then ends and Restart= tries again until the share
  // is there. A user manager cannot mount, so user units leave that out.
  if (systemUnit)
    text += QStringLiteral("Wants=network-online.target\nAfter=network-online.target remote-fs.target\n")
            + MountsLines({ConfigFolder(), DefaultDataFolder()});
  text += QStringLiteral("\n[Service]\nExecStart=") + words.join(QLatin1Char(' ')) + QLatin1Char('\n');
  // systemd takes only an absolute working folder.
  if (workingDir.startsWith(QLatin1Char('/')))
    text += QStringLiteral("WorkingDirectory=") + QString(workingDir).replace(QLatin1Char('%'), QLatin1String("%%"))
            + QLatin1Char('\n');
  // The process works on the settings and data of the program that installed it.
  // The pause keeps a process that fails while its database is not up yet
  // from reaching systemd's start limit, after which it would stay down.
  text += QStringLiteral("Environment=%1 %2\nRestart=always\nRestartSec=10\n")
              .arg(Quoted(QStringLiteral("QUORVALIS_CONFIG_DIR=") + ConfigFolder(), false),
                   Quoted(QStringLiteral("QUORVALIS_DATA_DIR=") + DefaultDataFolder(), false));
  // A system unit would run as root: it runs as its account, and may neither
  // gain rights nor change the system's files. No PrivateTmp: the private
  // database server's socket lies in /tmp, shared with the workstation.
  if (systemUnit)
    text += QStringLiteral("User=%1\nGroup=%2\nNoNewPrivileges=yes\nProtectSystem=full\n").arg(account.user, account.group);
  return text;
}

QString CSystemdServiceManager::MountUnitName(const QString& path)
{
  // systemd-escape --path --suffix=mount: the path without its outer slashes,
  // '/' as '-', and every byte other than ASCII letters, digits, ':', '_'
  // and a '.' that does not lead written as \xNN.
  QByteArray bytes = QFile::encodeName(QDir::cleanPath(path));
  while (bytes.startsWith('/'))
    bytes.remove(0, 1);
  if (bytes.isEmpty())
    return QStringLiteral("-.mount");
  QString name;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '/')
      name += QLatin1Char('-');
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_'
             || (c == '.' && i > 0))
      name += QLatin1Char(c);
    else
      name += QStringLiteral("\\x%1").arg(uint(static_cast<unsigned char>(c)), 2, 16, QLatin1Char('0'));
  }
  name += QStringLiteral(".mount");
  // systemd hashes names longer than a unit name may be; such a deep folder
  // keeps only the ordering after remote-fs.target.
  return name.size() < kUnitNameMax ? name : QString();
}

QString CSystemdServiceManager::TargetUnit(const QString& service, const QStringList& processUnits, bool systemUnits)
{
  return QStringLiteral("[Unit]\nDescription=Quorvalis %1\nWants=%2\n\n[Install]\nWantedBy=%3\n")
      .arg(service, processUnits.join(QLatin1Char(' ')),
           systemUnits ? QStringLiteral("multi-user.target") : QStringLiteral("default.target"));
}

bool CSystemdServiceManager::FindServiceAccount()
{
  const QByteArray wanted = m_strServiceUser.toLocal8Bit();
  const passwd* account = wanted.isEmpty() ? getpwuid(getuid()) : getpwnam(wanted.constData());
  if (!account) {
    Fail(QStringLiteral("Das Konto \"%1\" aus ServiceManager/User gibt es nicht.").arg(m_strServiceUser));
    return false;
  }
  if (account->pw_uid == 0) {
    Fail(QStringLiteral("Systemdienste laufen nicht als root: ServiceManager/User (Quorvalis Net.ini) nennt das Konto, "
                        "unter dem der Service laufen soll."));
    return false;
  }
  const group* primary = getgrgid(account->pw_gid);
  m_account = {QString::fromLocal8Bit(account->pw_name),
               primary ? QString::fromLocal8Bit(primary->gr_name) : QString::number(account->pw_gid)};
  return true;
}

int CSystemdServiceManager::Install()
{
  if (m_bSystemUnits && !FindServiceAccount())
    return 1;
  const QString service = ServiceName();
  QStringList units;
  for (const CServiceProcess& process : CServiceManagerIni().Processes()) {
    const QString name = ProcessUnitName(service, process.number);
    if (units.contains(name)) // a number twice: its first section holds
      continue;
    if (QProcess::splitCommand(process.commandLine).isEmpty())
      return Fail(QStringLiteral("Prozess %1 in QVServMan.ini hat keine Befehlszeile.").arg(process.number));
    if (!WriteUnit(name, ProcessUnit(service, process.number, process.commandLine, process.workingDir, m_account)))
      return 1;
    units << name;
  }
  if (units.isEmpty())
    return Fail(QStringLiteral("QVServMan.ini nennt keinen Prozess: es gibt nichts zu installieren."));
  // Processes the file no longer lists go with their units.
  for (const QString& installed : InstalledProcessUnits())
    if (!units.contains(installed))
      QFile::remove(QDir(m_unitFolder).filePath(installed));
  if (!WriteUnit(TargetName(service), TargetUnit(service, units, m_bSystemUnits)))
    return 1;
  return Systemctl({QStringLiteral("daemon-reload")}) && Systemctl({QStringLiteral("enable"), TargetName(service)}) ? 0 : 1;
}

int CSystemdServiceManager::Uninstall()
{
  const QString target = TargetName(ServiceName());
  const QDir folder(m_unitFolder);
  QStringList units = InstalledProcessUnits();
  if (folder.exists(target)) {
    if (!Systemctl({QStringLiteral("disable"), target}))
      return 1;
    units << target;
  }
  if (units.isEmpty())
    return 0;
  for (const QString& unit : units)
    if (!QFile::remove(folder.filePath(unit)))
      return Fail(QStringLiteral("Die Unit-Datei %1 konnte nicht entfernt werden.").arg(folder.filePath(unit)));
  return Systemctl({QStringLiteral("daemon-reload")}) ? 0 : 1;
}

bool CSystemdServiceManager::RunSystemctl(const QStringList& arguments, QString& failure)
{
  const QStringList full = m_bSystemUnits ? arguments : QStringList{QStringLiteral("--user")} + arguments;
  QProcess process;
  process.start(m_systemctl, full);
  const bool ended = process.waitForFinished(kSystemctlTimeoutMs);
  if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
    return true;
  if (!ended)
    process.kill();
  failure = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (failure.isEmpty())
    failure = QStringLiteral("systemctl %1 endete mit %2").arg(full.join(QLatin1Char(' ')), ended ? QString::number(process.exitCode()) : QStringLiteral("Zeitüberschreitung"));
  return false;
}

bool CSystemdServiceManager::Systemctl(const QStringList& arguments)
{
  QString failure;
  if (RunSystemctl(arguments, failure))
    return true;
  PrintError(failure);
  return false;
}

bool CSystemdServiceManager::SystemdReachable()
{
  QString failure;
  if (RunSystemctl({QStringLiteral("show-environment")}, failure))
    return true;
  PrintError(QStringLiteral("systemd ist nicht erreichbar (%1): %2")
                 .arg(m_bSystemUnits ? QStringLiteral("Systemdienste") : QStringLiteral("Benutzerdienste"), failure));
  return false;
}

bool CSystemdServiceManager::WriteUnit(const QString& name, const QString& text)
{
  QSaveFile file(QDir(m_unitFolder).filePath(name));
  if (QDir().mkpath(m_unitFolder) && file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
    return true;
  Fail(QStringLiteral("Die Unit-Datei %1 konnte nicht geschrieben werden: %2").arg(file.fileName(), file.errorString()));
  return false;
}

QStringList CSystemdServiceManager::InstalledProcessUnits() const
{
  return QDir(m_unitFolder).entryList({ServiceName() + QStringLiteral("-process?.service")}, QDir::Files);
}

int CSystemdServiceManager::Fail(const QString& message) const
{
  PrintError(message);
  return 1;
}
