#pragma once
// The run modes chosen on the command line. Each switch counts wherever it
// stands in the arguments, also inside a longer word, and only in capitals:
// "/COMMCLIENT" the communication client, "/TIMETASK" the time tasks,
// "/TTSERVICE" the time-task service (all three run in the background),
// "/DEBUG" the terminal makers' own logging. "/CALCWORKER" is the program
// started by itself to recalculate persons it is given (shell/CalcWorkers.h).

#include <QStringList>

// Sets g_bBackgroundMode, g_bCommClient, g_bServiceMode and g_bTerminalDebug
// from the arguments after the program's path.
void ReadRunSwitches(const QStringList& arguments);

// Whether the arguments after the program's path name a background mode;
// read before anything else, since nobody answers a box in such a run.
bool NamesBackgroundMode(const QStringList& arguments);

// Whether the program runs as a recalculation worker, without windows.
bool IsCalcWorker(int argc, char** argv);

// A background mode started where there is no display runs on the
// offscreen platform. Call before the application object is built.
void UseOffscreenWhenHeadless(int argc, char** argv);
