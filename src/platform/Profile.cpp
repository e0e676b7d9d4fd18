/*
 * Each call hands the caller a QSettings object of its own.
 */
#include "platform/Profile.h"

#include "platform/Folders.h"

std::unique_ptr<QSettings> ApplicationProfile()
{
  return std::make_unique<QSettings>(ConfigFolder() + QStringLiteral("/Quorvalis Net.ini"), QSettings::IniFormat);
}
