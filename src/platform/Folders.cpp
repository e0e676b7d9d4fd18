/*
 * Works out each folder anew on every call, from environment variables first and, for the two
 * folders a user may move, from the profile before that. The profile itself lies in the
 * configuration folder, so ConfigFolder must not consult it, or the two would call each other
 * without end.
 */
#include "platform/Folders.h"

#include "platform/Profile.h"

#include <QDir>
#include <clocale>

namespace {
// A variable set to nothing counts as unset. XDG_DATA_HOME=/srv gives /srv/quorvalis, while the
// program's own variable is taken without a subfolder.
QString FromEnvironment(const char* own, const char* xdg, const QString& fallback)
{
  const QString direct = qEnvironmentVariable(own);
  if (!direct.isEmpty())
    return direct;
  const QString base = qEnvironmentVariable(xdg);
  if (!base.isEmpty())
    return base + QStringLiteral("/quorvalis");
  return QDir::homePath() + fallback;
}

// A folder the profile may name, else the data folder.
QString ChosenOrDataFolder(const QString& key)
{
  const QString chosen = ApplicationProfile()->value(key).toString().trimmed();
  return chosen.isEmpty() ? DefaultDataFolder() : chosen;
}
} // namespace

QString ConfigFolder()
{
  return FromEnvironment("QUORVALIS_CONFIG_DIR", "XDG_CONFIG_HOME", QStringLiteral("/.config/quorvalis"));
}

QString DefaultDataFolder()
{
  return FromEnvironment("QUORVALIS_DATA_DIR", "XDG_DATA_HOME", QStringLiteral("/.local/share/quorvalis"));
}

QString DataFilesFolder() { return ChosenOrDataFolder(QStringLiteral("Folders/DataFiles")); }

QString CommonDataFolder() { return ChosenOrDataFolder(QStringLiteral("Folders/CommonData")); }

void KeepCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
