#pragma once
// The service manager shipped with the program, over systemd: the command
// lines the time-task dialog starts ("-i", "-u", "-r NAME", "-k NAME",
// "-b N") act on one unit per process of QVServMan.ini, gathered under one
// target unit for the service. systemctl runs with an argument list, never
// through a shell.

#include <QString>
#include <QStringList>

class CSystemdServiceManager {
public:
  // The service the main program installs.
  static QString ServiceName() { return QStringLiteral("QVServiceManager"); }

  // Reads the settings ("ServiceManager/SystemUnits", "ServiceManager/UnitFolder",
  // "ServiceManager/User")
  // and QVServMan.ini of the configuration folder.
  CSystemdServiceManager();

  // Runs one command line (without the program name); the exit code:
  // 0 done, 1 failed (the reason on stderr), 2 a command line it does not know.
  int Run(const QStringList& arguments);

  // The account a system unit runs as; empty for user units.
  struct ServiceAccount {
    QString user;
    QString group;
  };

  // The unit texts, for the process's command line and working folder.
  static QString ProcessUnit(const QString& service, int process, const QString& commandLine,
                             const QString& workingDir, const ServiceAccount& account = {});
  static QString TargetUnit(const QString& service, const QStringList& processUnits, bool systemUnits);
  // The mount unit systemd gives an absolute folder ("/srv/q v" ->
  // "srv-q\x20v.mount", "/" -> "-.mount"); empty where the name would be
  // longer than a unit name may be.
  static QString MountUnitName(const QString& path);

private:
  int Install();
  int Uninstall();
  // systemctl, with "--user" for user units; false with systemctl's reason.
  bool RunSystemctl(const QStringList& arguments, QString& failure);
  bool Systemctl(const QStringList& arguments); // failure printed
  bool SystemdReachable();
  bool WriteUnit(const QString& name, const QString& text);
  QStringList InstalledProcessUnits() const;
  int Fail(const QString& message) const;
  // The account of system units: "ServiceManager/User", else the one that
  // installs them, never root; its primary group. False after a message.
  bool FindServiceAccount();

  bool m_bSystemUnits = false;
  QString m_unitFolder;
  QString m_systemctl; // empty: not on PATH
  QString m_strServiceUser; // "ServiceManager/User"
  ServiceAccount m_account;
};
