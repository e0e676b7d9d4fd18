/*
 * Creates, loads and checks the service account kept in the installation settings. Create draws a
 * random password and salt and stores only the salt, the derived hash and the iteration count; the
 * password itself leaves through the return value alone. Matches repeats the derivation with the
 * stored salt and count and compares the results.
 */
#include "shell/ServiceAccount.h"

#include "platform/Folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>

namespace {
// The count is stored with each account, so a new value here affects only accounts created
// afterwards; existing ones are checked with their own count.
constexpr int kIterations = 50000;
// The length is not stored. Changing it would make existing hashes fail, because SameBytes refuses
// different sizes.
constexpr int kHashLength = 32;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                            kHashLength);
}

QByteArray RandomBytes(int count)
{
  QByteArray bytes(count, Qt::Uninitialized);
  for (char& byte : bytes)
    byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return bytes;
}

// A password of letters and digits that reads well on a terminal.
QString RandomPassword()
{
  static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
  QString password;
  for (int i = 0; i < 16; ++i)
    password += alphabet[QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))];
  return password;
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
  if (a.size() != b.size())
    return false;
  // Differences are collected over the full length instead of stopping at the first, so the
  // running time does not show where two hashes part.
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}
} // namespace

QString InstallationSettingsPath() { return ConfigFolder() + QStringLiteral("/installation.ini"); }

CServiceAccount CServiceAccount::Load()
{
  CServiceAccount account;
  // Without a settings file the account keeps its initial state, and no QSettings object is set
  // up.
  if (!QFile::exists(InstallationSettingsPath()))
    return account;
  QSettings settings(InstallationSettingsPath(), QSettings::IniFormat);
  account.m_strName = settings.value(QStringLiteral("ServiceAccount/Name")).toString();
  account.m_salt = QByteArray::fromHex(settings.value(QStringLiteral("ServiceAccount/Salt")).toByteArray());
  account.m_hash = QByteArray::fromHex(settings.value(QStringLiteral("ServiceAccount/Hash")).toByteArray());
  account.m_nIterations = settings.value(QStringLiteral("ServiceAccount/Iterations")).toInt();
  return account;
}

QString CServiceAccount::Create(const QString& name)
{
  const QString path = InstallationSettingsPath();
  QDir().mkpath(ConfigFolder());
  // The file exists for its owner alone before anything is written into it.
  QFile file(path);
  // Append keeps what the file already holds; opening it with WriteOnly alone would empty it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)
      || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
    return QString();
  file.close();
  const QString password = RandomPassword();
  const QByteArray salt = RandomBytes(16);
  QSettings settings(path, QSettings::IniFormat);
  settings.setAtomicSyncRequired(false);  // write into the owner-only file, not a new one
  settings.setValue(QStringLiteral("ServiceAccount/Name"), name);
  settings.setValue(QStringLiteral("ServiceAccount/Salt"), salt.toHex());
  settings.setValue(QStringLiteral("ServiceAccount/Hash"), Derive(password, salt, kIterations).toHex());
  settings.setValue(QStringLiteral("ServiceAccount/Iterations"), kIterations);
  // The values are written out now so that status can report a failure. The password is returned
  // only after a successful write, as nobody could log in with one that was not stored.
  settings.sync();
  return settings.status() == QSettings::NoError ? password : QString();
}

bool CServiceAccount::Matches(const QString& name, const QString& password) const
{
  // A missing or unreadable iteration count loads as 0 and is refused here, before any derivation.
  if (!IsConfigured() || m_nIterations <= 0 || name != m_strName)
    return false;
  return SameBytes(Derive(password, m_salt, m_nIterations), m_hash);
}
