#pragma once
// Where the installation keeps its settings and its own data.

#include <QString>

// $QUORVALIS_CONFIG_DIR, else $XDG_CONFIG_HOME/quorvalis, else ~/.config/quorvalis.
QString ConfigFolder();
// $QUORVALIS_DATA_DIR, else $XDG_DATA_HOME/quorvalis, else ~/.local/share/quorvalis.
QString DefaultDataFolder();
// The folder whose "db/" holds the files kept beside the database (modem
// settings, export counters, card lists): the profile's "Folders/DataFiles",
// else the data folder. The same for every run mode and database.
QString DataFilesFolder();
// The folder shared by every user of the machine (the common application
// data of Windows): the profile's "Folders/CommonData", else the data folder.
QString CommonDataFolder();
// Qt adopts the system locale for numbers; the program reads and writes
// numbers with a decimal point, so LC_NUMERIC goes back to "C".
void KeepCNumericLocale();
