#pragma once
// The outside programs the terminal side starts: the project-time program,
// started with "/CALCBOOKINGS" after a dialog run that read bookings, and
// the service manager, asked to restart the time-task service. Each
// program's command is a setting; it starts detached, without a shell, and
// a program that does not start is silent.

#include "platform/ProgramStarter.h"

// The setting "Programs/ProjectTime" (default "Taskwell.exe").
void StartProjectTimeProgram();
// The setting "Programs/ServiceManager" (default qvservman beside the
// program) with the arguments.
void RunServiceManager(const QStringList& arguments);
// The service manager's command lines one after another: each acts on
// what the one before left.
void RunServiceManagerInOrder(const QList<QStringList>& argumentLists);
// "-b 1": restarts process 1, the time-task service.
void RestartTimeTaskService();
