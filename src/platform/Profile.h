#pragma once
// The application's profile (the registry key "Quorvalis Net" on Windows):
// the INI file "Quorvalis Net.ini" in the configuration folder. Values are
// addressed as section/name, such as "Settings/LastUser".

#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> ApplicationProfile();
