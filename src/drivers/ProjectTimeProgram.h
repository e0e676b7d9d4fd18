#pragma once
// The outside programs the terminal side starts: the project-time program,
// started with "/CALCBOOKINGS" after a dialog run that read bookings, and
// the service manager, asked to restart the time-task service. Each
// program's command is a setting; it starts detached, without a shell, and
// a program that does not start is silent.

#include "platform/ProgramStarter.h"

// The setting "Programs/ProjectTime" (default "Taskwell.exe").
void StartProjectTimeProgram();
// "-b 1" to the setting "Programs/ServiceManager" (default "QVServMan.exe").
void RestartTimeTaskService();
