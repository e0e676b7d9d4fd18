#pragma once
// The one place the drivers get the makers' libraries from. The profile
// setting "Terminals/Libraries" chooses: "absent" (the default; the program
// has none of them) or "simulated" (in-memory devices). With "simulated",
// "Terminals/DemoFolder" names a folder whose device files are loaded once,
// so a new user can try every function without hardware.

#include "platform/Rac2000Library.h"

#include <QString>

extern const char* const kLibrariesSetting;
extern const char* const kDemoFolderSetting;

// The implementation the setting chooses.
IRac2000Library& Rac2000Library();

// The simulated devices are loaded from the demo folder at most once per
// process; tests call this after changing the settings.
void ResetTerminalLibraries();
