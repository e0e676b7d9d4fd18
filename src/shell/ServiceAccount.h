#pragma once
// The service account: one user whose name and password are an installation
// setting, not rows of the database. It logs in without tables, has full
// access, and the background modes run in its name. The installation
// settings file in the configuration folder keeps its name and a salted,
// iterated hash of its password, readable only by the installation's user.

#include <QByteArray>
#include <QString>

class CServiceAccount {
public:
  // The account of the installation settings; not configured when missing.
  static CServiceAccount Load();
  // Stores a new account with a random password and returns the password,
  // which is stored nowhere; empty when the file cannot be written.
  static QString Create(const QString& name);

  bool IsConfigured() const { return !m_strName.isEmpty() && !m_hash.isEmpty(); }
  QString Name() const { return m_strName; }
  // The exact name and password of the account (compared in constant time).
  bool Matches(const QString& name, const QString& password) const;

private:
  QString m_strName;
  QByteArray m_salt;
  QByteArray m_hash;
  int m_nIterations = 0;
};

// The installation settings file.
QString InstallationSettingsPath();
