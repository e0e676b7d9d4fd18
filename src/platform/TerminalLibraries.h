#pragma once
// The one place the drivers get the makers' libraries from. The profile
// setting "Terminals/Libraries" chooses: "absent" (the default; the program
// has none of them) or "simulated" (in-memory devices). With "simulated",
// "Terminals/DemoFolder" names a folder whose device files are loaded once,
// so a new user can try every function without hardware.

#include "platform/BbsLibrary.h"
#include "platform/DatafoxLibrary.h"
#include "platform/Rac2000Library.h"
#include "platform/TimeboyLibrary.h"
#include "platform/Zkem.h"
#include "platform/Zkfpengx.h"

#include <QString>
#include <memory>

extern const char* const kLibrariesSetting;
extern const char* const kDemoFolderSetting;

// The implementations the setting chooses.
IRac2000Library& Rac2000Library();
IDatafoxLibrary& DatafoxLibrary();
ITimeboyLibrary& TimeboyLibrary();
IBbsLibrary& BbsLibrary();
// The terminal control: one for each driver object, which it serves alone.
std::unique_ptr<CZkem> MakeZkem();
// The fingerprint engine of the workstation's reader: one for each page.
std::unique_ptr<CZkfpengx> MakeZkfpengx();

// The simulated devices are loaded from the demo folder at most once per
// process; tests call this after changing the settings.
void ResetTerminalLibraries();
